// URL profiles in the main program: the file format, opening a profile as windows,
// the Open Profiles and Save Profile As commands, and files dropped on the frame.

#include "support/DialogDriver.h"
#include "FakeProfileHost.h"

#include "controls/CommonDialog.h"
#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "profiles/ProfileCommands.h"
#include "profiles/ProfileFile.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace test_support;
using test_support::MessageBoxRecorder;
using test_support::SoundRecorder;
using test_support::TempProgramFolder;

namespace {

// Exact text for a profile that yields no addresses. It is shown with the Information icon, while
// the other errors use Critical.
const QString kNoUrls = QStringLiteral("Error: No URL's In Profile!");

// Turns addresses into the "open" events FakeProfileHost records, in the same order.
QStringList opens(const QStringList& addresses)
{
    QStringList events;
    for (const QString& a : addresses)
        events << QStringLiteral("open ") + a;
    return events;
}

} // namespace

TEST(ProfileOpen, FollowsTheReadingRules)
{
    // With 1500 x characters, the address is well over 999 characters long.
    const QString longAddress = QStringLiteral("http://127.0.0.1/long?q=") + QString(1500, QLatin1Char('x'));
    struct Case {
        const char* name;
        const char* file;      // below the program folder
        QByteArray content;    // nothing written when null
        bool quiet;
        bool result;
        QStringList events;    // windows opened, then "cascade"
        QString message;       // the one message shown, if any
    };
    // Count bounds which URL keys are read. With Count=2, URL3 is ignored and the empty URL1 is
    // skipped, leaving only b. With Count=5 and only URL1 and URL3, the gaps are skipped. A
    // negative count returns true, opens nothing and still cascades. Count=0 or a missing count
    // returns false with the no-URLs message unless quiet. A .txt file returns false silently,
    // while .CVP is accepted.
    const Case cases[] = {
        {"three in order", "Profiles/a.cvp",
         "[Profile_URLS]\r\nURL1=http://a/\r\nURL2=http://b/\r\nURL3=http://c/\r\n[URL_Count]\r\nCount=3\r\n", false,
         true, opens({"http://a/", "http://b/", "http://c/"}) << "cascade", {}},
        {"count 5 with only 1 and 3", "Profiles/gaps.cvp",
         "[Profile_URLS]\r\nURL3=http://three/\r\nURL1=http://one/\r\n[URL_Count]\r\nCount=5\r\n", false, true,
         opens({"http://one/", "http://three/"}) << "cascade", {}},
        {"capitals extension", "Profiles/WORK.CVP", "[Profile_URLS]\r\nURL1=http://a/\r\n[URL_Count]\r\nCount=1\r\n",
         false, true, opens({"http://a/"}) << "cascade", {}},
        {"another extension", "Profiles/work.txt", "[Profile_URLS]\r\nURL1=http://a/\r\n[URL_Count]\r\nCount=1\r\n",
         false, false, {}, {}},
        {"keys above the count and empty ones", "Profiles/b.cvp",
         "[Profile_URLS]\r\nURL1=\r\nURL2=http://b/\r\nURL3=http://c/\r\n[URL_Count]\r\nCount=2\r\n", false, true,
         opens({"http://b/"}) << "cascade", {}},
        {"names in any case, quotes and blanks", "Profiles/c.cvp",
         "[url_count]\r\ncount = 2\r\n[profile_urls]\r\n url2 = \"http://two/\" \r\nUrl1=  http://one/\r\n", false,
         true, opens({"http://one/", "http://two/"}) << "cascade", {}},
        {"an address longer than 999 characters", "Profiles/long.cvp",
         "[Profile_URLS]\r\nURL1=" + longAddress.toUtf8() + "\r\n[URL_Count]\r\nCount=1\r\n", false, true,
         opens({longAddress}) << "cascade", {}},
        {"a count of two billion", "Profiles/huge.cvp",
         "[Profile_URLS]\r\nURL1999999999=http://late/\r\nURL1=http://one/\r\nURL2000000001=http://beyond/\r\n"
         "URL3=http://three/\r\n[URL_Count]\r\nCount=2000000000\r\n",
         false, true, opens({"http://one/", "http://three/", "http://late/"}) << "cascade", {}},
        {"negative count", "Profiles/neg.cvp", "[Profile_URLS]\r\nURL1=http://a/\r\n[URL_Count]\r\nCount=-1\r\n", false,
         true, {"cascade"}, {}},
        {"count 0", "Profiles/zero.cvp", "[Profile_URLS]\r\nURL1=http://a/\r\n[URL_Count]\r\nCount=0\r\n", false,
         false, {}, kNoUrls},
        {"count 0, quiet", "Profiles/zero.cvp", "[Profile_URLS]\r\nURL1=http://a/\r\n[URL_Count]\r\nCount=0\r\n", true,
         false, {}, {}},
        {"no count key", "Profiles/nocount.cvp", "[Profile_URLS]\r\nURL1=http://a/\r\n", false, false, {}, kNoUrls},
        {"missing file", "Profiles/missing.cvp", QByteArray(), false, false, {}, kNoUrls},
        {"count not a number, quiet", "Profiles/bad.cvp", "[Profile_URLS]\r\nURL1=http://a/\r\n[URL_Count]\r\nCount=abc\r\n",
         true, false, {}, QStringLiteral("Error 13: Type mismatch")},
        {"empty count, quiet", "Profiles/empty.cvp", "[Profile_URLS]\r\nURL1=http://a/\r\n[URL_Count]\r\nCount=\r\n",
         true, false, {}, QStringLiteral("Error 13: Type mismatch")},
        {"count too large", "Profiles/over.cvp", "[URL_Count]\r\nCount=3000000000\r\n", false, false, {},
         QStringLiteral("Error 6: Overflow")},
    };
    // Each case gets a fresh program folder. A null content writes no file, which gives the
    // missing-file case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        if (!c.content.isNull())
            folder.write(QString::fromUtf8(c.file), c.content);
        MessageBoxRecorder boxes;
        FakeProfileHost host;
        // In the two-billion case, URL1999999999 is within the count and opens after the others,
        // while URL2000000001 is beyond it. 3000000000 is above the largest 32-bit signed int,
        // 2147483647, hence Overflow. A bad count shows Type mismatch even when quiet.
        EXPECT_EQ(OpenProfile(folder.file(QString::fromUtf8(c.file)), c.quiet, host), c.result);
        EXPECT_EQ(host.events, c.events);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown().isEmpty());
        } else {
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown().first().text, c.message);
            // Only the no-URLs message uses the Information icon; every other message here is
            // Critical.
            EXPECT_EQ(boxes.shown().first().icon,
                      c.message == kNoUrls ? MessageBox::Icon::Information : MessageBox::Icon::Critical);
        }
    }
}

