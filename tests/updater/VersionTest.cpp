// What the updater compares: the installed release read from a built program's
// version record, versions ordered part by part, the update settings and the
// signature check's own verdicts.

#include "updater/PackageSignature.h"
#include "updater/UpdaterSettings.h"
#include "updater/VersionCompare.h"

#include "core/Settings.h"
#include "core/modINI.h"
#include "platform/VersionInfo.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

TEST(ReleaseVersion, ARecordBuiltForRelease173ReadsAs173)
{
    // The build puts a release a.b.d into file version a.b.0.d, and every reader
    // shows and compares a.b.d.
    QString error;
    // readFile fills error with the reason whenever it returns no value.
    const std::optional<VersionInfo> info = VersionInfo::readFile(QStringLiteral(CORVANE_RELEASE_PROBE), &error);
    ASSERT_TRUE(info) << error.toStdString();
    EXPECT_EQ(info->fileVersion(), "1.7.0.3");
    EXPECT_EQ(info->version(), "1.7.3");
    EXPECT_EQ(info->versionText(), "Version 1.7.3");
}

TEST(ReleaseVersion, VersionsCompareByTheirNumbers)
{
    // order is the expected sign. Missing parts count as zero ("1.7" equals "1.7.0"), blanks are
    // ignored, an empty version is the oldest, and numbers longer than 64 bits still compare
    // correctly.
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1.7.0", "1.7.0", 0},  {"1.10.0", "1.7.0", 1},  {"1.7.0", "1.10.0", -1}, {"1.7.3", "1.7.10", -1},
        {"2.0.0", "1.99.99", 1}, {"1.7.03", "1.7.3", 0}, {"1.7", "1.7.0", 0},      {"1.7.0.1", "1.7", 1},
        {" 1.8.0 ", "1.8.0", 0}, {"1.8.0", "", 1},       {"", "", 0},              {"1.7.0b", "1.7.0a", 1},
        {"1.7.x", "1.7.9", 1},   // a part that is not a number compares as text ('x' after '9')
        {"1.123456789012345678901234567890", "1.123456789012345678901234567889", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
        const int order = CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Only the sign is checked: (x > 0) - (x < 0) maps any positive result to 1 and any
        // negative one to -1.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        // Swapping the arguments must flip the sign, so each case also checks the reverse.
        const int reverse = CompareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a));
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order);
    }
}

TEST(UpdaterSettingsTest, TheUpdateServerComesFromSettingsWithTheMakersDefaults)
{
    test_support::TempProgramFolder folder;
    // With an empty program folder, the defaults give the makers' host on port 88 and the default
    // public key.
    EXPECT_EQ(UpdaterSettings::DescriptionUrl().toString(), "http://www.corvane.example:88/files/XML/Corvane.xml");
    EXPECT_EQ(UpdaterSettings::PublicKey(), PackageSignature::DefaultPublicKey);

    const struct {
        const char* host;
        const char* port;
        const char* url;
    } cases[] = {
        {"127.0.0.1", "8088", "http://127.0.0.1:8088/files/XML/Corvane.xml"},
        {"updates.example.org", "", "http://updates.example.org:88/files/XML/Corvane.xml"},
        {"updates.example.org", "not a port", "http://updates.example.org:88/files/XML/Corvane.xml"},
        {"updates.example.org", "70000", "http://updates.example.org:88/files/XML/Corvane.xml"},
        {"", "81", "http://www.corvane.example:81/files/XML/Corvane.xml"},
    };
    // An empty, non-numeric or out-of-range port (70000 > 65535) falls back to 88, and an empty
    // host falls back to the default host with the given port.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        WriteINI("Updater", "Host", c.host, SettingsFile);
        WriteINI("Updater", "Port", c.port, SettingsFile);
        EXPECT_EQ(UpdaterSettings::DescriptionUrl().toString(), c.url);
    }
}

