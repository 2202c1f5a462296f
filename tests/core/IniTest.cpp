#include "core/modINI.h"
#include "support/ChildRole.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using test_support::TempProgramFolder;

namespace {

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
    EXPECT_EQ(ReadINI(c.section, c.key, c.def, folder.file("AppData/t.ini")), c.expected);
}

const QString k1200 = QString(1200, QLatin1Char('x'));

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
        ReadCase{"long_value_cut", "[S]\r\nK=" + k1200.toUtf8() + "\r\n", "S", "K", "d", k1200.left(999)}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(IniRead, CapCountsCharactersAndNeverSplitsOne)
{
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
    EXPECT_EQ(ReadINI("S", "K", QString(1200, 'y'), folder.file("x.ini")), QString(999, 'y'));
}

TEST(IniWrite, LayoutOfNewAndChangedKeys)
{
    TempProgramFolder folder;
    const QString f = folder.file("AppData/w.ini");
    ASSERT_TRUE(WriteINI("Settings", "Home-URL", "http://a/", f));
    ASSERT_TRUE(WriteINI("View", "Toolbar", "True", f));
    ASSERT_TRUE(WriteINI("settings", "AskOnExit", "1", f));   // appended to its section
    ASSERT_TRUE(WriteINI("SETTINGS", "home-url", "http://b/", f)); // keeps its line
    EXPECT_EQ(folder.read("AppData/w.ini"),
              "[Settings]\r\nhome-url=http://b/\r\nAskOnExit=1\r\n[View]\r\nToolbar=True\r\n");
    EXPECT_EQ(ReadINI("Settings", "Home-URL", "", f), "http://b/");
}

TEST(IniWrite, NewKeyGoesBeforeBlankLinesOfItsSectionAndLfFilesBecomeCrLf)
{
    TempProgramFolder folder;
    folder.write("AppData/w.ini", "[A]\nK=1\n\n[B]\nX=2\n");
    const QString f = folder.file("AppData/w.ini");
    ASSERT_TRUE(WriteINI("A", "L", "v=w", f));
    EXPECT_EQ(folder.read("AppData/w.ini"), "[A]\r\nK=1\r\nL=v=w\r\n\r\n[B]\r\nX=2\r\n");
    EXPECT_EQ(ReadINI("A", "L", "", f), "v=w");
}

TEST(IniWrite, SecondOfTwoSameNamedSectionsIsNeverUsed)
{
    TempProgramFolder folder;
    folder.write("AppData/w.ini", "[S]\r\nA=1\r\n[S]\r\nK=old\r\n");
    const QString f = folder.file("AppData/w.ini");
    ASSERT_TRUE(WriteINI("S", "K", "new", f));
    EXPECT_EQ(folder.read("AppData/w.ini"), "[S]\r\nA=1\r\nK=new\r\n[S]\r\nK=old\r\n");
    EXPECT_EQ(ReadINI("S", "K", "", f), "new");
}

TEST(IniWrite, FailsQuietlyWhereItCannotWrite)
{
    TempProgramFolder folder(false);
    EXPECT_FALSE(WriteINI("S", "K", "v", folder.file("AppData/Settings.ini")));
    EXPECT_FALSE(QFile::exists(folder.file("AppData/Settings.ini")));

    TempProgramFolder other;
    other.write("AppData/ro.ini", "[S]\r\nK=1\r\n");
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
    EXPECT_EQ(folder.read("AppData/w.ini"), "[S]\r\nK=" + v.toUtf8() + "\r\n");
    EXPECT_EQ(ReadINI("S", "K", "", f), v);
}

// Child role: writes keys Key<id>_0 .. Key<id>_<n-1> of one file, each many times.
int iniWriter(const QStringList& args)
{
    const QString file = args.value(0);
    const QString id = args.value(1);
    const int keys = args.value(2).toInt();
    const int rounds = args.value(3).toInt();
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < keys; ++k)
            if (!WriteINI(QStringLiteral("Shared"), QStringLiteral("Key%1_%2").arg(id).arg(k),
                          QStringLiteral("%1-%2").arg(id).arg(r), file))
                return 1;
    return 0;
}
CORVANE_CHILD_ROLE(ini_writer, iniWriter);

TEST(IniConcurrency, WritersInSeveralProcessesNeverLoseKeys)
{
    TempProgramFolder folder;
    const QString f = folder.file("AppData/shared.ini");
    constexpr int kProcesses = 4, kKeys = 5, kRounds = 40;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int p = 0; p < kProcesses; ++p) {
        auto proc = std::make_unique<QProcess>();
        proc->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child-role=ini_writer"), f, QString::number(p), QString::number(kKeys),
                     QString::number(kRounds)});
        procs.push_back(std::move(proc));
    }
    for (auto& proc : procs) {
        ASSERT_TRUE(proc->waitForFinished(120000));
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    for (int p = 0; p < kProcesses; ++p)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(ReadINI("Shared", QStringLiteral("Key%1_%2").arg(p).arg(k), "missing", f),
                      QStringLiteral("%1-%2").arg(p).arg(kRounds - 1));
    EXPECT_FALSE(QFile::exists(f + ".lock"));
}

} // namespace
