#include "frame/frmMain.h"

#include "engine/PageLifecycle.h"
#include "engine/PageLoadQueue.h"
#include "engine/WebBrowser.h"
#include "frame/WindowCover.h"
#include "history/HistoryStore.h"
#include "history/frmHistory.h"
#include "core/AppPaths.h"
#include "bandhost/BandHost.h"
#include "browser/frmBrowser.h"
#include "popup/modPopup.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "controls/brwURL.h"
#include "core/Guarded.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "controls/CommonDialog.h"
#include "dialogs/StartSound.h"
#include "dialogs/WindowPlacement.h"
#include "dialogs/frmSplash.h"
#include "frame/AddressSuggestions.h"
#include "frame/CascadeLayout.h"
#include "frame/HistorySuggestions.h"
#include "frame/SiteZoom.h"
#include "frame/CommandSet.h"
#include "frame/MainMenu.h"
#include "platform/AccessibleNames.h"
#include "platform/ProgramIcon.h"
#include "controls/UrlListSuggestions.h"
#include "controls/UrlSuggestionPopup.h"
#include "favorites/FavoriteSuggestions.h"
#include "favorites/FavoritesBar.h"
#include "favorites/FavoritesExchange.h"
#include "favorites/LinksToolbar.h"
#include "platform/Sound.h"
#include "search/SearchBar.h"
#include "sourceview/frmSource.h"
#include "controls/CoolBar.h"
#include "profiles/ProfileCommands.h"
#include "controls/TabStrip.h"
#include "core/Twips.h"
#include "core/FileLock.h"
#include "platform/UnixSignals.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QUrl>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QPointer<frmMain> g_frame;

// The geometry a browser window goes back to from maximised or minimised, which
// the window area keeps to itself: the session records it.
constexpr char kNormalGeometry[] = "sessionNormalGeometry";
// On a page: the host whose zoom it was last given (see watchWindow).
constexpr char kZoomHost[] = "zoomHost";

QString zoomHost(const WebBrowser* page)
{
    return QUrl(page->LocationURL()).host().toLower();
}

// The windows of a list, each behind a guard: what a window command does to one
// window may close others before the command reaches them.
template <class W>
QList<QPointer<W>> guarded(const QList<W*>& windows)
{
    QList<QPointer<W>> list;
    list.reserve(windows.size());
    for (W* w : windows)
        list << w;
    return list;
}

} // namespace

frmMain* frmMain::instance()
{
    return g_frame;
}

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    g_frame = this;
    m_siteZoom = std::make_unique<SiteZoom>(SiteZoomPath());
    // Every control of the program gets a name a screen reader can speak.
    InstallAccessibleNames();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(ProgramIcon());
    QApplication::setWindowIcon(ProgramIcon()); // browser windows and dialogs too
    KeepDialogsOnScreen();
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_mdi = new QMdiArea;
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window opened in the normal state stays normal beside a maximised one.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);

    buildMenus();
    buildToolbars();
    buildCoolBar();
    m_bandHost = new BandHost(m_coolBar, m_menu->mnuViewToolBar, [this](const QString& a) { NavigateActive(a); }, this);

    // Side bars stand at the left of the browser windows; at most one shows. They
    // are made at their first use (searchBar(), favoritesBar()).
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->addWidget(m_mdi);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setChildrenCollapsible(false);

    m_loads = new PageLoadQueue(this);
    m_loads->setOrder([this] { return loadOrder(); });
    m_lifecycle = new PageLifecycle(this);
    m_coverTimer = new QTimer(this);
    m_coverTimer->setSingleShot(true);
    m_coverTimer->setInterval(100);
    connect(m_coverTimer, &QTimer::timeout, this, &frmMain::UpdateWindowCover);
    m_sessionTimer = new QTimer(this);
    m_sessionTimer->setSingleShot(true);
    m_sessionTimer->setInterval(kSessionSaveDelayMs);
    connect(m_sessionTimer, &QTimer::timeout, this, &frmMain::SaveSession);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // (A profile's window is active as it opens; that is not the user's doing.)
        scheduleSessionSave();
        if (m_openingWindow) {
            scheduleWindowCover();
            return;
        }
        // A window the user brings forward loads at once, whatever waits before it,
        // and shows its page at once, not a moment later.
        auto* b = qobject_cast<frmBrowser*>(w);
        if (b)
            m_loads->startNow(b->brwWebBrowser());
        UpdateWindowCover();
        if (!b)
            return;
        // A page that was covered had its view hidden, so the focus could not go
        // to it as its window came forward: it goes now, unless the user is busy
        // elsewhere in the frame (the address bar, say, coming back from another
        // program).
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == b || b->isAncestorOf(focus))
            b->brwWebBrowser()->setFocus(Qt::ActiveWindowFocusReason);
        followWindow(b, b->brwWebBrowser()->LocationURL());
    });

    auto* central = new QWidget;
    m_frameLayout = new QVBoxLayout(central);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    m_frameLayout->setSpacing(0);
    m_frameLayout->addWidget(m_coolBar);
    m_frameLayout->addWidget(m_splitter, 1);
    setCentralWidget(central);

    // The designed size, or most of a larger screen.
    QSize size(Twips::twipsToPixels(11000), Twips::twipsToPixels(8000));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.expandedTo(screen->availableSize() * 0.85).boundedTo(screen->availableSize());
    resize(size);
    setAcceptDrops(true);

    m_fileDialog = new CommonDialog;
    wireFavorites();
    // View > Document HTML: the page as the engine holds it now, in a viewer of its own.
    connect(m_menu->mnuViewDocumentHTML, &QAction::triggered, this, [this] {
        frmBrowser* active = ActiveBrowser();
        if (!active)
            return;
        WebBrowser* browser = active->brwWebBrowser();
        if (browser->LocationURL().isEmpty()) {
            Sound::beep();
            return;
        }
        if (browser->Busy()) {
            // A page of many megabytes can go on loading for minutes: a bare beep left
            // the user guessing why its source never came.
            MessageBox::show(this,
                             GetLangText("frmMain", "msgSourceWhileLoading",
                                         "The page is still loading. Its source can be shown once it has loaded."),
                             MessageBox::Buttons::OK, MessageBox::Icon::Information);
            return;
        }
        browser->DocumentSource([](const QString& text) { frmSource::ShowSource(text); });
    });
    m_focusAddress = new QAction(this);
    m_focusAddress->setObjectName(QStringLiteral("actFocusAddress"));
    m_focusAddress->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_F6)});
    m_focusAddress->setShortcutContext(Qt::WindowShortcut);
    addAction(m_focusAddress);
    connect(m_focusAddress, &QAction::triggered, this, [this] {
        if (!m_address->isVisible())
            return;
        m_address->setFocus(Qt::ShortcutFocusReason);
        m_address->SetSelStart(0);
        m_address->SetSelLength(int(m_address->Text().size()));
    });
    wireClosedWindows();
    m_commands = new CommandSet(this, this);
    connect(m_menu->mnuFileProfiles, &QAction::triggered, this, [this] { OpenProfiles(*m_fileDialog, this, *this); });
    connect(m_menu->mnuFileProfilesSave, &QAction::triggered, this, [this] {
        QStringList addresses;
        for (frmBrowser* w : BrowserWindows())
            addresses << w->brwWebBrowser()->LocationURL();
        SaveProfileAs(*m_fileDialog, this, addresses);
    });
}

SearchBar* frmMain::searchBar() const
{
    if (m_searchBar)
        return m_searchBar;
    auto* self = const_cast<frmMain*>(this);
    m_searchBar = new SearchBar;
    m_searchBar->hide();
    m_searchBar->LoadLang();
    connect(m_searchBar, &SearchBar::Search, self,
            [self](bool newWindow, const QString& target) { self->openAddress(target, newWindow); });
    // The bar's own close button does what View > Search Bar does to turn it off.
    connect(m_searchBar, &SearchBar::ExitSearch, self, [self] {
        if (self->m_menu->mnuViewSearchBar->isChecked())
            self->m_menu->mnuViewSearchBar->trigger();
    });
    m_splitter->insertWidget(0, m_searchBar);
    return m_searchBar;
}

