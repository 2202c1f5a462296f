/*
 * Tests the general Options dialog inside a temporary program folder, with a recorder catching
 * every message box it shows. The tests cover what the dialog shows when it opens, what Apply,
 * Save and Cancel write to the settings file, and how the three home page buttons fill the address
 * box. They also check which language files are listed and how the dialog retranslates itself
 * after Apply. Failures are reported as numbered error boxes while the remaining steps still run.
 * Apply first emits SettingsApplied to the frame, after the file is written, and then calls the
 * static main procedure hook.
 */
#include "options/frmOptions.h"

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test gets a fresh temporary folder and message box recorder as members. The dialog's static
// hook and the global CurrentLanguage outlive the dialog, so they are reset here.
class OptionsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The hook in the Apply test captures locals by reference; clearing it keeps a later
        // dialog from calling that hook after the locals are gone.
        frmOptions::SetMainProcedure(nullptr);
        CurrentLanguage = QStringLiteral("English");
    }
    QString stored(const char* section, const char* key)
    {
        return ReadINI(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"), SettingsFile);
    }
    // Clicks near the left edge at half height, the same point used for check boxes, so it reaches
    // the box of a check box and the face of a push button.
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

    test_support::TempProgramFolder folder;
    test_support::MessageBoxRecorder boxes;
};

