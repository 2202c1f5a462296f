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
    frame->NewBrowserWindow(QString(), 2);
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

    frame->CloseAll();
    EXPECT_TRUE(waitFor([] { return frmSource::Viewers().isEmpty(); }));
}

} // namespace