FavoritesBar* frmMain::favoritesBar() const
{
    if (m_favoritesBar)
        return m_favoritesBar;
    auto* self = const_cast<frmMain*>(this);
    m_favoritesBar = new FavoritesBar;
    m_favoritesBar->setObjectName(QStringLiteral("FavoritesBar1"));
    m_favoritesBar->setHost(self);
    m_favoritesBar->hide();
    m_favoritesBar->ApplyLanguage();
    connect(m_favoritesBar, &FavoritesBar::OpenLink, self,
            [self](const QString& url, bool newWindow) { self->openAddress(url, newWindow); });
    // The bar's own close button is Favorites > Show Favorites turned off.
    connect(m_favoritesBar, &FavoritesBar::ControlExit, self, [self] {
        if (self->m_menu->mnuFavoritesShow->isChecked())
            self->m_menu->mnuFavoritesShow->trigger();
        else
            self->m_favoritesBar->hide();
    });
    // Beside the search bar when there is one, before the windows.
    m_splitter->insertWidget(m_searchBar ? 1 : 0, m_favoritesBar);
    // Each time it shows it opens at its design width (see eventFilter).
    m_favoritesBar->installEventFilter(self);
    return m_favoritesBar;
}

frmMain::~frmMain()
{
    // A frame taken down without its close (never the program's own way: EndProgram
    // closes it first) still ended normally; its windows are all still here.
    if (m_sessionLock)
        writeSession(true);
    m_sessionLock.reset();
    m_sessionTimer->stop();
    // Windows closed a moment ago still exist until their deletion comes round;
    // the frame's tables must not hear from them while the frame is taken down.
    for (frmBrowser* w : m_mdi->findChildren<frmBrowser*>()) {
        w->removeEventFilter(this);
        disconnect(w, nullptr, this, nullptr);
    }
    // Nor from the window area: Qt deletes the frame's children only after this
    // body, when the frame's members are gone, and the area activating another
    // window as one goes would reach the frame's handlers (the load queue, the
    // cover tables) through them. That happens when the frame is deleted as it
    // closes, inside the event loop (File > Exit), rather than by EndProgram.
    disconnect(m_mdi, nullptr, this, nullptr);
    // The pages go before the frame, as EndProgram has them go.
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        delete w;
    m_coverTimer->stop();
    delete m_fileDialog;
    // The address bar goes with the frame's widgets, after these members.
    m_address->setSuggestionSource(nullptr);
    delete m_suggestions;
    delete m_listSuggestions;
    delete m_historySuggestions;
    if (g_frame == this)
        g_frame = nullptr;
}

void frmMain::buildMenus()
{
    m_menu = new MainMenu(menuBar(), this);
    MainMenu& m = *m_menu;
    QMenu* window = m.mnuWindow;
    QMenu* open = m.mnuWindowOpenBrowsers;

    // The window manager's own commands.
    connect(window, &QMenu::aboutToShow, this, &frmMain::onWindowMenuOpening);
    connect(open, &QMenu::aboutToShow, this, &frmMain::fillOpenBrowsers);
    connect(m_menu->mnuWindowNewWindow, &QAction::triggered, this, [this] {
        if (frmBrowser* active = ActiveBrowser(); active && active->IsPrivate())
            NewPrivateWindow(active->brwWebBrowser()->LocationURL(), 0);
        else if (active)
            NewBrowserWindow(active->brwWebBrowser()->LocationURL(), 0);
        else
            NewBrowserWindow(QString(), 2);
    });
    connect(m_menu->mnuFileNewPrivate, &QAction::triggered, this, [this] { NewPrivateWindow(QString(), NewWindowState()); });
    connect(m_menu->mnuWindowMinimizeAll, &QAction::triggered, this, [this] {
        for (frmBrowser* w : BrowserWindows())
            w->showMinimized();
    });
    connect(m_menu->mnuWindowRestoreAll, &QAction::triggered, this, [this] {
        for (frmBrowser* w : BrowserWindows())
            w->showNormal();
    });
    connect(m_menu->mnuWindowCascade, &QAction::triggered, this, &frmMain::cascadeWindows);
    connect(m_menu->mnuWindowTileHorizontal, &QAction::triggered, this, [this] { tileWindows(Qt::Vertical); });
    connect(m_menu->mnuWindowTileVertical, &QAction::triggered, this, [this] { tileWindows(Qt::Horizontal); });
    connect(m_menu->mnuWindowCloseAll, &QAction::triggered, this, &frmMain::CloseAll);
    connect(m_menu->mnuFileExit, &QAction::triggered, this, &frmMain::Exit);
    connect(m_menu->mnuFileClose, &QAction::triggered, this, &frmMain::CloseActive);
    connect(m_menu->mnuFileCloseAll, &QAction::triggered, this, &frmMain::CloseAll);

    // The switches that browser windows read.
    connect(m_menu->mnuToolsAddPagesToHistory, &QAction::triggered, this, [this](bool on) {
        WriteINI("Settings", "AddToHistory", BooleanText(on), SettingsFile);
        RecomputeBrwFlags();
    });
    connect(m_menu->mnuToolsAddFilesToCache, &QAction::triggered, this, [this](bool on) {
        WriteINI("Settings", "AddToCache", BooleanText(on), SettingsFile);
        RecomputeBrwFlags();
    });
    connect(m_menu->mnuToolsHistoryShow, &QAction::triggered, this, &frmMain::ShowHistory);
    connect(m_menu->mnuToolsSmartPopupKiller, &QAction::triggered, this,
            [](bool on) { WriteINI("Settings", "SmartPopupKiller", BooleanText(on), SettingsFile); });
    connect(m_menu->mnuToolsScriptErrorSuppress, &QAction::triggered, this, [this](bool on) {
        for (frmBrowser* w : BrowserWindows())
            w->brwWebBrowser()->setSilent(on);
    });
}

void frmMain::buildToolbars()
{
    m_tbFunctions = m_menu->tbFunctions;
    m_tbBrowser = m_menu->tbBrowser;

    m_tbLinks = new QToolBar;
    m_tbLinks->setObjectName(QStringLiteral("tbLinks"));
    m_tbLinks->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tbLinks->setIconSize(QSize(16, 16));

    m_tabs = new TabStrip;
    connect(m_tabs, &TabStrip::ButtonClick, this, &frmMain::TabClick);
    // Middle-click closes the button's window, asking what its own close asks.
    connect(m_tabs, &TabStrip::MiddleClick, this, [this](const QString& key) {
        if (frmBrowser* w = BrowserByKey(key))
            w->close();
    });
    connect(m_tabs, &TabStrip::RightMouseDown, this, [this](const QPoint& at) {
        if (ActiveBrowser())
            m_menu->mnuWindowOpenBrowsers->popup(at);
    });

    m_address = new brwURL;
    m_address->setObjectName(QStringLiteral("brwURL1"));
    // Suggestions as the user types: the history, the favourites, then the addresses the
    // bar remembers. The favourites are read at the first keystroke, not here.
    m_favoriteSuggestions = new FavoriteSuggestions(QString(), this);
    m_listSuggestions = new UrlListSuggestions(m_address);
    m_suggestions = new AddressSuggestions;
    // The history stands first: among suggestions that fit the typed text equally
    // well, the pages visited often and lately lead.
    m_historySuggestions = new HistorySuggestions([this] { return m_shutDown ? nullptr : History(); });
    m_suggestions->addSource(m_historySuggestions);
    m_suggestions->addSource(m_favoriteSuggestions);
    m_suggestions->addSource(m_listSuggestions);
    m_address->setSuggestionSource(m_suggestions);

    m_pctIcon = new QLabel;
    m_pctIcon->setObjectName(QStringLiteral("pctIcon"));
    m_pctIcon->setScaledContents(true);
}

