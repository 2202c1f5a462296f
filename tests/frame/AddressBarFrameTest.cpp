// The address bar in the real frame, on loopback pages: suggestions from the
// favourites and the visited pages, chosen with the keyboard; Enter on a typed
// address of the list; Escape back to the page shown; words searched with the
// search bar's engine.

#include "FrameFixture.h"

#include "controls/UrlSuggestionPopup.h"
#include "controls/brwURL.h"
#include "frame/AddressSuggestions.h"
#include "platform/ShellFolders.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class AddressBarFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        FrameTest::SetUp();
        for (const char* page : {"Start", "Other", "Article", "Guide", "Tides"}) {
            const QByteArray name(page);
            server.serveHtml("/" + name.toLower() + (name == "Article" ? ".html" : ""),
                             "<title>" + name + "</title><p id=s12>" + name + "</p>");
        }
        server.serve("/find", [](const test_support::HttpRequest&) {
            test_support::HttpResponse page;
            page.body = "<title>Found</title>";
            return page;
        });
        server.serve("/first", [](const test_support::HttpRequest&) {
            test_support::HttpResponse page;
            page.body = "<title>First</title>";
            return page;
        });
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        qputenv("XDG_DATA_HOME", m_oldData);
    }

    void writeShortcut(const QString& name, const QString& url)
    {
        QFile f(FavoritesFolder() + "/" + name + ".url");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[InternetShortcut]\r\nURL=" + url + "\r\n").toUtf8());
    }

    // Opens the pages one after the other in one window, which stays active.
    frmBrowser* visit(const QStringList& paths)
    {
        frmBrowser* w = frame->ActiveBrowser();
        for (const QString& path : paths) {
            if (!w) {
                frame->NewBrowserWindow(server.url(path), WindowState::Maximized);
                w = frame->ActiveBrowser();
            } else {
                w->brwWebBrowser()->Navigate(server.url(path));
            }
            const QString title = path.mid(1, 1).toUpper() + path.mid(2).section('.', 0, 0).section('#', 0, 0);
            EXPECT_TRUE(waitFor([&] { return w->brwWebBrowser()->LocationURL() == server.url(path) && w->windowTitle() == title; }))
                << path.toStdString();
        }
        return w;
    }

    // The keyboard in the address box, its text gone as after a select-all and
    // delete.
    brwURL* startTyping()
    {
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        brwURL* bar = frame->AddressBar();
        bar->setFocus(Qt::ShortcutFocusReason);
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == bar->comboBox(); }));
        bar->SetText(QString());
        return bar;
    }
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    QString hostAndPort() const { return server.url("/").mid(7).chopped(1); }

    // The last request the server saw whose path begins with prefix.
    QByteArray lastRequest(const QByteArray& prefix) const
    {
        const auto requests = server.requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it)
            if (it->path.startsWith(prefix))
                return it->path;
        return {};
    }

    QTemporaryDir m_data;
    QByteArray m_oldData;
};

TEST_F(AddressBarFrameTest, SuggestionsFromFavouritesAndVisitedPagesAreChosenWithTheKeyboard)
{
    writeShortcut("Harbour Guide", server.url("/guide"));
    writeShortcut("Tide Tables", server.url("/tides"));
    frmBrowser* w = visit({"/tides", "/start"});
    brwURL* bar = startTyping();

    type(hostAndPort());
    ASSERT_TRUE(bar->SuggestionsShown());
    UrlSuggestionPopup* list = bar->suggestionList();
    // The favourites with their names, then the visited page that no favourite
    // names; the page that is both shows once, with the favourite's name.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->addressAt(0), server.url("/guide"));
    EXPECT_EQ(list->item(0)->text(), "Harbour Guide");
    EXPECT_EQ(list->addressAt(1), server.url("/tides"));
    EXPECT_EQ(list->item(1)->text(), "Tide Tables");
    EXPECT_EQ(list->addressAt(2), server.url("/start"));
    EXPECT_EQ(QApplication::focusWidget(), bar->comboBox());

    // Down to the guide, Enter: the active window opens it.
    press(Qt::Key_Down);
    EXPECT_EQ(bar->Text(), server.url("/guide"));
    press(Qt::Key_Return);
    EXPECT_FALSE(bar->SuggestionsShown());
    ASSERT_TRUE(waitForTitle(w, "Guide"));
    EXPECT_EQ(frame->BrowserWindows().size(), 1);

    // A word of a favourite's name finds it too.
    startTyping();
    type("tables");
    ASSERT_TRUE(bar->SuggestionsShown());
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->addressAt(0), server.url("/tides"));
}

