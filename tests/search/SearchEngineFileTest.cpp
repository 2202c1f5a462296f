// SearchEngines.ini: what the bar's and the editor's readers make of a file, the
// editor's whole-file save (also when it cannot be written), and the search
// address built from a term.

#include "search/SearchEngineFile.h"

#include "core/modINI.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using test_support::TempProgramFolder;

namespace {

// Each test gets its own temporary program folder, and these helpers read and write the raw bytes
// of SearchEngines.ini inside it, so CRLF line endings and key order can be compared exactly.
class EngineFile : public ::testing::Test
{
protected:
    void write(const QByteArray& content) { folder.write(QStringLiteral("AppData/SearchEngines.ini"), content); }
    QByteArray content() const { return folder.read(QStringLiteral("AppData/SearchEngines.ini")); }

    TempProgramFolder folder;
    // Members are built in declaration order, so this path is taken only after folder exists;
    // LivesInTheDataFolder checks that it points inside that folder.
    const QString file = SearchEngineFile::path();
};

} // namespace

TEST_F(EngineFile, LivesInTheDataFolder)
{
    EXPECT_EQ(file, folder.file(QStringLiteral("AppData/SearchEngines.ini")));
}

// With Count=3, URL4 is never read. names() keeps "lost" even though it has no address and drops
// the empty URL3. completeEngines() keeps only engines that have both a name and an address.
TEST_F(EngineFile, BarListsEveryNamedEngineWhileEditorAndBandKeepOnlyCompleteOnes)
{
    // URL1 has no address; URL3 has an empty name; URL4 lies beyond Count.
    write("[Engines]\r\nCount=3\r\nURL1=lost\r\nURL2=good\r\nURL3=\r\nURL4=beyond\r\n"
          "[Engine URLs]\r\ngood=https://g/?q=<SearchString>\r\nbeyond=https://b/<SearchString>\r\n");
    EXPECT_EQ(SearchEngineFile::names(file), (QStringList{"lost", "good"}));
    EXPECT_EQ(SearchEngineFile::completeEngines(file),
              (QList<SearchEngine>{{"good", "https://g/?q=<SearchString>"}}));
    EXPECT_EQ(SearchEngineFile::url(file, "lost"), QString());
}

// The address key is matched without regard to case, so WEB serves both Web and web. Saving
// therefore writes a single key, spelled as the first engine wrote it.
TEST_F(EngineFile, NamesDifferingOnlyInCaseShareOneAddress)
{
    write("[Engines]\r\nCount=2\r\nURL1=Web\r\nURL2=web\r\n[Engine URLs]\r\nWEB=https://w/?q=<SearchString>\r\n");
    const QList<SearchEngine> engines = SearchEngineFile::completeEngines(file);
    ASSERT_EQ(engines.size(), 2);
    EXPECT_EQ(engines.at(0).url, engines.at(1).url);

    // Saving them writes one key, which both names read back; the key keeps the
    // spelling it was first written with.
    ASSERT_TRUE(SearchEngineFile::save(file, engines, {}));
    EXPECT_TRUE(content().contains("[Engine URLs]\r\nWeb=https://w/?q=<SearchString>\r\n[RecentSearches]"))
        << content().toStdString();
    EXPECT_EQ(SearchEngineFile::completeEngines(file), engines);
}

// A Count that is not a number, is negative, or is empty yields no engines. With Count=3 the
// missing URL2 is skipped. A huge Count still ends at URL9, the last key present. url01 and the
// URL2 in [Other] are never listed. The file reader and the snapshot parsed from the same bytes
// must agree.
TEST_F(EngineFile, CountThatIsNoNumberOrNamesGapsOrIsHuge)
{
    struct Case {
        const char* count;
        QStringList names;
    } cases[] = {
        {"abc", {}},
        {"-2", {}},
        {"", {}},
        {"3", {"one", "three"}},       // URL2 is missing: skipped
        {"2000000000", {"one", "three", "nine"}}, // walked by the keys present, not a billion reads
    };
    for (const Case& c : cases) {
        write(QByteArray("[Engines]\r\nCount=") + c.count
              + "\r\nURL1=one\r\nURL3=three\r\nURL9=nine\r\nurl01=zero\r\n[Other]\r\nURL2=elsewhere\r\n");
        EXPECT_EQ(SearchEngineFile::names(file), c.names) << c.count;
        EXPECT_EQ(SearchEngineFile::names(IniSnapshot::fromText(content())), c.names) << c.count;
    }
}

// A missing file gives a selection of 0, not an empty optional. A present but empty value gives
// nullopt, as the next test shows.
TEST_F(EngineFile, MissingFileReadsAsNothing)
{
    EXPECT_EQ(SearchEngineFile::count(file), 0);
    EXPECT_TRUE(SearchEngineFile::names(file).isEmpty());
    EXPECT_TRUE(SearchEngineFile::recentSearches(file).isEmpty());
    EXPECT_EQ(SearchEngineFile::searchSelection(file), 0);
}

// The empty Item1 is dropped. Item10 is never read, so at most Item0 to Item9 count.
TEST_F(EngineFile, RecentTermsInKeyOrderWithoutEmptyOnes)
{
    write("[RecentSearches]\r\nItem0=a\r\nItem1=\r\nItem2=c\r\nItem9=j\r\nItem10=k\r\n");
    EXPECT_EQ(SearchEngineFile::recentSearches(file), (QStringList{"a", "c", "j"}));
}