void frmMain::buildCoolBar()
{
    m_coolBar = new CoolBar;
    m_coolBar->setObjectName(QStringLiteral("CoolBar1"));
    struct BandDesign {
        const char* key;
        QWidget* child;
        const char* caption;
        int minWidth, minHeight, width;
        bool newRow;
    };
    const BandDesign bands[] = {
        {"Functions", m_tbFunctions, "", 3555, 450, 3570, false},
        {"Browser", m_tbBrowser, "", 3105, 450, 10005, false},
        {"Address", m_address, "Address:", 0, 315, 9450, true},
        {"Links", m_tbLinks, "", 1005, 300, 2415, true},
        {"Tabs", m_tabs, "", 1005, 330, 2415, true},
        {"Icon", m_pctIcon, "", 0, 450, 0, false},
    };
    for (const BandDesign& b : bands) {
        const int index = m_coolBar->addBand(QString::fromLatin1(b.key), b.child, QString::fromLatin1(b.caption));
        m_coolBar->setBandMinimumSize(index, b.minWidth, b.minHeight);
        if (b.width > 0)
            m_coolBar->setBandWidth(index, b.width);
        m_coolBar->setBandNewRow(index, b.newRow);
    }
    // The icon band holds the 450 by 450 twip picture and nothing else.
    const int icon = m_coolBar->bandIndex(QStringLiteral("Icon"));
    m_pctIcon->setFixedSize(Twips::twipsToPixels(450), Twips::twipsToPixels(450));
    // Drawn at the picture's own size: the band's row takes the picture's height.
    m_pctIcon->setPixmap(windowIcon().pixmap(m_pctIcon->size()));
    m_coolBar->setBandMinimumSize(icon, 450, 450);
    m_coolBar->setBandWidth(icon, 450);
    m_coolBar->setBandFixedSize(icon, true);
    m_coolBar->refresh();
}

// ---------------------------------------------------------------- BrowserHost

bool frmMain::KillPopups() const
{
    // Asked once for every window a page requests: the hosted bands hear of it too.
    const bool bandCancelled = m_bandHost && m_bandHost->NewWindowCancelled();
    return m_menu->mnuToolsKillPopUps->isChecked() || bandCancelled;
}
bool frmMain::SmartPopupKiller() const { return m_menu->mnuToolsSmartPopupKiller->isChecked(); }
bool frmMain::MaximizeCatcher() const { return m_menu->mnuToolsMaximizeCatcher->isChecked(); }
bool frmMain::SuppressScriptErrors() const { return m_menu->mnuToolsScriptErrorSuppress->isChecked(); }

frmBrowser* frmMain::ActiveBrowser() const
{
    // The current child stays current while the address bar or a menu has the focus.
    return qobject_cast<frmBrowser*>(m_mdi->currentSubWindow());
}

bool frmMain::ActivePage(QString* address, QString* caption)
{
    frmBrowser* active = ActiveBrowser();
    if (!active)
        return false;
    if (address)
        *address = active->brwWebBrowser()->LocationURL();
    if (caption)
        *caption = active->PageTitle();
    return true;
}

void frmMain::wireFavorites()
{
    const MainMenu& m = *m_menu;
    m_links = new LinksToolbar(m_tbLinks, this);
    connect(m_links, &LinksToolbar::LinkClicked, this, &frmMain::NavigateActive);
    connect(m.mnuViewToolBarFavoriteLinks, &QAction::triggered, this, [this](bool on) {
        if (on && m_tbLinks->actions().isEmpty())
            m_links->FillLinksToolbar(true);
    });
    connect(m.mnuFavorites, &QMenu::aboutToShow, this, [this] { m_menu->mnuFavoritesAdd->setEnabled(ActiveBrowser()); });
    connect(m.mnuFavoritesAdd, &QAction::triggered, this, [this] { favoritesBar()->Add(); });
    connect(m.mnuFavoritesOrganize, &QAction::triggered, this, [this] { favoritesBar()->Organize(); });
    connect(m.mnuFavoritesExport, &QAction::triggered, this, [this] { ExportFavorites(*m_fileDialog, this); });
    connect(m.mnuFavoritesImport, &QAction::triggered, this, [this] { ImportFavorites(*m_fileDialog, this); });
    // View > Refresh refreshes the favourites when the bar holds the focus.
    connect(m.mnuViewRefresh, &QAction::triggered, this, [this] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !m_favoritesBar || !m_favoritesBar->isAncestorOf(focus) || !m_favoritesBar->bAlreadyRan)
            return;
        m_menu->mnuViewRefresh->setEnabled(false);
        QPointer<frmMain> alive(this);
        m_favoritesBar->Refresh();
        if (alive)
            m_menu->mnuViewRefresh->setEnabled(true);
    });
}

void frmMain::watchWindow(frmBrowser* window)
{
    // Moves, resizes, restacking, minimising: what the user can see changes.
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this](QObject* gone) {
        m_visibleShare.remove(gone);
        scheduleWindowCover();
        scheduleSessionSave();
    });
    // A page's icon shows on its tab button and in its window's caption; a page
    // without one (or still without one) shows the plain page icon. (One plain icon
    // for all: the style looks it up in the icon theme each time.)
    const auto plainIcon = [this]() -> const QIcon& {
        if (m_tabIcon.isNull())
            m_tabIcon = style()->standardIcon(QStyle::SP_FileIcon);
        return m_tabIcon;
    };
    connect(window, &frmBrowser::TabAdded, this, [this, plainIcon](frmBrowser* w, const QString& caption) {
        m_tabs->AddButton(w->Key(), caption, plainIcon());
        w->setWindowIcon(plainIcon());
        scheduleCoolBarRefresh();
    });
    // The pages of a private window are shown, never kept: not in the address
    // bar's list, the history (nor its icons), the session, the closed windows or
    // the sites' zoom.
    const bool keep = !window->IsPrivate();
    connect(window, &frmBrowser::IconChanged, this, [this, plainIcon, keep](frmBrowser* w, const QIcon& icon) {
        const QIcon& shown = icon.isNull() ? plainIcon() : icon;
        m_tabs->SetIcon(w->Key(), shown);
        w->setWindowIcon(shown);
        // Kept with the history, for the lists that show the site's pages.
        if (keep && !icon.isNull() && !(m_brwFlags & navNoHistory) && !m_shutDown)
            History()->recordIcon(w->brwWebBrowser()->LocationURL(), icon.pixmap(QSize(16, 16)).toImage());
    });
    connect(window, &frmBrowser::TabChanged, this, [this](frmBrowser* w, const QString& caption, const QString& tip) {
        m_tabs->SetButton(w->Key(), caption, tip);
    });
    connect(window, &frmBrowser::TabRemoved, this, [this](frmBrowser* w) {
        m_tabs->RemoveButton(w->Key());
        scheduleCoolBarRefresh();
    });
    connect(window, &frmBrowser::Focused, this, &frmMain::followWindow);
    connect(window, &frmBrowser::AddressShown, m_address, &brwURL::SetText);
    // Queued: the visit is reported from inside the engine's own handling of the
    // page, and adding it lets pending events run (the list is scanned for the
    // same address in slices). A window command among those events (Close All,
    // Exit) would delete the window, and the engine's page with it, under the
    // engine's feet.
    if (keep)
        connect(window, &frmBrowser::AddressVisited, m_address, &brwURL::AddItem, Qt::QueuedConnection);
    // Every committed page goes into the history, its title when it comes, unless
    // Add Pages To History is off (the navigation flags say so).
    WebBrowser* page = window->brwWebBrowser();
    if (keep) {
        connect(window, &frmBrowser::AddressVisited, this, [this](const QString& address) {
            if (!(m_brwFlags & navNoHistory) && !m_shutDown)
                History()->recordVisit(address);
        });
        connect(page, &WebBrowser::TitleChange, this, [this, page](const QString& title) {
            if (!(m_brwFlags & navNoHistory) && !m_shutDown)
                History()->recordTitle(page->LocationURL(), title);
        });
    }
    connect(window, &frmBrowser::PopupOpened, this, &frmMain::addPopupWindow, Qt::DirectConnection);
    // Directly: the page is whole only while the window's close runs.
    connect(window, &frmBrowser::Closed, this, &frmMain::rememberClosedWindow, Qt::DirectConnection);
    // What the session file records of the window: its page and list, its zoom.
    connect(window, &frmBrowser::Closed, this, &frmMain::scheduleSessionSave);
    connect(page, &WebBrowser::NavigateComplete2, this, &frmMain::scheduleSessionSave);
    connect(page, &WebBrowser::ZoomChange, this, &frmMain::scheduleSessionSave);
    // The zoom the user chooses is the site's: kept for its host, given to the
    // site's pages open in the other windows and to every page of it that loads
    // later. A page keeps its zoom while it stays on one host (the user may have
    // zoomed it since, a restored window its session's zoom); a page arriving on
    // another host gets that host's zoom, or the normal one.
    // A private window takes the sites' zoom but keeps its own changes to itself.
    connect(page, &WebBrowser::ZoomChange, this, [this, page, keep](double factor) {
        const QString host = zoomHost(page);
        page->setProperty(kZoomHost, host);
        if (host.isEmpty() || !keep)
            return;
        m_siteZoom->setZoom(host, factor);
        for (frmBrowser* other : BrowserWindows()) {
            WebBrowser* view = other->brwWebBrowser();
            if (view != page && zoomHost(view) == host) {
                view->setZoomFactor(factor);
                view->setProperty(kZoomHost, host);
            }
        }
    });
    connect(page, &WebBrowser::NavigateComplete2, this, [this, page] {
        const QString host = zoomHost(page);
        const QVariant last = page->property(kZoomHost);
        if (last.isValid() && last.toString() == host)
            return;
        page->setProperty(kZoomHost, host);
        const double kept = host.isEmpty() ? 0 : m_siteZoom->zoom(host);
        page->setZoomFactor(kept > 0 ? kept : 1.0);
    });
}

