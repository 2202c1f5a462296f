/*
 * Connects the frame's menus, toolbar buttons, address bar and focus shortcut to their commands,
 * and reaches the frame only through the CommandHost it is given. The constructor wires one menu
 * after another. Most handlers capture the host as f and look up the active browser window when
 * they run, doing nothing when there is none. aboutToShow handlers set the enabled and checked
 * states just before a menu opens. Switches the user turns are written to the settings file as
 * they change, while ApplyViewSettings sets the check marks and bars from stored values without
 * writing. m_addressBarFocused, kept by the bar's focus signals, decides whether an edit command
 * goes to the page or to the bar.
 */
#include "frame/CommandSet.h"

#include "engine/WebBrowser.h"
#include "popup/frmBlockedURLs.h"
#include "browser/frmBrowser.h"
#include "options/frmInternetOptions.h"
#include "options/frmOptions.h"
#include "controls/brwURL.h"
#include "downloads/DownloadManager.h"
#include "downloads/DownloadsWindow.h"
#include "core/AppPaths.h"
#include "core/ErrorText.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmOpenURL.h"
#include "controls/CoolBar.h"
#include "favorites/FavoritesBar.h"
#include "favorites/FavoritesExchange.h"
#include "favorites/LinksToolbar.h"
#include "frame/ClosedWindowsMenu.h"
#include "frame/CommandHost.h"
#include "frame/GuardedList.h"
#include "frame/MainMenu.h"
#include "frame/SideBars.h"
#include "frame/ViewSettings.h"
#include "frame/WindowArrangement.h"
#include "platform/Sound.h"
#include "profiles/ProfileCommands.h"
#include "profiles/ProfileHost.h"
#include "search/SearchBar.h"
#include "sourceview/frmSource.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QToolBar>
#include <QToolButton>

#include <cerrno>
#include <cstring>

namespace {
// The home page as HomePage() gives it, for Start Page, the Home button and the Options dialog.
QString homeURL()
{
    return HomePage();
}
} // namespace

