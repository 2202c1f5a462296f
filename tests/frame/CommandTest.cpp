/*
 * Drives the browser frame's commands, menus and tool buttons against pages served by the test
 * server, and checks what they do to the address bar, pages, clipboard, settings file and dialogs.
 * CommandTest adds helpers that open a page in a new window and wait for its title, run script in
 * a page, and put the focus in the address bar. The edit tests hinge on AddressBarFocused, which
 * decides whether a command goes to the address bar or to the page. ViewSettingsTest writes values
 * to the settings file before makeFrame and LoadViewSettings, so each case shows how a stored
 * value is read at start-up.
 */
#include "FrameFixture.h"

#include "controls/brwURL.h"
#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "frame/CommandSet.h"
#include "controls/CoolBar.h"
#include "dialogs/frmAbout.h"
#include "pagecommands/FindBar.h"
#include "support/engine/PageScript.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

namespace {

using Edit = CommandSet::EditCommand;

// A page with a text box, for the edit commands.
const QByteArray kEditPage =
    "<title>Edit</title><body><p id=p>plain words here</p><input id=box value=''></body>";

class CommandTest : public FrameTest
{
protected:
    // Serves html at path, opens it with the frame's own new-window state and returns the last
    // entry of BrowserWindows. EXPECT rather than ASSERT is used so that the caller still gets the
    // window if the title never arrives.
    frmBrowser* openPage(const QByteArray& path, const QByteArray& html, const QString& title)
    {
        server.serveHtml(path, html);
        frame->NewBrowserWindow(server.url(QString::fromLatin1(path)), frame->NewWindowState());
        frmBrowser* w = frame->BrowserWindows().last();
        EXPECT_TRUE(waitForTitle(w, title));
        return w;
    }
    QVariant js(frmBrowser* w, const QString& script)
    {
        return test_support::js(w->brwWebBrowser()->page(), script);
    }
    // The frame is activated before the combo box takes the focus, and processEvents delivers the
    // focus change before AddressBarFocused is asked.
    void focusAddressBar()
    {
        frame->activateWindow();
        frame->AddressBar()->comboBox()->setFocus();
        QApplication::processEvents();
    }
};

TEST_F(CommandTest, AddressBarEditCommandsWhileItHasTheFocus)
{
    frmBrowser* w = openPage("/e", kEditPage, "Edit");
    ASSERT_TRUE(w);
    focusAddressBar();
    ASSERT_TRUE(frame->Commands()->AddressBarFocused());

    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText("unchanged");
    frame->AddressBar()->SetText("http://example.org/x");
    // The caret sits at 4 with nothing selected, so Copy has no text to put on the clipboard.
    frame->AddressBar()->SetSelStart(4);
    frame->AddressBar()->SetSelLength(0);
    frame->Commands()->Edit(Edit::Copy); // nothing selected: clipboard untouched
    EXPECT_EQ(clipboard->text(), "unchanged");

    frame->Commands()->Edit(Edit::SelectAll);
    EXPECT_EQ(frame->AddressBar()->SelLength(), 20);
    frame->Commands()->Edit(Edit::Copy);
    EXPECT_EQ(clipboard->text(), "http://example.org/x");
    frame->Commands()->Edit(Edit::Cut);
    EXPECT_EQ(frame->AddressBar()->Text(), "");
    clipboard->setText("pasted");
    frame->Commands()->Edit(Edit::Paste);
    EXPECT_EQ(frame->AddressBar()->Text(), "pasted");
    frame->Commands()->Edit(Edit::SelectNone);
    // Paste leaves the caret after the 6 characters of pasted; SelectNone keeps that caret and
    // drops the selection.
    EXPECT_EQ(frame->AddressBar()->SelStart(), 6);
    EXPECT_EQ(frame->AddressBar()->SelLength(), 0);
}

TEST_F(CommandTest, PageEditCommandsWhileThePageHasTheFocus)
{
    frmBrowser* w = openPage("/e", kEditPage, "Edit");
    ASSERT_TRUE(w);
    w->brwWebBrowser()->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(frame->Commands()->AddressBarFocused());

    QClipboard* clipboard = QApplication::clipboard();
    // Paste with no editable element focused: the page refuses, nothing lands.
    clipboard->setText("should not land");
    frame->Commands()->Edit(Edit::Paste);
    // The page answers after the command reached it: the box is still empty.
    EXPECT_EQ(js(w, "document.getElementById('box').value").toString(), "");

    // Select the paragraph and copy it through the command.
    js(w, "var r=document.createRange();r.selectNodeContents(document.getElementById('p'));"
          "getSelection().removeAllRanges();getSelection().addRange(r);true");
    clipboard->setText("before");
    frame->Commands()->Edit(Edit::Copy);
    // The copy from the page completes later, so the clipboard is polled for up to 5000 ms rather
    // than read at once.
    EXPECT_TRUE(waitFor([&] { return clipboard->text() == "plain words here"; }, 5000)) << clipboard->text().toStdString();

    // In the focused box, Paste goes into the page.
    js(w, "document.getElementById('box').focus();true");
    clipboard->setText("typed by paste");
    // Paste is sent only once QueryStatusWB reports it both supported and enabled. This way the
    // command reaches the page after the page has noticed the focused box.
    EXPECT_TRUE(waitFor([&] {
        return w->brwWebBrowser()->QueryStatusWB(OLECMDID_PASTE) == (OLECMDF_SUPPORTED | OLECMDF_ENABLED);
    }, 5000));
    frame->Commands()->Edit(Edit::Paste);
    EXPECT_TRUE(waitFor([&] { return js(w, "document.getElementById('box').value").toString() == "typed by paste"; }, 5000));
    EXPECT_EQ(frame->AddressBar()->Text(), server.url("/e")); // the address bar was not touched
}

TEST_F(CommandTest, UndoAndFindReachThePageWhileTheCaretIsInTheAddressBar)
{
    frmBrowser* w = openPage("/e", kEditPage, "Edit");
    ASSERT_TRUE(w);
    w->brwWebBrowser()->setFocus();
    QApplication::processEvents();
    // Something to undo: text typed into the page's box.
    js(w, "var b=document.getElementById('box'); b.focus(); document.execCommand('insertText', false, 'typed'); true");
    // insertText goes through the page's editing, which gives Undo something to take back.
    ASSERT_EQ(js(w, "document.getElementById('box').value").toString(), "typed");

    focusAddressBar();
    ASSERT_TRUE(frame->Commands()->AddressBarFocused());
    frame->AddressBar()->SetText("left alone");
    // aboutToShow is emitted by hand so the menu updates its items' enabled state as if it were
    // opened.
    emit frame->menu().mnuEdit->aboutToShow();
    EXPECT_TRUE(frame->menu().mnuEditUndo->isEnabled());
    // Undo must reach the page, not the address bar: the box empties and the address bar keeps the
    // text left alone.
    frame->menu().mnuEditUndo->trigger();
    EXPECT_TRUE(waitFor([&] { return js(w, "document.getElementById('box').value").toString().isEmpty(); }, 5000));
    EXPECT_EQ(frame->AddressBar()->Text(), "left alone");

    // Ctrl+F typed in the address bar opens the page's find bar.
    focusAddressBar();
    ASSERT_TRUE(!w->findBar() || w->findBar()->isHidden());
    // The key goes to whichever widget has the focus, which focusAddressBar made the address bar's
    // combo box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return w->findBar() && !w->findBar()->isHidden(); }, 5000));
    EXPECT_EQ(frame->AddressBar()->Text(), "left alone");
}

TEST_F(CommandTest, SecondAboutClickRaisesTheOpenBox)
{
    // The recorder counts the sounds played. Opening the box plays one, so a second sound would
    // mean a second box was opened.
    test_support::SoundRecorder sounds;
    frame->menu().mnuHelpAbout->trigger();
    frmAbout* first = frame->Commands()->AboutBox();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(sounds.files().size(), 1);
    frame->activateWindow();
    // With the frame active again, the second trigger has to raise the open box over it.
    frame->menu().mnuHelpAbout->trigger();
    EXPECT_EQ(frame->Commands()->AboutBox(), first);
    int boxes = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        boxes += qobject_cast<frmAbout*>(top) && top->isVisible();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(sounds.files().size(), 1);
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == first; }, 5000));

    // Once closed, the next click opens a box again.
    first->accept();
    // AboutBox goes back to null once the box has closed, which may take some turns of the event
    // loop.
    EXPECT_TRUE(waitFor([&] { return frame->Commands()->AboutBox() == nullptr; }, 5000));
    frame->menu().mnuHelpAbout->trigger();
    EXPECT_NE(frame->Commands()->AboutBox(), nullptr);
    EXPECT_EQ(sounds.files().size(), 2);
}