void frmMain::followWindow(frmBrowser* window, const QString& location)
{
    // Already followed: what the address bar holds now may be the user's typing.
    if (m_tabs->Pressed(window->Key()))
        return;
    m_tabs->Press(window->Key());
    if (!location.isEmpty())
        m_address->SetText(location);
    m_coolBar->refresh();
}

// ------------------------------------------------------------- window manager

QList<frmBrowser*> frmMain::BrowserWindows() const
{
    QList<frmBrowser*> list;
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        if (auto* b = qobject_cast<frmBrowser*>(w))
            list << b;
    return list;
}

frmBrowser* frmMain::BrowserByKey(const QString& key) const
{
    for (frmBrowser* w : BrowserWindows())
        if (w->Key() == key)
            return w;
    return nullptr;
}

int frmMain::NewWindowState() const
{
    return ActiveBrowser() ? 0 : 2;
}

void frmMain::NewBrowserWindow(const QString& address, int windowState)
{
    // A closing frame opens nothing more (a profile or a page asking during the close).
    if (closing())
        return;
    showNewWindow(address, windowState, {});
}

void frmMain::NewPrivateWindow(const QString& address, int windowState)
{
    if (closing())
        return;
    showNewWindow(address, windowState, {}, true);
}

void frmMain::showNewWindow(const QString& address, int windowState, const QByteArray& history, bool privateWindow)
{
    const QPointer<frmBrowser> w = addBrowserWindow(address, nullptr, history, privateWindow);
    if (!w)
        return;
    if (windowState == 2)
        w->showMaximized();
    else
        w->show();
    QCoreApplication::processEvents();
}

QPointer<frmBrowser> frmMain::addBrowserWindow(const QString& address, PageLoadQueue* queue, const QByteArray& history,
                                               bool privateWindow)
{
    if (frmBrowser* active = ActiveBrowser())
        m_tabs->Release(active->Key());
    QPointer<frmBrowser> w = new frmBrowser(this, nullptr, privateWindow);
    watchWindow(w);
    w->StartingAddress = address.isEmpty() ? HomePage() : address;
    w->StartingHistory = history;
    m_mdi->addSubWindow(w);
    placeNewWindow(w);
    // (Loading may close the window again: a page that refuses to be opened.)
    w->Load(queue);
    if (w)
        w->brwWebBrowser()->setSilent(SuppressScriptErrors());
    return w;
}

void frmMain::openWindow(const QString& address)
{
    if (closing())
        return;
    const QPointer<frmBrowser> w = addQueuedWindow(address, QByteArray());
    if (!w)
        return;
    m_openingWindow = true;
    w->show();
    m_openingWindow = false;
}

