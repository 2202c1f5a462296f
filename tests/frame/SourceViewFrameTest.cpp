// View > Document HTML in the real frame: the page's document in a viewer of its
// own, a beep with nothing to show, and Close All closing the viewers too.

#include "FrameFixture.h"

#include "sourceview/frmSource.h"
#include "sourceview/txtHTML.h"
#include "core/Settings.h"
#include "core/modINI.h"

namespace {

using SourceViewFrameTest = FrameTest;

TEST_F(SourceViewFrameTest, DocumentHtmlOpensAViewerPerRequestAndBeepsWithoutAPage)
{
    test_support::SoundRecorder sounds;
    // No page yet: a window without an address beeps.
    WriteINI("Settings", "Home-URL", "", SettingsFile);
    frame->NewBrowserWindow(QString(), WindowState::Maximized);
    frame->menu().mnuViewDocumentHTML->trigger();
    EXPECT_EQ(sounds.beeps(), 1);
    EXPECT_TRUE(frmSource::Viewers().isEmpty());

    server.serveHtml("/src", "<html><head><title>Src</title></head><body><p id=x>hello</p></body></html>");
    frame->ActiveBrowser()->brwWebBrowser()->Navigate(server.url("/src"));
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "Src"));
    ASSERT_TRUE(waitFor([&] { return !frame->ActiveBrowser()->brwWebBrowser()->Busy(); }));
    frame->menu().mnuViewDocumentHTML->trigger();
    frame->menu().mnuViewDocumentHTML->trigger();
    ASSERT_TRUE(waitFor([] { return frmSource::Viewers().size() == 2; }));
    const QString text = frmSource::Viewers().first()->txtHTML1->Text();
    EXPECT_TRUE(text.contains("<title>Src</title>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<p id=\"x\">hello</p>")) << text.toStdString();

    frame->Commands()->CloseAll();
    EXPECT_TRUE(waitFor([] { return frmSource::Viewers().isEmpty(); }));
}

// A page of 50 MB goes on loading for minutes: Document HTML meanwhile says why no
// source comes (the user heard only a beep before), and opens no viewer. A picture
// held back by the server keeps the page loading for as long as the test needs.
TEST_F(SourceViewFrameTest, DocumentHtmlOnAPageStillLoadingSaysWhy)
{
    test_support::SoundRecorder sounds;
    test_support::MessageBoxRecorder boxes;
    WriteINI("Settings", "Home-URL", "", SettingsFile);
    frame->NewBrowserWindow(QString(), WindowState::Maximized);
    QByteArray page = "<html><head><title>Huge</title></head><body><img src=\"/held\">\n";
    const QByteArray unit = "<p class=\"row\">one row of a long table of text</p>\n";
    page.reserve(50 * 1024 * 1024 + 64);
    while (page.size() < 50 * 1024 * 1024)
        page += unit;
    page += "</body></html>";
    server.serveHtml("/huge", page);
    test_support::HttpResponse held;
    held.contentType = "image/png";
    held.delayMs = 600000;
    server.serve("/held", held);
    frame->ActiveBrowser()->brwWebBrowser()->Navigate(server.url("/huge"));
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "Huge"));
    ASSERT_TRUE(frame->ActiveBrowser()->brwWebBrowser()->Busy());

    frame->menu().mnuViewDocumentHTML->trigger();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text,
              QStringLiteral("The page is still loading. Its source can be shown once it has loaded."));
    EXPECT_EQ(sounds.beeps(), 0);
    EXPECT_TRUE(frmSource::Viewers().isEmpty());
    frame->ActiveBrowser()->brwWebBrowser()->Stop();
}

} // namespace