TEST_F(CommandTest, HistoryAndCacheTogglesGiveNavigationFlags)
{
    QAction* history = frame->menu().mnuToolsAddPagesToHistory;
    QAction* cache = frame->menu().mnuToolsAddFilesToCache;
    const struct {
        bool history, cache;
        int flags;
    } cases[] = {{true, true, 0}, {false, true, 2}, {true, false, 8}, {false, false, 10}};
    for (const auto& c : cases) {
        // An action is triggered only when its check state differs, so each case starts from
        // whatever the previous case left.
        if (history->isChecked() != c.history)
            history->trigger();
        if (cache->isChecked() != c.cache)
            cache->trigger();
        EXPECT_EQ(frame->brwFlags().toInt(), c.flags);
        // Each toggle is also written straight to the settings file, as BooleanText of its state.
        EXPECT_EQ(ReadINI("Settings", "AddToHistory", "True", SettingsFile), BooleanText(c.history));
        EXPECT_EQ(ReadINI("Settings", "AddToCache", "True", SettingsFile), BooleanText(c.cache));
    }
}

TEST_F(CommandTest, SuppressScriptErrorsReachesOpenAndLaterWindows)
{
    openPage("/a", "<title>A</title>", "A");
    openPage("/b", "<title>B</title>", "B");
    // A single trigger turns suppression on for every open window and for windows opened later.
    frame->menu().mnuToolsScriptErrorSuppress->trigger();
    for (frmBrowser* w : frame->BrowserWindows())
        EXPECT_TRUE(w->brwWebBrowser()->Silent());
    frmBrowser* later = openPage("/c", "<title>C</title>", "C");
    EXPECT_TRUE(later->brwWebBrowser()->Silent());

    // Silent: a script error shows nothing. Not silent: the error is reported.
    // The page says when the error has been thrown and handled.
    later->brwWebBrowser()->page()->runJavaScript(
        "setTimeout(function(){ throw new Error('boom'); }, 0); setTimeout(function(){ document.title = 'thrown'; }, 50)");
    ASSERT_TRUE(waitForTitle(later, "thrown"));
    EXPECT_TRUE(boxes.shown().isEmpty());
    frame->menu().mnuToolsScriptErrorSuppress->trigger();
    later->brwWebBrowser()->page()->runJavaScript("setTimeout(function(){ throw new Error('boom'); }, 0)");
    ASSERT_TRUE(waitFor([&] { return !boxes.shown().isEmpty(); }, 5000));
    EXPECT_TRUE(boxes.shown()[0].text.contains("boom"));
}