TEST_F(OptionsTest, FreshSettingsOpenWithTheDefaultsAndAnEmptyLanguageList)
{
    // The folder must be missing here, so the later check shows that the dialog created it.
    ASSERT_FALSE(QDir(LanguagesFolder()).exists());
    frmOptions dialog;
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_EQ(dialog.txtHomepageURL->text(), StartPageURL());
    EXPECT_TRUE(dialog.chkShowSplashScreen->isChecked());
    EXPECT_TRUE(dialog.chkAskOnExit->isChecked());
    EXPECT_FALSE(dialog.chkSuppressScriptErrors->isChecked());
    EXPECT_FALSE(dialog.chkKillPopups->isChecked());
    EXPECT_FALSE(dialog.chkMaxCatcher->isChecked());
    EXPECT_FALSE(dialog.chkRestoreSession->isChecked()); // the usual start unless asked for
    // The missing languages folder is made, and lists nothing.
    EXPECT_TRUE(QDir(LanguagesFolder()).exists());
    EXPECT_EQ(dialog.cboLanguage->count(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());

    dialog.show();
    click(dialog.cmdApply);
    // Apply writes the settings but leaves the dialog open.
    EXPECT_TRUE(dialog.isVisible());
    // Every key, in the order the dialog writes them, and an empty language.
    EXPECT_EQ(QString::fromUtf8(folder.read("AppData/Settings.ini")),
              "[Settings]\r\nHome-URL=" + StartPageURL()
                  + "\r\nAskOnExit=1\r\nRestoreSession=0\r\nKill-Popups=0\r\nSuppress-Script-Errors=0\r\nMaximize-Catcher=0\r\n"
                    "[Options]\r\nShow-Splash=1\r\nLanguage=\r\n");
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Turned on, it is stored, and the dialog opens with it on.
    click(dialog.chkRestoreSession);
    click(dialog.cmdApply);
    // RestoreSession is stored as "1" once checked, matching the 0/1 form of the other keys.
    EXPECT_EQ(stored("Settings", "RestoreSession"), "1");
    frmOptions again;
    EXPECT_TRUE(again.chkRestoreSession->isChecked());
}

TEST_F(OptionsTest, HomePageButtons)
{
    WriteINI("Settings", "Home-URL", "http://stored.test/", SettingsFile);
    const struct {
        QString curPURL;
        int button;
        QString expected;
    } cases[] = {
        {"", 1, "http://stored.test/"},            // no window: the stored home page
        {"http://page.test/a", 1, "http://page.test/a"},
        {"http://page.test/a", 0, "About:Blank"},
        {"http://page.test/a", 2, StartPageURL()},
    };
    for (const auto& c : cases) {
        frmOptions dialog;
        dialog.CurPURL = c.curPURL;
        // The box is filled with other text first, so each button is seen to replace it.
        dialog.txtHomepageURL->setText("typed");
        dialog.show();
        click(c.button == 0 ? dialog.cmdHomeURL0 : c.button == 1 ? dialog.cmdHomeURL1 : dialog.cmdHomeURL2);
        // On failure the message names the current URL and the button index.
        EXPECT_EQ(dialog.txtHomepageURL->text(), c.expected) << c.curPURL.toStdString() << " " << c.button;
    }
}

TEST_F(OptionsTest, LanguageFilesListAlphabeticallyWithTheCurrentOneSelected)
{
    folder.write("AppData/Languages/English.ini", "");
    folder.write("AppData/Languages/Deutsch.ini", "");
    // Not language files the lookup could open.
    folder.write("AppData/Languages/notes.txt", "");
    folder.write("AppData/Languages/Shout.INI", "");
    QDir().mkpath(folder.file("AppData/Languages/Folder.ini"));

    // The lower-case name checks that selection is case-sensitive.
    for (const QString& current : {QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("english")}) {
        CurrentLanguage = current;
        frmOptions dialog;
        ASSERT_EQ(dialog.cboLanguage->count(), 2);
        // The entries sort alphabetically whatever order the files were written in.
        EXPECT_EQ(dialog.cboLanguage->itemText(0), "Deutsch");
        EXPECT_EQ(dialog.cboLanguage->itemText(1), "English");
        // The comparison is exact: "english" selects nothing.
        EXPECT_EQ(dialog.cboLanguage->currentText(), current == "english" ? QString() : current);
    }
}

TEST_F(OptionsTest, AnUnreadableCheckBoxSettingIsReportedAndKeepsItsDesignState)
{
    WriteINI("Options", "Show-Splash", "0", SettingsFile);
    WriteINI("Settings", "AskOnExit", "yes", SettingsFile);           // not a number
    WriteINI("Settings", "Suppress-Script-Errors", "2", SettingsFile); // grayed: on
    WriteINI("Settings", "Kill-Popups", "3", SettingsFile);            // out of range
    WriteINI("Settings", "Maximize-Catcher", "True", SettingsFile);    // as the menu writes it

    frmOptions dialog;
    // Only the unreadable AskOnExit and the out-of-range Kill-Popups are reported, in the order
    // the settings are read.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, "Error 13: Type mismatch");
    EXPECT_EQ(boxes.shown()[1].text, "Error 380: Invalid property value");
    // Both errors use the information icon, not an error icon.
    EXPECT_EQ(boxes.shown()[0].icon, MessageBox::Icon::Information);
    // The steps after the failures still ran.
    EXPECT_FALSE(dialog.chkShowSplashScreen->isChecked());
    // AskOnExit keeps its design-time checked state because its value failed to read.
    EXPECT_TRUE(dialog.chkAskOnExit->isChecked());
    // A stored 2 shows the box as checked.
    EXPECT_TRUE(dialog.chkSuppressScriptErrors->isChecked());
    EXPECT_FALSE(dialog.chkKillPopups->isChecked());
    // The word True is read as on.
    EXPECT_TRUE(dialog.chkMaxCatcher->isChecked());
    // Reading goes on past both failures to the languages folder.
    EXPECT_TRUE(QDir(LanguagesFolder()).exists());
}

TEST_F(OptionsTest, ApplyTellsTheFrameThenRunsMainAndRetranslatesItself)
{
    folder.write("AppData/Languages/English.ini", "[frmOptions]\r\nCaption=Options\r\ncmdApply=&Apply\r\n");
    folder.write("AppData/Languages/Deutsch.ini",
                 "[frmOptions]\r\nCaption=Einstellungen\r\ncmdApply=\xc3\x9c&bernehmen\r\n");
    std::vector<std::string> events;
    // The hook stands in for the program's main procedure and records when it runs.
    frmOptions::SetMainProcedure([&] {
        // Main re-reads the language, which is on disk by now.
        events.push_back("main " + stored("Options", "Language").toStdString());
        CurrentLanguage = ReadINI("Options", "Language", "English", SettingsFile);
    });

    frmOptions dialog;
    ASSERT_EQ(dialog.cboLanguage->currentText(), "English");
    // The handler records both flags and the stored Kill-Popups value. "frame 10 1" means kill on,
    // max off, and the file already holding 1 when the signal fires.
    QObject::connect(&dialog, &frmOptions::SettingsApplied, &dialog, [&](bool kill, bool max) {
        events.push_back("frame " + std::to_string(kill) + std::to_string(max) + " "
                         + stored("Settings", "Kill-Popups").toStdString());
    });
    dialog.show();
    click(dialog.chkKillPopups);
    dialog.cboLanguage->setCurrentText("Deutsch");
    click(dialog.cmdApply);

    // The frame hears of the change before main runs, and main sees the new language already on
    // disk.
    EXPECT_EQ(events, (std::vector<std::string>{"frame 10 1", "main Deutsch"}));
    EXPECT_EQ(dialog.windowTitle(), "Einstellungen");
    // The dialog retranslates itself from the newly chosen language file.
    EXPECT_EQ(dialog.cmdApply->text(), QString::fromUtf8("\xc3\x9c&bernehmen"));
    // Keys the language lacks keep what they showed.
    EXPECT_EQ(dialog.cmdSave->text(), "&Save");

    // Cancel after Apply keeps what was applied.
    click(dialog.chkKillPopups);
    click(dialog.cmdCancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel writes nothing, so the value from the earlier Apply stays.
    EXPECT_EQ(stored("Settings", "Kill-Popups"), "1");
    EXPECT_EQ(stored("Options", "Language"), "Deutsch");
    // Cancel does not call main again.
    EXPECT_EQ(events.size(), 2u);

    // The next opening starts from the stored settings, in the stored language.
    frmOptions again;
    EXPECT_TRUE(again.chkKillPopups->isChecked());
    // A new dialog opens already translated into the stored language.
    EXPECT_EQ(again.windowTitle(), "Einstellungen");
    EXPECT_EQ(again.cboLanguage->currentText(), "Deutsch");
    // Save applies and closes.
    again.show();
    click(again.chkMaxCatcher);
    click(again.cmdSave);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    // Save applies the settings, accepts the dialog and hides it.
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(stored("Settings", "Maximize-Catcher"), "1");
}

TEST(OptionsWithoutDataFolder, ReportsWhatCannotBeCreatedOrWritten)
{
    // Built with false, the program folder lacks what the dialog needs, so opening fails to create
    // the languages folder.
    test_support::TempProgramFolder folder(false);
    test_support::MessageBoxRecorder boxes;
    {
        frmOptions dialog;
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, "Error 76: Path not found");
        EXPECT_EQ(dialog.cboLanguage->count(), 0);
        // ApplySettings reports the failed write by returning false and adds a second error box.
        EXPECT_FALSE(dialog.ApplySettings());
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[1].text, "Error 75: Path/File access error");
    }
    // No fixture resets the global language here, so the test does it itself.
    CurrentLanguage = QStringLiteral("English");
}

} // namespace
