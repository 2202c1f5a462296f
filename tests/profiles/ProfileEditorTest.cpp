// The Profile List Editor window: editing rules, the changed state, the save
// question, saving and loading, and the command line.

#include "support/DialogDriver.h"
#include "FakeProfileHost.h"

#include "profiles/ProfileCommands.h"
#include "profiles/ProfileFile.h"
#include "profiles/editor/frmProfile.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace test_support;
using test_support::MessageBoxRecorder;
using test_support::SoundRecorder;
using test_support::TempProgramFolder;

namespace {

// Two addresses with Count=2, in the CRLF layout the save tests below expect the editor to write.
const QByteArray kTwo = "[Profile_URLS]\r\nURL1=http://a/\r\nURL2=http://b/\r\n[URL_Count]\r\nCount=2\r\n";
// Compared verbatim with the shown question, including the CRLF between its two sentences.
const QString kQuestion = QStringLiteral("This profile has changed.\r\nDo you wish to save the changes?");

// Each test gets its own program folder holding Profiles/two.cvp and a shown editor window.
// Widgets are looked up by object name, so renaming lvURLs, txtURL, cmdEdit, cmdAdd or cmdRemove
// in the form breaks every test here.
class ProfileEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.write(QStringLiteral("Profiles/two.cvp"), kTwo);
        window.show();
        // Waits for exposure because clickRow relies on visualItemRect and real mouse clicks,
        // which need a laid-out, visible window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        list = window.findChild<QTreeWidget*>(QStringLiteral("lvURLs"));
        txt = window.findChild<QLineEdit*>(QStringLiteral("txtURL"));
        edit = window.findChild<QPushButton*>(QStringLiteral("cmdEdit"));
        add = window.findChild<QPushButton*>(QStringLiteral("cmdAdd"));
        remove = window.findChild<QPushButton*>(QStringLiteral("cmdRemove"));
        // Ending SetUp on a failed lookup keeps the helpers from dereferencing a null widget.
        ASSERT_TRUE(list && txt && edit && add && remove);
    }

    // Clicks the centre of the row in the viewport, as a user would, so the selection reaches the
    // text box. The ASSERT only returns from this helper when the row is missing.
    void clickRow(int row)
    {
        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    // Replaces the whole text. Empty text is typed as Backspace over the selection, because
    // keyClicks with an empty string sends no key and would leave the old text.
    void type(const QString& text)
    {
        txt->selectAll();
        if (text.isEmpty())
            QTest::keyClick(txt, Qt::Key_Backspace);
        else
            QTest::keyClicks(txt, text);
    }
    // Enabled state of Edit, Add, Remove.
    std::vector<bool> buttons() const { return {edit->isEnabled(), add->isEnabled(), remove->isEnabled()}; }
    // Absolute path of a file below the temporary program's Profiles folder.
    QString path(const char* name) const { return folder.file(QStringLiteral("Profiles/") + QString::fromUtf8(name)); }

    // Members are built in declaration order, so the program folder exists before frmProfile is
    // constructed and is removed after it.
    TempProgramFolder folder;
    frmProfile window;
    QTreeWidget* list = nullptr;
    QLineEdit* txt = nullptr;
    QPushButton* edit = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
};

} // namespace