QPointer<frmBrowser> frmMain::addQueuedWindow(const QString& address, const QByteArray& history)
{
    const QPointer<frmBrowser> w = addBrowserWindow(address, m_loads, history);
    if (!w)
        return w;
    // Its page view stays hidden until the window is known to show above the
    // others (UpdateWindowCover): a profile's windows mostly open under each other,
    // and a view shown even once allocates its drawing surface.
    w->brwWebBrowser()->hide();
    m_lifecycle->setCovered(w->brwWebBrowser(), true);
    return w;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The splitter keeps the width a hidden bar had, and a bar never shown had
    // none: the favourites bar would show 0 pixels wide. It opens at its design
    // width, the windows taking the rest.
    if (event->type() == QEvent::Show && watched == m_favoritesBar && m_favoritesBar) {
        QList<int> sizes = m_splitter->sizes();
        const int bar = m_splitter->indexOf(m_favoritesBar);
        const int windows = m_splitter->indexOf(m_mdi);
        if (bar >= 0 && windows >= 0 && bar < sizes.size() && windows < sizes.size()) {
            int total = 0;
            for (int& size : sizes) {
                total += size;
                size = 0; // the other bar is hidden
            }
            const int width = m_favoritesBar->sizeHint().width();
            sizes[bar] = width;
            sizes[windows] = qMax(1, total - width);
            m_splitter->setSizes(sizes);
        }
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::ZOrderChange:
        if (auto* w = qobject_cast<frmBrowser*>(watched)) {
            scheduleWindowCover();
            scheduleSessionSave();
            if (!(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) && !w->isHidden())
                w->setProperty(kNormalGeometry, w->geometry());
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::scheduleCoolBarRefresh()
{
    // Laying out the bands measures every tab button: once for a whole profile's
    // windows, not once per window (which made opening hundreds quadratic).
    if (m_coolBarRefreshPosted)
        return;
    m_coolBarRefreshPosted = true;
    QTimer::singleShot(0, this, [this] {
        m_coolBarRefreshPosted = false;
        m_coolBar->refresh();
    });
}

void frmMain::scheduleWindowCover()
{
    if (m_coverTimer && !m_coverTimer->isActive() && !m_shutDown && !m_profileOpening)
        m_coverTimer->start();
}

void frmMain::openingWindows(bool opening)
{
    // While a profile opens, each new window comes on top and the next one covers
    // it: working out what shows after every few windows would show pages only to
    // hide them again (the engine readies a page as soon as it is shown), and
    // costs more the more windows there are. The windows' pages stay hidden until
    // the profile's windows are all there.
    m_profileOpening = opening;
    if (opening && m_coverTimer)
        m_coverTimer->stop();
    else if (!opening)
        scheduleWindowCover();
}

void frmMain::UpdateWindowCover()
{
    m_coverTimer->stop();
    QList<frmBrowser*> windows;
    QList<QRect> frames, pages;
    const QList<QMdiSubWindow*> stack = m_mdi->subWindowList(QMdiArea::StackingOrder);
    QWidget* viewport = m_mdi->viewport();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) { // the topmost first
        auto* w = qobject_cast<frmBrowser*>(*it);
        if (!w || !w->isVisible())
            continue;
        WebBrowser* page = w->brwWebBrowser();
        windows << w;
        frames << w->geometry();
        pages << QRect(page->mapTo(viewport, QPoint(0, 0)), page->size());
    }
    const QList<double> shares = WindowCover::VisibleShares(frames, pages, viewport->rect());
    m_visibleShare.clear();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        // A minimised window's page is hidden by its window already.
        const bool covered = !windows[i]->isMinimized() && shares[i] < WindowCover::kCoveredBelow;
        m_visibleShare.insert(windows[i]->brwWebBrowser(), shares[i]);
        m_lifecycle->setCovered(windows[i]->brwWebBrowser(), covered);
    }
}

QList<WebBrowser*> frmMain::loadOrder() const
{
    QList<WebBrowser*> order;
    frmBrowser* active = ActiveBrowser();
    if (active)
        order << active->brwWebBrowser();
    const QList<QMdiSubWindow*> stack = m_mdi->subWindowList(QMdiArea::StackingOrder);
    // Only the pages still waiting are ordered: the queue asks each time a load
    // ends, and sorting every window each time would cost a profile of hundreds
    // more per page the more pages it has.
    QList<WebBrowser*> rest;
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        if (auto* w = qobject_cast<frmBrowser*>(*it); w && w != active && w->brwWebBrowser()->NavigationPending())
            rest << w->brwWebBrowser();
    // The more of a page shows, the sooner it loads; the topmost first among equals.
    std::stable_sort(rest.begin(), rest.end(), [this](WebBrowser* a, WebBrowser* b) {
        return m_visibleShare.value(a, 0.0) > m_visibleShare.value(b, 0.0);
    });
    return order + rest;
}

void frmMain::addPopupWindow(frmBrowser* window)
{
    watchWindow(window);
    m_mdi->addSubWindow(window);
    placeNewWindow(window);
    window->Load();
}

void frmMain::NavigateActive(const QString& address)
{
    if (frmBrowser* active = ActiveBrowser())
        active->brwWebBrowser()->Navigate(address);
    else
        NewBrowserWindow(address, 2);
}

QString frmMain::SearchAddress(const QString& term)
{
    return searchBar()->SearchAddress(term);
}

void frmMain::openAddress(const QString& address, bool newWindow)
{
    if (newWindow)
        NewBrowserWindow(address, NewWindowState());
    else
        NavigateActive(address);
}

HistoryStore* frmMain::History()
{
    if (!m_history) {
        m_history = new HistoryStore(HistoryPath(), this);
        // Told once the current event is through: the first visit may be what
        // opened it, in the middle of a page's signal.
        if (!m_history->problemText().isEmpty())
            QMetaObject::invokeMethod(this, [this] {
                if (m_history && !m_shutDown)
                    m_history->reportProblem(this);
            }, Qt::QueuedConnection);
    }
    return m_history;
}

void frmMain::ShowHistory()
{
    if (!m_historyWindow) {
        m_historyWindow = new frmHistory(History(), this);
        m_historyWindow->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_historyWindow, &frmHistory::OpenAddress, this, &frmMain::openAddress);
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
    m_historyWindow->txtFilter()->setFocus();
}

frmHistory* frmMain::HistoryWindow() const
{
    return m_historyWindow;
}

void frmMain::DeleteHistory()
{
    History()->clear();
}

void frmMain::RecomputeBrwFlags()
{
    m_brwFlags = {};
    m_brwFlags.setFlag(navNoHistory, !m_menu->mnuToolsAddPagesToHistory->isChecked());
    m_brwFlags.setFlag(navNoWriteToCache, !m_menu->mnuToolsAddFilesToCache->isChecked());
}

void frmMain::TabClick(const QString& key)
{
    bool ok = false;
    const qulonglong handle = key.mid(1).toULongLong(&ok);
    if (ok) {
        for (frmBrowser* w : BrowserWindows()) {
            if (w->Handle() != handle)
                continue;
            if (w->isMinimized())
                w->showNormal();
            m_mdi->setActiveSubWindow(w);
            w->raise();
            m_address->SetText(w->brwWebBrowser()->LocationURL());
            break;
        }
    }
    // No pending events here: this runs inside the tab button's click, and a close
    // among them would take the button's action (and the layout that follows, the
    // button) away while the click is still on its way through them.
}

// ------------------------------------------------------------- closed windows

void frmMain::wireClosedWindows()
{
    connect(m_menu->mnuWindowReopenClosed, &QAction::triggered, this, [this] { ReopenClosedWindow(0); });
    connect(m_menu->mnuWindowRecentlyClosed, &QMenu::aboutToShow, this, &frmMain::fillRecentlyClosed);
    // The full title shows as the tip of a shortened entry.
    m_menu->mnuWindowRecentlyClosed->setToolTipsVisible(true);
    enableReopenItems();
}

void frmMain::enableReopenItems()
{
    // Also what keeps Ctrl+Shift+T from doing anything with nothing to reopen.
    const bool any = !m_closedWindows.isEmpty();
    m_menu->mnuWindowReopenClosed->setEnabled(any);
    m_menu->mnuWindowRecentlyClosed->menuAction()->setEnabled(any);
}

void frmMain::rememberClosedWindow(frmBrowser* window)
{
    // The windows a closing program takes with it are not the user's closing:
    // offering them again at the next start would be wrong, and this run ends.
    // A popup refused at its first navigation never was a page of the user's.
    // A private window leaves nothing behind to reopen.
    if (closing() || window->Popup || window->IsPrivate())
        return;
    WebBrowser* page = window->brwWebBrowser();
    const QString address = page->LocationURL();
    // A blank window has nothing to come back to.
    if (address.isEmpty() || address.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return;
    m_closedWindows.add({address, window->windowTitle(), page->SaveHistory()});
    enableReopenItems();
}

void frmMain::ReopenClosedWindow(int index)
{
    if (index >= 0 && index < m_closedWindows.windows().size())
        reopenClosedWindow(m_closedWindows.windows().at(index).id);
}

void frmMain::reopenClosedWindow(quint64 id)
{
    // Opened the way File > New opens a window: maximised when it is the only one.
    if (closing())
        return;
    const std::optional<ClosedWindow> closed = m_closedWindows.take(id);
    enableReopenItems();
    if (!closed)
        return;
    showNewWindow(closed->address, NewWindowState(), closed->history);
}

void frmMain::fillRecentlyClosed()
{
    QMenu* menu = m_menu->mnuWindowRecentlyClosed;
    for (QAction* a : menu->actions())
        menu->removeAction(a), a->deleteLater();
    const QList<ClosedWindow>& windows = m_closedWindows.windows();
    for (int i = 0; i < windows.size(); ++i) {
        auto* a = new QAction(ClosedWindows::MenuText(i, windows[i]), menu);
        a->setToolTip(windows[i].title.isEmpty() ? windows[i].address : windows[i].title);
        const quint64 id = windows[i].id;
        connect(a, &QAction::triggered, this, [this, id] { reopenClosedWindow(id); });
        menu->addAction(a);
    }
}

void frmMain::CloseActive()
{
    if (frmBrowser* active = ActiveBrowser())
        active->close();
}

void frmMain::CloseAll()
{
    // Each close activates another window, whose page may then start loading:
    // windows are looked at through guards, one gone meanwhile is passed over.
    for (const QPointer<QMdiSubWindow>& w : guarded(m_mdi->subWindowList())) {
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
    for (const QPointer<QWidget>& w : guarded(QApplication::topLevelWidgets())) {
        if (w && w != this && w->isVisible() && w->objectName().startsWith(QLatin1String("frm"))) {
            w->showMinimized();
            if (w)
                w->close();
        }
    }
    QCoreApplication::processEvents();
}

void frmMain::onWindowMenuOpening()
{
    const bool active = ActiveBrowser() != nullptr;
    const MainMenu& m = *m_menu;
    for (QAction* a : {m.mnuWindowMinimizeAll, m.mnuWindowRestoreAll, m.mnuWindowCascade, m.mnuWindowTileHorizontal,
                       m.mnuWindowTileVertical, m.mnuWindowCloseAll})
        a->setEnabled(active);
}

void frmMain::fillOpenBrowsers()
{
    QMenu* menu = m_menu->mnuWindowOpenBrowsers;
    QAction* closeAll = m_menu->mnuWindowCloseAll;
    for (QAction* a : menu->actions())
        if (a != closeAll)
            menu->removeAction(a), a->deleteLater();
    QAction* first = closeAll;
    QMdiSubWindow* current = m_mdi->currentSubWindow();
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    for (QMdiSubWindow* w : windows) {
        auto* a = new QAction(w->windowTitle(), menu);
        a->setCheckable(true);
        a->setChecked(w == current);
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            m_mdi->setActiveSubWindow(target);
        });
        menu->insertAction(first, a);
    }
    if (!windows.isEmpty())
        menu->insertSeparator(first);
}

void frmMain::applyAddressBarWidthRule()
{
    // The address bar reaches to 200 twips short of the frame's right edge.
    const int left = m_address->mapTo(this, QPoint(0, 0)).x();
    m_address->setMaximumWidth(qMax(Twips::twipsToPixels(600), frameGeometry().width() - left - Twips::twipsToPixels(200)));
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    applyAddressBarWidthRule();
}

// ------------------------------------------------------------------ life cycle


void frmMain::Load(const QString& commandLine)
{
    // Every step that lets pending events run may see the frame closed (File > Exit,
    // a termination signal) and even deleted; the later steps then do nothing.
    const QPointer<frmMain> self(this);
    const auto open = [&self] { return self && !self->closing(); };
    QString line = commandLine;
    Guarded([&] {
        if (line.startsWith(QLatin1Char('"')))
            line.remove(0, 1);
        if (line.endsWith(QLatin1Char('"')))
            line.chop(1);
    });
    Guarded([&] { LoadViewSettings(); });
    Guarded([&] { RestoreBandLayout(); });
    const bool profile = line.toLower().endsWith(QLatin1String(".cvp"));
    // The windows the last run left, to open again or to offer.
    SessionStart session = SessionStart::None;
    Guarded([&] { session = beginSession(); });
    // One page: it is asked for before anything else, so that the engine fetches
    // it while the frame shows and the rest of the start-up runs. With a session
    // to open again it waits until that is settled (see below).
    if (!profile && session == SessionStart::None)
        Guarded([&] { NewBrowserWindow(line, 2); });
    if (!open())
        return;
    Guarded([&] {
        show();
        QCoreApplication::processEvents();
    });
    if (!open())
        return;
    if (session != SessionStart::None) {
        // The session comes back first and what the command line gives after it,
        // on top and active: the user asked for that page (or profile) just now,
        // and the windows of the last run are there as well. Without an address
        // the restored windows take the place of the home page; when the session
        // is not opened, the start goes on as if there had been none.
        bool restored = false;
        Guarded([&] { restored = restoreLastSession(session); });
        if (!open())
            return;
        // (A session whose every window was left out still leaves the home page.)
        if (!profile && (!restored || !line.isEmpty() || BrowserWindows().isEmpty()))
            Guarded([&] { NewBrowserWindow(line, NewWindowState()); });
        if (!open())
            return;
    }
    // A profile's windows are laid out in the frame as it shows: it opens once the
    // frame is up (its pages then load a few at a time).
    if (profile) {
        Guarded([&] {
            if (!OpenProfile(line, true, *this) && open())
                NewBrowserWindow(line, 2);
        });
        if (!open())
            return;
    }
    // From now on the session file follows this run's windows.
    m_sessionSettled = true;
    scheduleSessionSave();
    Guarded([&] { finishStartup(); });
}

void frmMain::finishStartup()
{
    // What the first page does not need comes after it has been asked for; the
    // popup list, the side bars, the downloads window and printing wait for their
    // first use. The history opens now at the latest, so a file it cannot use is
    // told at the start.
    History();
    const QString splash = ReadINI("Options", "Show-Splash", "1", SettingsFile);
    if (!ToNumber(splash) || NumberEquals(splash, 1)) {
        auto* s = new frmSplash(this);
        s->show();
        s->setFocus();
    }
}

void frmMain::SetCoolBarAtBottom(bool bottom)
{
    m_frameLayout->removeWidget(m_coolBar);
    m_frameLayout->insertWidget(bottom ? 1 : 0, m_coolBar);
}

bool frmMain::CoolBarAtBottom() const
{
    return m_frameLayout->indexOf(m_coolBar) == 1;
}

void frmMain::tileWindows(Qt::Orientation direction)
{
    // Tile Horizontal stacks the windows one below the other (each the full width),
    // Tile Vertical puts them side by side (each the full height).
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        if (!w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    const QSize area = m_mdi->viewport()->size();
    const bool stacked = direction == Qt::Vertical;
    const int share = (stacked ? area.height() : area.width()) / static_cast<int>(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        // (A window's resize may let pending events run: one may have closed.)
        if (!windows[i])
            continue;
        windows[i]->showNormal();
        if (stacked)
            windows[i]->setGeometry(0, i * share, area.width(), share);
        else
            windows[i]->setGeometry(i * share, 0, share, area.height());
    }
}

CascadeLayout frmMain::cascadeLayout() const
{
    CascadeLayout layout;
    layout.area = m_mdi->viewport()->size();
    layout.step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    // The window icon and about twenty characters of each caption.
    layout.readable = layout.step * 2 + fontMetrics().averageCharWidth() * 20;
    return layout;
}

void frmMain::placeNewWindow(QMdiSubWindow* window)
{
    // The next place of the cascade, counting the windows that show; Qt's own
    // placement puts a window wherever it overlaps least, a new place each time.
    // The window keeps its own size (a popup's designed or asked-for size), cut to
    // what the area holds from there.
    int before = 0;
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        before += w != window && !w->isMinimized();
    const CascadeLayout layout = cascadeLayout();
    const QPoint place = layout.rect(before, before + 1).topLeft();
    const QSize room = layout.area - QSize(place.x(), place.y());
    window->setGeometry(QRect(place, window->size().boundedTo(room.expandedTo(QSize(1, 1)))));
}

void frmMain::cascadeWindows()
{
    // In the order they lie, the active window last so that it stays on top; all
    // of one size, so that every caption below shows. (Qt's own cascade sizes the
    // windows to their size hints, which for a web view is a sliver, and leaves the
    // active window wherever its creation put it.)
    QList<QPointer<QMdiSubWindow>> windows;
    QMdiSubWindow* const active = m_mdi->activeSubWindow();
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::StackingOrder))
        if (!w->isMinimized() && w != active)
            windows << w;
    if (active && !active->isMinimized())
        windows << active;
    if (windows.isEmpty())
        return;
    const CascadeLayout layout = cascadeLayout();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        // (A window's resize may let pending events run: one may have closed.)
        if (!windows[i])
            continue;
        windows[i]->showNormal();
        windows[i]->setGeometry(layout.rect(i, count));
        windows[i]->raise();
    }
    if (active)
        m_mdi->setActiveSubWindow(active);
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void frmMain::dragMoveEvent(QDragMoveEvent* event)
{
    // Only a first file ending in ".cvp" gets the copy effect; other files are let
    // through too, so that their drop can be refused with a beep.
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    if (ProfileDragEffect(event->mimeData()) == Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
    } else {
        // Not the copy effect; any other the source allows, so the drop arrives.
        const Qt::DropActions others = event->possibleActions() & ~Qt::CopyAction;
        if (!others) {
            event->ignore();
            return;
        }
        event->setDropAction(others & Qt::LinkAction ? Qt::LinkAction : Qt::MoveAction);
    }
    event->accept();
}