TEST(ProfileOpen, OnlyARegularFileOfSaneSizeIsAProfile)
{
    // Opened by a double-click or from the command line, a "profile" can be
    // anything with the name: none of these may hold the program or eat its memory.
    TempProgramFolder folder;
    const QByteArray profile = "[Profile_URLS]\r\nURL1=http://a/\r\n[URL_Count]\r\nCount=1\r\n";
    const QString big = folder.file("Profiles/big.cvp");
    folder.write("Profiles/big.cvp", profile);
    // One byte over kIniFileLimit, with a valid profile at its start.
    ASSERT_TRUE(QFile::resize(big, kIniFileLimit + 1));
    const QString zero = folder.file("Profiles/zero.cvp");
    // A symlink to /dev/zero, which reads endlessly.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString pipe = folder.file("Profiles/pipe.cvp");
    // A named pipe: opening it for reading would block until a writer appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {big, zero, pipe}) {
        SCOPED_TRACE(path.toStdString());
        MessageBoxRecorder boxes;
        FakeProfileHost host;
        // Each is refused with the no-URLs message and opens no window.
        ASSERT_FALSE(OpenProfile(path, false, host));
        EXPECT_TRUE(host.events.isEmpty());
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().text, kNoUrls);
    }
}

// The profile reader reads the file once; what it returns must still be what asking
// ReadINI for the count and for every address from 1 to the count gives.
TEST(ProfileFileReading, AgreesWithReadINI)
{
    const QByteArray files[] = {
        "[Profile_URLS]\r\nURL1=a\r\n[Profile_URLS]\r\nURL2=b\r\n[URL_Count]\r\nCount=2\r\n",    // second section unseen
        "[Profile_URLS]\r\nURL1=first\r\nurl1=second\r\nURL2=b\r\n[URL_Count]\r\nCount=3\r\n",    // first key wins
        "[Profile_URLS]\nURL01=zero-padded\nURL 2=spaced\nURL2=b\n[URL_Count]\nCount=2\n",       // LF only
        "[ Profile_URLS ] trailing\r\n  URL1  =  'quoted'  \r\n[URL_Count]\r\nCount= 1.5 \r\n",     // rounds to 2
        "[URL_Count]\r\nCount=2\r\nCount=9\r\n[URL_Count]\r\nCount=7\r\n[Profile_URLS]\r\nURL2==x=\r\nURL1=\"\"\r\n",
        "URL1=outside\r\n[Profile_URLS\r\nURL1=bad header\r\n[Profile_URLS]\r\nURL1=inside\r\n[URL_Count]\r\nCount=2.5\r\n",
        // 8-bit text (Windows-1252) beside UTF-8, line by line.
        "[Profile_URLS]\r\nURL1=http://caf\xe9/\x80\r\nURL2=http://caf\xc3\xa9/\r\n[URL_Count]\r\nCount=2\r\n",
        // Comment-like and header-like text inside values, and an empty header.
        "[Profile_URLS]\r\nURL1=http://a/;x=1#y\r\nURL2=[x]=\"q\"\r\n[]\r\nURL3=after empty header\r\n"
        "[URL_Count]\r\nCount=3\r\n",
    };
    int index = 0;
    for (const QByteArray& content : files) {
        SCOPED_TRACE(index++);
        TempProgramFolder folder;
        folder.write(QStringLiteral("p.cvp"), content);
        const QString path = folder.file(QStringLiteral("p.cvp"));

        // The count from ReadINI with a default of "0", converted by ToWholeNumber; a failed
        // conversion would end the case.
        const auto count = ToWholeNumber(
            ReadINI(QStringLiteral("URL_Count"), QStringLiteral("Count"), QStringLiteral("0"), path));
        ASSERT_TRUE(count.has_value());
        QStringList expected;
        // The reference result: one ReadINIWhole lookup per key from 1 to the count, skipping keys
        // that fail or are empty. The single-pass ProfileFile reader must match it.
        for (int k = 1; k <= *count; ++k) {
            QString value;
            if (ReadINIWhole(QStringLiteral("Profile_URLS"), QStringLiteral("URL") + QString::number(k), path, &value)
                && !value.isEmpty())
                expected << value;
        }
        const ProfileFile profile(path);
        // Every file in the list has a count that converts.
        ASSERT_TRUE(profile.countConverts());
        EXPECT_EQ(profile.count(), *count);
        EXPECT_EQ(profile.addresses(), expected);
    }
}

