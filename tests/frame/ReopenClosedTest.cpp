// Window > Reopen Closed Window and Recently Closed: the windows the user closed
// come back with their pages and their back and forward lists, through the real
// frame and engine on loopback pages.

#include "FrameFixture.h"

#include "controls/TabStrip.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "frame/ClosedWindows.h"

#include <QAction>
#include <QMenu>
#include <QWebEngineHistory>

namespace {

// Checks that closed windows are remembered, listed in the Window menu and reopened with their
// history, first through the menu-text formatter alone, then through the full frame. The fixture's
// helpers read the list of closed windows and fill the Recently Closed menu the way opening it
// would. The tests then close windows with File > Close, the close box, Close All and Exit, and
// reopen them with Ctrl+Shift+T or a menu entry. A pure-formatting table shows each entry's
// numbering: index 9 becomes "1&0", so the mnemonic falls on the number's last digit. A literal
// "&" is doubled so it shows rather than marking a mnemonic, and a 70-character title is cut to 60
// plus "...".
TEST(ClosedWindowMenuText, NumberedTitleCutAndAmpersandsShown)
{
    const QString longTitle = QString(70, QLatin1Char('x'));
    const struct {
        int index;
        QString title;
        QString text;
    } cases[] = {
        {0, QStringLiteral("Page B"), QStringLiteral("&1 Page B")},
        {8, QStringLiteral("Page B"), QStringLiteral("&9 Page B")},
        {9, QStringLiteral("Page B"), QStringLiteral("1&0 Page B")},
        {0, longTitle, QStringLiteral("&1 ") + QString(60, QLatin1Char('x')) + QStringLiteral("...")},
        {0, QStringLiteral("Salt & Pepper"), QStringLiteral("&1 Salt && Pepper")},
        {0, QStringLiteral("  "), QStringLiteral("&1 http://127.0.0.1/untitled")}, // no title: the address
    };
    for (const auto& c : cases) {
        // Every case shares one address, so a blank title such as two spaces falls back to that
        // address.
        const ClosedWindow w{QStringLiteral("http://127.0.0.1/untitled"), c.title, {}, 1};
        // The title is streamed so a failing row can be told apart.
        EXPECT_EQ(ClosedWindows::MenuText(c.index, w), c.text) << c.title.toStdString();
    }
}

class ReopenClosedTest : public FrameTest
{
protected:
    // True once the frame holds exactly count browser windows.
    bool waitForWindows(int count)
    {
        return waitFor([&] { return frame->BrowserWindows().size() == count; });
    }
    // Titles come in list order, which the tests expect newest first.
    QStringList closedTitles() const
    {
        QStringList titles;
        for (const ClosedWindow& w : frame->Commands()->RecentlyClosed().windows())
            titles << w.title;
        return titles;
    }
    QStringList recentlyClosedMenu() const
    {
        QMenu* menu = frame->menu().mnuWindowRecentlyClosed;
        // Emitting aboutToShow fills the menu as the user opening it would, so its actions can
        // then be read.
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text();
        return texts;
    }
};

TEST_F(ReopenClosedTest, CtrlShiftTReopensTheClosedWindowWithItsHistory)
{
    // With nothing closed yet, both commands start disabled.
    EXPECT_FALSE(frame->menu().mnuWindowReopenClosed->isEnabled());
    EXPECT_FALSE(frame->menu().mnuWindowRecentlyClosed->menuAction()->isEnabled());
    frmBrowser* w = openPage("/a", "Page A", WindowState::Maximized);
    ASSERT_TRUE(w);
    server.serveHtml("/b", "<title>Page B</title><body>b</body>");
    // The window's history becomes A then B, so a reopened window must keep both entries.
    w->brwWebBrowser()->Navigate(server.url("/b"));
    ASSERT_TRUE(waitForTitle(w, "Page B"));

    frame->menu().mnuFileClose->trigger();
    ASSERT_TRUE(waitForWindows(0));
    // Only the window's last page is remembered, not one entry per page in its history.
    ASSERT_EQ(closedTitles(), QStringList{"Page B"});
    EXPECT_EQ(frame->Commands()->RecentlyClosed().windows()[0].address, server.url("/b"));
    EXPECT_TRUE(frame->menu().mnuWindowReopenClosed->isEnabled());
    EXPECT_TRUE(frame->menu().mnuWindowRecentlyClosed->menuAction()->isEnabled());

    // The key, as the user presses it in the frame.
    frame->activateWindow();
    // Making the frame the active window lets the key press reach the frame's shortcut.
    QApplication::setActiveWindow(frame);
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitForWindows(1));
    frmBrowser* again = frame->BrowserWindows()[0];
    ASSERT_TRUE(waitForTitle(again, "Page B"));
    EXPECT_EQ(again->brwWebBrowser()->LocationURL(), server.url("/b"));
    EXPECT_TRUE(again->isMaximized()); // the only window, as a new one would be
    EXPECT_EQ(frame->Tabs()->Count(), 1);
    // Back goes to the page before, which a window opened afresh could not.
    ASSERT_TRUE(again->brwWebBrowser()->page()->history()->canGoBack());
    again->brwWebBrowser()->GoBack();
    ASSERT_TRUE(waitForTitle(again, "Page A"));
    EXPECT_EQ(again->brwWebBrowser()->LocationURL(), server.url("/a"));
    EXPECT_TRUE(again->brwWebBrowser()->page()->history()->canGoForward());

