// A suite run by hand runs all its tests in one process: what a test changes of
// the program's process-wide state must be as the process started when the next
// test begins.

#include "downloads/DownloadManager.h"
#include "downloads/DownloadsWindow.h"
#include "engine/BrowserProfile.h"
#include "options/frmOptions.h"
#include "pagecommands/PageCommands.h"
#include "popup/modPopup.h"
#include "support/ProcessState.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <QPointer>
#include <gtest/gtest.h>

TEST(ProcessState, TheResetBetweenTestsPutsBackWhatATestChanged)
{
    // A test leaves each of them changed...
    {
        test_support::TempProgramFolder changed;
        ClearPopupURLs();
        PageCommands::setSaveFolder(changed.path());
    }
    bool mainRan = false;
    frmOptions::SetMainProcedure([&] { mainRan = true; });
    BrowserProfile::setOffTheRecord(true);
    const QPointer<DownloadManager> downloads = DownloadManager::instance();
    const QPointer<DownloadsWindow> window = downloads->window();

    test_support::resetProcessState();

    // ...and the next one finds them as they were at the start.
    test_support::TempProgramFolder folder;
    folder.write(QStringLiteral("AppData/PopupURLs.txt"), "*.ads.example\r\n");
    EXPECT_EQ(PopupURLs(), (QStringList{QStringLiteral("*.ads.example"), QString()})) << "the list is read at its first use";
    EXPECT_EQ(PageCommands::saveFolder(), QString());
    EXPECT_FALSE(BrowserProfile::offTheRecord());
    EXPECT_TRUE(downloads.isNull());
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(DownloadManager::instance()->items().isEmpty());
    test_support::MessageBoxRecorder boxes;
    frmOptions options;
    ASSERT_TRUE(options.ApplySettings());
    EXPECT_FALSE(mainRan) << "applying ran the procedure an earlier test set";
}