// connectWindowMenu connects items to m_closedWindows, so the closed-windows menu is made in the
// initializer list, before any connect call.
CommandSet::CommandSet(CommandHost* host, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_closedWindows(new ClosedWindowsMenu(*host, this))
{
    connectWindowMenu();
    // Qt calls the slots of one signal in the order they were connected. This runs before
    // connectViewMenu, so View > Refresh refreshes a focused Favorites bar before it refreshes the
    // active page.
    connectFavoritesMenu();
    connectFileMenu();
    connectEditMenu();
    connectViewMenu();
    connectNavigationMenu();
    connectToolsMenu();
    connectHelpMenu();
    connectToolbars();
    connectAddressBar();
}

// Runs an engine command with its default options on the active page; nothing happens without an
// active window.
void CommandSet::PageCommand(OLECMDID cmd)
{
    if (frmBrowser* active = m_host->ActiveBrowser())
        active->brwWebBrowser()->ExecWB(cmd, OLECMDEXECOPT_DODEFAULT);
}

// ------------------------------------------------------------------------ File

void CommandSet::connectFileMenu()
{
    CommandHost* f = m_host;
    // The items that act on a page are enabled only while a browser window is active. The New
    // submenu's own update is then run as well, so its From Clipboard item is already right when
    // that submenu opens.
    connect(f->menu().mnuFile, &QMenu::aboutToShow, this, [f] {
        const bool active = f->ActiveBrowser() != nullptr;
        const MainMenu& m = f->menu();
        for (QAction* a : {m.mnuFileSaveAs, m.mnuFileProfilesSave, m.mnuFileClose, m.mnuFileCloseAll,
                           m.mnuFileProperties, m.mnuFilePrint, m.mnuFilePrintPreview, m.mnuFilePageSetup})
            a->setEnabled(active);
        emit f->menu().mnuFileNew->aboutToShow();
    });
    connect(f->menu().mnuFileNew, &QMenu::aboutToShow, this, [f] {
        // From Clipboard is offered only while the clipboard holds text.
        f->menu().mnuFileNewFromClipboard->setEnabled(!QApplication::clipboard()->text().isEmpty());
    });
    connect(f->menu().mnuFileNewCurrent, &QAction::triggered, this, &CommandSet::NewWindowOnActive);
    connect(f->menu().mnuFileNewPrivate, &QAction::triggered, this, [f] { f->NewPrivateWindow(QString(), f->NewWindowState()); });
    connect(f->menu().mnuFileNewBlankPage, &QAction::triggered, this,
            [f] { f->NewBrowserWindow(QStringLiteral("About:Blank"), f->NewWindowState()); });
    // The new window gets an empty address, and what it then loads is up to the host.
    connect(f->menu().mnuFileNewHomePage, &QAction::triggered, this,
            [f] { f->NewBrowserWindow(QString(), f->NewWindowState()); });
    connect(f->menu().mnuFileNewFromClipboard, &QAction::triggered, this, [f] {
        const QString text = QApplication::clipboard()->text();
        // The clipboard is read again when the item is chosen, since it may have changed after the
        // menu opened.
        if (!text.isEmpty())
            f->NewBrowserWindow(text, f->NewWindowState());
    });
    connect(f->menu().mnuFileOpen, &QAction::triggered, this, [f] {
        frmOpenURL dialog(f->frameWindow());
        // The dialog is the connection's context, so the connection ends with the dialog when exec
        // returns and the stack object goes.
        connect(&dialog, &frmOpenURL::navigateRequested, &dialog, [f](const QString& address) { f->NavigateActive(address); });
        dialog.exec();
    });
    const MainMenu& m = f->menu();
    const struct {
        QAction* item;
        OLECMDID cmd;
    } pageItems[] = {{m.mnuFileSaveAs, OLECMDID_SAVEAS},
                     {m.mnuFileProperties, OLECMDID_PROPERTIES},
                     {m.mnuFilePageSetup, OLECMDID_PAGESETUP},
                     {m.mnuFilePrint, OLECMDID_PRINT},
                     {m.mnuFilePrintPreview, OLECMDID_PRINTPREVIEW}};
    for (const auto& p : pageItems) {
        // The command is copied into a local variable, so each lambda captures its own value and
        // not the table entry.
        const OLECMDID cmd = p.cmd;
        connect(p.item, &QAction::triggered, this, [this, cmd] { PageCommand(cmd); });
    }
    connect(m.mnuFileClose, &QAction::triggered, this, [f] {
        if (frmBrowser* active = f->ActiveBrowser())
            active->close();
    });
    connect(m.mnuFileCloseAll, &QAction::triggered, this, &CommandSet::CloseAll);
    connect(m.mnuFileExit, &QAction::triggered, this, [f] { f->Exit(); });
    connect(m.mnuFileProfiles, &QAction::triggered, this,
            [f] { OpenProfiles(f->fileDialog(), f->frameWindow(), f->profileHost()); });
    connect(m.mnuFileProfilesSave, &QAction::triggered, this, [f] {
        QStringList addresses;
        // Addresses are saved in the order BrowserWindows gives the windows.
        for (frmBrowser* w : f->BrowserWindows())
            addresses << w->brwWebBrowser()->LocationURL();
        SaveProfileAs(f->fileDialog(), f->frameWindow(), addresses);
    });
}

// Opens a copy of the active page's address in a normal window; with no window active, it opens a
// maximised window with an empty address.
void CommandSet::NewWindowOnActive()
{
    // A copy of a private window is private too.
    if (frmBrowser* active = m_host->ActiveBrowser(); active && active->IsPrivate())
        m_host->NewPrivateWindow(active->brwWebBrowser()->LocationURL(), WindowState::Normal);
    else if (active)
        m_host->NewBrowserWindow(active->brwWebBrowser()->LocationURL(), WindowState::Normal);
    else
        m_host->NewBrowserWindow(QString(), WindowState::Maximized);
}

// ------------------------------------------------------------------------ Edit

void CommandSet::connectEditMenu()
{
    CommandHost* f = m_host;
    // Only Undo and Find need an active window; the other edit items stay enabled because they can
    // also act on the address bar.
    connect(f->menu().mnuEdit, &QMenu::aboutToShow, this, [f] {
        const bool active = f->ActiveBrowser() != nullptr;
        f->menu().mnuEditUndo->setEnabled(active);
        f->menu().mnuEditFind->setEnabled(active);
    });
    const MainMenu& m = f->menu();
    const struct {
        QAction* item;
        EditCommand command;
    } items[] = {{m.mnuEditUndo, EditCommand::Undo},           {m.mnuEditCut, EditCommand::Cut},
                 {m.mnuEditCopy, EditCommand::Copy},           {m.mnuEditPaste, EditCommand::Paste},
                 {m.mnuEditFind, EditCommand::Find},           {m.mnuEditSelectAll, EditCommand::SelectAll},
                 {m.mnuEditSelectNone, EditCommand::SelectNone}};
    for (const auto& i : items) {
        const EditCommand c = i.command;
        connect(i.item, &QAction::triggered, this, [this, c] { Edit(c); });
    }
}

void CommandSet::Edit(EditCommand command)
{
    frmBrowser* active = m_host->ActiveBrowser();
    // Undo and Find belong to the page alone: they reach it even while the caret
    // is in the address bar.
    const bool pageOnly = command == EditCommand::Undo || command == EditCommand::Find;
    // Page-only commands always go to an active page. The others go to it only while the address
    // bar lacks focus. Everything else falls through to the address bar below.
    if (active && (pageOnly || !m_addressBarFocused)) {
        WebBrowser* b = active->brwWebBrowser();
        switch (command) {
        case EditCommand::Undo:
            // Undo runs only while the page itself holds the focus, not the frame or the find bar.
            if (active->PageHasFocus())
                b->ExecWB(OLECMDID_UNDO, OLECMDEXECOPT_DODEFAULT);
            break;
        case EditCommand::Cut:
            // Cut and Paste are sent only when the engine reports them as exactly supported and
            // enabled.
            if (b->QueryStatusWB(OLECMDID_CUT) == (OLECMDF_SUPPORTED | OLECMDF_ENABLED))
                b->ExecWB(OLECMDID_CUT, OLECMDEXECOPT_DODEFAULT);
            break;
        case EditCommand::Copy: b->ExecWB(OLECMDID_COPY, OLECMDEXECOPT_DODEFAULT); break;
        case EditCommand::Paste:
            if (b->QueryStatusWB(OLECMDID_PASTE) == (OLECMDF_SUPPORTED | OLECMDF_ENABLED))
                b->ExecWB(OLECMDID_PASTE, OLECMDEXECOPT_DODEFAULT);
            break;
        case EditCommand::Find: active->OpenFindBar(); break;
        case EditCommand::SelectAll: b->ExecWB(OLECMDID_SELECTALL, OLECMDEXECOPT_DODEFAULT); break;
        case EditCommand::SelectNone: b->ExecWB(OLECMDID_CLEARSELECTION, OLECMDEXECOPT_DODEFAULT); break;
        }
        return;
    }
    brwURL* bar = m_host->AddressBar();
    QWidget* focus = QApplication::focusWidget();
    // The bar acts only when it, or a widget inside it, has the focus. Otherwise, for example with
    // no window and the focus elsewhere, the command does nothing.
    if (!(focus && (focus == bar || bar->isAncestorOf(focus))))
        return;
    QClipboard* clipboard = QApplication::clipboard();
    switch (command) {
    case EditCommand::Cut:
        // The selection goes to the clipboard first and is then replaced by nothing; an empty
        // selection leaves both alone.
        if (!bar->SelText().isEmpty()) {
            clipboard->setText(bar->SelText());
            bar->SetSelText(QString());
        }
        break;
    case EditCommand::Copy:
        if (!bar->SelText().isEmpty())
            clipboard->setText(bar->SelText());
        break;
    case EditCommand::Paste: bar->SetSelText(clipboard->text()); break;
    case EditCommand::SelectAll:
        // Start 0 and a length of the whole text selects everything in the bar.
        bar->SetSelStart(0);
        bar->SetSelLength(static_cast<int>(bar->Text().size()));
        break;
    // Moving the selection start to the end of the text leaves the caret there.
    case EditCommand::SelectNone: bar->SetSelStart(static_cast<int>(bar->Text().size())); break;
    case EditCommand::Undo:
    case EditCommand::Find: break; // page only
    }
}

// ------------------------------------------------------------------------ View

void CommandSet::connectViewMenu()
{
    CommandHost* f = m_host;
    // View > Document HTML: the page as the engine holds it now, in a viewer of its own.
    connect(f->menu().mnuViewDocumentHTML, &QAction::triggered, this, [f] {
        frmBrowser* active = f->ActiveBrowser();
        if (!active)
            return;
        WebBrowser* browser = active->brwWebBrowser();
        // A window that never navigated has no source to show.
        if (browser->LocationURL().isEmpty()) {
            Sound::beep();
            return;
        }
        if (browser->Busy()) {
            // A page of many megabytes can go on loading for minutes: a bare beep left
            // the user guessing why its source never came.
            MessageBox::show(f->frameWindow(),
                             GetLangText("frmMain", "msgSourceWhileLoading",
                                         "The page is still loading. Its source can be shown once it has loaded."),
                             MessageBox::Buttons::OK, MessageBox::Icon::Information);
            return;
        }
        // The source comes back through the callback, and ShowSource opens a viewer with the text
        // when the engine hands it over.
        browser->DocumentSource([](const QString& text) { frmSource::ShowSource(text); });
    });
    // The action lives on the frame window, and a shortcut works only on a widget it was added to.
    // With WindowShortcut, Alt+D, Ctrl+L or F6 work wherever the focus is inside the frame.
    m_focusAddress = new QAction(f->frameWindow());
    m_focusAddress->setObjectName(QStringLiteral("actFocusAddress"));
    m_focusAddress->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_F6)});
    m_focusAddress->setShortcutContext(Qt::WindowShortcut);
    f->frameWindow()->addAction(m_focusAddress);
    connect(m_focusAddress, &QAction::triggered, this, [f] {
        brwURL* bar = f->AddressBar();
        // A hidden bar is left alone, since focus on it would be focus nowhere the user can see.
        if (!bar->isVisible())
            return;
        bar->setFocus(Qt::ShortcutFocusReason);
        // The whole address is selected, so typing replaces it.
        bar->SetSelStart(0);
        bar->SetSelLength(int(bar->Text().size()));
    });
    connect(f->menu().mnuView, &QMenu::aboutToShow, this, [f] {
        const bool active = f->ActiveBrowser() != nullptr;
        f->menu().mnuViewDocumentHTML->setEnabled(active);
        // The window manager may have ended full screen on its own.
        f->menu().mnuViewFullScreen->setChecked(f->frameWindow()->isFullScreen());
        f->menu().mnuViewFontSize->menuAction()->setEnabled(active);
        // The Font Size submenu's checks are brought up to date as well, before it is opened.
        emit f->menu().mnuViewFontSize->aboutToShow();
    });
    connect(f->menu().mnuViewFontSize, &QMenu::aboutToShow, this, [f] {
        // All five checks are cleared first. A level outside 0 to 4 from the engine then leaves
        // none checked.
        for (int i = 0; i < 5; ++i)
            f->menu().mnuViewFontSize2[i]->setChecked(false);
        if (frmBrowser* active = f->ActiveBrowser()) {
            // OLECMDID_ZOOM without a value asks for the current level instead of setting it.
            const QVariant level = active->brwWebBrowser()->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER);
            if (level.toInt() >= 0 && level.toInt() < 5)
                f->menu().mnuViewFontSize2[level.toInt()]->setChecked(true);
        }
    });
    for (int i = 0; i < 5; ++i) {
        // i is captured by value: each of the five items sets its own level, 0 to 4.
        connect(f->menu().mnuViewFontSize2[i], &QAction::triggered, this, [f, i] {
            if (frmBrowser* active = f->ActiveBrowser())
                active->brwWebBrowser()->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, i);
            QCoreApplication::processEvents();
        });
    }
    // Zoom in and out step through the font sizes of the active page, and reset
    // goes back to the middle one; the Font Size menu shows where it stands.
    const auto zoom = [this, f](QAction* item, int step) {
        connect(item, &QAction::triggered, this, [f, step] {
            frmBrowser* active = f->ActiveBrowser();
            if (!active)
                return;
            WebBrowser* page = active->brwWebBrowser();
            const int now = page->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER).toInt();
            // Zoom in at level 4 gives qBound(0, 5, 4) = 4, equal to now, and sends nothing. Zoom
            // out at level 1 sends 0, and reset always sends 2.
            const int level = step == 0 ? 2 : qBound(0, now + step, 4);
            // Reset runs even at the normal zoom: it also forgets the site's zoom.
            if (level != now || step == 0)
                page->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, level);
        });
    };
    zoom(f->menu().mnuViewZoomIn, 1);
    zoom(f->menu().mnuViewZoomOut, -1);
    zoom(f->menu().mnuViewZoomReset, 0);
    connect(f->menu().mnuViewFullScreen, &QAction::triggered, this, [f](bool on) {
        QWidget* frame = f->frameWindow();
        // Only the full-screen flag is added or taken away, so a maximised frame comes back
        // maximised.
        frame->setWindowState(on ? frame->windowState() | Qt::WindowFullScreen
                                 : frame->windowState() & ~Qt::WindowFullScreen);
    });
    connect(f->menu().mnuViewSearchBar, &QAction::triggered, this, [this] { ToggleSearchBar(); });
    connect(f->menu().mnuFavoritesShow, &QAction::triggered, this, [this] { ToggleFavorites(); });

    connect(f->menu().mnuViewToolBarVisible, &QAction::triggered, this, [f](bool on) {
        // While the tool bar is hidden, its band items are disabled, since they could not show
        // anything. The choice is stored as View/Toolbar.
        f->CoolBar1()->setVisible(on);
        const MainMenu& m = f->menu();
        for (QAction* a : {m.mnuViewToolBarAddressBar, m.mnuViewToolBarFavoriteLinks, m.mnuViewToolBarTabStrip})
            a->setEnabled(on);
        WriteINI("View", "Toolbar", BooleanText(on), SettingsFile);
    });
    const MainMenu& m = f->menu();
    const struct {
        QAction* item;
        const char* band;
        const char* key;
    } bands[] = {{m.mnuViewToolBarAddressBar, "Address", "AddressBar"},
                 {m.mnuViewToolBarFavoriteLinks, "Links", "FavoriteLinks"},
                 {m.mnuViewToolBarTabStrip, "Tabs", "TabStrip"}};
    for (const auto& b : bands) {
        const QString band = QString::fromLatin1(b.band);
        const QString key = QString::fromLatin1(b.key);
        connect(b.item, &QAction::triggered, this, [f, band, key](bool on) {
            f->CoolBar1()->setBandVisible(band, on);
            WriteINI("View", key, BooleanText(on), SettingsFile);
        });
    }
    connect(f->menu().mnuViewToolBarTop, &QAction::triggered, this, [this] { setCoolBarAlignment(false); });
    connect(f->menu().mnuViewToolBarBottom, &QAction::triggered, this, [this] { setCoolBarAlignment(true); });
    connect(f->menu().mnuViewRefresh, &QAction::triggered, this, [f] {
        if (frmBrowser* active = f->ActiveBrowser())
            active->brwWebBrowser()->Refresh();
    });
}

