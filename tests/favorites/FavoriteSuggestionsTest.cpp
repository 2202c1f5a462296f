// The favourites as suggestions for the address bar: read from the folder once,
// kept, and read again when the folder changes.

#include "FavoritesFixture.h"

#include "favorites/FavoriteSuggestions.h"
#include "favorites/InternetShortcut.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using FavoriteSuggestionsTest = FavoritesFixture;

QStringList addresses(const QList<UrlSuggestion>& list)
{
    QStringList out;
    for (const UrlSuggestion& s : list)
        out << s.address;
    return out;
}

TEST_F(FavoriteSuggestionsTest, EveryShortcutWithItsNameAsTitleBestFitFirst)
{
    link("Tide Tables.url", "http://tides.example/harbour");
    link("News/Harbour Master.url", "http://harbour.example/");
    link("News/Deep/Ferries.url", "http://ferry.example/");
    link("Empty.url", "");
    raw("notes.txt", "[InternetShortcut]\r\nURL=http://not-a-shortcut.example/\r\n");
    // A name that cannot be a file name keeps its own form as the title.
    ASSERT_TRUE(InternetShortcut::CreateNew(fav(InternetShortcut::SafeFileName("A/B") + ".url"), "http://slash.example/", "A/B"));

    FavoriteSuggestions source; // the user's Favorites folder
    EXPECT_EQ(source.favorites().size(), 4);
    // The address that begins with the text first, then the one that has it as
    // a word; titles are the shortcuts' names as the user gave them.
    const QList<UrlSuggestion> harbour = source.suggestions("harbour", 8);
    ASSERT_EQ(harbour.size(), 2);
    EXPECT_EQ(harbour[0], (UrlSuggestion{"http://harbour.example/", "Harbour Master"}));
    EXPECT_EQ(harbour[1], (UrlSuggestion{"http://tides.example/harbour", "Tide Tables"}));
    EXPECT_EQ(addresses(source.suggestions("ferries", 8)), QStringList{"http://ferry.example/"}); // by title
    EXPECT_EQ(source.suggestions("a/b", 8).value(0).title, "A/B");
    EXPECT_EQ(source.suggestions("example", 2).size(), 2);
    EXPECT_TRUE(source.suggestions("not-a-shortcut", 8).isEmpty());
}

TEST_F(FavoriteSuggestionsTest, ChangesInTheFolderAreReadAgainWithoutAWalkPerQuestion)
{
    link("Old.url", "http://old.example/");
    folder("Sub");
    FavoriteSuggestions source(favorites());
    QSignalSpy reloaded(&source, &FavoriteSuggestions::reloaded);
    ASSERT_EQ(source.suggestions("old", 8).size(), 1);
    ASSERT_EQ(reloaded.count(), 1);
    // Asking again answers from what was read.
    source.suggestions("o", 8);
    source.suggestions("ol", 8);
    EXPECT_EQ(reloaded.count(), 1);

    // A favourite added in a subfolder, and one removed, show after the watch
    // has read the folder again.
    link("Sub/New.url", "http://new.example/");
    ASSERT_TRUE(QFile::remove(fav("Old.url")));
    ASSERT_TRUE(reloaded.wait(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return addresses(source.suggestions("example", 8)) == QStringList{"http://new.example/"};
    }, 5000));
    // A folder made after the first read is watched as well.
    link("Sub/Later/Late.url", "http://late.example/");
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.suggestions("late", 8).size() == 1; }, 5000));
    link("Sub/Later/Later still.url", "http://still.example/");
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.suggestions("still", 8).size() == 1; }, 5000));
}

} // namespace