// Addresses come back whole as they were saved, whatever characters they hold.
TEST(ProfileFileReading, AddressesRoundTripWhole)
{
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Profiles/round.cvp"));
    const QStringList addresses{
        QStringLiteral("http://127.0.0.1/a;b=c?d=e;f"),
        QStringLiteral("http://127.0.0.1/\"quoted\"/'single'"),
        QStringLiteral("http://127.0.0.1/[section]#frag=1"),
        QStringLiteral("http://127.0.0.1/==="),
        QString::fromUtf8("http://127.0.0.1/caf\u00e9/\u20ac/\U0001F600"),
        QStringLiteral("http://127.0.0.1/long?q=") + QString(5000, QLatin1Char('x')),
    };
    // Includes semicolons, quotes, brackets, equals signs, non-ASCII text and a 5000-character
    // query.
    ASSERT_TRUE(ProfileFile::write(path, addresses, ProfileFile::EmptyAddresses::Write));
    const ProfileFile profile(path);
    ASSERT_TRUE(profile.countConverts());
    EXPECT_EQ(profile.addresses(), addresses);
    QString viaIni;
    // The per-key reader returns the first address unchanged too, so both readers agree on the
    // written file.
    ASSERT_TRUE(ReadINIWhole(QStringLiteral("Profile_URLS"), QStringLiteral("URL1"), path, &viaIni));
    EXPECT_EQ(viaIni, addresses.first());
}

