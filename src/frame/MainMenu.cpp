/*
 * Builds every menu, submenu, item and tool button of the frame once, in design order, and keeps
 * each in its named member. The constructor runs buildMenus before buildToolbars, since the New
 * button borrows the File > New submenu. Three helpers do all the adding: addMenu and addItem name
 * each entry and append it to m_items, and addButton does the same for buttons into m_buttons, so
 * both lists follow the order of the calls below. Captions, keys and check states set here are
 * only the starting ones; no item is connected to anything in this file.
 */
#include "frame/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

MainMenu::MainMenu(QMenuBar* menuBar, QObject* parent)
    : QObject(parent)
    , m_menuBar(menuBar)
{
    // Must run first: buildToolbars hands mnuFileNew to btnNew, and with the menus unbuilt that
    // pointer would still be null and the button would get no drop-down.
    buildMenus();
    buildToolbars();
}

// A null parent puts the menu on the menu bar itself; anything else makes it a submenu. The name
// goes on the menu action too, and that action, not the QMenu, is what m_items holds, so a menu's
// caption is found among the items like any other entry.
QMenu* MainMenu::addMenu(QMenu* parent, const char* name, const char* caption)
{
    const QString text = QString::fromUtf8(caption);
    QMenu* menu = parent ? parent->addMenu(text) : m_menuBar->addMenu(text);
    // Names are read as Latin-1 and captions as UTF-8, so a caption may carry any character while
    // a name stays a plain identifier.
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    m_items << menu->menuAction();
    return menu;
}

// Appends one item to the end of menu and to m_items, so the order in both matches the order of
// the calls. An empty shortcut sets none; checkable and checked default to false, which gives a
// plain item.
QAction* MainMenu::addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                           bool checkable, bool checked)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    a->setCheckable(checkable);
    a->setChecked(checked);
    m_items << a;
    return a;
}

// Adds an icon-only button: its text stays empty, so the tool tip is the only words it carries,
// and key becomes its object name. Buttons go to m_buttons, never to m_items.
QAction* MainMenu::addButton(QToolBar* bar, const char* key, const char* toolTip, const QIcon& icon, bool checkable)
{
    QAction* a = bar->addAction(icon, QString());
    a->setObjectName(QString::fromLatin1(key));
    a->setToolTip(QString::fromUtf8(toolTip));
    a->setCheckable(checkable);
    m_buttons << a;
    return a;
}