void frmMain::dropEvent(QDropEvent* event)
{
    // Never the proposed action: a Shift drop proposes a move, and the source
    // would delete the profile the user dropped.
    const Qt::DropAction effect = ProfileDropEffect(DropProfile(event->mimeData(), *this));
    event->setDropAction(effect);
    event->setAccepted(effect != Qt::IgnoreAction);
}

void frmMain::ApplyLanguage()
{
    for (QAction* a : m_menu->items())
        a->setText(GetLangText("frmMain", a->objectName(), a->text()));
    for (QAction* a : m_menu->buttons()) {
        a->setToolTip(GetLangText("frmMain-Toolbar", a->objectName(), a->toolTip()));
        // The buttons show only icons: a screen reader speaks the tool tip as the
        // button's name. Left to itself it would fall back to the tool bar's name,
        // and Back would sound like Stop.
        for (QToolBar* bar : {m_tbFunctions, m_tbBrowser})
            if (QWidget* button = bar->widgetForAction(a)) {
                button->setAccessibleName(NameFromCaption(a->toolTip()));
                button->setAccessibleDescription(a->toolTip());
            }
    }
    m_coolBar->setBandCaption(QStringLiteral("Address"),
                              GetLangText("frmMain", "lblAddress", m_coolBar->bandCaption(QStringLiteral("Address"))));
    m_address->SetSpokenName(NameFromCaption(m_coolBar->bandCaption(QStringLiteral("Address"))));
    // The bands' items join View > Tool Bar with the captions they registered,
    // written without regard to this menu's keys in this language.
    GiveUniqueAccessKeys(m_menu->mnuViewToolBar->actions());
    // What a screen reader calls the list of suggestions under the address box.
    if (UrlSuggestionPopup* list = m_address->suggestionList())
        list->setAccessibleName(GetLangText("frmMain", "lstSuggestions", "Suggestions"));
    if (m_searchBar)
        m_searchBar->LoadLang();
    if (m_favoritesBar)
        m_favoritesBar->ApplyLanguage();
}