void CommandSet::setCoolBarAlignment(bool bottom)
{
    m_host->SetCoolBarAtBottom(bottom);
    m_host->menu().mnuViewToolBarTop->setChecked(!bottom);
    m_host->menu().mnuViewToolBarBottom->setChecked(bottom);
    // "2" stands for bottom and "1" for top, the same values ApplyViewSettings reads as align.
    WriteINI("ToolBar", "Align", bottom ? "2" : "1", SettingsFile);
}

void CommandSet::ToggleSearchBar()
{
    // The item's check has already turned over when it was triggered.
    CommandHost* f = m_host;
    const bool on = f->menu().mnuViewSearchBar->isChecked();
    // The search and favourites side bars share a place, so turning Search on hides Favorites and
    // clears its item and button.
    if (on) {
        f->sideBars().Favorites()->hide();
        f->menu().mnuFavoritesShow->setChecked(false);
        f->menu().btnFavorites->setChecked(false);
    }
    f->sideBars().Search()->setVisible(on);
    WriteINI("View", "SearchBar", BooleanText(on), SettingsFile);
    if (on)
        f->sideBars().Search()->setFocus();
    f->menu().btnSearch->setChecked(on);
    QCoreApplication::processEvents();
}

void CommandSet::ToggleFavorites()
{
    CommandHost* f = m_host;
    const bool on = f->menu().mnuFavoritesShow->isChecked();
    // Turning Favorites on hides Search and stores SearchBar as False, so the stored setting
    // matches the hidden bar. Favorites' own visibility is not stored.
    if (on) {
        f->sideBars().Search()->hide();
        f->menu().mnuViewSearchBar->setChecked(false);
        f->menu().btnSearch->setChecked(false);
        WriteINI("View", "SearchBar", "False", SettingsFile);
    }
    f->sideBars().Favorites()->setVisible(on);
    f->menu().btnFavorites->setChecked(on);
}

