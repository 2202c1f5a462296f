#pragma once
// The frame's menu bar and its two tool bars, with every menu item and tool button
// as a typed member, so that code reaches an item by name at compile time. The
// object names stay as designed: the language files look the texts up by them.
// MainMenu only builds; the frame and CommandSet give the items their actions.

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

class MainMenu : public QObject
{
    Q_OBJECT
public:
    // Fills menuBar; the tool bars are made without a parent (the cool bar takes them).
    MainMenu(QMenuBar* menuBar, QObject* parent);

    // Every menu and menu item in design order (a menu by its menu action): the
    // language files' keys of section "frmMain".
    const QList<QAction*>& items() const { return m_items; }
    // Every tool button of both tool bars.
    const QList<QAction*>& buttons() const { return m_buttons; }

    QMenu* mnuFile = nullptr;
    QMenu* mnuFileNew = nullptr;
    QAction* mnuFileNewCurrent = nullptr;
    QAction* mnuFileNewBlankPage = nullptr;
    QAction* mnuFileNewHomePage = nullptr;
    QAction* mnuFileNewFromClipboard = nullptr;
    QAction* mnuFileNewPrivate = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuFileProfiles = nullptr;
    QAction* mnuFileProfilesSave = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuFileCloseAll = nullptr;
    QAction* mnuFileProperties = nullptr;
    QAction* mnuFilePageSetup = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFilePrintPreview = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditUndo = nullptr;
    QAction* mnuEditCut = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditPaste = nullptr;
    QAction* mnuEditFind = nullptr;
    QAction* mnuEditSelectAll = nullptr;
    QAction* mnuEditSelectNone = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuViewSearchBar = nullptr;
    QMenu* mnuViewFontSize = nullptr;
    QAction* mnuViewFontSize2[5] = {};
    QMenu* mnuViewToolBar = nullptr;
    QAction* mnuViewToolBarVisible = nullptr;
    QAction* mnuViewToolBarAddressBar = nullptr;
    QAction* mnuViewToolBarFavoriteLinks = nullptr;
    QAction* mnuViewToolBarTabStrip = nullptr;
    QAction* mnuViewToolBarTop = nullptr;
    QAction* mnuViewToolBarBottom = nullptr;
    QAction* mnuViewRefresh = nullptr;
    QAction* mnuViewDocumentHTML = nullptr;
    QAction* mnuViewZoomIn = nullptr;
    QAction* mnuViewZoomOut = nullptr;
    QAction* mnuViewZoomReset = nullptr;
    QAction* mnuViewFullScreen = nullptr;
    QMenu* mnuNavigation = nullptr;
    QAction* mnuNavigationBackwards = nullptr;
    QAction* mnuNavigationForwards = nullptr;
    QAction* mnuNavigationStartPage = nullptr;
    QAction* mnuNavigationSearchTheWeb = nullptr;
    QAction* mnuNavigationStop = nullptr;
    QAction* mnuNavigationStopAll = nullptr;
    QAction* mnuNavigationRefresh = nullptr;
    QAction* mnuNavigationRefreshAll = nullptr;
    QMenu* mnuFavorites = nullptr;
    QAction* mnuFavoritesAdd = nullptr;
    QAction* mnuFavoritesOrganize = nullptr;
    QAction* mnuFavoritesExport = nullptr;
    QAction* mnuFavoritesImport = nullptr;
    QAction* mnuFavoritesShow = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* mnuToolsOptions = nullptr;
    QAction* mnuToolsSmartPopupBlockerList = nullptr;
    QAction* mnuToolsInternetOptions = nullptr;
    QAction* mnuToolsAdvancedInternetOptions = nullptr;
    QMenu* mnuToolsHistory = nullptr;
    QAction* mnuToolsHistoryShow = nullptr;
    QAction* mnuToolsDownloads = nullptr;
    QAction* mnuToolsAddPagesToHistory = nullptr;
    QAction* mnuToolsAddFilesToCache = nullptr;
    QAction* mnuToolsKillPopUps = nullptr;
    QAction* mnuToolsSmartPopupKiller = nullptr;
    QAction* mnuToolsMaximizeCatcher = nullptr;
    QAction* mnuToolsScriptErrorSuppress = nullptr;
    QMenu* mnuWindow = nullptr;
    QAction* mnuWindowNewWindow = nullptr;
    QAction* mnuWindowReopenClosed = nullptr;
    QMenu* mnuWindowRecentlyClosed = nullptr; // filled by the frame as it opens
    QAction* mnuWindowMinimizeAll = nullptr;
    QAction* mnuWindowRestoreAll = nullptr;
    QAction* mnuWindowCascade = nullptr;
    QAction* mnuWindowTileHorizontal = nullptr;
    QAction* mnuWindowTileVertical = nullptr;
    QMenu* mnuWindowOpenBrowsers = nullptr;
    QAction* mnuWindowCloseAll = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpAbout = nullptr;
    QAction* mnuHelpDonate = nullptr;
    QAction* mnuHelpCheckForUpdate = nullptr;
    QAction* mnuHelpQuorrel = nullptr;

    QToolBar* tbFunctions = nullptr;
    QAction* btnNew = nullptr;
    QAction* btnProfile = nullptr;
    QAction* btnSave = nullptr;
    QAction* btnPopupKiller = nullptr;
    QAction* btnFavorites = nullptr;
    QAction* btnFontSize = nullptr;

    QToolBar* tbBrowser = nullptr;
    QAction* btnBack = nullptr;
    QAction* btnForward = nullptr;
    QAction* btnStop = nullptr;
    QAction* btnRefresh = nullptr;
    QAction* btnHome = nullptr;
    QAction* btnSearch = nullptr;

private:
    void buildMenus();
    void buildToolbars();
    QMenu* addMenu(QMenu* parent, const char* name, const char* caption);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = QKeySequence(), bool checkable = false, bool checked = false);
    QAction* addButton(QToolBar* bar, const char* key, const char* toolTip, const QIcon& icon, bool checkable = false);

    QMenuBar* m_menuBar;
    QList<QAction*> m_items;
    QList<QAction*> m_buttons;
};