namespace {
// Reads a boolean setting; a value that does not convert ends LoadViewSettings.
struct StopLoading {};
bool readBool(const char* section, const char* key, const QString& def)
{
    const auto v = ToBoolean(ReadINI(QString::fromLatin1(section), QString::fromLatin1(key), def, SettingsFile));
    if (!v)
        throw StopLoading{};
    return *v;
}
} // namespace

void frmMain::LoadViewSettings()
{
    try {
        const bool kill = readBool("Settings", "Kill-Popups", BooleanText(m_menu->mnuToolsKillPopUps->isChecked()));
        m_menu->mnuToolsKillPopUps->setChecked(kill);
        m_menu->btnPopupKiller->setChecked(kill);

        const bool toolbar = readBool("View", "Toolbar", "True");
        m_coolBar->setVisible(toolbar);
        m_menu->mnuViewToolBarVisible->setChecked(toolbar);
        for (QAction* a : {m_menu->mnuViewToolBarAddressBar, m_menu->mnuViewToolBarFavoriteLinks,
                           m_menu->mnuViewToolBarTabStrip})
            a->setEnabled(toolbar);

        const bool links = readBool("View", "FavoriteLinks", "True");
        m_coolBar->setBandVisible(QStringLiteral("Links"), links);
        m_menu->mnuViewToolBarFavoriteLinks->setChecked(links);

        const bool tabs = readBool("View", "TabStrip", "True");
        m_coolBar->setBandVisible(QStringLiteral("Tabs"), tabs);
        m_menu->mnuViewToolBarTabStrip->setChecked(tabs);

        const bool address = readBool("View", "AddressBar", "True");
        m_coolBar->setBandVisible(QStringLiteral("Address"), address);
        m_menu->mnuViewToolBarAddressBar->setChecked(address);

        const bool search = readBool("View", "SearchBar", "False");
        if (search)
            searchBar()->show();
        else if (m_searchBar)
            m_searchBar->hide();
        m_menu->mnuViewSearchBar->setChecked(search);
        m_menu->btnSearch->setChecked(search);

        if (m_favoritesBar)
            m_favoritesBar->hide();
        m_menu->mnuFavoritesShow->setChecked(false);

        const auto align = ToWholeNumber(ReadINI("ToolBar", "Align", "1", SettingsFile));
        if (!align)
            throw StopLoading{};
        if (*align == 2)
            m_menu->mnuViewToolBarBottom->trigger();
        else if (*align == 1)
            m_menu->mnuViewToolBarTop->trigger();

        m_menu->mnuToolsAddPagesToHistory->setChecked(readBool("Settings", "AddToHistory", "True"));
        m_menu->mnuToolsAddFilesToCache->setChecked(readBool("Settings", "AddToCache", "True"));
        RecomputeBrwFlags();
        m_menu->mnuToolsScriptErrorSuppress->setChecked(readBool("Settings", "Suppress-Script-Errors", "0"));
        m_menu->mnuToolsMaximizeCatcher->setChecked(readBool("Settings", "Maximize-Catcher", "0"));
        m_menu->mnuToolsSmartPopupKiller->setChecked(readBool("Settings", "SmartPopupKiller", "True"));
    } catch (const StopLoading&) {
        // The later items keep their design states.
    }
    m_links->FillLinksToolbar(m_coolBar->isBandVisible(QStringLiteral("Links")));
}

void frmMain::RestoreBandLayout()
{
    for (int band = 1; band <= 5; ++band) {
        if (band > 1) {
            const QString key = QStringLiteral("NewRow%1").arg(band);
            if (const auto v = ToBoolean(ReadINI("ToolBar", key, BooleanText(m_coolBar->bandNewRow(band)), SettingsFile)))
                m_coolBar->setBandNewRow(band, *v);
        }
        const QString key = QStringLiteral("Width%1").arg(band);
        if (const auto v = ToWidth(ReadINI("ToolBar", key, QString::number(m_coolBar->bandWidth(band)), SettingsFile)))
            m_coolBar->setBandWidth(band, qRound(*v));
    }
    m_coolBar->refresh();
}

void frmMain::SaveBandLayout()
{
    for (int band = 1; band <= 5; ++band) {
        if (band > 1)
            WriteINI("ToolBar", QStringLiteral("NewRow%1").arg(band), BooleanText(m_coolBar->bandNewRow(band)), SettingsFile);
        WriteINI("ToolBar", QStringLiteral("Width%1").arg(band), QString::number(m_coolBar->bandWidth(band)), SettingsFile);
    }
}

void frmMain::Exit()
{
    m_exitRequested = true;
    close();
}

bool frmMain::closing() const
{
    return m_shutDown || UnixSignals::received();
}

void frmMain::SystemClose()
{
    m_systemClose = true;
    close();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_shutDown) {
        event->accept();
        return;
    }
    // The close box and the window menu's Close (spontaneous closes) and File > Exit
    // ask; a close started by code does not, and the system never waits on a question.
    const bool fromUser = event->spontaneous() || m_exitRequested;
    if (!m_systemClose) {
        const auto number = ToNumber(ReadINI("Settings", "AskOnExit", "1", SettingsFile));
        if (!number || (*number == 1 && fromUser)) {
            const QString title = QStringLiteral("Corvane");
            const QString text = GetLangText("frmMain", "alertExit", "Are you sure you wish to exit")
                                 + QStringLiteral(" ") + title + QStringLiteral("?");
            if (MessageBox::show(this, text, MessageBox::Buttons::YesNo, MessageBox::Icon::Question, title)
                != MessageBox::Yes) {
                m_exitRequested = false;
                event->ignore();
                return;
            }
        }
    }
    m_shutDown = true;
    // The windows as they are now, before the first of them closes: what the next
    // start opens again. The file then says this run ended normally.
    m_sessionTimer->stop();
    if (m_sessionLock) {
        writeSession(true);
        m_sessionLock.reset();
    }
    // Nothing more starts loading, and nothing is looked at any more.
    m_loads->stop();
    m_coverTimer->stop();
    m_pctIcon->clear();
    ClearPopupURLs();
    SaveBandLayout();
    m_bandHost->CloseAll();
    // The recent searches are kept at program end, when the bar was used this run.
    if (m_searchBar)
        m_searchBar->SaveRecentSearches();
    SettingsFile.clear();
    frmSource::CloseAll();
    // The visits of the last moments reach the file before the program ends.
    if (m_history)
        m_history->flush();
    for (const QPointer<QMdiSubWindow>& w : guarded(m_mdi->subWindowList()))
        if (w)
            w->close();
    for (const QPointer<QWidget>& w : guarded(QApplication::topLevelWidgets()))
        if (w && w != this && w->isVisible())
            w->close();
    event->accept();
}