// Typing an address of the list in full opens that address, even where the
// completion appended a longer address of the list to it.
TEST_F(AddressBarFrameTest, EnterOnATypedKnownAddressOpensItAsTyped)
{
    frmBrowser* w = visit({"/article.html", "/other", "/article.html#s12", "/other"});
    brwURL* bar = startTyping();
    type(server.url("/article.html"));
    ASSERT_EQ(bar->Text(), server.url("/article.html#s12")); // the completion stays as it is
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForTitle(w, "Article"));
    EXPECT_EQ(w->brwWebBrowser()->LocationURL(), server.url("/article.html"));
}

TEST_F(AddressBarFrameTest, EscapeBringsBackTheAddressOfThePageShown)
{
    frmBrowser* w = visit({"/tides", "/other"});
    brwURL* bar = startTyping();
    type("http://127");
    ASSERT_TRUE(bar->SuggestionsShown());
    ASSERT_GT(bar->SelLength(), 0);
    press(Qt::Key_Escape);
    EXPECT_EQ(bar->Text(), w->brwWebBrowser()->LocationURL());
    EXPECT_EQ(bar->Text(), server.url("/other"));
    EXPECT_EQ(bar->SelLength(), 0);
    EXPECT_FALSE(bar->SuggestionsShown());
    EXPECT_EQ(QApplication::focusWidget(), bar->comboBox());
}

TEST_F(AddressBarFrameTest, WordsAreSearchedWithTheSearchBarsEngine)
{
    // The second engine is the one chosen; the search bar was never shown.
    folder.write("AppData/SearchEngines.ini",
                 ("[Engines]\r\nCount=2\r\nURL1=first\r\nURL2=loop\r\n[Engine URLs]\r\nfirst="
                  + server.url("/first?q=<SearchString>") + "\r\nloop=" + server.url("/find?q=<SearchString>")
                  + "\r\n[Data]\r\nSearchSelection=1\r\n").toUtf8());
    frmBrowser* w = visit({"/start"});

    startTyping();
    type("harbour");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForTitle(w, "Found"));
    EXPECT_EQ(lastRequest("/find"), "/find?q=harbour");
    // Encoded as the search bar encodes its terms.
    startTyping();
    type("c++ & more");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return lastRequest("/find") == "/find?q=c%2B%2B%20%26%20more"; }));
    EXPECT_FALSE(frame->SearchBar1()->isVisible());

    // The engine the user picks in the search bar is the one used.
    frame->menu().mnuViewSearchBar->trigger();
    ASSERT_TRUE(frame->SearchBar1()->isVisible());
    frame->SearchBar1()->findChild<QComboBox*>("cboSearchEngine")->setCurrentIndex(0);
    startTyping();
    type("tide");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForTitle(w, "First"));
    EXPECT_EQ(lastRequest("/first"), "/first?q=tide");
}

// The merge of the sources, apart from the frame.
TEST(AddressSuggestions, MergesSourcesBestFitFirstAndShowsEachAddressOnce)
{
    struct Fixed : UrlSuggestionSource {
        QList<UrlSuggestion> items;
        QList<UrlSuggestion> suggestions(const QString&, int limit) override { return items.mid(0, limit); }
    };
    Fixed history, favourites, list;
    // The history finds by its own rules: a page whose text does not fit.
    history.items = {{"http://x.example/visited", "Harbour Visit"}, {"http://other.example/", "Elsewhere"}};
    favourites.items = {{"http://harbour.example/", "Harbour"}, {"http://x.example/visited", "Kept Title"}};
    list.items = {{"http://harbour.example", ""}, {"http://harbour.example/b", ""}};

    AddressSuggestions merged;
    merged.addSource(&favourites);
    merged.addSource(&list);
    merged.insertSource(0, &history);
    ASSERT_EQ(merged.sources().size(), 3);
    const QList<UrlSuggestion> found = merged.suggestions("harbour", 8);
    const QList<UrlSuggestion> expected = {
        {"http://harbour.example/", "Harbour"}, // begins with it; the list's "http://harbour.example" is the same page
        {"http://harbour.example/b", ""},
        {"http://x.example/visited", "Harbour Visit"}, // a word of the title; the history's title stays
        {"http://other.example/", "Elsewhere"},        // found by the history alone: last
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(merged.suggestions("harbour", 2).size(), 2);
    merged.removeSource(&history);
    EXPECT_EQ(merged.suggestions("harbour", 8).size(), 3);
}

} // namespace