TEST(ProfileSave, WritesExactlyTheLinesAndReopensInOrder)
{
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    SoundRecorder sounds;
    FakeProfileHost host;
    CommonDialog dialog;

    // Nothing open: a beep and no dialog.
    EXPECT_FALSE(SaveProfileAs(dialog, host.messageParent(), {}));
    EXPECT_EQ(sounds.beeps(), 1);

    const QStringList addresses{QStringLiteral("http://127.0.0.1:8080/one"), QString(),
                                QStringLiteral("http://127.0.0.1:8080/three?a=b")};
    QString title, startFolder;
    whenShown<QFileDialog>([&](QFileDialog* fd) {
        title = fd->windowTitle();
        startFolder = fd->directory().absolutePath();
        // The URL Profiles filter is preselected, which is what adds .cvp to "trip".
        EXPECT_EQ(fd->selectedNameFilter(), QStringLiteral("URL Profiles (*.cvp)"));
        EXPECT_TRUE(typeAndAccept(fd, QStringLiteral("trip"))); // the profile extension is added
    });
    ASSERT_TRUE(SaveProfileAs(dialog, host.messageParent(), addresses));
    EXPECT_EQ(title, QStringLiteral("Open A URL Profile"));
    // The dialog starts in ProfilesFolder().
    EXPECT_EQ(startFolder, QDir(ProfilesFolder()).absolutePath());
    // The empty address keeps its numbered slot as "URL2=" and still counts toward Count=3.
    EXPECT_EQ(folder.read(QStringLiteral("Profiles/trip.cvp")),
              QByteArray("[Profile_URLS]\r\nURL1=http://127.0.0.1:8080/one\r\nURL2=\r\n"
                         "URL3=http://127.0.0.1:8080/three?a=b\r\n[URL_Count]\r\nCount=3\r\n"));
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Open Profiles on the same dialog object reads it back; the empty one is skipped.
    chooseFile(QStringLiteral("trip.cvp"));
    // Reading it back, URL2 is empty and skipped, so only the first and third addresses open.
    EXPECT_TRUE(OpenProfiles(dialog, host.messageParent(), host));
    EXPECT_EQ(host.events, opens({addresses.at(0), addresses.at(2)}) << "cascade");

    // Cancelled: nothing opens.
    host.events.clear();
    cancelFileDialog();
    // A cancelled open dialog returns false and opens no windows.
    EXPECT_FALSE(OpenProfiles(dialog, host.messageParent(), host));
    EXPECT_TRUE(host.events.isEmpty());
}

TEST(ProfileSave, AFailedSaveKeepsTheOldProfile)
{
    const QByteArray old = "[Profile_URLS]\r\nURL1=http://old/\r\n[URL_Count]\r\nCount=1\r\n";
    // The first address alone is over 3000 characters, more than the 1 KiB limit used below.
    const QStringList addresses{QStringLiteral("http://new/") + QString(3000, QLatin1Char('n')),
                                QStringLiteral("http://new/two")};
    enum class Failure { ReadOnlyFile, DiskLimit };
    for (const Failure failure : {Failure::ReadOnlyFile, Failure::DiskLimit}) {
        SCOPED_TRACE(failure == Failure::ReadOnlyFile ? "read-only file" : "write cut short");
        TempProgramFolder folder;
        folder.write(QStringLiteral("Profiles/keep.cvp"), old);
        const QString path = folder.file(QStringLiteral("Profiles/keep.cvp"));
        MessageBoxRecorder boxes;
        CommonDialog dialog;

        rlimit saved{};
        if (failure == Failure::ReadOnlyFile) {
            // Read only for everyone, so opening the file for writing fails.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        } else {
            // The disk refuses the write part way: at most 1 KiB per file.
            getrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, SIG_IGN);
        }
        whenShown<QFileDialog>([&](QFileDialog* fd) {
            // keep.cvp exists, so the replace question appears, and it is answered Yes.
            const QPointer<QTimer> question =
                whenShown<QMessageBox>([](QMessageBox* box) { clickButton(box, QMessageBox::Yes); });
            if (failure == Failure::DiskLimit) {
                rlimit small = saved;
                small.rlim_cur = 1024;
                // Only the soft limit is lowered, so it can be raised back below. It stays in
                // force until just after SaveProfileAs returns.
                setrlimit(RLIMIT_FSIZE, &small);
            }
            EXPECT_TRUE(typeAndAccept(fd, path));
            stopWaiting(question);
        });
        const bool saved_ok = SaveProfileAs(dialog, nullptr, addresses);
        if (failure == Failure::DiskLimit) {
            // Restored before the checks, so reading the folder and gtest output are not held to 1
            // KiB.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, SIG_DFL);
        }
        EXPECT_FALSE(saved_ok);
        // The old bytes are intact after both kinds of failure.
        EXPECT_EQ(folder.read(QStringLiteral("Profiles/keep.cvp")), old);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().text, QStringLiteral("Error 75: Path/File access error"));
        // No temporary file is left behind beside it.
        EXPECT_EQ(QDir(folder.file(QStringLiteral("Profiles"))).entryList(QDir::Files),
                  QStringList{QStringLiteral("keep.cvp")});
    }
}