void CommandSet::ApplyViewSettings(const ViewSettings& s)
{
    CommandHost* f = m_host;
    const MainMenu& m = f->menu();
    // Only the settings that have a value change anything. setChecked does not emit triggered, so
    // the handlers that write settings or mirror buttons do not run, and the button is set here
    // beside its item.
    if (s.killPopups) {
        m.mnuToolsKillPopUps->setChecked(*s.killPopups);
        m.btnPopupKiller->setChecked(*s.killPopups);
    }
    if (s.toolbar) {
        f->CoolBar1()->setVisible(*s.toolbar);
        m.mnuViewToolBarVisible->setChecked(*s.toolbar);
        // As in the menu's own handler, the band items follow the tool bar's visibility.
        for (QAction* a : {m.mnuViewToolBarAddressBar, m.mnuViewToolBarFavoriteLinks, m.mnuViewToolBarTabStrip})
            a->setEnabled(*s.toolbar);
    }
    const struct {
        const std::optional<bool>& shown;
        const char* band;
        QAction* item;
    } bands[] = {{s.favoriteLinks, "Links", m.mnuViewToolBarFavoriteLinks},
                 {s.tabStrip, "Tabs", m.mnuViewToolBarTabStrip},
                 {s.addressBar, "Address", m.mnuViewToolBarAddressBar}};
    for (const auto& b : bands) {
        if (!b.shown)
            break;
        f->CoolBar1()->setBandVisible(QString::fromLatin1(b.band), *b.shown);
        b.item->setChecked(*b.shown);
    }
    if (s.searchBar) {
        // The side bars are made at their first use: one that is not there yet
        // has nothing to hide.
        SideBars& bars = f->sideBars();
        if (*s.searchBar)
            bars.Search()->show();
        else if (bars.MadeSearch())
            bars.MadeSearch()->hide();
        m.mnuViewSearchBar->setChecked(*s.searchBar);
        m.btnSearch->setChecked(*s.searchBar);
        // Whenever the search bar setting is given, the favourites bar is hidden and its item
        // unchecked, whichever way the search bar goes.
        if (bars.MadeFavorites())
            bars.MadeFavorites()->hide();
        m.mnuFavoritesShow->setChecked(false);
    }
    // trigger() runs setCoolBarAlignment, which also sets both check marks and stores the value
    // again; any other align leaves the bar where it is.
    if (s.align == 2)
        m.mnuViewToolBarBottom->trigger();
    else if (s.align == 1)
        m.mnuViewToolBarTop->trigger();
    const struct {
        const std::optional<bool>& on;
        QAction* item;
    } switches[] = {{s.addToHistory, m.mnuToolsAddPagesToHistory},
                    {s.addToCache, m.mnuToolsAddFilesToCache},
                    {s.suppressScriptErrors, m.mnuToolsScriptErrorSuppress},
                    {s.maximizeCatcher, m.mnuToolsMaximizeCatcher},
                    {s.smartPopupKiller, m.mnuToolsSmartPopupKiller}};
    for (const auto& i : switches) {
        if (!i.on)
            break;
        i.item->setChecked(*i.on);
    }
}