void MainMenu::buildMenus()
{
    // File
    mnuFile = addMenu(nullptr, "mnuFile", "&File");
    // A submenu, so New is both an entry of File and, through btnNew, the drop-down of the New
    // tool button.
    mnuFileNew = addMenu(mnuFile, "mnuFileNew", "&New");
    mnuFileNewCurrent = addItem(mnuFileNew, "mnuFileNewCurrent", "Current", QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileNewBlankPage = addItem(mnuFileNew, "mnuFileNewBlankPage", "&Blank Page");
    mnuFileNewHomePage = addItem(mnuFileNew, "mnuFileNewHomePage", "&Home Page");
    mnuFileNewFromClipboard = addItem(mnuFileNew, "mnuFileNewFromClipboard", "From Clipboard", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // Sits in File itself, after the New submenu, not inside it.
    mnuFileNewPrivate = addItem(mnuFile, "mnuFileNewPrivate", "New Privat&e Window", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    mnuFileOpen = addItem(mnuFile, "mnuFileOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileSaveAs = addItem(mnuFile, "mnuFileSaveAs", "Sa&ve As...");
    mnuFile->addSeparator();
    mnuFileProfiles = addItem(mnuFile, "mnuFileProfiles", "Open P&rofiles", QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuFileProfilesSave = addItem(mnuFile, "mnuFileProfilesSave", "&Save Profile As...", QKeySequence(Qt::Key_F12));
    mnuFile->addSeparator();
    mnuFileClose = addItem(mnuFile, "mnuFileClose", "&Close", QKeySequence(Qt::CTRL | Qt::Key_F4));
    mnuFileCloseAll = addItem(mnuFile, "mnuFileCloseAll", "Close &All");
    mnuFile->addSeparator();
    mnuFileProperties = addItem(mnuFile, "mnuFileProperties", "Propert&ies", QKeySequence(Qt::CTRL | Qt::Key_I));
    mnuFile->addSeparator();
    mnuFilePageSetup = addItem(mnuFile, "mnuFilePageSetup", "Page Set&up...");
    mnuFilePrint = addItem(mnuFile, "mnuFilePrint", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFilePrintPreview = addItem(mnuFile, "mnuFilePrintPreview", "Print Previe&w");
    mnuFile->addSeparator();
    mnuFileExit = addItem(mnuFile, "mnuFileExit", "E&xit");

    // Edit
    mnuEdit = addMenu(nullptr, "mnuEdit", "&Edit");
    mnuEditUndo = addItem(mnuEdit, "mnuEditUndo", "&Undo");
    mnuEdit->addSeparator();
    mnuEditCut = addItem(mnuEdit, "mnuEditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = addItem(mnuEdit, "mnuEditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = addItem(mnuEdit, "mnuEditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEdit->addSeparator();
    mnuEditFind = addItem(mnuEdit, "mnuEditFind", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuEdit->addSeparator();
    mnuEditSelectAll = addItem(mnuEdit, "mnuEditSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuEditSelectNone = addItem(mnuEdit, "mnuEditSelectNone", "Select &None");

    // View
    mnuView = addMenu(nullptr, "mnuView", "&View");
    mnuViewSearchBar = addItem(mnuView, "mnuViewSearchBar", "Search Bar", QKeySequence(Qt::Key_F3), true);
    mnuViewFontSize = addMenu(mnuView, "mnuViewFontSize", "&Font Size");
    // Five captions for the five slots of mnuViewFontSize2; the loop count and the array size must
    // change together.
    const char* sizes[] = {"Sma&llest", "&Small", "&Medium", "L&arge", "Lar&gest"};
    // Each name is the prefix plus the index: i = 2 gives mnuViewFontSize22 for &Medium, and i = 4
    // gives mnuViewFontSize24 for Lar&gest. All five are checkable and none starts checked.
    for (int i = 0; i < 5; ++i)
        mnuViewFontSize2[i] = addItem(mnuViewFontSize, QStringLiteral("mnuViewFontSize2%1").arg(i), QString::fromLatin1(sizes[i]), {}, true);
    mnuViewToolBar = addMenu(mnuView, "mnuViewToolBar", "&Tool Bar");
    // Visible and the three band switches start checked, as do Align Top, both History switches
    // and Smart Popup Killer; every other checkable item starts unchecked.
    mnuViewToolBarVisible = addItem(mnuViewToolBar, "mnuViewToolBarVisible", "Visible", QKeySequence(Qt::Key_F11), true, true);
    mnuViewToolBarAddressBar = addItem(mnuViewToolBar, "mnuViewToolBarAddressBar", "A&ddress Bar", {}, true, true);
    mnuViewToolBarFavoriteLinks = addItem(mnuViewToolBar, "mnuViewToolBarFavoriteLinks", "Favorite &Links", {}, true, true);
    mnuViewToolBarTabStrip = addItem(mnuViewToolBar, "mnuViewToolBarTabStrip", "Tab &Strip", {}, true, true);
    mnuViewToolBar->addSeparator();
    // Top starts checked and Bottom unchecked, and the two are not put in an action group here.
    mnuViewToolBarTop = addItem(mnuViewToolBar, "mnuViewToolBarTop", "Align T&op", {}, true, true);
    mnuViewToolBarBottom = addItem(mnuViewToolBar, "mnuViewToolBarBottom", "Align &Bottom", {}, true, false);
    mnuView->addSeparator();
    mnuViewRefresh = addItem(mnuView, "mnuViewRefresh", "&Refresh");
    mnuViewDocumentHTML = addItem(mnuView, "mnuViewDocumentHTML", "&Document HTML");
    mnuView->addSeparator();
    // Zoom steps through the font sizes above; Ctrl+= is Ctrl+plus without Shift
    // on the keyboards that have plus above the equals sign.
    mnuViewZoomIn = addItem(mnuView, "mnuViewZoomIn", "&Zoom In", QKeySequence(Qt::CTRL | Qt::Key_Plus));
    // Replaces the single key addItem gave with two; the first in the list is the primary
    // shortcut, the one the menu shows.
    mnuViewZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    mnuViewZoomOut = addItem(mnuView, "mnuViewZoomOut", "Zoom &Out", QKeySequence(Qt::CTRL | Qt::Key_Minus));
    mnuViewZoomReset = addItem(mnuView, "mnuViewZoomReset", "Reset Zoo&m", QKeySequence(Qt::CTRL | Qt::Key_0));
    // F11 shows and hides the tool bars here; full screen has a key of its own.
    mnuViewFullScreen = addItem(mnuView, "mnuViewFullScreen", "F&ull Screen", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), true);

    // Navigation
    mnuNavigation = addMenu(nullptr, "mnuNavigation", "&Navigation");
    // Alt+Left and Alt+Right belong to the menu items; the Back and Forward tool buttons get no
    // keys here.
    mnuNavigationBackwards = addItem(mnuNavigation, "mnuNavigationBackwards", "&Backwards", QKeySequence(Qt::ALT | Qt::Key_Left));
    mnuNavigationForwards = addItem(mnuNavigation, "mnuNavigationForwards", "&Forwards", QKeySequence(Qt::ALT | Qt::Key_Right));
    mnuNavigation->addSeparator();
    mnuNavigationStartPage = addItem(mnuNavigation, "mnuNavigationStartPage", "S&tart Page");
    mnuNavigationSearchTheWeb = addItem(mnuNavigation, "mnuNavigationSearchTheWeb", "Search The &Web");
    mnuNavigation->addSeparator();
    mnuNavigationStop = addItem(mnuNavigation, "mnuNavigationStop", "&Stop");
    mnuNavigationStopAll = addItem(mnuNavigation, "mnuNavigationStopAll", "Stop &All", QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    mnuNavigation->addSeparator();
    mnuNavigationRefresh = addItem(mnuNavigation, "mnuNavigationRefresh", "&Refresh", QKeySequence(Qt::Key_F5));
    // Shift+F5 sits beside F5 for Refresh, and Shift+Delete serves Stop All while Stop itself has
    // no key.
    mnuNavigationRefreshAll = addItem(mnuNavigation, "mnuNavigationRefreshAll", "Refresh A&ll", QKeySequence(Qt::SHIFT | Qt::Key_F5));

    // Favorites
    mnuFavorites = addMenu(nullptr, "mnuFavorites", "F&avorites");
    mnuFavoritesAdd = addItem(mnuFavorites, "mnuFavoritesAdd", "&Add To Favorites", QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuFavoritesOrganize = addItem(mnuFavorites, "mnuFavoritesOrganize", "&Organize Favorites", QKeySequence(Qt::CTRL | Qt::Key_B));
    mnuFavorites->addSeparator();
    mnuFavoritesExport = addItem(mnuFavorites, "mnuFavoritesExport", "&Export Favorites");
    mnuFavoritesImport = addItem(mnuFavorites, "mnuFavoritesImport", "&Import Favorites");
    mnuFavorites->addSeparator();
    // Checkable, like the Favorites tool button, though nothing here ties the two together.
    mnuFavoritesShow = addItem(mnuFavorites, "mnuFavoritesShow", "&Show Favorites", QKeySequence(Qt::Key_F4), true);

    // Tools
    mnuTools = addMenu(nullptr, "mnuTools", "&Tools");
    mnuToolsOptions = addItem(mnuTools, "mnuToolsOptions", "&Options...");
    mnuToolsSmartPopupBlockerList = addItem(mnuTools, "mnuToolsSmartPopupBlockerList", "Smart &Popup Blocker List");
    mnuTools->addSeparator();
    mnuToolsInternetOptions = addItem(mnuTools, "mnuToolsInternetOptions", "&Internet Options");
    mnuToolsAdvancedInternetOptions = addItem(mnuTools, "mnuToolsAdvancedInternetOptions", "&Advanced Internet Options");
    mnuTools->addSeparator();
    // A submenu of Tools holding Show History and the two switches below it, which both start
    // checked.
    mnuToolsHistory = addMenu(mnuTools, "mnuToolsHistory", "&History");
    mnuToolsHistoryShow = addItem(mnuToolsHistory, "mnuToolsHistoryShow", "&Show History", QKeySequence(Qt::CTRL | Qt::Key_H));
    mnuToolsHistory->addSeparator();
    mnuToolsAddPagesToHistory = addItem(mnuToolsHistory, "mnuToolsAddPagesToHistory", "Add Pages To &History", {}, true, true);
    mnuToolsAddFilesToCache = addItem(mnuToolsHistory, "mnuToolsAddFilesToCache", "Add Files To &Cache", {}, true, true);
    // Added to Tools after the History submenu, not inside it.
    mnuToolsDownloads = addItem(mnuTools, "mnuToolsDownloads", "Do&wnloads", QKeySequence(Qt::CTRL | Qt::Key_J));
    mnuTools->addSeparator();
    // Kill Popups, Maximize Catcher and Suppress Script Errors each have a Ctrl key and start
    // unchecked; Smart Popup Killer has no key.
    mnuToolsKillPopUps = addItem(mnuTools, "mnuToolsKillPopUps", "&Kill Popups", QKeySequence(Qt::CTRL | Qt::Key_K), true);
    mnuToolsSmartPopupKiller = addItem(mnuTools, "mnuToolsSmartPopupKiller", "Smart Popup Ki&ller", {}, true, true);
    mnuToolsMaximizeCatcher = addItem(mnuTools, "mnuToolsMaximizeCatcher", "&Maximize Catcher", QKeySequence(Qt::CTRL | Qt::Key_M), true);
    mnuToolsScriptErrorSuppress = addItem(mnuTools, "mnuToolsScriptErrorSuppress", "&Suppress Script Errors", QKeySequence(Qt::CTRL | Qt::Key_S), true);

    // Window
    mnuWindow = addMenu(nullptr, "mnuWindow", "&Window");
    mnuWindowNewWindow = addItem(mnuWindow, "mnuWindowNewWindow", "&New Window");
    mnuWindowReopenClosed = addItem(mnuWindow, "mnuWindowReopenClosed", "Re&open Closed Window",
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    mnuWindowRecentlyClosed = addMenu(mnuWindow, "mnuWindowRecentlyClosed", "Recently Clo&sed");
    mnuWindow->addSeparator();
    mnuWindowMinimizeAll = addItem(mnuWindow, "mnuWindowMinimizeAll", "&Minimize All");
    mnuWindowRestoreAll = addItem(mnuWindow, "mnuWindowRestoreAll", "&Restore All");
    mnuWindow->addSeparator();
    mnuWindowCascade = addItem(mnuWindow, "mnuWindowCascade", "&Cascade");
    mnuWindowTileHorizontal = addItem(mnuWindow, "mnuWindowTileHorizontal", "Tile &Horizontal");
    mnuWindowTileVertical = addItem(mnuWindow, "mnuWindowTileVertical", "Tile &Vertical");
    mnuWindow->addSeparator();
    // Holds only Close All when built; this Close All is a separate item, with its own name, from
    // File > Close All.
    mnuWindowOpenBrowsers = addMenu(mnuWindow, "mnuWindowOpenBrowsers", "Open &Browsers");
    mnuWindowCloseAll = addItem(mnuWindowOpenBrowsers, "mnuWindowCloseAll", "&Close All");

    // Help
    mnuHelp = addMenu(nullptr, "mnuHelp", "&Help");
    mnuHelpAbout = addItem(mnuHelp, "mnuHelpAbout", "&About ");
    mnuHelpDonate = addItem(mnuHelp, "mnuHelpDonate", "&Donate");
    mnuHelpCheckForUpdate = addItem(mnuHelp, "mnuHelpCheckForUpdate", "Check For &Update");
    mnuHelpQuorrel = addItem(mnuHelp, "mnuHelpQuorrel", "&Quorrel Inc");
}

void MainMenu::buildToolbars()
{
    // The icons are taken once, from the style the application has when the tool bars are built.
    QStyle* s = QApplication::style();
    tbFunctions = new QToolBar;
    tbFunctions->setObjectName(QStringLiteral("tbFunctions"));
    tbFunctions->setIconSize(QSize(24, 24));
    btnNew = addButton(tbFunctions, "New", "New Window", s->standardIcon(QStyle::SP_FileIcon));
    // The same QMenu object as File > New, so the button's drop-down and the menu always show the
    // same items.
    btnNew->setMenu(mnuFileNew);
    tbFunctions->addSeparator();
    btnProfile = addButton(tbFunctions, "Profile", "Open Profile", s->standardIcon(QStyle::SP_DirOpenIcon));
    btnSave = addButton(tbFunctions, "Save", "Save Profile", s->standardIcon(QStyle::SP_DialogSaveButton));
    tbFunctions->addSeparator();
    // PopupKiller, Favorites and, in the other tool bar, Search are the only checkable buttons.
    btnPopupKiller = addButton(tbFunctions, "PopupKiller", "Popup Killer", s->standardIcon(QStyle::SP_DialogNoButton), true);
    btnFavorites = addButton(tbFunctions, "Favorites", "Favorites", s->standardIcon(QStyle::SP_DirLinkIcon), true);
    tbFunctions->addSeparator();
    // The font size button only pops up its menu (see CommandSet), and only while
    // a window is active, so it carries no menu of its own.
    btnFontSize = addButton(tbFunctions, "FontSize", "Font Size", s->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The tool button exists only once btnNew has been added, so this comes after addButton.
    // MenuButtonPopup splits it: the main part triggers btnNew and a separate arrow opens
    // mnuFileNew. If the widget is not a QToolButton the cast gives null and the mode stays as it
    // was.
    if (auto* b = qobject_cast<QToolButton*>(tbFunctions->widgetForAction(btnNew)))
        b->setPopupMode(QToolButton::MenuButtonPopup);

    // Built the same way as tbFunctions: no parent, an object name and 24 by 24 icons.
    tbBrowser = new QToolBar;
    tbBrowser->setObjectName(QStringLiteral("tbBrowser"));
    tbBrowser->setIconSize(QSize(24, 24));
    btnBack = addButton(tbBrowser, "Back", "Backwards", s->standardIcon(QStyle::SP_ArrowBack));
    btnForward = addButton(tbBrowser, "Forward", "Forwards", s->standardIcon(QStyle::SP_ArrowForward));
    tbBrowser->addSeparator();
    btnStop = addButton(tbBrowser, "Stop", "Stop", s->standardIcon(QStyle::SP_BrowserStop));
    btnRefresh = addButton(tbBrowser, "Refresh", "Refresh", s->standardIcon(QStyle::SP_BrowserReload));
    tbBrowser->addSeparator();
    btnHome = addButton(tbBrowser, "Home", "Home", s->standardIcon(QStyle::SP_DirHomeIcon));
    // It shows and hides the search bar, whose own button searches: the tip names
    // the bar, and so does a screen reader.
    btnSearch = addButton(tbBrowser, "Search", "Search Bar", s->standardIcon(QStyle::SP_FileDialogContentsView), true);
}