TEST(ProfileDrop, OnlyAFirstProfileFileIsTaken)
{
    TempProgramFolder folder;
    const QByteArray profile = "[Profile_URLS]\r\nURL1=http://dropped/\r\n[URL_Count]\r\nCount=1\r\n";
    folder.write(QStringLiteral("in/work.cvp"), profile);
    folder.write(QStringLiteral("in/WORK2.CVP"), profile);
    folder.write(QStringLiteral("in/work.txt"), profile);
    folder.write(QStringLiteral("in/empty.cvp"), "[Profile_URLS]\r\n");
    // A directory whose name ends in .cvp.
    QDir().mkpath(folder.file(QStringLiteral("in/folder.cvp")));
    // Builds a local-file URL for a name under the in folder.
    auto file = [&](const char* name) { return QUrl::fromLocalFile(folder.file(QStringLiteral("in/") + name)); };

    struct Case {
        const char* name;
        QList<QUrl> urls;
        bool textOnly;
        Qt::DropAction effect;
        ProfileDrop drop;
        bool opened;
        bool beep;
        bool message;
    };
    // Only the first URL decides. A .cvp first, in either letter case, opens; any other file first
    // refuses with a beep, even when a .cvp follows. empty.cvp is accepted while dragging but
    // refused on drop with a beep and a message. The folder, the web address and plain text are
    // ignored silently.
    const Case cases[] = {
        {"profile", {file("work.cvp")}, false, Qt::CopyAction, ProfileDrop::Opened, true, false, false},
        {"capitals", {file("WORK2.CVP")}, false, Qt::CopyAction, ProfileDrop::Opened, true, false, false},
        {"first of several", {file("work.cvp"), file("work.txt")}, false, Qt::CopyAction, ProfileDrop::Opened, true,
         false, false},
        {"another extension", {file("work.txt")}, false, Qt::IgnoreAction, ProfileDrop::Refused, false, true, false},
        {"profile second", {file("work.txt"), file("work.cvp")}, false, Qt::IgnoreAction, ProfileDrop::Refused,
         false, true, false},
        {"profile without addresses", {file("empty.cvp")}, false, Qt::CopyAction, ProfileDrop::Refused, false, true,
         true},
        {"folder named like a profile", {file("folder.cvp")}, false, Qt::CopyAction, ProfileDrop::Ignored, false,
         false, false},
        {"web address", {QUrl(QStringLiteral("http://example.invalid/x.cvp"))}, false, Qt::IgnoreAction,
         ProfileDrop::Ignored, false, false, false},
        {"text", {}, true, Qt::IgnoreAction, ProfileDrop::Ignored, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        // Text alone, with no URLs, even though the text looks like a profile name.
        if (c.textOnly)
            data.setText(QStringLiteral("work.cvp"));
        else
            data.setUrls(c.urls);
        MessageBoxRecorder boxes;
        SoundRecorder sounds;
        FakeProfileHost host;
        // The drag effect is worked out separately from the drop. For empty.cvp and folder.cvp the
        // two disagree: Copy while dragging, but refused or ignored on drop.
        EXPECT_EQ(ProfileDragEffect(&data), c.effect);
        EXPECT_EQ(DropProfile(&data, host), c.drop);
        const QStringList opened{QStringLiteral("open http://dropped/"), QStringLiteral("cascade")};
        // Only an opened drop produces the dropped address followed by a cascade.
        EXPECT_EQ(host.events, c.opened ? opened : QStringList());
        EXPECT_EQ(sounds.beeps(), c.beep ? 1 : 0);
        EXPECT_EQ(boxes.shown().size(), c.message ? 1 : 0);
    }
}