TEST_F(CommandTest, CheckForUpdateWithoutUpdaterShowsNotFound)
{
    frame->menu().mnuHelpCheckForUpdate->trigger();
    ASSERT_EQ(boxes.shown().size(), 1);
    // With no updater file present, the message shows the error text from the failed start.
    EXPECT_EQ(boxes.shown()[0].text, "Error 2: No such file or directory");
}

TEST_F(CommandTest, CheckForUpdateStartsTheUpdater)
{
    // A stand-in updater that leaves a mark when it runs.
    const QString mark = folder.file("ran");
    // When run, the script creates the mark file. It is made executable by its owner so the
    // command can start it.
    folder.write("CorvaneUpdater", "#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n");
    QFile::setPermissions(folder.file("CorvaneUpdater"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    frame->menu().mnuHelpCheckForUpdate->trigger();
    // Allows up to 10000 ms for the process to start and run.
    EXPECT_TRUE(waitFor([&] { return QFile::exists(mark); }, 10000));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CommandTest, DonateWithNoWindowOpensANormalWindow)
{
    // With no browser window open, Donate opens one that is not maximized, showing DonatePagePath
    // as its title.
    frame->menu().mnuHelpDonate->trigger();
    ASSERT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_FALSE(frame->BrowserWindows()[0]->isMaximized());
    EXPECT_EQ(frame->BrowserWindows()[0]->windowTitle(), DonatePagePath());
}

TEST_F(CommandTest, FontSizeMenuChecksTheCurrentLevelOnly)
{
    openPage("/f", "<title>F</title><p>text</p>", "F");
    // Entry 3 of the five font-size items is chosen. After the menu's aboutToShow only that entry
    // is checked, and the page's zoom reports 3.
    frame->menu().mnuViewFontSize2[3]->trigger();
    emit frame->menu().mnuViewFontSize->aboutToShow();
    int checked = 0;
    for (int i = 0; i < 5; ++i)
        checked += frame->menu().mnuViewFontSize2[i]->isChecked();
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(frame->menu().mnuViewFontSize2[3]->isChecked());
    EXPECT_EQ(frame->ActiveBrowser()->brwWebBrowser()->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER).toInt(), 3);
}

TEST_F(CommandTest, MenusEnableTheirItemsOnlyWithAnActiveWindow)
{
    // Each menu is refreshed through aboutToShow. With no browser window all the listed items are
    // off, and after a page opens the same items are on.
    emit frame->menu().mnuFile->aboutToShow();
    emit frame->menu().mnuNavigation->aboutToShow();
    emit frame->menu().mnuView->aboutToShow();
    const MainMenu& m = frame->menu();
    for (QAction* a : {m.mnuFileSaveAs, m.mnuFileClose, m.mnuFilePrint, m.mnuNavigationBackwards, m.mnuNavigationStopAll,
                       m.mnuViewFontSize->menuAction(), m.mnuViewDocumentHTML})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    openPage("/m", "<title>M</title>", "M");
    emit frame->menu().mnuFile->aboutToShow();
    emit frame->menu().mnuNavigation->aboutToShow();
    emit frame->menu().mnuView->aboutToShow();
    for (QAction* a : {m.mnuFileSaveAs, m.mnuFileClose, m.mnuFilePrint, m.mnuNavigationBackwards, m.mnuNavigationStopAll,
                       m.mnuViewFontSize->menuAction(), m.mnuViewDocumentHTML})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(CommandTest, KillPopupsButtonAndMenuMirrorEachOther)
{
    // The button and the menu item share one state, so triggering either one updates both.
    frame->menu().btnPopupKiller->trigger();
    EXPECT_TRUE(frame->menu().mnuToolsKillPopUps->isChecked());
    EXPECT_TRUE(frame->menu().btnPopupKiller->isChecked());
    frame->menu().mnuToolsKillPopUps->trigger();
    EXPECT_FALSE(frame->menu().btnPopupKiller->isChecked());
}

TEST_F(CommandTest, SearchBarAndFavoritesBarNeverShowTogether)
{
    frame->menu().mnuViewSearchBar->trigger();
    EXPECT_TRUE(frame->SearchBar1()->isVisible());
    EXPECT_TRUE(frame->menu().btnSearch->isChecked());
    EXPECT_EQ(ReadINI("View", "SearchBar", "", SettingsFile), "True");
    // Showing the favorites bar hides the search bar, unchecks both search controls and writes
    // False to the settings.
    frame->menu().btnFavorites->trigger();
    EXPECT_TRUE(frame->FavoritesBar1()->isVisible());
    EXPECT_FALSE(frame->SearchBar1()->isVisible());
    EXPECT_FALSE(frame->menu().mnuViewSearchBar->isChecked());
    EXPECT_FALSE(frame->menu().btnSearch->isChecked());
    EXPECT_EQ(ReadINI("View", "SearchBar", "", SettingsFile), "False");
}

// --- view settings at start-up

class ViewSettingsTest : public FrameTest
{
protected:
    // Off-the-record mode is set before each test. Each test then writes its settings and builds
    // the frame itself with makeFrame, so that LoadViewSettings reads those values.
    void SetUp() override { BrowserProfile::setOffTheRecord(true); }
};

TEST_F(ViewSettingsTest, ToolbarOffDisablesTheBandItems)
{
    WriteINI("View", "Toolbar", "False", SettingsFile);
    makeFrame();
    frame->LoadViewSettings();
    EXPECT_FALSE(frame->CoolBar1()->isVisible());
    EXPECT_FALSE(frame->menu().mnuViewToolBarVisible->isChecked());
    for (QAction* a : {frame->menu().mnuViewToolBarAddressBar, frame->menu().mnuViewToolBarFavoriteLinks,
                       frame->menu().mnuViewToolBarTabStrip})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Turning the toolbar back on re-enables the band items and stores True.
    frame->menu().mnuViewToolBarVisible->trigger();
    EXPECT_TRUE(frame->CoolBar1()->isVisible());
    EXPECT_TRUE(frame->menu().mnuViewToolBarTabStrip->isEnabled());
    EXPECT_EQ(ReadINI("View", "Toolbar", "", SettingsFile), "True");
}

TEST_F(ViewSettingsTest, AlignTwoDocksAtTheBottomAndOtherValuesKeepTheTop)
{
    const struct {
        const char* align;
        bool bottom;
    } cases[] = {{"2", true}, {"1", false}, {"3", false}};
    for (const auto& c : cases) {
        WriteINI("ToolBar", "Align", c.align, SettingsFile);
        makeFrame();
        frame->LoadViewSettings();
        EXPECT_EQ(frame->CoolBarAtBottom(), c.bottom) << c.align;
        EXPECT_EQ(frame->menu().mnuViewToolBarBottom->isChecked(), c.bottom) << c.align;
        // The frame is deleted so that the next case builds a fresh one from its own written
        // value.
        delete frame;
    }
}

TEST_F(ViewSettingsTest, SearchBarSettingOpensTheSearchPanel)
{
    WriteINI("View", "SearchBar", "True", SettingsFile);
    makeFrame();
    frame->LoadViewSettings();
    EXPECT_TRUE(frame->SearchBar1()->isVisible());
    EXPECT_TRUE(frame->menu().btnSearch->isChecked());
    EXPECT_FALSE(frame->FavoritesBar1()->isVisible());
}

TEST_F(ViewSettingsTest, UnconvertibleValueLeavesLaterItemsInDesignState)
{
    // The empty AddToHistory value cannot be read as a boolean. The items read after it keep their
    // design state: the menu items stay checked despite False, and Maximize-Catcher stays
    // unchecked despite 1. TabStrip, read earlier, is applied.
    WriteINI("Settings", "AddToHistory", "", SettingsFile);
    WriteINI("Settings", "AddToCache", "False", SettingsFile);
    WriteINI("Settings", "SmartPopupKiller", "False", SettingsFile);
    WriteINI("Settings", "Maximize-Catcher", "1", SettingsFile);
    WriteINI("View", "TabStrip", "False", SettingsFile); // before the failing step: applied
    makeFrame();
    frame->LoadViewSettings();
    EXPECT_FALSE(frame->CoolBar1()->isBandVisible(QStringLiteral("Tabs")));
    EXPECT_TRUE(frame->menu().mnuToolsAddPagesToHistory->isChecked());
    EXPECT_TRUE(frame->menu().mnuToolsAddFilesToCache->isChecked());
    EXPECT_TRUE(frame->menu().mnuToolsSmartPopupKiller->isChecked());
    EXPECT_FALSE(frame->menu().mnuToolsMaximizeCatcher->isChecked());
    EXPECT_EQ(frame->brwFlags().toInt(), 0);
}

TEST_F(ViewSettingsTest, DefaultsWithNoSettingsFile)
{
    // With no settings file, the cool bar shows at the top with all three bands and the search bar
    // is hidden. Of the switches checked, only the smart popup killer is on.
    makeFrame();
    frame->LoadViewSettings();
    EXPECT_TRUE(frame->CoolBar1()->isVisible());
    EXPECT_FALSE(frame->CoolBarAtBottom());
    for (const char* band : {"Links", "Tabs", "Address"})
        EXPECT_TRUE(frame->CoolBar1()->isBandVisible(QString::fromLatin1(band))) << band;
    EXPECT_FALSE(frame->SearchBar1()->isVisible());
    EXPECT_FALSE(frame->KillPopups());
    EXPECT_FALSE(frame->SuppressScriptErrors());
    EXPECT_FALSE(frame->MaximizeCatcher());
    EXPECT_TRUE(frame->SmartPopupKiller());
    EXPECT_EQ(frame->brwFlags().toInt(), 0);
}

} // namespace