TEST_F(ProfileEditor, EditingRulesAndTheChangedState)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Profile List Editor"));
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Location URL"));
    // With nothing loaded and an empty text box, Edit, Add and Remove all start disabled.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));

    ASSERT_TRUE(window.LoadProfile(path("two.cvp"), true));
    EXPECT_EQ(window.Addresses(), (QStringList{QStringLiteral("http://a/"), QStringLiteral("http://b/")}));
    EXPECT_FALSE(window.IsChanged());

    clickRow(1);
    EXPECT_EQ(txt->text(), QStringLiteral("http://b/"));
    // Selecting a row copies its address into the text box. Edit stays off while the text equals
    // the row, and Add and Remove are on.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true}));
    type(QStringLiteral("http://B/")); // letter case counts
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true}));
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("http://B/"));
    // After Edit the text equals the row again, so Edit turns back off.
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(window.IsChanged());

    // Editing the row back to its loaded address: unchanged again.
    type(QStringLiteral("http://b/"));
    // The changed state follows the list's content: after editing back, the list equals the loaded
    // a, b again, and IsChanged is false even though Edit was clicked twice.
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_FALSE(window.IsChanged());

    type(QString());
    // With the text empty, Edit and Add are off, while Remove stays on because row 1 is still
    // selected.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, true}));

    // Adding the same address twice gives two rows, each selected in turn.
    for (int i = 0; i < 2; ++i) {
        type(QStringLiteral("http://c/"));
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(txt->text(), QStringLiteral("http://c/"));
        // Each new row is appended and selected: row 2, then row 3. value(0) is null when nothing
        // is selected, which fails the comparison.
        EXPECT_EQ(list->selectedItems().value(0), list->topLevelItem(2 + i));
        // After Add, the text equals the new row, so Edit is off.
        EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true}));
    }
    EXPECT_EQ(list->topLevelItemCount(), 4);
    EXPECT_TRUE(window.IsChanged());

    clickRow(0);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(window.Addresses(),
              (QStringList{QStringLiteral("http://b/"), QStringLiteral("http://c/"), QStringLiteral("http://c/")}));
    // Remove also clears the text box and the selection, which turns all three buttons off.
    EXPECT_EQ(txt->text(), QString());
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(list->selectedItems().isEmpty());

    // A removed row keeps the list changed even after the added ones are removed too.
    for (int row : {2, 1}) {
        // Rows are removed from the bottom so earlier indexes stay valid: b, c, c loses row 2 to
        // give b, c, then row 1 to give b.
        clickRow(row);
        QTest::mouseClick(remove, Qt::LeftButton);
    }
    EXPECT_EQ(window.Addresses(), QStringList{QStringLiteral("http://b/")});
    // Only b remains, which still differs from the loaded a, b.
    EXPECT_TRUE(window.IsChanged());

    // The list is changed, so closing asks. The recorder answers No, letting the window close
    // without saving.
    MessageBoxRecorder boxes(MessageBox::No);
    window.close();
}

TEST_F(ProfileEditor, CommandLineIsLoadedAsItStands)
{
    // A single argument is returned as it stands, and no arguments give an empty string.
    EXPECT_EQ(frmProfile::CommandLine({path("two.cvp")}), path("two.cvp"));
    EXPECT_EQ(frmProfile::CommandLine({}), QString());

    MessageBoxRecorder boxes;
    // A quoted path is taken literally, quotes included, so no file is found and nothing loads.
    // The check on boxes below shows this failure also shows no message.
    window.LoadCommandLine(QLatin1Char('"') + path("two.cvp") + QLatin1Char('"'));
    EXPECT_EQ(list->topLevelItemCount(), 0);
    window.LoadCommandLine(frmProfile::CommandLine({path("two.cvp")}));
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ProfileEditor, LoadingFollowsTheReadingRules)
{
    MessageBoxRecorder boxes;
    ASSERT_TRUE(window.LoadProfile(path("two.cvp"), true));
    // No addresses counted: false, the list stays; the extension plays no part.
    folder.write(QStringLiteral("Profiles/none.txt"), "[Profile_URLS]\r\nURL1=http://x/\r\n");
    // none.txt has no URL_Count section, so the load fails quietly and the two rows already shown
    // stay.
    EXPECT_FALSE(window.LoadProfile(path("none.txt"), true));
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(boxes.shown().isEmpty());

    folder.write(QStringLiteral("Profiles/gaps.txt"),
                 "[Profile_URLS]\r\nURL3=http://three/\r\nURL1=http://one/\r\n[URL_Count]\r\nCount=2000000000\r\n");
    // A count of two billion still loads. URL3 and URL1 come back in number order, one then three,
    // whatever their order in the file.
    ASSERT_TRUE(window.LoadProfile(path("gaps.txt"), true));
    EXPECT_EQ(window.Addresses(), (QStringList{QStringLiteral("http://one/"), QStringLiteral("http://three/")}));

    folder.write(QStringLiteral("Profiles/bad.cvp"), "[URL_Count]\r\nCount=many\r\n");
    // A count that does not convert fails with a single Type mismatch message and leaves the
    // current list untouched.
    EXPECT_FALSE(window.LoadProfile(path("bad.cvp"), true));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, QStringLiteral("Error 13: Type mismatch"));
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