// ------------------------------------------------------------------ Navigation

void CommandSet::connectNavigationMenu()
{
    CommandHost* f = m_host;
    connect(f->menu().mnuNavigation, &QMenu::aboutToShow, this, [f] {
        const bool active = f->ActiveBrowser() != nullptr;
        const MainMenu& m = f->menu();
        // The navigation items are enabled only while a browser window is active.
        for (QAction* a : {m.mnuNavigationBackwards, m.mnuNavigationForwards, m.mnuNavigationStop,
                           m.mnuNavigationStopAll, m.mnuNavigationRefresh, m.mnuNavigationRefreshAll})
            a->setEnabled(active);
    });
    // Binds a WebBrowser member function to an item, so that choosing the item calls it on the
    // active page, or does nothing with no window.
    const auto onActive = [this, f](QAction* item, void (WebBrowser::*op)()) {
        connect(item, &QAction::triggered, this, [f, op] {
            if (frmBrowser* active = f->ActiveBrowser())
                (active->brwWebBrowser()->*op)();
        });
    };
    onActive(f->menu().mnuNavigationBackwards, &WebBrowser::GoBack);
    onActive(f->menu().mnuNavigationForwards, &WebBrowser::GoForward);
    onActive(f->menu().mnuNavigationStop, &WebBrowser::Stop);
    onActive(f->menu().mnuNavigationRefresh, &WebBrowser::Refresh);
    // Stop All and Refresh All reach each browser window in turn, the active one included.
    connect(f->menu().mnuNavigationStopAll, &QAction::triggered, this, [f] {
        for (frmBrowser* w : f->BrowserWindows())
            w->brwWebBrowser()->Stop();
    });
    connect(f->menu().mnuNavigationRefreshAll, &QAction::triggered, this, [f] {
        for (frmBrowser* w : f->BrowserWindows())
            w->brwWebBrowser()->Refresh();
    });
    connect(f->menu().mnuNavigationStartPage, &QAction::triggered, this, [f] { f->NavigateActive(homeURL()); });
    // Triggering the item flips its check and runs ToggleSearchBar, so Search the Web hides an
    // open search bar.
    connect(f->menu().mnuNavigationSearchTheWeb, &QAction::triggered, this, [f] { f->menu().mnuViewSearchBar->trigger(); });
}

// ----------------------------------------------------------------------- Tools

