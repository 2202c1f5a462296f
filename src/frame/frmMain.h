#pragma once
// The frame: a multiple-document window whose children are the browser windows,
// with the menu bar, the cool bar (tool bars, address bar, links, tab strip, icon)
// and the two side bars. It is the BrowserHost of every browser window.

#include "browser/BrowserHost.h"
#include "frame/ClosedWindows.h"
#include "frame/CommandHost.h"
#include "frame/SessionFile.h"
#include "profiles/ProfileHost.h"
#include "favorites/FavoritesBar.h"
#include "favorites/FavoritesHost.h"
#include "search/SearchBar.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class AddressSuggestions;
struct CascadeLayout;
class FileLock;
class BandHost;
class FavoriteSuggestions;
class HistorySuggestions;
class UrlListSuggestions;
class HistoryStore;
class SiteZoom;
class frmHistory;
class brwURL;
class PageLifecycle;
class PageLoadQueue;
class QTimer;
class CommandSet;
class MainMenu;

class CommonDialog;
class CoolBar;
class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QToolBar;
class QVBoxLayout;
class TabStrip;

class frmMain : public QMainWindow, public BrowserHost, public ProfileHost, public CommandHost, public FavoritesHost
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one frame of the program, or null before it is made and after it is gone.
    static frmMain* instance();

    // --- BrowserHost
    bool KillPopups() const override;
    bool SmartPopupKiller() const override;
    bool MaximizeCatcher() const override;
    bool SuppressScriptErrors() const override;
    BrowserNavFlags brwFlags() const override { return m_brwFlags; }
    frmBrowser* ActiveBrowser() const override;
    void NewBrowserWindow(const QString& address, int windowState) override;
    // A private window (File > New Private Window, and the copies and popups of
    // private windows): nothing of it reaches the history, the session, Reopen
    // Closed Window or the address bar's list.
    void NewPrivateWindow(const QString& address, int windowState) override;

    // --- life cycle
    // The load sequence: view settings and band layout restored, the frame shown,
    // the splash, the popup list, then the command line opened.
    void Load(const QString& commandLine);
    // Menu captions, tool tips and the address band caption from the language file.
    void ApplyLanguage();
    // Restores the view and tool settings; stops at the first value that does not
    // convert, leaving the later items in their design states.
    void LoadViewSettings();
    void RestoreBandLayout();
    void SaveBandLayout();
    // File > Exit: a close that asks the exit question.
    void Exit();
    bool ExitRequested() const { return m_exitRequested; }
    // A close the system started (session end, signals): never asks.
    void SystemClose();

    // Docks the cool bar at the bottom of the frame, or back at the top.
    void SetCoolBarAtBottom(bool bottom) override;
    bool CoolBarAtBottom() const;
    CommandSet* Commands() const { return m_commands; }
    // The frame's file dialog object, for the profile commands.
    CommonDialog* FileDialog() const { return m_fileDialog; }

    // --- FavoritesHost
    bool ActivePage(QString* address, QString* caption) override;

    // --- ProfileHost
    // A profile's window: it shows at once, its page waits its turn in Loads().
    void openWindow(const QString& address) override;
    void cascadeWindows() override;
    void openingWindows(bool opening) override;
    QWidget* messageParent() override { return this; }
    // The frame has accepted its close, or a system close is on its way: nothing
    // new opens any more.
    bool closing() const override;

    // --- window manager
    void NavigateActive(const QString& address) override;
    int NewWindowState() const override;
    QList<frmBrowser*> BrowserWindows() const override;
    frmBrowser* BrowserByKey(const QString& key) const;

    // Recomputes brwFlags from the two History items.
    void RecomputeBrwFlags();

    // --- history
    // The visited pages (History.db of the data folder), opened at first use; a
    // file it could not use is reported once, right after.
    HistoryStore* History();
    // Tools > History > Show History: the History window, made at first use.
    void ShowHistory();
    frmHistory* HistoryWindow() const;
    void DeleteHistory() override;

    // --- parts that tests and other modules reach by name
    QMdiArea* MdiArea() const { return m_mdi; }
    brwURL* AddressBar() const override { return m_address; }
    TabStrip* Tabs() const { return m_tabs; }
    CoolBar* CoolBar1() const override { return m_coolBar; }
    QToolBar* Functions() const { return m_tbFunctions; }
    QToolBar* BrowserButtons() const { return m_tbBrowser; }
    // The side bars are made at their first use.
    QWidget* SearchBar1() const override { return searchBar(); }
    QString SearchAddress(const QString& term) override;
    // What the address bar suggests as the user types: the favourites and the
    // addresses it remembers; the frame's other stores join it here.
    AddressSuggestions* Suggestions() const { return m_suggestions; }
    QWidget* FavoritesBar1() const override { return favoritesBar(); }
    bool SideBarsMade() const { return m_searchBar || m_favoritesBar; }
    // The pages of the windows load a few at a time, the windows the user sees first.
    PageLoadQueue* Loads() const { return m_loads; }
    // Pages the user cannot see are frozen, then discarded.
    PageLifecycle* Lifecycle() const { return m_lifecycle; }
    // Works out at once which pages the user can see (normally done shortly after
    // windows move, open, close or change places).
    void UpdateWindowCover();
    // Every menu item and tool button, by its design name.
    MainMenu& menu() const override { return *m_menu; }
    QWidget* frameWindow() override { return this; }
    // The bands registered for Corvane, offered in View > Tool Bar.
    BandHost* Bands() const { return m_bandHost; }

    // --- commands of the window manager
    void CloseActive();
    void CloseAll();
    void TabClick(const QString& key);
    // Window > Reopen Closed Window and Recently Closed: the browser windows the
    // user closed this run, newest first, and opening one of them again, back and
    // forward list and all (index 0 is the newest). A window the closing frame
    // takes with it is not remembered.
    const ClosedWindows& RecentlyClosed() const { return m_closedWindows; }
    void ReopenClosedWindow(int index = 0);

    // --- the session: the open windows, kept in the session file of the data
    // folder while the program runs (see SessionFile), to be opened again at the
    // next start: after a normal end when Tools > Options says so, after a run
    // that never ended normally when the user says so.
    // The windows as the session file records them now.
    QList<SessionWindow> SessionWindows() const;
    // Writes the session file now; normally done a moment after each change, one
    // write for a burst of changes.
    void SaveSession();
    // How soon after a change the session file is written.
    static constexpr int kSessionSaveDelayMs = 500;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbars();
    void buildCoolBar();
    void onWindowMenuOpening();
    void fillOpenBrowsers();
    void applyAddressBarWidthRule();
    void tileWindows(Qt::Orientation direction);
    CascadeLayout cascadeLayout() const;
    void placeNewWindow(QMdiSubWindow* window);
    // Follows what a browser window tells: its tab, the address bar, its popups.
    void watchWindow(frmBrowser* window);
    // What the side bars ask for: address in a window of its own or the active one.
    void openAddress(const QString& address, bool newWindow);
    // The tab strip and the address bar follow the window the user went to.
    void followWindow(frmBrowser* window, const QString& location);
    // The favourites bar, the links tool bar and the Favorites menu.
    void wireFavorites();
    void addPopupWindow(frmBrowser* window);
    // Closed windows: kept as they close, listed in Recently Closed as it opens.
    void wireClosedWindows();
    void rememberClosedWindow(frmBrowser* window);
    void reopenClosedWindow(quint64 id);
    void fillRecentlyClosed();
    void enableReopenItems();
    // A new browser window in the window area, its tab added and its address loading
    // (or, with a queue, waiting there); not yet shown. Null when loading closed it.
    // history: the back and forward list of a window opened again, loaded in
    // place of address.
    QPointer<frmBrowser> addBrowserWindow(const QString& address, PageLoadQueue* queue,
                                          const QByteArray& history = QByteArray(), bool privateWindow = false);
    // Adds such a window and shows it in windowState (2 maximised), as File > New does.
    void showNewWindow(const QString& address, int windowState, const QByteArray& history,
                       bool privateWindow = false);
    SearchBar* searchBar() const;
    FavoritesBar* favoritesBar() const;
    // The pages waiting to load, best first: the active window, then the others by
    // how much of them shows, the topmost first.
    QList<class WebBrowser*> loadOrder() const;
    void scheduleWindowCover();
    void scheduleCoolBarRefresh();
    // What start-up leaves until the first page is on its way: the splash.
    void finishStartup();
    // What the last run left, as start-up finds it.
    enum class SessionStart { None, Restore, Offer };
    // Takes the session file over (unless another Corvane has it) and marks it as
    // this run's, then says what to do with the windows the last run left.
    SessionStart beginSession();
    // Opens the last run's windows again, after asking when start is Offer. True
    // when they were opened.
    bool restoreLastSession(SessionStart start);
    // The windows of a session, opened as a profile's are: they show at once, their
    // pages (with their back and forward lists) wait their turn in Loads().
    void restoreWindows(const QList<SessionWindow>& windows);
    // A window whose page waits its turn in Loads(), its view hidden until it is
    // known to show.
    QPointer<frmBrowser> addQueuedWindow(const QString& address, const QByteArray& history);
    void scheduleSessionSave();
    // ended: the program's normal end (the file then says so).
    void writeSession(bool ended);
    QMdiArea* m_mdi = nullptr;
    CoolBar* m_coolBar = nullptr;
    QVBoxLayout* m_frameLayout = nullptr;
    QSplitter* m_splitter = nullptr;
    QToolBar* m_tbFunctions = nullptr;
    QToolBar* m_tbBrowser = nullptr;
    QToolBar* m_tbLinks = nullptr;
    TabStrip* m_tabs = nullptr;
    brwURL* m_address = nullptr;
    AddressSuggestions* m_suggestions = nullptr;
    FavoriteSuggestions* m_favoriteSuggestions = nullptr;
    UrlListSuggestions* m_listSuggestions = nullptr;
    HistorySuggestions* m_historySuggestions = nullptr;
    QLabel* m_pctIcon = nullptr;
    mutable SearchBar* m_searchBar = nullptr;
    mutable FavoritesBar* m_favoritesBar = nullptr;
    PageLoadQueue* m_loads = nullptr;
    PageLifecycle* m_lifecycle = nullptr;
    QTimer* m_coverTimer = nullptr;
    bool m_openingWindow = false;
    bool m_profileOpening = false; // a profile is opening its windows
    bool m_coolBarRefreshPosted = false;
    // Alt+D, Ctrl+L and F6, as in other browsers: the keyboard's way out of a page
    // into the address box.
    QAction* m_focusAddress = nullptr;
    QIcon m_tabIcon; // the tab strip's buttons
    QHash<const QObject*, double> m_visibleShare; // of each browser window's page
    std::unique_ptr<SiteZoom> m_siteZoom; // the zoom the user chose for each site
    class LinksToolbar* m_links = nullptr;
    BandHost* m_bandHost = nullptr;
    HistoryStore* m_history = nullptr;
    QPointer<frmHistory> m_historyWindow;
    ClosedWindows m_closedWindows;
    std::unique_ptr<FileLock> m_sessionLock; // held while the session file is this frame's
    QString m_sessionPath;
    Session m_lastSession; // as the last run left it
    int m_crashes = 0;     // runs in a row, up to this one, that never ended normally
    // Start-up has opened the windows it was going to (the session's included):
    // until then the session file keeps what the last run left.
    bool m_sessionSettled = false;
    QTimer* m_sessionTimer = nullptr;

    MainMenu* m_menu = nullptr;
    CommandSet* m_commands = nullptr;
    CommonDialog* m_fileDialog = nullptr;
    BrowserNavFlags m_brwFlags;
    bool m_exitRequested = false;
    bool m_systemClose = false;
    bool m_shutDown = false;
};