TEST_F(ProfileEditor, SavedProfileOpensInTheBrowserInListOrder)
{
    ASSERT_TRUE(window.LoadProfile(path("two.cvp"), true));
    type(QStringLiteral("http://c/"));
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(window.IsChanged());

    QString title;
    whenShown<QFileDialog>([&](QFileDialog* fd) {
        title = fd->windowTitle();
        // A bare name: the profile extension is added and the file lands in the dialog's start
        // folder, Profiles.
        EXPECT_TRUE(typeAndAccept(fd, QStringLiteral("saved")));
    });
    ASSERT_TRUE(window.SaveAs());
    // The save dialog carries this title, as the save test in ProfileTest.cpp also expects.
    EXPECT_EQ(title, QStringLiteral("Open A URL Profile"));
    // A successful save clears the changed state.
    EXPECT_FALSE(window.IsChanged());
    // Keys are numbered from 1 in list order, the count section comes last, and every line ends in
    // CRLF.
    EXPECT_EQ(folder.read(QStringLiteral("Profiles/saved.cvp")),
              QByteArray("[Profile_URLS]\r\nURL1=http://a/\r\nURL2=http://b/\r\nURL3=http://c/\r\n"
                         "[URL_Count]\r\nCount=3\r\n"));

    FakeProfileHost host;
    // false is the quiet flag of OpenProfile, off here. Each address opens in list order, followed
    // by one cascade.
    ASSERT_TRUE(OpenProfile(path("saved.cvp"), false, host));
    EXPECT_EQ(host.events, (QStringList{QStringLiteral("open http://a/"), QStringLiteral("open http://b/"),
                                        QStringLiteral("open http://c/"), QStringLiteral("cascade")}));
}

TEST_F(ProfileEditor, ClosingAsksAboutUnsavedChanges)
{
    enum class Dialog { None, Save, Cancel };
    struct Case {
        const char* name;
        MessageBox::Result answer;
        Dialog dialog;
        bool closes;
        bool written;
    };
    // The dialog field picks what arms the save dialog that a Yes leads to: a chosen name, a
    // cancel, or nothing when no save dialog should appear.
    const Case cases[] = {
        {"cancel", MessageBox::Cancel, Dialog::None, false, false},
        {"no", MessageBox::No, Dialog::None, true, false},
        {"yes and saved", MessageBox::Yes, Dialog::Save, true, true},
        // Keeping the changes was asked for: a cancelled save keeps the window open.
        {"yes but the save dialog cancelled", MessageBox::Yes, Dialog::Cancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmProfile w;
        w.show();
        ASSERT_TRUE(w.LoadProfile(path("two.cvp"), true));
        auto* wTxt = w.findChild<QLineEdit*>(QStringLiteral("txtURL"));
        QTest::keyClicks(wTxt, QStringLiteral("http://new/"));
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);

        // Removes the file left by an earlier case, so `written` reflects this case alone.
        QFile::remove(path("closing.cvp"));
        MessageBoxRecorder boxes(c.answer);
        if (c.dialog == Dialog::Save)
            chooseFile(QStringLiteral("closing"));
        else if (c.dialog == Dialog::Cancel)
            cancelFileDialog();
        w.close();
        // Not visible means the close was accepted.
        EXPECT_EQ(!w.isVisible(), c.closes);
        EXPECT_EQ(QFile::exists(path("closing.cvp")), c.written);
        // At least one box is shown, and the first is always the question with Yes, No and Cancel.
        ASSERT_GE(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().text, kQuestion);
        EXPECT_EQ(boxes.shown().first().icon, MessageBox::Icon::Question);
        EXPECT_EQ(boxes.shown().first().buttons, MessageBox::Buttons::YesNoCancel);

        // A second close answered No closes any window that stayed open before w goes out of
        // scope.
        MessageBoxRecorder rest(MessageBox::No);
        w.close();
    }

    // An unchanged list closes without a question.
    ASSERT_TRUE(window.LoadProfile(path("two.cvp"), true));
    MessageBoxRecorder boxes;
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ProfileEditor, OpeningEmptiesTheListAndKeepsTheChangedFlag)
{
    ASSERT_TRUE(window.LoadProfile(path("two.cvp"), true));
    clickRow(0);
    // Removing row 0 makes the list changed before Open Profiles is tried.
    QTest::mouseClick(remove, Qt::LeftButton);

    // No, then a cancelled dialog: the list is empty, and closing still asks.
    {
        MessageBoxRecorder boxes(MessageBox::No);
        cancelFileDialog();
        window.OpenProfiles();
        EXPECT_EQ(list->topLevelItemCount(), 0);
        // The single box is the save question; the cancelled open dialog adds none.
        EXPECT_EQ(boxes.shown().size(), 1);
    }
    EXPECT_TRUE(window.IsChanged());

    // Cancel leaves everything as it is; no dialog shows.
    type(QStringLiteral("http://kept/"));
    QTest::mouseClick(add, Qt::LeftButton);
    {
        // Cancel stops Open Profiles at the question, so no file dialog is armed here.
        MessageBoxRecorder boxes(MessageBox::Cancel);
        window.OpenProfiles();
        EXPECT_EQ(window.Addresses(), QStringList{QStringLiteral("http://kept/")});
    }

    // Yes saves first, then the chosen profile loads unchanged.
    {
        MessageBoxRecorder boxes(MessageBox::Yes);
        // Yes leads to two dialogs in turn. The save dialog takes "kept", and the lambda then arms
        // the open dialog with two.cvp.
        chooseFile(QStringLiteral("kept"), [this] { chooseFile(path("two.cvp")); });
        window.OpenProfiles();
    }
    EXPECT_EQ(folder.read(QStringLiteral("Profiles/kept.cvp")),
              QByteArray("[Profile_URLS]\r\nURL1=http://kept/\r\n[URL_Count]\r\nCount=1\r\n"));
    EXPECT_EQ(window.Addresses(), (QStringList{QStringLiteral("http://a/"), QStringLiteral("http://b/")}));
    // A freshly loaded profile is unchanged, even though the window had been changed before.
    EXPECT_FALSE(window.IsChanged());
}