TEST(UpdaterSettingsTest, TheTransferBoundsCanBeSetButNotSwitchedOff)
{
    test_support::TempProgramFolder folder;
    // Defaults: a 512 MiB package bound, 60 s for the description and one hour for the package.
    EXPECT_EQ(UpdaterSettings::PackageMaxBytes(), 512 * 1024 * 1024);
    EXPECT_EQ(UpdaterSettings::DescriptionTimeLimitMs(), 60000);
    EXPECT_EQ(UpdaterSettings::PackageTimeLimitMs(), 3600000);

    // Time limits are in seconds and the bound in MiB. "0.25" gives 250 ms but leaves the bound at
    // its default. Zero, negative and non-numeric values restore both defaults, and a huge value
    // caps the time at 24 hours.
    const struct {
        const char* value;
        qint64 packageBytes;
        int timeLimitMs; // as the package's; the description's falls back to 60000
    } cases[] = {
        {"2", 2 * 1024 * 1024, 2000},
        {"0.25", 512 * 1024 * 1024, 250},
        {"0", 512 * 1024 * 1024, 3600000},
        {"-5", 512 * 1024 * 1024, 3600000},
        {"a lot", 512 * 1024 * 1024, 3600000},
        {"99999999999999", 512 * 1024 * 1024, 24 * 3600 * 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        WriteINI("Updater", "MaxPackageMiB", c.value, SettingsFile);
        WriteINI("Updater", "PackageTimeLimit", c.value, SettingsFile);
        WriteINI("Updater", "DescriptionTimeLimit", c.value, SettingsFile);
        EXPECT_EQ(UpdaterSettings::PackageMaxBytes(), c.packageBytes);
        EXPECT_EQ(UpdaterSettings::PackageTimeLimitMs(), c.timeLimitMs);
        // The description limit reads the same value but falls back to its own 60000 where the
        // package's falls back to 3600000.
        EXPECT_EQ(UpdaterSettings::DescriptionTimeLimitMs(), c.timeLimitMs == 3600000 ? 60000 : c.timeLimitMs);
    }
}

TEST(PackageSignatureTest, OnlyTheKeysOwnSignatureOfTheWholeFilePasses)
{
    ASSERT_GE(sodium_init(), 0);
    // A fresh key pair, so signatures made with the default key cannot pass.
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QString key = QString::fromLatin1(QByteArray(reinterpret_cast<char*>(pk), sizeof pk).toBase64());

    QTemporaryDir dir;
    const QString path = dir.filePath("package");
    const QByteArray content(100000, 'p');
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(content.constData()), quint64(content.size()), sk);
    QByteArray flipped = sig;
    // Flipping the low bit of byte 10 leaves a well-formed 64-byte signature that no longer
    // verifies.
    flipped[10] = char(flipped[10] ^ 1);

    using R = PackageSignature::Result;
    // A raw or Base64 signature, even with a trailing newline, passes. An empty one is Missing, 63
    // bytes is Malformed, a key string that is not a usable key is BadKey, and an absent file is
    // Unreadable.
    const struct {
        const char* what;
        QByteArray signature;
        QString key;
        QString file;
        R result;
    } cases[] = {
        {"raw signature", sig, key, path, R::Valid},
        {"base64 signature with a line break", sig.toBase64() + "\n", key, path, R::Valid},
        {"one bit changed", flipped, key, path, R::Mismatch},
        {"empty", QByteArray(), key, path, R::Missing},
        {"wrong length", sig.left(63), key, path, R::Malformed},
        {"the maker's key, not ours", sig, QString::fromLatin1(PackageSignature::DefaultPublicKey), path, R::Mismatch},
        {"a key that is not a key", sig, QStringLiteral("c2hvcnQ="), path, R::BadKey},
        {"no file", sig, key, dir.filePath("missing"), R::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PackageSignature::Verify(c.file, c.signature, c.key), c.result);
    }
}

} // namespace
