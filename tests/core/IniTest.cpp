/*
 * Exercises the INI reader and writer (ReadINI, WriteINI, INIWithKey, IniSnapshot) and FileLock on
 * files inside temporary program folders. Table-driven read cases pin down the parsing rules, and
 * the write tests compare whole files byte for byte. Several tests start this same test binary
 * again with --child-role=NAME to get helper processes: concurrent writers, a CPU load, a lock
 * holder, and a process that runs as another user. Tests that need root either skip or branch on
 * geteuid. The last test reads the process's I/O counters to show that an unchanged large file is
 * parsed only once.
 */
#include "core/FileLock.h"
#include "core/modINI.h"
#include "support/ChildRole.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using test_support::TempProgramFolder;

namespace {

// Sets a file's times an hour back, as for a settings file written in an earlier run.
void ageFile(const QString& path)
{
    // times[0] is the access time and times[1] the modification time. Both are set one hour back,
    // and flag 0 follows symbolic links.
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// file holds the raw bytes written to disk. expected must come back from the file read and also
// from a snapshot parsed from the same bytes.
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    const char* def;
    QString expected;
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, ReturnsStoredValueOrDefault)
{
    TempProgramFolder folder;
    const ReadCase& c = GetParam();
    folder.write("AppData/t.ini", c.file);
    const QString f = folder.file("AppData/t.ini");
    EXPECT_EQ(ReadINI(c.section, c.key, c.def, f), c.expected);
    // Parsing the same bytes in memory must agree with reading the file.
    EXPECT_EQ(IniSnapshot::fromText(c.file).read(c.section, c.key, c.def), c.expected);
    // A file whose times lie well in the past is parsed once and then reused: the
    // reused file must answer alike.
    ageFile(f);
    EXPECT_EQ(ReadINI(c.section, c.key, c.def, f), c.expected);
    // The second read after aging exercises the kept parse and not a fresh one.
    EXPECT_EQ(ReadINI(c.section, c.key, c.def, f), c.expected);
}

// 1200 characters is longer than the 999-character cap, so both a stored value and a default of
// this length come back cut.
const QString k1200 = QString(1200, QLatin1Char('x'));

// Notable cases: only the outer quote pair goes, so ""x"" becomes "x". A later [S] or a key before
// any header is never searched. An empty header [] ends the current section. An 8-bit key is
// decoded and then matched case-insensitively. One invalid line does not change how the next line
// is decoded. The last lambda names each instance after its case, so gtest shows that name when a
// case fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"plain", "[Settings]\r\nHome-URL=http://a/\r\n", "Settings", "Home-URL", "d", "http://a/"},
        ReadCase{"missing_key_gives_default", "[Settings]\r\nOther=1\r\n", "Settings", "Home-URL", "dflt", "dflt"},
        ReadCase{"missing_section_gives_default", "[View]\r\nHome-URL=x\r\n", "Settings", "Home-URL", "d", "d"},
        ReadCase{"present_empty_is_empty", "[Settings]\r\nHome-URL=\r\n", "Settings", "Home-URL", "dflt", ""},
        ReadCase{"missing_key_empty_default", "[Settings]\r\n", "Settings", "Home-URL", "", ""},
        ReadCase{"case_insensitive_names", "[settings]\r\nhome-url=h\r\n", "Settings", "Home-URL", "d", "h"},
        ReadCase{"blanks_trimmed", "[S]\r\nK=   v a l   \r\n", "S", "K", "d", "v a l"},
        ReadCase{"double_quotes_removed", "[S]\r\nK=\"quoted value\"\r\n", "S", "K", "d", "quoted value"},
        ReadCase{"single_quotes_removed", "[S]\r\nK=  'x'  \r\n", "S", "K", "d", "x"},
        ReadCase{"only_one_pair_removed", "[S]\r\nK=\"\"x\"\"\r\n", "S", "K", "d", "\"x\""},
        ReadCase{"unmatched_quotes_kept", "[S]\r\nK=\"x'\r\n", "S", "K", "d", "\"x'"},
        ReadCase{"value_holding_equals", "[S]\r\nK=a=b=c\r\n", "S", "K", "d", "a=b=c"},
        ReadCase{"blanks_around_key", "[S]\r\n  K  = v\r\n", "S", "K", "d", "v"},
        ReadCase{"header_with_inner_blanks", "[ Settings ]\r\nK=v\r\n", "Settings", "K", "d", "v"},
        ReadCase{"lf_only_lines", "[A]\nK=1\n[B]\nK=2\n", "B", "K", "d", "2"},
        ReadCase{"first_key_wins", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", "d", "1"},
        ReadCase{"first_section_wins", "[S]\r\nA=1\r\n[S]\r\nK=2\r\n", "S", "K", "d", "d"},
        ReadCase{"key_outside_section_ignored", "K=top\r\n[S]\r\n", "S", "K", "d", "d"},
        ReadCase{"utf8_text", "[S]\r\nK=Gr\xc3\xbc\xc3\x9f""e \xe2\x82\xac\r\n", "S", "K", "d",
                 QString::fromUtf8("Grüße €")},
        ReadCase{"long_value_cut", "[S]\r\nK=" + k1200.toUtf8() + "\r\n", "S", "K", "d", k1200.left(999)},
        // A line that is not valid UTF-8 is 8-bit text in Windows-1252.
        ReadCase{"cp1252_line", "[S]\r\nK=Caf\xe9 \x80 \x93x\x94\r\n", "S", "K", "d",
                 QString::fromUtf8("Café € “x”")},
        ReadCase{"cp1252_key", "[S]\r\nN\xe4me=v\r\n", "S", "N\xc3\x84ME", "d", "v"},
        ReadCase{"overlong_utf8_is_cp1252", "[S]\r\nK=\xc0\xaf\r\n", "S", "K", "d", QString::fromUtf8("À¯")},
        ReadCase{"surrogate_utf8_is_cp1252", "[S]\r\nK=\xed\xa0\x80\r\n", "S", "K", "d",
                 QString::fromUtf8("í\u00a0€")},
        ReadCase{"each_line_decoded_alone", "[S]\r\nA=\xe9\r\nK=\xc3\xa9\r\n", "S", "K", "d",
                 QString::fromUtf8("é")},
        ReadCase{"empty_section_name_ends_section", "[S]\r\n[]\r\nK=v\r\n", "S", "K", "d", "d"},
        ReadCase{"semicolon_is_no_comment", "[S]\r\nK=a;b #c\r\n", "S", "K", "d", "a;b #c"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(IniRead, CapCountsCharactersAndNeverSplitsOne)
{
    // 998 plain letters plus one character made of a surrogate pair gives 999 characters in 1000
    // UTF-16 units, so the cap of 999 characters keeps the pair whole and the result ends on its
    // low surrogate.
    TempProgramFolder folder;
    // 998 letters and then a character outside the basic plane (two UTF-16 units).
    const QString v = QString(998, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("zz");
    folder.write("AppData/t.ini", "[S]\r\nK=" + v.toUtf8() + "\r\n");
    const QString got = ReadINI("S", "K", "", folder.file("AppData/t.ini"));
    EXPECT_EQ(got, v.left(1000)); // 999 characters, the last one whole
    EXPECT_TRUE(got.back().isLowSurrogate());
}

TEST(IniRead, MissingFileOrFolderGivesDefault)
{
    TempProgramFolder folder(false);
    EXPECT_EQ(ReadINI("S", "K", "dflt", folder.file("AppData/none.ini")), "dflt");
    // A default is capped like a stored value: 1200 y's come back as 999.
    EXPECT_EQ(ReadINI("S", "K", QString(1200, 'y'), folder.file("x.ini")), QString(999, 'y'));
}

// The first write creates the file with CR LF lines. Section names match without regard to case, a
// new key goes to the end of its section, and a changed key keeps its place and the spelling it
// had in the file.
TEST(IniWrite, LayoutOfNewAndChangedKeys)
{
    TempProgramFolder folder;
    const QString f = folder.file("AppData/w.ini");
    ASSERT_TRUE(WriteINI("Settings", "Home-URL", "http://a/", f));
    ASSERT_TRUE(WriteINI("View", "Toolbar", "True", f));
    ASSERT_TRUE(WriteINI("settings", "AskOnExit", "1", f));   // appended to its section
    ASSERT_TRUE(WriteINI("SETTINGS", "home-url", "http://b/", f)); // keeps its line and spelling
    EXPECT_EQ(folder.read("AppData/w.ini"),
              "[Settings]\r\nHome-URL=http://b/\r\nAskOnExit=1\r\n[View]\r\nToolbar=True\r\n");
    EXPECT_EQ(ReadINI("Settings", "Home-URL", "", f), "http://b/");
}

TEST(IniWrite, AnExistingKeyKeepsItsSpelling)
{
    TempProgramFolder folder;
    folder.write("AppData/w.ini", "[Sec]\r\n  Key = 1 \r\nOther=x\r\n");
    const QString f = folder.file("AppData/w.ini");
    ASSERT_TRUE(WriteINI("sEC", "kEY", "2", f));
    // On rewrite the blanks around the key and the value go, but the file's spelling Key stays.
    EXPECT_EQ(folder.read("AppData/w.ini"), "[Sec]\r\nKey=2\r\nOther=x\r\n");
}

TEST(IniWrite, NewKeyGoesBeforeBlankLinesOfItsSectionAndLfFilesKeepTheirLineEnds)
{
    TempProgramFolder folder;
    folder.write("AppData/w.ini", "[A]\nK=1\n\n[B]\nX=2\n");
    const QString f = folder.file("AppData/w.ini");
    ASSERT_TRUE(WriteINI("A", "L", "v=w", f));
    // L is placed after the last key of [A] and before the blank line. Only the first equals sign
    // splits a line, so v=w reads back whole.
    EXPECT_EQ(folder.read("AppData/w.ini"), "[A]\nK=1\nL=v=w\n\n[B]\nX=2\n");
    EXPECT_EQ(ReadINI("A", "L", "", f), "v=w");
}

// Lines a write does not change stay byte for byte, whatever their encoding; the
// changed or added line is UTF-8.
TEST(IniWrite, KeepsEveryOtherLineByteForByte)
{
    struct Case {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    };
    // Line ends follow the file's first line break, as the mixed case shows: its first break is
    // LF, so C=3 gets LF. A last line without a break gets one before anything is added. A changed
    // line keeps its own ending, or the lack of one.
    const Case cases[] = {
        {"8-bit lines around a new key", "; caf\xe9 \x80\r\n[S]\r\nName=Jos\xe9\r\n\r\n[T]\r\nX=\xff\r\n", "S", "K",
         "\xc3\xa9", "; caf\xe9 \x80\r\n[S]\r\nName=Jos\xe9\r\nK=\xc3\xa9\r\n\r\n[T]\r\nX=\xff\r\n"},
        {"changed 8-bit line is written in UTF-8", "[S]\r\nN\xe4me=old\r\nB=\xe9\r\n", "S", "n\xc3\xa4me", "new",
         "[S]\r\nN\xc3\xa4me=new\r\nB=\xe9\r\n"},
        {"mixed line ends", "[S]\nA=1\r\n[T]\r\nB=2\n", "T", "C", "3", "[S]\nA=1\r\n[T]\r\nB=2\nC=3\n"},
        {"last line without a line break", "[S]\r\nA=1", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n"},
        {"new section after a last line without a break", "[S]\nA=1", "T", "B", "2", "[S]\nA=1\n[T]\nB=2\n"},
        {"a lone CR at the end becomes CR LF", "[S]\r\nA=1\r", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n"},
        {"changed line keeps its ending", "[S]\r\nA=1\nB=2", "S", "a", "9", "[S]\r\nA=9\nB=2"},
        {"a rewritten line has no blanks around the equals sign", "[S]\nA = 1 \n", "S", "A", "1", "[S]\nA=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        folder.write("AppData/w.ini", c.before);
        const QString f = folder.file("AppData/w.ini");
        ASSERT_TRUE(WriteINI(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value), f));
        EXPECT_EQ(folder.read("AppData/w.ini"), c.after);
        // INIWithKey works on bytes alone, and the file written must equal its result exactly.
        EXPECT_EQ(INIWithKey(c.before, QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)),
                  c.after);
        EXPECT_EQ(ReadINI(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "missing", f),
                  QString::fromUtf8(c.value));
    }
}

// A snapshot answers for the moment it was taken, however the file changes after.
TEST(IniSnapshot, ReadsOneStateOfTheFile)
{
    TempProgramFolder folder;
    folder.write("AppData/s.ini", "[S]\r\nA=1\r\nLong=" + QByteArray(1200, 'x') + "\r\n");
    const QString f = folder.file("AppData/s.ini");
    const IniSnapshot before = IniSnapshot::fromFile(f);
    ASSERT_TRUE(WriteINI("S", "A", "2", f));
    // The snapshot taken before the write still answers 1, while fresh reads see 2.
    EXPECT_EQ(before.read("S", "A", "missing"), QStringLiteral("1"));
    EXPECT_EQ(ReadINI("S", "A", "missing", f), QStringLiteral("2"));
    // Names given in lower case still find S and A.
    EXPECT_EQ(IniSnapshot::fromFile(f).read("s", "a", "missing"), QStringLiteral("2"));
    EXPECT_EQ(before.text(), "[S]\r\nA=1\r\nLong=" + QByteArray(1200, 'x') + "\r\n");
    // The same cap and the same uncapped read as ReadINI and ReadINIWhole.
    EXPECT_EQ(before.read("S", "Long", QString()).size(), kIniValueLimit);
    QString whole;
    EXPECT_TRUE(before.readWhole("S", "Long", &whole));
    EXPECT_EQ(whole.size(), 1200);

    // A snapshot of a missing file answers with defaults, reports no whole value and holds empty
    // text.
    const IniSnapshot missing = IniSnapshot::fromFile(folder.file("AppData/none.ini"));
    EXPECT_EQ(missing.read("S", "A", "default"), QStringLiteral("default"));
    EXPECT_FALSE(missing.readWhole("S", "A", &whole));
    EXPECT_TRUE(missing.text().isEmpty());
}

TEST(IniWrite, AFileOfRandomBytesGrowsOnlyByTheAddedLines)
{
    TempProgramFolder folder;
    // A fixed seed gives the same 200 KB of noise on every run.
    QRandomGenerator rng(14);
    QByteArray noise(200 * 1024, Qt::Uninitialized);
    for (char& b : noise)
        b = char(rng.bounded(256));
    // A known first line break sets the file's line ending, a known last byte leaves
    // the last line without one.
    const QByteArray before = "; noise\r\n" + noise + 'x';
    folder.write("AppData/r.ini", before);
    const QString f = folder.file("AppData/r.ini");

    ASSERT_TRUE(WriteINI("Corvane Test", "First", QString::fromUtf8("caf\u00e9"), f));
    ASSERT_TRUE(WriteINI("Corvane Test", "Second", "2", f));
    // The added text starts with the CR LF that ends the last line 'x' and then opens a new
    // section, so none of the noise is rewritten.
    const QByteArray added = "\r\n[Corvane Test]\r\nFirst=caf\xc3\xa9\r\nSecond=2\r\n";
    const QByteArray after = folder.read("AppData/r.ini");
    // Sizes are compared first, and the full comparison sits inside EXPECT_TRUE, so a failure does
    // not print both 200 KB arrays.
    EXPECT_EQ(after.size(), before.size() + added.size());
    EXPECT_TRUE(after == before + added);
    EXPECT_EQ(ReadINI("Corvane Test", "First", "", f), QString::fromUtf8("caf\u00e9"));
}

TEST(IniWrite, SecondOfTwoSameNamedSectionsIsNeverUsed)
{
    TempProgramFolder folder;
    folder.write("AppData/w.ini", "[S]\r\nA=1\r\n[S]\r\nK=old\r\n");
    const QString f = folder.file("AppData/w.ini");
    // The key is added to the first [S], and K=old in the second [S] stays untouched.
    ASSERT_TRUE(WriteINI("S", "K", "new", f));
    EXPECT_EQ(folder.read("AppData/w.ini"), "[S]\r\nA=1\r\nK=new\r\n[S]\r\nK=old\r\n");
    EXPECT_EQ(ReadINI("S", "K", "", f), "new");
}

TEST(IniWrite, FailsQuietlyWhereItCannotWrite)
{
    TempProgramFolder folder(false);
    // The failed write also leaves no file behind.
    EXPECT_FALSE(WriteINI("S", "K", "v", folder.file("AppData/Settings.ini")));
    EXPECT_FALSE(QFile::exists(folder.file("AppData/Settings.ini")));

    TempProgramFolder other;
    other.write("AppData/ro.ini", "[S]\r\nK=1\r\n");
    // The file is made owner-read-only; the failed write must leave the old value readable.
    QFile::setPermissions(other.file("AppData/ro.ini"), QFileDevice::ReadOwner);
    EXPECT_FALSE(WriteINI("S", "K", "2", other.file("AppData/ro.ini")));
    EXPECT_EQ(ReadINI("S", "K", "", other.file("AppData/ro.ini")), "1");
}

TEST(IniWrite, ValueRoundTripsUtf8)
{
    TempProgramFolder folder;
    const QString f = folder.file("AppData/w.ini");
    const QString v = QString::fromUtf8("日本語 Ünïcödé");
    ASSERT_TRUE(WriteINI("S", "K", v, f));
    // A new file gets a CR LF line, and the value is stored as UTF-8 bytes.
    EXPECT_EQ(folder.read("AppData/w.ini"), "[S]\r\nK=" + v.toUtf8() + "\r\n");
    EXPECT_EQ(ReadINI("S", "K", "", f), v);
}

// Child role: writes keys Key<id>_0 .. Key<id>_<n-1> of one file, each once.
int iniWriter(const QStringList& args)
{
    // Arguments are the file, a writer id and a key count. Ids keep the key names of different
    // processes apart, so every key written is expected in the file.
    const QString file = args.value(0);
    const QString id = args.value(1);
    const int keys = args.value(2).toInt();
    int failed = 0;
    for (int k = 0; k < keys; ++k)
        failed += !WriteINI(QStringLiteral("Shared"), QStringLiteral("Key%1_%2").arg(id).arg(k),
                            QStringLiteral("%1-%2").arg(id).arg(k), file);
    // Any failed write gives exit code 1, and the count appears on stderr, which the parent
    // prints.
    if (failed)
        std::fprintf(stderr, "%d writes failed\n", failed);
    return failed ? 1 : 0;
}
// Registered under the name the tests pass as --child-role=ini_writer.
CORVANE_CHILD_ROLE(ini_writer, iniWriter);

// Child role: keeps one processor busy until its parent goes, or two minutes at most.
int busyLoop(const QStringList&)
{
    // The kernel sends SIGKILL when the parent dies, so a crashed test run leaves no spinning
    // processes behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    QElapsedTimer clock;
    clock.start();
    // volatile keeps the compiler from removing the loop that does no useful work.
    volatile quint64 spin = 0;
    while (clock.elapsed() < 120000) {
        for (int i = 0; i < 1000000; ++i)
            spin = spin + 1;
    }
    return 0;
}
CORVANE_CHILD_ROLE(busy_loop, busyLoop);

// Six programs write 1,200 keys of one file at once while two more keep the
// processors busy: a waiting writer must get its turn however long the others keep
// the lock busy, and no key may be lost.
TEST(IniConcurrency, WritersUnderLoadNeverLoseKeys)
{
    TempProgramFolder folder;
    const QString f = folder.file("AppData/shared.ini");
    constexpr int kProcesses = 6, kKeys = 200;
    std::vector<std::unique_ptr<QProcess>> busy;
    for (int i = 0; i < 2; ++i) {
        busy.push_back(std::make_unique<QProcess>());
        // The load processes start first, so every writer runs while the processors are busy.
        busy.back()->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-role=busy_loop")});
        ASSERT_TRUE(busy.back()->waitForStarted());
    }
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int p = 0; p < kProcesses; ++p) {
        writers.push_back(std::make_unique<QProcess>());
        // All writers are started before any is waited for, so they contend for the same file at
        // once.
        writers.back()->start(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--child-role=ini_writer"), f, QString::number(p), QString::number(kKeys)});
    }
    for (auto& proc : writers) {
        // Each writer gets up to 240 seconds, and stderr from a failed writer is attached to the
        // failure message.
        EXPECT_TRUE(proc->waitForFinished(240000));
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    // The load is killed only after every writer has finished.
    for (auto& proc : busy) {
        proc->kill();
        proc->waitForFinished();
    }
    int lost = 0;
    for (int p = 0; p < kProcesses; ++p)
        for (int k = 0; k < kKeys; ++k)
            lost += ReadINI("Shared", QStringLiteral("Key%1_%2").arg(p).arg(k), "missing", f)
                    != QStringLiteral("%1-%2").arg(p).arg(k);
    EXPECT_EQ(lost, 0);
    // One header line plus 6 × 200 key lines gives 1201 CR LF, so no key was written twice.
    EXPECT_EQ(folder.read("AppData/shared.ini").count("\r\n"), 1 + kProcesses * kKeys);
    // Neither the lock file nor a temporary file is left behind.
    EXPECT_EQ(QDir(folder.file("AppData")).entryList(QDir::Files), QStringList{"shared.ini"});
}

// Child role: holds the lock on a path until its standard input closes.
int lockHolder(const QStringList& args)
{
    FileLock lock(args.value(0));
    // Gives up with exit code 1 if the lock is not won within 60 seconds.
    if (!lock.lock(std::chrono::seconds(60)))
        return 1;
    // Printed only once the lock is held, so the parent knows when it may test waiting on it.
    std::puts("locked");
    std::fflush(stdout);
    char buffer[16];
    // Reads until end of input, which comes when the parent closes its write channel, and then
    // returns.
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
CORVANE_CHILD_ROLE(lock_holder, lockHolder);

// A waiter sleeps in the kernel until the holder lets go, and gives up only at its
// limit.
TEST(IniLock, AWaiterGetsTheLockWhenTheHolderLetsGoAndGivesUpOnlyAtItsLimit)
{
    TempProgramFolder folder;
    const QString path = folder.file("AppData/x.ini.lock");
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-role=lock_holder"), path});
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    FileLock waiter(path);
    // While the holder keeps the lock, a 300 ms wait fails and reports ETIMEDOUT.
    EXPECT_FALSE(waiter.lock(std::chrono::milliseconds(300)));
    EXPECT_EQ(waiter.error(), ETIMEDOUT);

    // Closing the holder's input lets it finish, which lets the waiter's 60-second attempt
    // succeed.
    holder.closeWriteChannel();
    EXPECT_TRUE(waiter.lock(std::chrono::seconds(60)));
    EXPECT_TRUE(holder.waitForFinished(60000));
    EXPECT_EQ(holder.exitCode(), 0);
    // The lock file is there while the lock is held, and unlock removes it.
    EXPECT_TRUE(QFile::exists(path));
    waiter.unlock();
    EXPECT_FALSE(QFile::exists(path));
}

// ---- files of other users, and files that are no settings files ----------------

constexpr uid_t kOtherUid = 4321;
constexpr gid_t kOtherGid = 4322;
constexpr uid_t kOwnerUid = 1234;

// Child role: becomes user <uid> in group <gid> (when started as root), then
// "write FILE SECTION KEY VALUE" prints and exits 0 when WriteINI succeeded, 1 when
// it failed; "read FILE SECTION KEY DEFAULT" prints the value read.
int iniAsUser(const QStringList& args)
{
    // Only root can switch users. The groups are set first, and setgid comes before setuid,
    // because after setuid root rights are gone and setgid would fail. Exit code 3 marks a failed
    // switch, apart from 0 and 1.
    if (geteuid() == 0) {
        const gid_t gid = gid_t(args.value(1).toUInt());
        if (setgroups(1, &gid) != 0 || setgid(gid) != 0 || setuid(uid_t(args.value(0).toUInt())) != 0)
            return 3;
    }
    // Arguments are uid, gid, op, file, section, key, and value or default. Any op other than
    // write reads.
    const QString op = args.value(2);
    if (op == QLatin1String("write"))
        return WriteINI(args.value(4), args.value(5), args.value(6), args.value(3)) ? 0 : 1;
    std::fputs(ReadINI(args.value(4), args.value(5), args.value(6), args.value(3)).toUtf8().constData(), stdout);
    return 0;
}
CORVANE_CHILD_ROLE(ini_as_user, iniAsUser);

struct ChildResult {
    int exitCode;
    QByteArray out;
};

ChildResult runAsUser(uid_t uid, gid_t gid, const QStringList& request)
{
    QProcess proc;
    proc.start(QCoreApplication::applicationFilePath(),
               QStringList{QStringLiteral("--child-role=ini_as_user"), QString::number(uid), QString::number(gid)}
                   + request);
    // A child that takes longer than 60 seconds gives exit code -1 and no output.
    if (!proc.waitForFinished(60000))
        return {-1, {}};
    return {proc.exitCode(), proc.readAllStandardOutput()};
}

// A folder that the other user can reach and write, as the user's own data folder is.
void openToOtherUsers(const TempProgramFolder& folder)
{
    // The program folder is searchable by group and others, and AppData is writable by all, so
    // another user can create files next to the settings.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    chmod(QFile::encodeName(folder.file("AppData")).constData(), 0777);
}

const QByteArray kThreeSections = "[Options]\r\nLanguage=English\r\n[Settings]\r\nHome-URL=http://a/\r\n[View]\r\nToolbar=True\r\n";

TEST(IniWrite, AFileThatExistsButCannotBeReadIsNeverReplaced)
{
    TempProgramFolder folder;
    const QString f = folder.settings();
    folder.write("AppData/Settings.ini", kThreeSections);
    // A file of mode 0200 can be written but not read.
    if (geteuid() == 0) {
        // Root reads any file, so the user whose file it is tries, as that user.
        openToOtherUsers(folder);
        ASSERT_EQ(chown(QFile::encodeName(f).constData(), kOtherUid, kOtherGid), 0);
        ASSERT_EQ(chmod(QFile::encodeName(f).constData(), 0200), 0);
        // Run as the owner, the read falls back to the default and the write fails with exit code
        // 1.
        const ChildResult read = runAsUser(kOtherUid, kOtherGid, {"read", f, "Settings", "Home-URL", "dflt"});
        EXPECT_EQ(read.exitCode, 0);
        EXPECT_EQ(read.out, "dflt");
        EXPECT_EQ(runAsUser(kOtherUid, kOtherGid, {"write", f, "Settings", "AskOnExit", "0"}).exitCode, 1);
    } else {
        ASSERT_EQ(chmod(QFile::encodeName(f).constData(), 0200), 0);
        EXPECT_EQ(ReadINI("Settings", "Home-URL", "dflt", f), "dflt");
        EXPECT_FALSE(WriteINI("Settings", "AskOnExit", "0", f));
        chmod(QFile::encodeName(f).constData(), 0600);
    }
    // The content stays as it was, and no temporary file remains in AppData.
    EXPECT_EQ(folder.read("AppData/Settings.ini"), kThreeSections);
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(f).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0200u);
    EXPECT_EQ(QDir(folder.file("AppData")).entryList(QDir::Files), QStringList{"Settings.ini"});
}

TEST(IniWrite, AReplacedFileKeepsItsOwnerGroupAndMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    struct Case {
        const char* name;
        bool asOtherUser; // written by another user of the file's group
        mode_t mode;
    };
    const Case cases[] = {
        {"root writes a user's file", false, 0640},
        {"root writes a user's private file", false, 0600},
        {"a group member writes another user's file", true, 0660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        openToOtherUsers(folder);
        const QString f = folder.settings();
        folder.write("AppData/Settings.ini", kThreeSections);
        const QByteArray path = QFile::encodeName(f);
        // The file's group is the other user's group, so in the 0660 case that user may write it
        // through the group bits.
        ASSERT_EQ(chown(path.constData(), kOwnerUid, kOtherGid), 0);
        ASSERT_EQ(chmod(path.constData(), c.mode), 0);
        if (c.asOtherUser)
            EXPECT_EQ(runAsUser(kOtherUid, kOtherGid, {"write", f, "Settings", "AskOnExit", "0"}).exitCode, 0);
        else
            EXPECT_TRUE(WriteINI("Settings", "AskOnExit", "0", f));
        // The new key is there, and the other sections survived the replacement.
        EXPECT_EQ(ReadINI("Settings", "AskOnExit", "missing", f), "0");
        EXPECT_EQ(ReadINI("View", "Toolbar", "missing", f), "True");
        struct stat st {};
        ASSERT_EQ(stat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, kOwnerUid);
        EXPECT_EQ(st.st_gid, kOtherGid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(QDir(folder.file("AppData")).entryList(QDir::Files), QStringList{"Settings.ini"});
    }
}

TEST(IniWrite, ANewFileIsReadableByAll)
{
    TempProgramFolder folder;
    ASSERT_TRUE(WriteINI("S", "K", "v", folder.settings()));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(folder.settings()).constData(), &st), 0);
    // A newly created file is expected to have exactly mode 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Settings.ini that is no regular file of a sensible size reads as missing at once
// (no hang on a pipe, no endless read of a device) and is never written.
TEST(IniFiles, OnlyRegularFilesOfSensibleSizeAreRead)
{
    const QByteArray settings = "[Settings]\r\nHome-URL=http://a/\r\n";
    // The length is settings + 2 + (limit − settings − 4) + 2 = limit, so the file is exactly
    // kIniFileLimit bytes.
    QByteArray atLimit = settings + "; " + QByteArray(kIniFileLimit - settings.size() - 4, 'p') + "\r\n";
    ASSERT_EQ(atLimit.size(), kIniFileLimit);
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        bool readable;
    };
    // A write fails for all of them: the file that is at the limit would grow past it.
    const Case cases[] = {
        {"named pipe", [](const QString& f) { ASSERT_EQ(mkfifo(QFile::encodeName(f).constData(), 0644), 0); }, false},
        {"link to /dev/zero", [](const QString& f) { ASSERT_TRUE(QFile::link("/dev/zero", f)); }, false},
        {"folder", [](const QString& f) { ASSERT_TRUE(QDir().mkpath(f)); }, false},
        {"one byte above the limit",
         [&](const QString& f) {
             QFile out(f);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(atLimit + 'x');
         },
         false},
        {"exactly at the limit",
         [&](const QString& f) {
             QFile out(f);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(atLimit);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        const QString f = folder.settings();
        c.make(f);
        struct stat before {};
        // lstat examines the link itself, not /dev/zero.
        ASSERT_EQ(lstat(QFile::encodeName(f).constData(), &before), 0);
        EXPECT_EQ(ReadINI("Settings", "Home-URL", "dflt", f), c.readable ? "http://a/" : "dflt");
        EXPECT_FALSE(WriteINI("Settings", "AskOnExit", "0", f));
        struct stat after {};
        ASSERT_EQ(lstat(QFile::encodeName(f).constData(), &after), 0);
        // The same inode and size show that the entry was neither replaced nor grown.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        // The listing includes system entries and folders, so a leftover pipe, link target or
        // temporary file would show up.
        EXPECT_EQ(QDir(folder.file("AppData")).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{"Settings.ini"});
    }
}

// A write through a symbolic link changes the file it leads to and keeps the link.
TEST(IniWrite, ALinkedFileIsWrittenWhereItLies)
{
    TempProgramFolder folder;
    folder.write("elsewhere/real.ini", kThreeSections);
    // The settings path is a symbolic link to a file in another folder.
    ASSERT_TRUE(QFile::link(folder.file("elsewhere/real.ini"), folder.settings()));
    ASSERT_TRUE(WriteINI("Settings", "AskOnExit", "0", folder.settings()));
    EXPECT_TRUE(QFileInfo(folder.settings()).isSymLink());
    EXPECT_EQ(ReadINI("Settings", "AskOnExit", "", folder.file("elsewhere/real.ini")), "0");
}

// ---- a large file is parsed once while it stays the same -----------------------

// Bytes this process has read from files so far.
qint64 bytesRead()
{
    // Returns the rchar count from /proc/self/io, or -1 when it cannot be read.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

TEST(IniRead, ALargeUnchangedFileIsReadOnceAndEveryChangeIsSeen)
{
    TempProgramFolder folder;
    const QString f = folder.settings();
    QByteArray big = "[Settings]\r\nHome-URL=http://one/\r\n[Filler]\r\n";
    // Lines of about 50 bytes are added until the file reaches 10 MiB.
    for (int i = 0; big.size() < 10 * 1024 * 1024; ++i)
        big += "Key" + QByteArray::number(i) + '=' + QByteArray(40, 'v') + "\r\n";
    folder.write("AppData/Settings.ini", big);
    // The file is aged so that its parse may be kept.
    ageFile(f);
    const QByteArray path = QFile::encodeName(f);

    ASSERT_EQ(ReadINI("Settings", "Home-URL", "", f), "http://one/");
    const qint64 start = bytesRead();
    ASSERT_GE(start, 0) << "no /proc/self/io";
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ReadINI("Filler", QStringLiteral("Key%1").arg(i * 1000), "", f), QString(40, 'v'));
    // Twenty reads of a 10 MiB file must together read less than 1 MiB.
    EXPECT_LT(bytesRead() - start, 1024 * 1024) << "the unchanged file was read again";

    // Each kind of change is seen by the very next read, even where a change keeps
    // the size and puts the old modification time back.
    struct stat st {};
    ASSERT_EQ(stat(path.constData(), &st), 0);
    // The old access and modification times, to be put back after each change.
    const timespec oldTimes[2] = {st.st_atim, st.st_mtim};
    // Writes over the same inode and truncates to the new length.
    auto rewriteInPlace = [&](const QByteArray& content) {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        out.write(content);
        out.resize(content.size());
        out.close();
    };
    QByteArray same = big;
    // The replacement has the same length, and the times are restored, so only the content tells
    // the change.
    same.replace("http://one/", "http://two/");
    rewriteInPlace(same);
    ASSERT_EQ(utimensat(AT_FDCWD, path.constData(), oldTimes, 0), 0);
    EXPECT_EQ(ReadINI("Settings", "Home-URL", "", f), "http://two/");

    same.replace("http://two/", "http://333/");
    // A file of the same size and old times replaces the original through rename, so the path now
    // has a new inode.
    folder.write("AppData/other.ini", same);
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(folder.file("AppData/other.ini")).constData(), oldTimes, 0), 0);
    ASSERT_EQ(rename(QFile::encodeName(folder.file("AppData/other.ini")).constData(), path.constData()), 0);
    EXPECT_EQ(ReadINI("Settings", "Home-URL", "", f), "http://333/");

    ASSERT_TRUE(WriteINI("Settings", "Home-URL", "http://4/", f));
    EXPECT_EQ(ReadINI("Settings", "Home-URL", "", f), "http://4/");

    // Once the file is removed, the read must give the default rather than the kept parse.
    ASSERT_TRUE(QFile::remove(f));
    EXPECT_EQ(ReadINI("Settings", "Home-URL", "gone", f), "gone");
}

} // namespace