TEST_F(ProfileEditor, AFailedSaveKeepsTheOldFileAndTheChanges)
{
    const QByteArray old = "[Profile_URLS]\r\nURL1=http://old/\r\n[URL_Count]\r\nCount=1\r\n";
    folder.write(QStringLiteral("Profiles/locked.cvp"), old);
    // Owner and group read only, so opening the file for writing fails.
    QFile::setPermissions(path("locked.cvp"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // The fixture window has nothing loaded, so adding one address makes it changed.
    type(QStringLiteral("http://new/"));
    QTest::mouseClick(add, Qt::LeftButton);

    MessageBoxRecorder boxes;
    chooseFile(path("locked.cvp"));
    EXPECT_FALSE(window.SaveAs());
    EXPECT_EQ(folder.read(QStringLiteral("Profiles/locked.cvp")), old);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, QStringLiteral("Error 75: Path/File access error"));
    // A failed save leaves the changed state set, so closing still asks.
    EXPECT_TRUE(window.IsChanged());

    // Answers the close question with No, so teardown does not block on it.
    MessageBoxRecorder rest(MessageBox::No);
    window.close();
}

// An address of a megabyte loads, shows a bounded start in the list, comes whole
// into the text box and goes back whole on Edit and Save: nothing cuts it.
TEST_F(ProfileEditor, AMegabyteAddressIsKeptWhole)
{
    // One MiB of 'a' after a short prefix.
    const QString huge = QStringLiteral("http://big.example/?q=") + QString(1024 * 1024, QLatin1Char('a'));
    folder.write(QStringLiteral("Profiles/huge.cvp"),
                 "[Profile_URLS]\r\nURL1=" + huge.toUtf8() + "\r\nURL2=http://B/\r\n[URL_Count]\r\nCount=2\r\n");
    ASSERT_TRUE(window.LoadProfile(path("huge.cvp"), true));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The row shows a bounded piece of the address: under 4096 characters.
    EXPECT_LT(list->topLevelItem(0)->text(0).size(), 4096);
    // chopped(3) drops the last three shown characters; what remains must be the start of the
    // address.
    EXPECT_TRUE(huge.startsWith(list->topLevelItem(0)->text(0).chopped(3)));

    clickRow(0);
    // The text box gets the full length, not the shortened row text.
    EXPECT_EQ(txt->text().size(), huge.size());
    // end(false) moves the cursor to the end without selecting, so the key appends z instead of
    // replacing the text.
    txt->end(false);
    QTest::keyClick(txt, Qt::Key_Z);
    // The text now differs from the row, so Edit is on.
    ASSERT_TRUE(edit->isEnabled());
    edit->click();
    EXPECT_EQ(window.Addresses().first(), huge + QLatin1Char('z'));

    whenShown<QFileDialog>([&](QFileDialog* fd) { EXPECT_TRUE(typeAndAccept(fd, QStringLiteral("bigsaved"))); });
    ASSERT_TRUE(window.SaveAs());
    // Read back with ProfileFile directly: the saved address is the huge one plus z, uncut.
    EXPECT_EQ(ProfileFile(path("bigsaved.cvp")).addresses().value(0), huge + QLatin1Char('z'));
}
