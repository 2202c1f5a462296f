/*
 * Reads each updater setting from its own section of the settings file and trims it. Any value
 * that is missing, blank or out of range is replaced by a default, so callers always get a usable
 * host, port, key, size bound and time limits. DescriptionUrl builds the description address from
 * Host and Port on every call, so a changed setting takes effect on the next check.
 */
#include "updater/UpdaterSettings.h"

#include "core/Settings.h"
#include "core/modINI.h"
#include "platform/VersionInfo.h"
#include "updater/PackageSignature.h"

namespace UpdaterSettings {

namespace {
QString read(const char* key, const QString& fallback)
{
    return ReadINI(QString::fromLatin1(Section), QString::fromLatin1(key), fallback, SettingsFile).trimmed();
}

// A positive number of seconds as milliseconds; fallback for anything else. At
// most a day, which also keeps the product within a timer's range.
int milliseconds(const char* key, double fallback)
{
    bool ok = false;
    const double seconds = read(key, QString()).toDouble(&ok);
    // Example: "0.5" gives 500 ms, and "100000" is cut to 86400 s, that is 86,400,000 ms. "-3" and
    // "abc" both take the fallback.
    const double chosen = ok && seconds > 0 ? qMin(seconds, 24 * 3600.0) : fallback;
    // A tiny positive value such as 0.0001 rounds to 0 ms; the floor of 1 keeps it a real limit.
    return qMax(1, qRound(chosen * 1000));
}

QString makerHost()
{
    const std::optional<VersionInfo>& own = VersionInfo::current();
    const QString host = own ? QUrl(own->website()).host() : QString();
    return host.isEmpty() ? QString::fromLatin1(FallbackHost) : host;
}
} // namespace

QString Host()
{
    const QString host = read("Host", makerHost());
    // A key that is present but blank reads as empty and falls back just like a missing one.
    return host.isEmpty() ? makerHost() : host;
}

int Port()
{
    bool ok = false;
    const int port = read("Port", QString::number(DefaultPort)).toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : DefaultPort;
}

QString PublicKey()
{
    const QString key = read("PublicKey", QString::fromLatin1(PackageSignature::DefaultPublicKey));
    // A blank key setting also falls back to the built-in key rather than passing an empty text
    // on.
    return key.isEmpty() ? QString::fromLatin1(PackageSignature::DefaultPublicKey) : key;
}

qint64 PackageMaxBytes()
{
    bool ok = false;
    const qint64 mib = read("MaxPackageMiB", QString()).toLongLong(&ok);
    // Up to a mebibyte short of 8 EiB, so the product cannot overflow.
    return (ok && mib > 0 && mib < (qint64(1) << 43) ? mib : DefaultMaxPackageMiB) * 1024 * 1024;
}

int DescriptionTimeLimitMs()
{
    return milliseconds("DescriptionTimeLimit", DefaultDescriptionTimeLimit);
}

int PackageTimeLimitMs()
{
    return milliseconds("PackageTimeLimit", DefaultPackageTimeLimit);
}

QUrl DescriptionUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(Host());
    url.setPort(Port());
    url.setPath(QString::fromLatin1(DescriptionPath));
    return url;
}

} // namespace UpdaterSettings
