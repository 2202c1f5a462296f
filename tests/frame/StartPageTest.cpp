/*
 * Checks that a program folder holding only the shipped start page, copied from the built program,
 * opens on that page, that the menus and the options dialog lead to it, and that a stored Home-URL
 * still takes precedence. SetUp prepares the folder but makes no frame, so each test calls
 * makeFrame itself once any settings are written.
 */
#include "FrameFixture.h"

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "options/frmInternetOptions.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A program folder as a fresh installation has it: the shipped data folder and no
// Settings.ini.
class StartPageTest : public FrameTest
{
protected:
    void SetUp() override
    {
        BrowserProfile::setOffTheRecord(true);
        // The built program folder comes from the environment variable, or else from a folder
        // beside the test binary; either one must hold AppData/Start.html, or the fixture fails.
        QString built = qEnvironmentVariable("CORVANE_BUILD_PROGRAM_DIR");
        if (built.isEmpty())
            built = QCoreApplication::applicationDirPath() + "/../Corvane";
        QFile shipped(built + "/AppData/Start.html");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
        folder.write("AppData/Start.html", shipped.readAll());
        // Requiring that Settings.ini is absent keeps the fresh-installation premise, because a
        // leftover file could supply a Home-URL that replaces the start page.
        ASSERT_FALSE(QFile::exists(folder.settings()));
    }
    static const QString kTitle;
};
const QString StartPageTest::kTitle = QStringLiteral("Welcome to Corvane");

TEST_F(StartPageTest, FreshProgramFolderStartsOnTheShippedStartPage)
{
    test_support::SoundRecorder sounds; // the splash plays its sound
    makeFrame();
    frame->Load(QString());
    ASSERT_EQ(frame->BrowserWindows().size(), 1);
    frmBrowser* first = frame->BrowserWindows()[0];
    EXPECT_TRUE(waitForTitle(first, kTitle));
    // The address is compared in the same file-URL form of StartPagePath() that HomePage() and
    // StartPageURL() are expected to return.
    EXPECT_EQ(first->brwWebBrowser()->LocationURL(), QUrl::fromLocalFile(StartPagePath()).toString());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(StartPageTest, EveryWayToTheBuiltInHomePageLandsOnTheStartPage)
{
    makeFrame();
    const QString start = QUrl::fromLocalFile(StartPagePath()).toString();
    EXPECT_EQ(HomePage(), start);
    EXPECT_EQ(StartPageURL(), start);

    // Each command must add exactly one window that reaches the start page's title; the action's
    // objectName in the failure message shows which one failed.
    for (QAction* item : {frame->menu().mnuHelpQuorrel, frame->menu().mnuFileNewHomePage}) {
        const auto before = frame->BrowserWindows().size();
        item->trigger();
        ASSERT_EQ(frame->BrowserWindows().size(), before + 1) << item->objectName().toStdString();
        frmBrowser* w = frame->BrowserWindows().last();
        EXPECT_TRUE(waitForTitle(w, kTitle)) << item->objectName().toStdString() << ": " << w->windowTitle().toStdString();
    }

    // The options dialog's "Use Default" puts the start page in the box, and an
    // emptied box is stored as the start page too.
    frmInternetOptions dialog(frame, frmInternetOptions::General);
    dialog.txtHomePage()->setText("about:blank");
    dialog.cmdUseDefault()->click();
    EXPECT_EQ(dialog.txtHomePage()->text(), start);
    dialog.txtHomePage()->setText("http://127.0.0.1:1/elsewhere");
    // Accepting stores a non-empty address unchanged; the second dialog below, accepted with its
    // box cleared, stores the start page URL instead of an empty value.
    dialog.accept();
    EXPECT_EQ(ReadINI("Settings", "Home-URL", "", SettingsFile), "http://127.0.0.1:1/elsewhere");
    frmInternetOptions emptied(frame, frmInternetOptions::General);
    emptied.txtHomePage()->clear();
    emptied.accept();
    EXPECT_EQ(ReadINI("Settings", "Home-URL", "", SettingsFile), start);
}

TEST_F(StartPageTest, HomeUrlSettingStillWins)
{
    server.serveHtml("/mine", "<title>Mine</title>");
    // The Home-URL is written before makeFrame, so the frame reads it at load time, even though
    // the shipped start page is present.
    WriteINI("Settings", "Home-URL", server.url("/mine"), SettingsFile);
    WriteINI("Options", "Show-Splash", "0", SettingsFile);
    makeFrame();
    frame->Load(QString());
    ASSERT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_TRUE(waitForTitle(frame->BrowserWindows()[0], "Mine"));
}

} // namespace
