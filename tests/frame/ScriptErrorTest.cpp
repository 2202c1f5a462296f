#include "FrameFixture.h"

#include <QStatusBar>
#include <QToolButton>

namespace {

// A page whose timer throws every 100 ms, and says how often it has thrown.
const QByteArray kThrowingPage = "<title>Throws</title><script>var n = 0;"
                                 "setInterval(function () { ++n; document.title = 'Thrown ' + n; throw new Error('tick ' + n); }, 100);"
                                 "</script>";

TEST_F(FrameTest, RepeatedScriptErrorsShowOneBoxPerLoadAndACountToClick)
{
    ASSERT_FALSE(frame->SuppressScriptErrors());
    server.serveHtml("/throws", kThrowingPage);
    frame->NewBrowserWindow(server.url("/throws"), WindowState::Maximized);
    frmBrowser* w = frame->BrowserWindows()[0];
    // Five errors thrown and reported.
    ASSERT_TRUE(waitFor([&] { return w->ScriptErrorCount() >= 5; })) << w->ScriptErrorCount();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Script Error");
    EXPECT_TRUE(boxes.shown()[0].text.contains("tick 1")) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[0].icon, MessageBox::Icon::Exclamation);

    // The rest are counted on the window's status bar.
    QToolButton* panel = w->ScriptErrorsPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), w->StatusBar1());
    const int counted = w->ScriptErrorCount();
    EXPECT_EQ(panel->text(), QString("%1 script errors").arg(counted));

    // A click lists them, each once.
    panel->click();
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].title, "Script Errors");
    const QString list = boxes.shown()[1].text;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(list.count(QString("tick %1 (").arg(i)), 1) << i;
    EXPECT_TRUE(list.contains(server.url("/throws")));

    // A new load of the page may show one box again, and starts a new count.
    w->brwWebBrowser()->Refresh();
    ASSERT_TRUE(waitFor([&] { return boxes.shown().size() == 3; }));
    ASSERT_TRUE(waitFor([&] { return w->ScriptErrorCount() >= 3; }));
    EXPECT_EQ(boxes.shown().size(), 3);
    // (The old page runs until the new one is committed: its last errors may be the
    // first ones the new load reports.)
    EXPECT_EQ(boxes.shown()[2].title, "Script Error");
}

TEST_F(FrameTest, SuppressedScriptErrorsShowNothingAndCountNothing)
{
    frame->menu().mnuToolsScriptErrorSuppress->trigger();
    server.serveHtml("/throws", kThrowingPage);
    frame->NewBrowserWindow(server.url("/throws"), WindowState::Maximized);
    frmBrowser* w = frame->BrowserWindows()[0];
    ASSERT_TRUE(waitForTitle(w, "Thrown 3"));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(w->ScriptErrorCount(), 0);
    EXPECT_FALSE(w->ScriptErrorsPanel()->isVisible());
}

} // namespace
