// Tools > "&Options..." with the real frame: what the frame hands the dialog, and
// what applying does to the frame while the dialog is still open.

#include "FrameFixture.h"

#include "engine/BrowserProfile.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "frame/modMain.h"
#include "options/frmOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineProfile>

namespace {

class OptionsFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The program starts through Main; a second Main only re-applies the language.
        Main();
        ASSERT_EQ(frmMain::instance(), frame.data());
    }
    void TearDown() override
    {
        frmOptions::SetMainProcedure(nullptr);
        CurrentLanguage = QStringLiteral("English");
        FrameTest::TearDown();
    }

    // Opens Tools > Options from the frame and runs inside while it shows modally;
    // whatever inside leaves open is cancelled. Returns whether the dialog showed.
    template <typename F>
    bool withOptions(F inside)
    {
        // The dialog lets pending events run while it opens: look for it until it
        // shows modally, then act.
        bool shown = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, frame, [&] {
            auto* dialog = qobject_cast<frmOptions*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            shown = true;
            EXPECT_EQ(dialog->parentWidget(), frame.data());
            inside(dialog);
            if (dialog->isVisible())
                click(dialog->cmdCancel);
        });
        poll.start();
        frame->menu().mnuToolsOptions->trigger();
        return shown;
    }
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
};

TEST_F(OptionsFrameTest, CurrentPageIsTheActiveWindowsAddressOrTheStoredHomePage)
{
    WriteINI("Settings", "Home-URL", "http://stored.test/", SettingsFile);
    ASSERT_TRUE(withOptions([&](frmOptions* d) {
        EXPECT_EQ(d->CurPURL, "http://stored.test/");
        d->txtHomepageURL->clear();
        click(d->cmdHomeURL1);
        EXPECT_EQ(d->txtHomepageURL->text(), "http://stored.test/");
    }));

    server.serveHtml("/current", "<title>Current</title>");
    frame->NewBrowserWindow(server.url("/current"), WindowState::Normal);
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "Current"));
    ASSERT_TRUE(withOptions([&](frmOptions* d) {
        click(d->cmdHomeURL1);
        EXPECT_EQ(d->txtHomepageURL->text(), server.url("/current"));
    }));
    // Cancel stored nothing.
    EXPECT_EQ(ReadINI("Settings", "Home-URL", "", SettingsFile), "http://stored.test/");
}

TEST_F(OptionsFrameTest, ApplyBringsKillPopupsAndMaximizeCatcherInLineBeforeTheDialogCloses)
{
    const MainMenu& m = frame->menu();
    ASSERT_FALSE(m.mnuToolsKillPopUps->isChecked());
    ASSERT_FALSE(m.btnPopupKiller->isChecked());
    ASSERT_TRUE(withOptions([&](frmOptions* d) {
        click(d->chkKillPopups);
        click(d->chkMaxCatcher);
        click(d->cmdApply);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(m.mnuToolsKillPopUps->isChecked());
        EXPECT_TRUE(m.btnPopupKiller->isChecked());
        EXPECT_TRUE(m.mnuToolsMaximizeCatcher->isChecked());
        // Cancel after Apply keeps what was applied.
        click(d->chkKillPopups);
        click(d->cmdCancel);
    }));
    EXPECT_TRUE(m.mnuToolsKillPopUps->isChecked());
    EXPECT_TRUE(m.btnPopupKiller->isChecked());
    EXPECT_EQ(ReadINI("Settings", "Kill-Popups", "", SettingsFile), "1");

    // And back off through Save.
    ASSERT_TRUE(withOptions([&](frmOptions* d) {
        EXPECT_TRUE(d->chkKillPopups->isChecked());
        click(d->chkKillPopups);
        click(d->chkMaxCatcher);
        click(d->cmdSave);
        EXPECT_FALSE(d->isVisible());
    }));
    EXPECT_FALSE(m.mnuToolsKillPopUps->isChecked());
    EXPECT_FALSE(m.btnPopupKiller->isChecked());
    EXPECT_FALSE(m.mnuToolsMaximizeCatcher->isChecked());
}

TEST_F(OptionsFrameTest, AppliedLanguageRetranslatesTheFrameAtOnce)
{
    folder.write("AppData/Languages/English.ini",
                 "[frmMain]\r\nmnuFile=&File\r\n[frmMain-Toolbar]\r\nBack=Back\r\n[frmOptions]\r\nCaption=Options\r\n");
    folder.write("AppData/Languages/Deutsch.ini",
                 "[frmMain]\r\nmnuFile=&Datei\r\n[frmMain-Toolbar]\r\nBack=Zur\xc3\xbc""ck\r\n"
                 "[frmOptions]\r\nCaption=Einstellungen\r\n");
    ASSERT_TRUE(withOptions([&](frmOptions* d) {
        ASSERT_EQ(d->cboLanguage->currentText(), "English");
        d->cboLanguage->setCurrentIndex(d->cboLanguage->findText("Deutsch"));
        click(d->cmdApply);
        EXPECT_EQ(frame->menu().mnuFile->menuAction()->text(), "&Datei");
        EXPECT_EQ(frame->menu().btnBack->toolTip(), QString::fromUtf8("Zur\xc3\xbc""ck"));
        EXPECT_EQ(d->windowTitle(), "Einstellungen");
    }));
    EXPECT_EQ(CurrentLanguage, "Deutsch");
    EXPECT_EQ(ReadINI("Options", "Language", "", SettingsFile), "Deutsch");
    // The pages' text fields are checked in the new language from now on.
    EXPECT_EQ(BrowserProfile::get()->spellCheckLanguages(), QStringList{"de-DE"});

    // And back: the shipped English file puts the design texts back.
    ASSERT_TRUE(withOptions([&](frmOptions* d) {
        d->cboLanguage->setCurrentIndex(d->cboLanguage->findText("English"));
        click(d->cmdSave);
    }));
    EXPECT_EQ(frame->menu().mnuFile->menuAction()->text(), "&File");
    EXPECT_EQ(BrowserProfile::get()->spellCheckLanguages(), QStringList{"en-US"});
    EXPECT_TRUE(BrowserProfile::get()->isSpellCheckEnabled());
}

} // namespace