void CommandSet::connectToolsMenu()
{
    CommandHost* f = m_host;
    // The switches that browser windows read (the navigation flags follow the
    // two History items).
    const struct {
        QAction* item;
        const char* key;
    } stored[] = {{f->menu().mnuToolsAddPagesToHistory, "AddToHistory"},
                  {f->menu().mnuToolsAddFilesToCache, "AddToCache"},
                  {f->menu().mnuToolsSmartPopupKiller, "SmartPopupKiller"}};
    for (const auto& i : stored) {
        const QString key = QString::fromLatin1(i.key);
        // Each of these writes True or False under Settings as the check turns; no open window is
        // told here.
        connect(i.item, &QAction::triggered, this, [key](bool on) { WriteINI("Settings", key, BooleanText(on), SettingsFile); });
    }
    connect(f->menu().mnuToolsHistoryShow, &QAction::triggered, this, [f] { f->ShowHistory(); });
    connect(f->menu().mnuToolsScriptErrorSuppress, &QAction::triggered, this, [f](bool on) {
        // Script error suppression reaches each open window at once; it is not stored here.
        for (frmBrowser* w : f->BrowserWindows())
            w->brwWebBrowser()->setSilent(on);
    });
    connect(f->menu().mnuToolsSmartPopupBlockerList, &QAction::triggered, this, [f] {
        frmBlockedURLs editor(f->frameWindow());
        editor.exec();
    });
    // Page 0 opens Internet Options and page 1 the advanced options; the same dialog is used,
    // opened on that page.
    for (int page : {0, 1}) {
        QAction* item = page == 0 ? f->menu().mnuToolsInternetOptions : f->menu().mnuToolsAdvancedInternetOptions;
        connect(item, &QAction::triggered, this, [f, page] {
            frmInternetOptions dialog(f->frameWindow(), page);
            frmBrowser* active = f->ActiveBrowser();
            dialog.setCurrentURL(active ? active->brwWebBrowser()->LocationURL() : QString());
            // DeleteHistory does nothing unless the host overrides it.
            connect(&dialog, &frmInternetOptions::HistoryDeleted, &dialog, [f] { f->DeleteHistory(); });
            dialog.exec();
        });
    }
    connect(f->menu().mnuToolsDownloads, &QAction::triggered, this, [] {
        // Brought back however it was left: closed, minimised or behind the frame.
        DownloadsWindow* w = DownloadManager::instance()->window();
        // showNormal brings back a minimised window and show brings back a closed one; raise and
        // activateWindow then put it in front of the frame.
        if (w->isMinimized())
            w->showNormal();
        else
            w->show();
        w->raise();
        w->activateWindow();
    });
    // The menu's check and the button's check are kept alike; nothing is stored here.
    connect(f->menu().mnuToolsKillPopUps, &QAction::triggered, this,
            [f](bool on) { f->menu().btnPopupKiller->setChecked(on); });
    connect(f->menu().mnuToolsOptions, &QAction::triggered, this, [f] {
        frmOptions dialog(f->frameWindow());
        frmBrowser* active = f->ActiveBrowser();
        // With no window active, the dialog is given the home page as the current address.
        dialog.CurPURL = active ? active->brwWebBrowser()->LocationURL() : homeURL();
        // Applying brings the check marks in line at once, while the dialog is still open.
        connect(&dialog, &frmOptions::SettingsApplied, &dialog, [f](bool killPopups, bool maximizeCatcher) {
            f->menu().mnuToolsKillPopUps->setChecked(killPopups);
            f->menu().btnPopupKiller->setChecked(killPopups);
            f->menu().mnuToolsMaximizeCatcher->setChecked(maximizeCatcher);
        });
        dialog.exec();
    });
}

// ------------------------------------------------------------------------ Help

void CommandSet::connectHelpMenu()
{
    CommandHost* f = m_host;
    connect(f->menu().mnuHelpAbout, &QAction::triggered, this, &CommandSet::ShowAbout);
    connect(f->menu().mnuHelpDonate, &QAction::triggered, this,
            [f] { f->NewBrowserWindow(DonatePagePath(), WindowState::Normal); });
    connect(f->menu().mnuHelpCheckForUpdate, &QAction::triggered, this, [this] { CheckForUpdate(); });
    connect(f->menu().mnuHelpQuorrel, &QAction::triggered, this,
            [f] { f->NewBrowserWindow(StartPageURL(), f->NewWindowState()); });
}

void CommandSet::ShowAbout()
{
    if (m_about && m_about->isVisible()) {
        // One box: a second click finds it behind other windows, without a second sound.
        m_about->raise();
        m_about->activateWindow();
        return;
    }
    // m_about becomes null once the box is deleted, and deleting null does nothing. A box that was
    // closed but not yet deleted is deleted here, before a new box replaces it.
    delete m_about; // closed but not yet gone
    m_about = new frmAbout(m_host->frameWindow());
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    m_about->show();
}

frmAbout* CommandSet::AboutBox() const
{
    // A box that exists but was closed counts as none.
    return m_about && m_about->isVisible() ? m_about.data() : nullptr;
}

void CommandSet::CheckForUpdate()
{
    // The updater is started apart from this program, with the program folder as its working
    // folder.
    const QString program = UpdaterProgramPath();
    if (QProcess::startDetached(program, {}, ProgramFolder()))
        return;
    // Say why in the platform's own words.
    const QFileInfo info(program);
    // The cause is worked out from the file: missing gives ENOENT, present but not executable
    // gives EACCES, and anything else gives ENOEXEC. strerror's text for that number goes to
    // ErrorText with it.
    const int error = !info.exists() ? ENOENT : (!info.isExecutable() ? EACCES : ENOEXEC);
    MessageBox::show(m_host->frameWindow(), ErrorText(error, QString::fromLocal8Bit(std::strerror(error))), MessageBox::Buttons::OK,
                     MessageBox::Icon::None, QString());
}

// -------------------------------------------------------------------- Toolbars

