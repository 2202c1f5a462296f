// The blocked popup list editor, driven with real key and mouse events on real files.

#include "popup/frmBlockedURLs.h"
#include "popup/modPopup.h"
#include "core/modSpecialFunctions.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using test_support::MessageBoxRecorder;
using test_support::TempProgramFolder;

namespace {

// Relative to the temporary program folder: tests write the list here before opening the editor
// and read it back after Save List to see what was written.
const QString kFile = QStringLiteral("AppData/PopupURLs.txt");

// Collects the rows in display order, so a whole list can be checked in one expectation.
QStringList listTexts(const frmBlockedURLs& dlg)
{
    QStringList texts;
    for (int i = 0; i < dlg.lstBlockedURLs->count(); ++i)
        texts << dlg.lstBlockedURLs->item(i)->text();
    return texts;
}

class BlockedURLsEditor : public ::testing::Test
{
protected:
    // The editor reads the list as loaded, so every test starts from the file on disk.
    void open(const QByteArray* content)
    {
        // Null content leaves the folder as it is, so the list file stays missing, or stays
        // whatever a test already put there.
        if (content)
            folder.write(kFile, *content);
        // The dialog fills its list from the entries loaded here, not from the file, so loading
        // has to come before the dialog is built.
        LoadPopupURLs();
        dlg = std::make_unique<frmBlockedURLs>();
        dlg->show();
        // select clicks at item rectangles, which need the window laid out and shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }
    void type(const QString& text)
    {
        // Clearing with a real Delete key sends the editor the same text changes a user makes, so
        // Block's enabling is driven by typing.
        dlg->txtBlockURL->selectAll();
        QTest::keyClick(dlg->txtBlockURL, Qt::Key_Delete);
        QTest::keyClicks(dlg->txtBlockURL, text);
    }
    void block(const QString& text)
    {
        type(text);
        QTest::mouseClick(dlg->cmdBlock, Qt::LeftButton);
    }
    void select(int row)
    {
        // Clicking the row's centre in the viewport selects it by mouse, which is what enables
        // Remove.
        const QRect r = dlg->lstBlockedURLs->visualItemRect(dlg->lstBlockedURLs->item(row));
        QTest::mouseClick(dlg->lstBlockedURLs->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Members are destroyed in reverse order, so the dialog goes first, then the recorder, then
    // the temporary folder.
    TempProgramFolder folder;
    // Collects each message box the editor shows, with its text, icon and buttons.
    MessageBoxRecorder boxes;
    std::unique_ptr<frmBlockedURLs> dlg;
};

TEST_F(BlockedURLsEditor, ShowsNonEmptyEntriesWithDesignCaptions)
{
    // The empty middle line and the empty entry after the final CRLF are loaded but not shown.
    const QByteArray file = "http://a/*\r\n\r\nhttp://b/#\r\n";
    open(&file);
    EXPECT_EQ(listTexts(*dlg), (QStringList{"http://a/*", "http://b/#"}));
    EXPECT_EQ(dlg->windowTitle(), "Smart Popup Blocker URLs");
    // Language files find the controls by these names.
    EXPECT_EQ(dlg->findChild<QPushButton*>("cmdBlock")->text(), "&Block");
    EXPECT_EQ(dlg->findChild<QPushButton*>("cmdRemove")->text(), "&Remove");
    EXPECT_EQ(dlg->findChild<QPushButton*>("cmdSaveList")->text(), "&Save List");
    EXPECT_NE(dlg->findChild<QListWidget*>("lstBlockedURLs"), nullptr);
    EXPECT_NE(dlg->findChild<QLineEdit*>("txtBlockURL"), nullptr);
    EXPECT_TRUE(dlg->txtBlockURL->text().isEmpty());
    // All three buttons start disabled, because the field is empty, nothing is selected and
    // nothing has changed.
    for (QPushButton* b : {dlg->cmdBlock, dlg->cmdRemove, dlg->cmdSaveList})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(BlockedURLsEditor, TakesButtonCaptionsAndMessageFromTheLanguageFile)
{
    // CurrentLanguage is shared by every test, so the guard restores it even when an assertion
    // returns early.
    struct LanguageGuard {
        QString previous = CurrentLanguage;
        ~LanguageGuard() { CurrentLanguage = previous; }
    } guard;
    CurrentLanguage = QStringLiteral("Testish");
    // The section is named after the dialog, and its keys after control names. cmdSaveList with no
    // value tests an empty caption, and Caption shows that the title does not come from the file.
    folder.write("AppData/Languages/Testish.ini",
                 "[frmBlockedURLs]\r\ncmdBlock=&Sperren\r\ncmdSaveList=\r\nsPatternMatch=Schon drin!\r\n"
                 "Caption=Nicht benutzt\r\n");
    const QByteArray file = "*\r\n";
    open(&file);
    EXPECT_EQ(dlg->cmdBlock->text(), "&Sperren");
    EXPECT_EQ(dlg->cmdRemove->text(), "&Remove");    // key missing: design caption
    EXPECT_EQ(dlg->cmdSaveList->text(), "");          // key present and empty
    EXPECT_EQ(dlg->windowTitle(), "Smart Popup Blocker URLs");
    // The file's lone * covers every address, so the duplicate message appears, taken from
    // sPatternMatch.
    block("http://x/");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, "Schon drin!");
}

TEST_F(BlockedURLsEditor, EnablesButtonsFromTextAndSelection)
{
    const QByteArray file = "http://a/*\r\nhttp://b/*\r\n";
    open(&file);
    // Block follows the text: one character enables it, and backspacing to empty disables it
    // again.
    type("x");
    EXPECT_TRUE(dlg->cmdBlock->isEnabled());
    QTest::keyClick(dlg->txtBlockURL, Qt::Key_Backspace);
    EXPECT_FALSE(dlg->cmdBlock->isEnabled());

    select(1);
    EXPECT_TRUE(dlg->cmdRemove->isEnabled());
    QTest::mouseClick(dlg->cmdRemove, Qt::LeftButton);
    EXPECT_EQ(listTexts(*dlg), QStringList{"http://a/*"});
    // A removal counts as an unsaved change.
    EXPECT_TRUE(dlg->cmdSaveList->isEnabled());
    // Nothing is selected after a removal, so a second click removes nothing.
    EXPECT_FALSE(dlg->cmdRemove->isEnabled());
    // Forced on to show that the handler itself does nothing without a selection, not only that
    // the button is off.
    dlg->cmdRemove->setEnabled(true);
    QTest::mouseClick(dlg->cmdRemove, Qt::LeftButton);
    EXPECT_EQ(listTexts(*dlg), QStringList{"http://a/*"});
}

TEST_F(BlockedURLsEditor, TwoPatternsOnAnEmptyListSaveAsTwoCrLfLines)
{
    open(nullptr); // no file yet
    EXPECT_EQ(dlg->lstBlockedURLs->count(), 0);
    block("http://ads.example.com/*");
    EXPECT_TRUE(dlg->txtBlockURL->text().isEmpty());
    EXPECT_FALSE(dlg->cmdBlock->isEnabled());
    EXPECT_TRUE(dlg->cmdSaveList->isEnabled());
    // Each added pattern goes to the end of the list and becomes the current row.
    EXPECT_EQ(dlg->lstBlockedURLs->currentRow(), 0);
    block("*/popup?id=#");
    EXPECT_EQ(dlg->lstBlockedURLs->currentRow(), 1);
    // A missing file loads as one empty entry, and additions in the window leave that loaded list
    // alone.
    EXPECT_TRUE(PopupURLs() == QStringList{QString()}); // nothing takes effect before saving

    QTest::mouseClick(dlg->cmdSaveList, Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(folder.read(kFile), QByteArray("http://ads.example.com/*\r\n*/popup?id=#\r\n"));
    // The loaded list now matches the saved file, whose final CRLF gives a trailing empty entry.
    EXPECT_EQ(PopupURLs(), (QStringList{"http://ads.example.com/*", "*/popup?id=#", ""}));
    EXPECT_FALSE(dlg->cmdSaveList->isEnabled());
    EXPECT_TRUE(dlg->lstBlockedURLs->selectedItems().isEmpty());
    bool cancel = false;
    EXPECT_FALSE(PopupURLAllowed(QStringLiteral("http://x/popup?id=7"), cancel));
    EXPECT_TRUE(cancel);
}

TEST_F(BlockedURLsEditor, AddressCoveredByAPatternShowsTheDuplicateMessage)
{
    const QByteArray file = "http://ads.example.com/*\r\n";
    open(&file);
    // An existing pattern already matches the typed address, so it is refused. The text stays in
    // the field, and nothing counts as changed.
    block("http://ads.example.com/banner.html");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, "There is already a pattern match for this url in the list!");
    EXPECT_EQ(boxes.shown().first().icon, MessageBox::Icon::Information);
    EXPECT_EQ(boxes.shown().first().buttons, MessageBox::Buttons::OK);
    EXPECT_EQ(listTexts(*dlg), QStringList{"http://ads.example.com/*"});
    EXPECT_EQ(dlg->txtBlockURL->text(), "http://ads.example.com/banner.html");
    EXPECT_FALSE(dlg->cmdSaveList->isEnabled());
}

TEST_F(BlockedURLsEditor, PatternOverAListedAddressIsAdded)
{
    const QByteArray file = "http://ads.example.com/banner.html\r\n";
    open(&file);
    // Existing entries are tried as patterns against the new text. The listed address does not
    // match the wider pattern's literal text, so the pattern is added.
    block("http://ads.example.com/*");
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(listTexts(*dlg), (QStringList{"http://ads.example.com/banner.html", "http://ads.example.com/*"}));
}

TEST_F(BlockedURLsEditor, MalformedEntryCountsAsADuplicate)
{
    // Without a closing bracket the entry is malformed, and a malformed entry counts as covering
    // any address.
    const QByteArray file = "http://[broken\r\n";
    open(&file);
    block("http://anything/");
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(dlg->lstBlockedURLs->count(), 1);
}

TEST_F(BlockedURLsEditor, ClosingWithoutSavingDiscardsTheChanges)
{
    const QByteArray file = "http://a/*\r\nhttp://b/*\r\n";
    open(&file);
    const QStringList loaded = PopupURLs();
    block("http://c/*");
    select(0);
    QTest::mouseClick(dlg->cmdRemove, Qt::LeftButton);
    ASSERT_EQ(listTexts(*dlg), (QStringList{"http://b/*", "http://c/*"}));
    // Escape closes the window. The edits lived only there, so both the file and the loaded list
    // keep their old content.
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(folder.read(kFile), file);
    EXPECT_EQ(PopupURLs(), loaded);
}

// A failed save must leave the old file as it was and say so; the edits stay in the
// window with Save List enabled, so the user can try again.
void expectFailedSaveReported(const MessageBoxRecorder& boxes, const frmBlockedURLs& dlg)
{
    ASSERT_EQ(boxes.shown().size(), 1);
    // Only the start of the message is fixed.
    EXPECT_TRUE(boxes.shown().first().text.startsWith("Error 75: ")) << boxes.shown().first().text.toStdString();
    EXPECT_EQ(boxes.shown().first().icon, MessageBox::Icon::Critical);
    EXPECT_TRUE(dlg.cmdSaveList->isEnabled());
}

TEST_F(BlockedURLsEditor, WriteFailingMidwayKeepsTheOldFile)
{
    const QByteArray file = "old/*\r\n";
    open(&file);
    // The old file is 7 bytes and fits under the 16-byte limit set below, while this pattern makes
    // the new list far longer.
    block(QStringLiteral("http://a-rather-long-address.example.com/with/a/path/*"));

    // Files may grow to 16 bytes only: the new list fails halfway through its write.
    struct FileSizeLimit {
        rlimit old{};
        void (*oldHandler)(int) = nullptr;
        FileSizeLimit()
        {
            // Only the soft limit is lowered, and the old values are kept so the destructor can
            // restore them.
            getrlimit(RLIMIT_FSIZE, &old);
            // A write past the limit raises SIGXFSZ, which ends the process by default. Ignoring
            // it makes the write fail instead.
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            small.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~FileSizeLimit()
        {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
    };
    {
        // The limit lasts only for the click, so the checks and the retry below write normally.
        FileSizeLimit limit;
        QTest::mouseClick(dlg->cmdSaveList, Qt::LeftButton);
    }
    expectFailedSaveReported(boxes, *dlg);
    EXPECT_EQ(folder.read(kFile), file);
    // Still what the old file gave, trailing empty entry included.
    EXPECT_EQ(PopupURLs(), (QStringList{"old/*", ""}));
    EXPECT_EQ(QDir(folder.file("AppData")).entryList(QDir::Files), QStringList{"PopupURLs.txt"}); // no leftovers

    // Once writing works again the same window saves the list.
    boxes.clear();
    QTest::mouseClick(dlg->cmdSaveList, Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(folder.read(kFile), "old/*\r\nhttp://a-rather-long-address.example.com/with/a/path/*\r\n");
}

TEST_F(BlockedURLsEditor, ListPathThatIsAFolderIsLeftAlone)
{
    // A folder holding a file stands where the list file goes, and that file must survive the
    // failed save.
    folder.write(kFile + "/keep.txt", "precious");
    open(nullptr);
    block("http://a/*");
    QTest::mouseClick(dlg->cmdSaveList, Qt::LeftButton);
    expectFailedSaveReported(boxes, *dlg);
    EXPECT_TRUE(QFileInfo(folder.file(kFile)).isDir());
    EXPECT_EQ(folder.read(kFile + "/keep.txt"), "precious");
    // A folder in the list's place loaded as no entries at all, and the failed save did not change
    // that.
    EXPECT_TRUE(PopupURLs().isEmpty());
}

TEST_F(BlockedURLsEditor, SaveCreatesAMissingDataFolder)
{
    // With the data folder removed, saving must create it before writing the file.
    QDir(folder.file("AppData")).removeRecursively();
    open(nullptr);
    block("http://a/*");
    QTest::mouseClick(dlg->cmdSaveList, Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(folder.read(kFile), "http://a/*\r\n");
}

} // namespace