// ------------------------------------------------------------------- session

frmMain::SessionStart frmMain::beginSession()
{
    // Once per frame: a second load sequence (a test's) finds it settled.
    if (m_sessionLock)
        return SessionStart::None;
    m_sessionPath = SessionPath();
    auto lock = std::make_unique<FileLock>(m_sessionPath + QStringLiteral(".lock"));
    // Another Corvane on the same data folder has the session: it keeps it, and
    // this one neither opens nor records one (its windows would overwrite the
    // other's, and the other's file, still marked as running, is no crash).
    if (!lock->lock(std::chrono::milliseconds(0)))
        return SessionStart::None;
    m_sessionLock = std::move(lock);
    // A damaged or foreign file is no session: the start goes on as without one,
    // and the file is replaced by this run's.
    SessionFile::read(m_sessionPath, &m_lastSession);
    const bool crashed = m_lastSession.running;
    m_crashes = crashed ? qMin(m_lastSession.crashes, 1000) + 1 : 0;
    // Marked at once: should this run never end normally either (the session's own
    // pages may be what takes it down), the next start knows, and counts it.
    Session marked = m_lastSession;
    marked.running = true;
    marked.crashes = m_crashes;
    SessionFile::write(m_sessionPath, marked);
    if (m_lastSession.windows.isEmpty())
        return SessionStart::None;
    // After a crash or a kill the windows are only ever offered, whatever the
    // option says: the same pages may crash the program again.
    if (crashed)
        return SessionStart::Offer;
    const std::optional<bool> chosen = ToBoolean(ReadINI("Settings", "RestoreSession", "0", SettingsFile));
    return chosen.value_or(false) ? SessionStart::Restore : SessionStart::None;
}

bool frmMain::restoreLastSession(SessionStart start)
{
    const QPointer<frmMain> self(this);
    if (start == SessionStart::Offer) {
        QString text;
        if (m_crashes >= 2)
            text = GetLangText("frmMain", "msgSessionCrashedAgain",
                               "Corvane ended unexpectedly the last %1 times it ran with these windows. Opening them "
                               "again may end it the same way. Open the windows of the last session anyway?")
                       .replace(QLatin1String("%1"), QString::number(m_crashes));
        else
            text = GetLangText("frmMain", "msgSessionCrashed",
                               "Corvane did not end normally last time. Open the windows that were open then again?");
        const MessageBox::Result answer =
            MessageBox::show(this, text, MessageBox::Buttons::YesNo, MessageBox::Icon::Question);
        if (!self || closing() || answer != MessageBox::Yes)
            return false;
    }
    restoreWindows(m_lastSession.windows);
    return self && !closing();
}

void frmMain::restoreWindows(const QList<SessionWindow>& windows)
{
    // As a profile opens (OpenProfile): the windows in one go, the frame answering
    // the user now and then on the way; every step may see the frame closed.
    constexpr int kOpenSliceMs = 25, kEventsSliceMs = 10;
    const QPointer<frmMain> self(this);
    const auto gone = [&] { return !self || closing(); };
    openingWindows(true);
    // However the run ends, unless the frame went with it.
    const auto done = qScopeGuard([&] {
        if (self && m_profileOpening)
            openingWindows(false);
    });
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    QList<QPair<QPointer<frmBrowser>, const SessionWindow*>> opened;
    const QRect area(QPoint(-20000, -20000), QPoint(20000, 20000));
    for (const SessionWindow& s : windows) {
        if (sinceEvents.elapsed() >= kOpenSliceMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, kEventsSliceMs);
            sinceEvents.restart();
        }
        if (gone())
            return;
        // A script address would run its script unasked, in a window of its own.
        if (s.address.isEmpty()
            || QUrl::fromUserInput(s.address).scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0)
            continue;
        const QPointer<frmBrowser> w = addQueuedWindow(s.address, s.history);
        if (!w)
            continue;
        w->brwWebBrowser()->setZoomFactor(qBound(0.25, s.zoom, 5.0));
        // The window's own zoom stands for its page's site, over what the site
        // keeps: the window comes back as the user left it.
        w->brwWebBrowser()->setProperty(kZoomHost, QUrl::fromUserInput(s.address).host().toLower());
        if (s.geometry.isValid() && area.contains(s.geometry)) {
            w->setGeometry(s.geometry);
            w->setProperty(kNormalGeometry, s.geometry);
        }
        m_openingWindow = true;
        switch (s.state) {
        case SessionWindow::Maximized: w->showMaximized(); break;
        case SessionWindow::Minimized: w->showMinimized(); break;
        case SessionWindow::Normal: w->show(); break;
        }
        m_openingWindow = false;
        opened << qMakePair(w, &s);
    }
    QCoreApplication::processEvents();
    if (gone())
        return;
    // The windows stacked as they were, and the one that was active active again
    // (which starts its page at once).
    std::stable_sort(opened.begin(), opened.end(),
                     [](const auto& a, const auto& b) { return a.second->stacking < b.second->stacking; });
    QPointer<frmBrowser> active;
    for (const auto& [w, s] : opened) {
        if (!w)
            continue;
        w->raise();
        if (s->active)
            active = w;
    }
    openingWindows(false);
    if (active && !gone())
        m_mdi->setActiveSubWindow(active);
}

QList<SessionWindow> frmMain::SessionWindows() const
{
    QList<SessionWindow> list;
    const QList<QMdiSubWindow*> stacking = m_mdi->subWindowList(QMdiArea::StackingOrder);
    const frmBrowser* active = ActiveBrowser();
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        auto* w = qobject_cast<frmBrowser*>(sub);
        // A closed window (not yet deleted), a popup whose first navigation is
        // still being examined and a private window are no windows of the session.
        if (!w || w->isHidden() || w->Popup || w->IsPrivate())
            continue;
        const WebBrowser* page = w->brwWebBrowser();
        SessionWindow s;
        s.address = page->LocationURL();
        // A blank window has nothing to come back to.
        if (s.address.isEmpty() || s.address.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
            continue;
        s.history = page->SaveHistory();
        s.state = w->isMinimized() ? SessionWindow::Minimized
                  : w->isMaximized() ? SessionWindow::Maximized
                                     : SessionWindow::Normal;
        const QRect normal = w->property(kNormalGeometry).toRect();
        s.geometry = s.state == SessionWindow::Normal || !normal.isValid() ? w->geometry() : normal;
        s.zoom = page->zoomFactor();
        s.stacking = int(stacking.indexOf(sub));
        s.active = w == active;
        list << std::move(s);
    }
    return list;
}

void frmMain::scheduleSessionSave()
{
    if (m_sessionLock && m_sessionSettled && !m_shutDown && !m_sessionTimer->isActive())
        m_sessionTimer->start();
}

void frmMain::SaveSession()
{
    m_sessionTimer->stop();
    if (m_sessionLock && !m_shutDown)
        writeSession(false);
}

void frmMain::writeSession(bool ended)
{
    Session session;
    if (!m_sessionSettled) {
        // The program ends before start-up had its windows up (a close during the
        // question, or while the session opened): the file stays as this run found
        // it, so the next start decides as this one did.
        if (!ended)
            return;
        session = m_lastSession;
    } else {
        session.running = !ended;
        session.crashes = ended ? 0 : m_crashes;
        session.windows = SessionWindows();
    }
    SessionFile::write(m_sessionPath, session);
}
