// The search bar in the real frame: a search navigates the active window, or opens
// a window of its own when "Open In New Window" is checked, and the bar's own close
// button turns the bar off as the menu does.

#include "FrameFixture.h"

#include "controls/brwURL.h"
#include "core/Settings.h"
#include "core/modINI.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace {

class SearchFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        server.serve("/find", [](const test_support::HttpRequest& r) {
            test_support::HttpResponse page;
            page.body = "<title>Found</title>" + r.path;
            return page;
        });
        server.serveHtml("/start", "<title>Start</title>");
        folder.write("AppData/SearchEngines.ini",
                     ("[Engines]\r\nCount=1\r\nURL1=loop\r\n[Engine URLs]\r\nloop=" + server.url("/find?q=<SearchString>")
                      + "\r\n").toUtf8());
    }

    QWidget* bar() const { return frame->SearchBar1(); }
    void search(const QString& text)
    {
        auto* term = bar()->findChild<brwURL*>("brwSearch");
        term->SetText(text);
        QTest::mouseClick(bar()->findChild<QPushButton*>("cmdSearch"), Qt::LeftButton);
    }
    // The last search the server saw (the page's icon may be asked for after it).
    std::string lastSearch() const
    {
        const auto requests = server.requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it)
            if (it->path.startsWith("/find"))
                return it->path.toStdString();
        return {};
    }
};

TEST_F(SearchFrameTest, SearchNavigatesTheActiveWindowOrOpensANewOne)
{
    frame->NewBrowserWindow(server.url("/start"), WindowState::Maximized);
    frmBrowser* start = frame->ActiveBrowser();
    ASSERT_TRUE(waitForTitle(start, "Start"));
    frame->menu().mnuViewSearchBar->trigger();
    ASSERT_TRUE(bar()->isVisible());

    search("c++ & C#");
    ASSERT_TRUE(waitForTitle(start, "Found"));
    EXPECT_EQ(frame->BrowserWindows().size(), 1);
    // What reached the server is the term as typed, every special character encoded.
    EXPECT_EQ(lastSearch(), "/find?q=c%2B%2B%20%26%20C%23");

    bar()->findChild<QCheckBox*>("chkNewWindow")->setChecked(true);
    search("zwei");
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 2; }));
    EXPECT_TRUE(waitForTitle(frame->BrowserWindows()[1], "Found"));
    EXPECT_EQ(lastSearch(), "/find?q=zwei");

    // Closing the bar with its own button is View > Search Bar turned off.
    QTest::mouseClick(bar()->findChild<QAbstractButton*>("cmdExit"), Qt::LeftButton);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_FALSE(frame->menu().mnuViewSearchBar->isChecked());
    EXPECT_FALSE(frame->menu().btnSearch->isChecked());
    EXPECT_EQ(ReadINI("View", "SearchBar", "", SettingsFile), "False");
}

TEST_F(SearchFrameTest, RecentSearchesAreKeptWhenTheFrameCloses)
{
    frame->menu().mnuViewSearchBar->trigger();
    search("kept term");
    ASSERT_TRUE(waitFor([&] { return frame->ActiveBrowser() && frame->ActiveBrowser()->windowTitle() == "Found"; }));
    const QString engines = folder.file("AppData/SearchEngines.ini");
    frame->SystemClose();
    EXPECT_EQ(ReadINI("RecentSearches", "Item0", "", engines), "kept term");
}

} // namespace