// A value of -1 comes back as is, because range checks belong to the bar. Only non-numbers and
// empty values give nullopt.
TEST_F(EngineFile, SearchSelectionIsAnIndexOrNothing)
{
    struct Case {
        const char* value;
        std::optional<int> index;
    } cases[] = {{"2", 2}, {"-1", -1}, {"x", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) {
        write(QByteArray("[Data]\r\nSearchSelection=") + c.value + "\r\n");
        EXPECT_EQ(SearchEngineFile::searchSelection(file), c.index) << c.value;
    }
}

// Saving drops [Data], [Mine] and the stale URL9, and rewrites Count. It always writes ten Item
// slots, so two terms leave Item2 to Item9 empty. No .lock file may be left behind.
TEST_F(EngineFile, SaveRebuildsTheFileWithItsThreeSectionsOnly)
{
    write("[Data]\r\nSearchSelection=2\r\nDefaultSelection=1\r\n[Engines]\r\nCount=9\r\nURL9=old\r\n"
          "[Mine]\r\nkeep=no\r\n");
    const QList<SearchEngine> engines{{"one", "https://1/<SearchString>"},
                                      {"two", "https://2/?q=<SearchString>&x=1"},
                                      {"three", "https://3/<SearchString>"}};
    ASSERT_TRUE(SearchEngineFile::save(file, engines, {"first", "second"}));
    EXPECT_EQ(content(), QByteArray("[Engines]\r\nCount=3\r\nURL1=one\r\nURL2=two\r\nURL3=three\r\n"
                                    "[Engine URLs]\r\none=https://1/<SearchString>\r\n"
                                    "two=https://2/?q=<SearchString>&x=1\r\nthree=https://3/<SearchString>\r\n"
                                    "[RecentSearches]\r\nItem0=first\r\nItem1=second\r\nItem2=\r\nItem3=\r\n"
                                    "Item4=\r\nItem5=\r\nItem6=\r\nItem7=\r\nItem8=\r\nItem9=\r\n"));
    // What the editor writes, its reader reads back in the same order.
    EXPECT_EQ(SearchEngineFile::completeEngines(file), engines);
    EXPECT_EQ(SearchEngineFile::recentSearches(file), (QStringList{"first", "second"}));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".lock")));
}

// A file that does not exist yet is created and can be read by other users.
TEST_F(EngineFile, SaveCreatesAMissingFile)
{
    ASSERT_TRUE(SearchEngineFile::save(file, {{"one", "https://1/<SearchString>"}}, {}));
    EXPECT_EQ(SearchEngineFile::names(file), QStringList{"one"});
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::ReadOther);
}

// Saving to a read-only file must return false and leave the old bytes unchanged.
TEST_F(EngineFile, FailedSaveLeavesTheOldFileWhole)
{
    const QByteArray old = "[Engines]\r\nCount=1\r\nURL1=kept\r\n[Engine URLs]\r\nkept=https://k/<SearchString>\r\n";
    const QList<SearchEngine> engines{{"new", "https://n/<SearchString>"}};

    // A file its owner made read-only (root included).
    write(old);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_FALSE(SearchEngineFile::save(file, engines, {"t"}));
    EXPECT_EQ(content(), old);
    // The owner gets write access back before the temporary folder is removed.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A folder standing where the file should be, and a data folder that is gone.
    TempProgramFolder other;
    // The second temporary folder moves path() into itself, where a directory now stands at the
    // file's path. The save fails and the directory stays.
    QDir().mkpath(SearchEngineFile::path());
    EXPECT_FALSE(SearchEngineFile::save(SearchEngineFile::path(), engines, {}));
    EXPECT_TRUE(QFileInfo(SearchEngineFile::path()).isDir());
    // This folder is built without a data folder, so the save fails and creates no file.
    TempProgramFolder broken(false);
    EXPECT_FALSE(SearchEngineFile::save(SearchEngineFile::path(), engines, {}));
    EXPECT_FALSE(QFile::exists(SearchEngineFile::path()));
}

// The term is percent-encoded as a query component. Reserved characters and % are escaped, a space
// becomes %20 rather than +, and non-ASCII text becomes UTF-8 bytes. Letters, digits and -_.~ pass
// through unchanged. A term that spells the placeholder is escaped, not expanded again.
TEST(SearchAddress, EncodesTheTermAsAQueryComponent)
{
    const QString tpl = QStringLiteral("http://s/find?q=<SearchString>&x=1");
    struct Case {
        QString term;
        QString address;
    } cases[] = {
        {"a&b=c", "http://s/find?q=a%26b%3Dc&x=1"},
        {"c++", "http://s/find?q=c%2B%2B&x=1"},
        {"C#", "http://s/find?q=C%23&x=1"},
        {"100%", "http://s/find?q=100%25&x=1"},
        {"what? now/then", "http://s/find?q=what%3F%20now%2Fthen&x=1"},
        {"   ", "http://s/find?q=%20%20%20&x=1"},
        {QString::fromUtf8("grüße 日本"), "http://s/find?q=gr%C3%BC%C3%9Fe%20%E6%97%A5%E6%9C%AC&x=1"},
        {"A-z_0.9~", "http://s/find?q=A-z_0.9~&x=1"},
        {"<SearchString>", "http://s/find?q=%3CSearchString%3E&x=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchEngineFile::searchAddress(tpl, c.term), c.address) << c.term.toStdString();
}

// The placeholder is matched in any case and replaced at every place it appears. A template
// without it comes back unchanged.
TEST(SearchAddress, PlaceholderInAnyCaseAndAsOftenAsItStands)
{
    EXPECT_EQ(SearchEngineFile::searchAddress("https://s/<searchstring>/<SEARCHSTRING>", "x y"),
              "https://s/x%20y/x%20y");
    EXPECT_EQ(SearchEngineFile::searchAddress("https://s/", "x"), "https://s/");
}