void CommandSet::connectToolbars()
{
    CommandHost* f = m_host;
    // Pending events are handled after each toolbar command returns.
    const auto after = [] { QCoreApplication::processEvents(); };
    const auto onActive = [this, f, after](QAction* button, const std::function<void(WebBrowser*)>& op) {
        connect(button, &QAction::triggered, this, [f, op, after] {
            if (frmBrowser* active = f->ActiveBrowser())
                op(active->brwWebBrowser());
            after();
        });
    };
    onActive(f->menu().btnBack, [](WebBrowser* b) { b->GoBack(); });
    onActive(f->menu().btnForward, [](WebBrowser* b) { b->GoForward(); });
    onActive(f->menu().btnStop, [](WebBrowser* b) { b->Stop(); });
    // The Refresh button sends Refresh2 with REFRESH_COMPLETELY, where the menu items call
    // Refresh.
    onActive(f->menu().btnRefresh, [](WebBrowser* b) { b->Refresh2(REFRESH_COMPLETELY); });
    connect(f->menu().btnHome, &QAction::triggered, this, [f, after] {
        f->NavigateActive(homeURL());
        after();
    });
    // Check buttons mirror their menu items; the item's command sets the button.
    const MainMenu& menu = f->menu();
    const struct {
        QAction* button;
        QAction* item;
    } mirrors[] = {{menu.btnSearch, menu.mnuViewSearchBar},
                   {menu.btnPopupKiller, menu.mnuToolsKillPopUps},
                   {menu.btnFavorites, menu.mnuFavoritesShow}};
    for (const auto& m : mirrors) {
        QAction* item = m.item;
        // The button passes the click to its menu item. The item's check flips, and its own
        // handler then sets the button's check to match.
        connect(m.button, &QAction::triggered, this, [item, after] {
            item->trigger();
            after();
        });
    }
    // New, Profile and Save run their menu items, so each command has one path whatever starts it.
    connect(f->menu().btnNew, &QAction::triggered, this, [f] { f->menu().mnuFileNewCurrent->trigger(); });
    connect(f->menu().btnProfile, &QAction::triggered, this, [f] { f->menu().mnuFileProfiles->trigger(); });
    connect(f->menu().btnSave, &QAction::triggered, this, [f] { f->menu().mnuFileProfilesSave->trigger(); });
    // The font size button has no action of its own: it pops up its menu, and
    // only with a window to act on.
    connect(f->menu().btnFontSize, &QAction::triggered, this, [f] {
        if (!f->ActiveBrowser())
            return;
        // widgetForAction gives the tool bar's button for the action, and the menu opens just
        // under its bottom-left corner.
        QWidget* button = f->menu().tbFunctions->widgetForAction(f->menu().btnFontSize);
        f->menu().mnuViewFontSize->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
}

// ----------------------------------------------------------------- Address bar

void CommandSet::connectAddressBar()
{
    CommandHost* f = m_host;
    brwURL* bar = f->AddressBar();
    // A Click navigates to the bar's text as it stands.
    connect(bar, &brwURL::Click, this, [f, bar] { f->NavigateActive(bar->Text()); });
    // The direct connection runs this inside the emit, so a change to key.KeyAscii reaches the bar
    // before it goes on. 13 is Enter and 27 is Escape; setting KeyAscii to 0 keeps Escape from
    // doing anything more.
    connect(bar, &brwURL::KeyPress, this, [f, bar](brwURL::KeyPressEvent& key) {
        if (key.KeyAscii == 13) {
            // Words rather than an address go to the search bar's engine; without
            // one they are opened as typed, as they always were.
            QString address = bar->EnteredAddress();
            if (bar->IsSearchText(address)) {
                // SearchAddress gives an empty text when no search is set up, and then the words
                // are opened as typed.
                const QString search = f->sideBars().Search()->SearchAddress(address.trimmed());
                if (!search.isEmpty())
                    address = search;
            }
            f->NavigateActive(address);
        } else if (key.KeyAscii == 27) {
            // Escape gives up what was typed: the box shows the page again.
            frmBrowser* active = f->ActiveBrowser();
            bar->RestoreText(active ? active->brwWebBrowser()->LocationURL() : QString());
            key.KeyAscii = 0;
        }
    }, Qt::DirectConnection);
    // Edit reads this flag to send Cut, Copy, Paste and the selection commands to the bar instead
    // of the page.
    connect(bar, &brwURL::GotFocus, this, [this] { m_addressBarFocused = true; });
    connect(bar, &brwURL::LostFocus, this, [this] { m_addressBarFocused = false; });
}

// ---------------------------------------------------------------------- Window

void CommandSet::connectWindowMenu()
{
    CommandHost* f = m_host;
    const MainMenu& m = f->menu();
    connect(m.mnuWindow, &QMenu::aboutToShow, this, [f] {
        const bool active = f->ActiveBrowser() != nullptr;
        const MainMenu& m = f->menu();
        // These window items are enabled only while a browser window is active.
        for (QAction* a : {m.mnuWindowMinimizeAll, m.mnuWindowRestoreAll, m.mnuWindowCascade, m.mnuWindowTileHorizontal,
                           m.mnuWindowTileVertical, m.mnuWindowCloseAll})
            a->setEnabled(active);
    });
    connect(m.mnuWindowOpenBrowsers, &QMenu::aboutToShow, this, &CommandSet::fillOpenBrowsers);
    connect(m.mnuWindowNewWindow, &QAction::triggered, this, &CommandSet::NewWindowOnActive);
    connect(m.mnuWindowMinimizeAll, &QAction::triggered, this, [f] {
        for (frmBrowser* w : f->BrowserWindows())
            w->showMinimized();
    });
    connect(m.mnuWindowRestoreAll, &QAction::triggered, this, [f] {
        for (frmBrowser* w : f->BrowserWindows())
            w->showNormal();
    });
    connect(m.mnuWindowCascade, &QAction::triggered, this, [f] { WindowArrangement::Cascade(f->MdiArea()); });
    connect(m.mnuWindowTileHorizontal, &QAction::triggered, this,
            [f] { WindowArrangement::Tile(f->MdiArea(), Qt::Vertical); });
    connect(m.mnuWindowTileVertical, &QAction::triggered, this,
            [f] { WindowArrangement::Tile(f->MdiArea(), Qt::Horizontal); });
    connect(m.mnuWindowCloseAll, &QAction::triggered, this, &CommandSet::CloseAll);
    // The closed-windows menu is the receiver, so these connections last only as long as it does.
    connect(m.mnuWindowReopenClosed, &QAction::triggered, m_closedWindows, &ClosedWindowsMenu::ReopenNewest);
    connect(m.mnuWindowRecentlyClosed, &QMenu::aboutToShow, m_closedWindows, &ClosedWindowsMenu::Fill);
}

void CommandSet::fillOpenBrowsers()
{
    QMenu* menu = m_host->menu().mnuWindowOpenBrowsers;
    QAction* closeAll = m_host->menu().mnuWindowCloseAll;
    // Every entry but Close All goes, its separator included, so the list is built afresh each
    // time the menu opens.
    for (QAction* a : menu->actions())
        if (a != closeAll)
            menu->removeAction(a), a->deleteLater();
    QAction* first = closeAll;
    QMdiArea* area = m_host->MdiArea();
    QMdiSubWindow* current = area->currentSubWindow();
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    for (QMdiSubWindow* w : windows) {
        auto* a = new QAction(w->windowTitle(), menu);
        a->setCheckable(true);
        a->setChecked(w == current);
        // A window closed between filling the menu and choosing its entry leaves the guard null,
        // and the entry then does nothing.
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [area, target] {
            if (!target)
                return;
            // A minimised window is restored before it becomes the active one.
            if (target->isMinimized())
                target->showNormal();
            area->setActiveSubWindow(target);
        });
        // Each entry goes in just above Close All, so the windows keep the area's order. For
        // example, with A current and B open, the menu reads A (checked), B, a separator, Close
        // All.
        menu->insertAction(first, a);
    }
    if (!windows.isEmpty())
        menu->insertSeparator(first);
}

void CommandSet::CloseAll()
{
    // Each close activates another window, whose page may then start loading:
    // windows are looked at through guards, one gone meanwhile is passed over.
    for (const QPointer<QMdiSubWindow>& w : guarded(m_host->MdiArea()->subWindowList())) {
        if (!w)
            continue;
        w->showMinimized();
        if (w)
            w->close();
    }
    frmSource::CloseAll();
    // The program's other windows (source viewers, the splash, dialogs) go too.
    // The guards are taken before the first close: closing one window may delete
    // another, and a pointer to a deleted widget cannot be guarded afterwards.
    QWidget* frame = m_host->frameWindow();
    for (const QPointer<QWidget>& w : guarded(QApplication::topLevelWidgets())) {
        // Only visible top-level windows whose name starts with "frm" are closed, never the frame
        // itself.
        if (w && w != frame && w->isVisible() && w->objectName().startsWith(QLatin1String("frm"))) {
            w->showMinimized();
            if (w)
                w->close();
        }
    }
    QCoreApplication::processEvents();
}

// ------------------------------------------------------------------- Favorites

void CommandSet::connectFavoritesMenu()
{
    CommandHost* f = m_host;
    const MainMenu& m = f->menu();
    connect(m.mnuViewToolBarFavoriteLinks, &QAction::triggered, this, [f](bool on) {
        // The links tool bar is filled the first time it is shown empty.
        if (on && f->links().tbLinks()->actions().isEmpty())
            f->links().FillLinksToolbar(true);
    });
    // Add is enabled only while a browser window is active.
    connect(m.mnuFavorites, &QMenu::aboutToShow, this, [f] { f->menu().mnuFavoritesAdd->setEnabled(f->ActiveBrowser()); });
    connect(m.mnuFavoritesAdd, &QAction::triggered, this, [f] { f->sideBars().Favorites()->Add(); });
    connect(m.mnuFavoritesOrganize, &QAction::triggered, this, [f] { f->sideBars().Favorites()->Organize(); });
    connect(m.mnuFavoritesExport, &QAction::triggered, this, [f] { ExportFavorites(f->fileDialog(), f->frameWindow()); });
    connect(m.mnuFavoritesImport, &QAction::triggered, this, [f] { ImportFavorites(f->fileDialog(), f->frameWindow()); });
    // View > Refresh refreshes the favourites when the bar holds the focus.
    connect(m.mnuViewRefresh, &QAction::triggered, this, [f] {
        FavoritesBar* bar = f->sideBars().MadeFavorites();
        QWidget* focus = QApplication::focusWidget();
        // This refresh runs only when the bar has been made, holds the focus and has been filled
        // once.
        if (!focus || !bar || !bar->isAncestorOf(focus) || !bar->bAlreadyRan)
            return;
        // The item is off while Refresh runs and is turned back on only when the bar still exists
        // afterwards.
        f->menu().mnuViewRefresh->setEnabled(false);
        QPointer<FavoritesBar> alive(bar);
        bar->Refresh();
        if (alive)
            f->menu().mnuViewRefresh->setEnabled(true);
    });
}
