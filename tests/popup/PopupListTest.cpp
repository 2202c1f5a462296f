// Loading the blocked popup list and testing a popup's first address against it.

#include "popup/modPopup.h"
#include "core/AppPaths.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <sys/stat.h>

using test_support::TempProgramFolder;

namespace {

// The list file, relative to the temporary program folder.
const QString kFile = QStringLiteral("AppData/PopupURLs.txt");

struct LoadCase {
    const char* name;
    bool exists;
    QByteArray content;
    QStringList expected;
};

// Lets the test framework print a case by its name in failure messages.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTable, SplitsAtCrLfOnly)
{
    const LoadCase& c = GetParam();
    TempProgramFolder folder;
    if (c.exists)
        folder.write(kFile, c.content);
    // Clearing first keeps a list left by an earlier test from passing for this one, for example
    // when the file is missing.
    ClearPopupURLs();
    LoadPopupURLs();
    EXPECT_EQ(PopupURLs(), c.expected);
}

// A missing file gives one empty entry, but an empty file gives none. Only CRLF splits: a lone LF
// or CR stays inside an entry.
INSTANTIATE_TEST_SUITE_P(Files, LoadTable, ::testing::Values(
    LoadCase{"missing", false, {}, {QString()}},
    LoadCase{"empty", true, "", {}},
    LoadCase{"no_final_break", true, "a*\r\nb?", {"a*", "b?"}},
    LoadCase{"final_break_gives_empty_entry", true, "a*\r\nb?\r\n", {"a*", "b?", ""}},
    LoadCase{"empty_lines_kept", true, "\r\n\r\nx", {"", "", "x"}},
    LoadCase{"lf_alone_does_not_split", true, "a\nb\n", {"a\nb\n"}},
    LoadCase{"cr_alone_does_not_split", true, "a\rb\r\n", {"a\rb", ""}},
    LoadCase{"utf8", true, "http://caf\xc3\xa9/*", {QStringLiteral("http://caf\u00e9/*")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever stands in the list's place is read at once or not at all: the list is
// read on the interface thread when the first popup comes.
TEST(PopupList, OnlyARegularFileOfAListsSizeIsRead)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        QStringList expected;
    };
    // 4 bytes for a*\r\n plus kPopupListLimit - 4 b's make exactly kPopupListLimit bytes.
    // Appending x makes it one byte over.
    const QByteArray atLimit = "a*\r\n" + QByteArray(kPopupListLimit - 4, 'b');
    const Case cases[] = {
        {"named pipe", [](const QString& f) { ASSERT_EQ(::mkfifo(QFile::encodeName(f).constData(), 0600), 0); }, {}},
        {"link to /dev/zero", [](const QString& f) { ASSERT_TRUE(QFile::link("/dev/zero", f)); }, {}},
        {"one byte above the limit",
         [&](const QString& f) {
             QFile out(f);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(atLimit + 'x');
         },
         {}},
        {"exactly at the limit",
         [&](const QString& f) {
             QFile out(f);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(atLimit);
         },
         {"a*", QString(kPopupListLimit - 4, QLatin1Char('b'))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        // The absolute path of the list inside this round's folder.
        c.make(folder.file(kFile));
        LoadPopupURLs();
        EXPECT_EQ(PopupURLs(), c.expected);
    }
    // Clearing keeps the last round's list out of later tests.
    ClearPopupURLs();
}

TEST(PopupList, ReloadReplacesTheOldList)
{
    TempProgramFolder folder;
    folder.write(kFile, "one\r\ntwo");
    LoadPopupURLs();
    folder.write(kFile, "three");
    // The second load replaces the first list instead of adding to it.
    LoadPopupURLs();
    EXPECT_EQ(PopupURLs(), QStringList{"three"});
    ClearPopupURLs();
    EXPECT_TRUE(PopupURLs().isEmpty());
}

struct AllowCase {
    const char* name;
    QByteArray file;
    const char* address;
    bool allowed;
    bool cancel; // the flag afterwards; it starts false
};

void PrintTo(const AllowCase& c, std::ostream* os) { *os << c.name; }

class AllowTable : public ::testing::TestWithParam<AllowCase> {};

TEST_P(AllowTable, BlocksMatchingAddresses)
{
    const AllowCase& c = GetParam();
    TempProgramFolder folder;
    folder.write(kFile, c.file);
    LoadPopupURLs();
    bool cancel = false;
    // The return value says whether the address may open, and a block sets the flag.
    EXPECT_EQ(PopupURLAllowed(QString::fromUtf8(c.address), cancel), c.allowed);
    EXPECT_EQ(cancel, c.cancel);
}

INSTANTIATE_TEST_SUITE_P(Addresses, AllowTable, ::testing::Values(
    AllowCase{"prefix_pattern_blocks", "http://ads.example.com/*\r\n", "http://ads.example.com/pop.html", false, true},
    AllowCase{"capitals_pass", "http://ads.example.com/*\r\n", "HTTP://ADS.EXAMPLE.COM/POP.HTML", true, false},
    AllowCase{"other_site_passes", "http://ads.example.com/*\r\n", "http://news.example.com/", true, false},
    AllowCase{"second_pattern_blocks", "http://a/*\r\n*/popup.php?id=#*\r\n", "http://b/popup.php?id=42", false, true},
    AllowCase{"star_blocks_everything", "*", "http://anything/", false, true},
    AllowCase{"empty_entries_never_match", "\r\n\r\n", "", true, false},
    AllowCase{"lf_file_is_one_pattern", "http://a/\nhttp://b/\n", "http://a/", true, false},
    // A broken pattern blocks where the search meets it, without the cancel flag.
    AllowCase{"malformed_blocks", "http://ok/\r\n[oops\r\n", "http://x/", false, false},
    AllowCase{"earlier_match_wins", "*\r\n[oops", "http://x/", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopupList, MissingFileAllowsEverythingAndKeepsCancel)
{
    TempProgramFolder folder;
    LoadPopupURLs();
    bool cancel = true;
    // The empty address passes as well, because the missing file's one empty entry never matches.
    EXPECT_TRUE(PopupURLAllowed(QString(), cancel));
    EXPECT_TRUE(cancel); // an allowed address leaves the flag as it was
    cancel = false;
    EXPECT_TRUE(PopupURLAllowed(QStringLiteral("http://x/"), cancel));
    EXPECT_FALSE(cancel);
}

} // namespace