    // Reopened, it has left the list.
    EXPECT_TRUE(frame->Commands()->RecentlyClosed().isEmpty());
    EXPECT_FALSE(frame->menu().mnuWindowReopenClosed->isEnabled());
    EXPECT_TRUE(recentlyClosedMenu().isEmpty());
}

TEST_F(ReopenClosedTest, RecentlyClosedListsTheLastTenNewestFirstAndReopensTheChosen)
{
    QList<QPointer<frmBrowser>> windows;
    for (int i = 0; i < 12; ++i) {
        frmBrowser* w = openPage("/p" + QByteArray::number(i), QStringLiteral("Page %1").arg(i),
                                 i == 0 ? WindowState::Maximized : WindowState::Normal);
        ASSERT_TRUE(w) << i;
        windows << w;
    }
    // The close box for the first two, Close All for the rest (in window order).
    windows[0]->close();
    windows[1]->close();
    ASSERT_TRUE(waitForWindows(10));
    EXPECT_EQ(closedTitles(), (QStringList{"Page 1", "Page 0"}));
    frame->menu().mnuFileCloseAll->trigger();
    ASSERT_TRUE(waitForWindows(0));

    QStringList expected;
    for (int i = 11; i >= 2; --i)
        expected << QStringLiteral("Page %1").arg(i);
    // Twelve windows were closed but only ten are kept: Pages 0 and 1, closed first, have dropped
    // off.
    EXPECT_EQ(closedTitles(), expected);
    const QStringList menu = recentlyClosedMenu();
    ASSERT_EQ(menu.size(), 10);
    EXPECT_EQ(menu[0], "&1 Page 11");
    EXPECT_EQ(menu[3], "&4 Page 8");
    // The tenth entry, number 10, takes the mnemonic on its last digit.
    EXPECT_EQ(menu[9], "1&0 Page 2");

    // The fourth entry opens Page 8, and only it leaves the list.
    frame->menu().mnuWindowRecentlyClosed->actions()[3]->trigger();
    ASSERT_TRUE(waitForWindows(1));
    EXPECT_TRUE(waitForTitle(frame->BrowserWindows()[0], "Page 8"));
    EXPECT_EQ(frame->BrowserWindows()[0]->brwWebBrowser()->LocationURL(), server.url("/p8"));
    expected.removeOne("Page 8");
    EXPECT_EQ(closedTitles(), expected);
    // With Page 8 gone, Page 7 moves up into fourth place.
    EXPECT_EQ(recentlyClosedMenu().value(3), "&4 Page 7");
}

TEST_F(ReopenClosedTest, BlankWindowsAndTheWindowsExitTakesAreNotRemembered)
{
    // With AskOnExit off, Exit closes everything without stopping at a question box.
    WriteINI("Settings", "AskOnExit", "0", folder.settings()); // Exit closes without a question
    frame->NewBrowserWindow(QStringLiteral("About:Blank"), WindowState::Maximized);
    ASSERT_TRUE(waitForWindows(1));
    // This blank window is closed here so it can be checked that it never enters the list.
    frame->BrowserWindows()[0]->close();
    ASSERT_TRUE(waitForWindows(0));
    EXPECT_TRUE(frame->Commands()->RecentlyClosed().isEmpty());

    ASSERT_TRUE(openPage("/x", "Page X", WindowState::Maximized));
    ASSERT_TRUE(openPage("/y", "Page Y", WindowState::Normal));
    // The windows that Exit closes are not added to the list.
    frame->menu().mnuFileExit->trigger();
    EXPECT_TRUE(frame->closing());
    ASSERT_TRUE(waitForWindows(0));
    EXPECT_TRUE(frame->Commands()->RecentlyClosed().isEmpty()) << closedTitles().join(", ").toStdString();
    EXPECT_FALSE(frame->menu().mnuWindowReopenClosed->isEnabled());
    EXPECT_TRUE(recentlyClosedMenu().isEmpty());
}

} // namespace
