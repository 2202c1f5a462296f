#include "frame/frmMain.h"

#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "browser/modPopup.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "controls/brwURL.h"
#include "core/Guarded.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "controls/CommonDialog.h"
#include "dialogs/StartSound.h"
#include "dialogs/frmSplash.h"
#include "frame/CommandSet.h"
#include "frame/CoolBar.h"
#include "profiles/ProfileCommands.h"
#include "frame/TabStrip.h"
#include "frame/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QPointer<frmMain> g_frame;

// The program's icon, drawn once: a blue globe with a white "C".
QIcon frameIcon()
{
    static QIcon icon = [] {
        QPixmap pm(64, 64);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(24, 22), 40);
        g.setColorAt(0, QColor(110, 170, 240));
        g.setColorAt(1, QColor(20, 70, 160));
        p.setBrush(g);
        p.setPen(QPen(QColor(15, 45, 110), 2));
        p.drawEllipse(QRectF(4, 4, 56, 56));
        p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(18, 18, 28, 28), 45 * 16, 270 * 16);
        return QIcon(pm);
    }();
    return icon;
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
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(frameIcon());
    QApplication::setWindowIcon(frameIcon()); // browser windows and dialogs too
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

    // Side bars stand at the left of the browser windows; at most one shows.
    m_searchBar = new QWidget;
    m_searchBar->setObjectName(QStringLiteral("SearchBar1"));
    m_searchBar->hide();
    m_favoritesBar = new QWidget;
    m_favoritesBar->setObjectName(QStringLiteral("FavoritesBar1"));
    m_favoritesBar->hide();
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->addWidget(m_searchBar);
    m_splitter->addWidget(m_favoritesBar);
    m_splitter->addWidget(m_mdi);
    m_splitter->setStretchFactor(2, 1);
    m_splitter->setChildrenCollapsible(false);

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
    m_commands = new CommandSet(this);
    connect(Item("mnuFileProfiles"), &QAction::triggered, this, [this] { OpenProfiles(*m_fileDialog, this, *this); });
    connect(Item("mnuFileProfilesSave"), &QAction::triggered, this, [this] {
        QStringList addresses;
        for (frmBrowser* w : BrowserWindows())
            addresses << w->brwWebBrowser()->LocationURL();
        SaveProfileAs(*m_fileDialog, this, addresses);
    });
}

frmMain::~frmMain()
{
    delete m_fileDialog;
    if (g_frame == this)
        g_frame = nullptr;
}

QMenu* frmMain::addMenu(QMenu* parent, const QString& name, const QString& caption)
{
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus.insert(name, menu);
    m_items.insert(name, menu->menuAction());
    m_menuOrder << name;
    return menu;
}

QAction* frmMain::addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                          bool checkable, bool checked)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    a->setCheckable(checkable);
    a->setChecked(checked);
    m_items.insert(name, a);
    m_menuOrder << name;
    return a;
}

void frmMain::buildMenus()
{
    // File
    QMenu* file = addMenu(nullptr, "mnuFile", "&File");
    QMenu* fileNew = addMenu(file, "mnuFileNew", "&New");
    addItem(fileNew, "mnuFileNewCurrent", "Current", QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(fileNew, "mnuFileNewBlankPage", "Blank Page");
    addItem(fileNew, "mnuFileNewHomePage", "Home Page");
    addItem(fileNew, "mnuFileNewFromClipboard", "From Clipboard", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    addItem(file, "mnuFileOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O));
    addItem(file, "mnuFileSaveAs", "&Save As...");
    file->addSeparator();
    addItem(file, "mnuFileProfiles", "Open P&rofiles", QKeySequence(Qt::CTRL | Qt::Key_R));
    addItem(file, "mnuFileProfilesSave", "&Save Profile As...", QKeySequence(Qt::Key_F12));
    file->addSeparator();
    addItem(file, "mnuFileClose", "&Close");
    addItem(file, "mnuFileCloseAll", "Close &All");
    file->addSeparator();
    addItem(file, "mnuFileProperties", "Propert&ies", QKeySequence(Qt::CTRL | Qt::Key_I));
    file->addSeparator();
    addItem(file, "mnuFilePageSetup", "Page Setup...");
    addItem(file, "mnuFilePrint", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P));
    addItem(file, "mnuFilePrintPreview", "Print P&review");
    file->addSeparator();
    addItem(file, "mnuFileExit", "E&xit");

    // Edit
    QMenu* edit = addMenu(nullptr, "mnuEdit", "&Edit");
    addItem(edit, "mnuEditUndo", "&Undo");
    edit->addSeparator();
    addItem(edit, "mnuEditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X));
    addItem(edit, "mnuEditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(edit, "mnuEditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    edit->addSeparator();
    addItem(edit, "mnuEditFind", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F));
    edit->addSeparator();
    addItem(edit, "mnuEditSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A));
    addItem(edit, "mnuEditSelectNone", "Select &None");

    // View
    QMenu* view = addMenu(nullptr, "mnuView", "&View");
    addItem(view, "mnuViewSearchBar", "Search Bar", QKeySequence(Qt::Key_F3), true);
    QMenu* fontSize = addMenu(view, "mnuViewFontSize", "Font Size");
    const char* sizes[] = {"Smallest", "Small", "Medium", "Large", "Largest"};
    for (int i = 0; i < 5; ++i)
        addItem(fontSize, QStringLiteral("mnuViewFontSize2%1").arg(i), QString::fromLatin1(sizes[i]), {}, true);
    QMenu* toolBar = addMenu(view, "mnuViewToolBar", "Tool Bar");
    addItem(toolBar, "mnuViewToolBarVisible", "Visible", QKeySequence(Qt::Key_F11), true, true);
    addItem(toolBar, "mnuViewToolBarAddressBar", "Address Bar", {}, true, true);
    addItem(toolBar, "mnuViewToolBarFavoriteLinks", "Favorite &Links", {}, true, true);
    addItem(toolBar, "mnuViewToolBarTabStrip", "Tab Strip", {}, true, true);
    toolBar->addSeparator();
    addItem(toolBar, "mnuViewToolBarTop", "Align Top", {}, true, true);
    addItem(toolBar, "mnuViewToolBarBottom", "Align Bottom", {}, true, false);
    view->addSeparator();
    addItem(view, "mnuViewRefresh", "&Refresh");
    addItem(view, "mnuViewDocumentHTML", "&Document HTML");

    // Navigation
    QMenu* nav = addMenu(nullptr, "mnuNavigation", "Navigation");
    addItem(nav, "mnuNavigationBackwards", "Backwards");
    addItem(nav, "mnuNavigationForwards", "Forwards");
    nav->addSeparator();
    addItem(nav, "mnuNavigationStartPage", "Start Page");
    addItem(nav, "mnuNavigationSearchTheWeb", "Search The Web");
    nav->addSeparator();
    addItem(nav, "mnuNavigationStop", "Stop");
    addItem(nav, "mnuNavigationStopAll", "Stop All", QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    nav->addSeparator();
    addItem(nav, "mnuNavigationRefresh", "Refresh", QKeySequence(Qt::Key_F5));
    addItem(nav, "mnuNavigationRefreshAll", "Refresh All", QKeySequence(Qt::SHIFT | Qt::Key_F5));

    // Favorites
    QMenu* fav = addMenu(nullptr, "mnuFavorites", "F&avorites");
    addItem(fav, "mnuFavoritesAdd", "&Add To Favorites", QKeySequence(Qt::CTRL | Qt::Key_D));
    addItem(fav, "mnuFavoritesOrganize", "&Organize Favorites", QKeySequence(Qt::CTRL | Qt::Key_B));
    fav->addSeparator();
    addItem(fav, "mnuFavoritesExport", "Export Favorites");
    addItem(fav, "mnuFavoritesImport", "Import Favorites");
    fav->addSeparator();
    addItem(fav, "mnuFavoritesShow", "&Show Favorites", QKeySequence(Qt::Key_F4), true);

    // Tools
    QMenu* tools = addMenu(nullptr, "mnuTools", "&Tools");
    addItem(tools, "mnuToolsOptions", "&Options...");
    addItem(tools, "mnuToolsSmartPopupBlockerList", "Smart &Popup Blocker List");
    tools->addSeparator();
    addItem(tools, "mnuToolsInternetOptions", "&Internet Options");
    addItem(tools, "mnuToolsAdvancedInternetOptions", "&Advanced Internet Options");
    tools->addSeparator();
    QMenu* history = addMenu(tools, "mnuToolsHistory", "&History");
    addItem(history, "mnuToolsAddPagesToHistory", "Add Pages To &History", {}, true, true);
    addItem(history, "mnuToolsAddFilesToCache", "Add Files To Cache", {}, true, true);
    tools->addSeparator();
    addItem(tools, "mnuToolsKillPopUps", "&Kill Popups", QKeySequence(Qt::CTRL | Qt::Key_K), true);
    addItem(tools, "mnuToolsSmartPopupKiller", "Smart Popup Killer", {}, true, true);
    addItem(tools, "mnuToolsMaximizeCatcher", "&Maximize Catcher", QKeySequence(Qt::CTRL | Qt::Key_M), true);
    addItem(tools, "mnuToolsScriptErrorSuppress", "&Suppress Script Errors", QKeySequence(Qt::CTRL | Qt::Key_S), true);

    // Window
    QMenu* window = addMenu(nullptr, "mnuWindow", "&Window");
    addItem(window, "mnuWindowNewWindow", "&New Window");
    window->addSeparator();
    addItem(window, "mnuWindowMinimizeAll", "&Minimize All");
    addItem(window, "mnuWindowRestoreAll", "&Restore All");
    window->addSeparator();
    addItem(window, "mnuWindowCascade", "&Cascade");
    addItem(window, "mnuWindowTileHorizontal", "Tile &Horizontal");
    addItem(window, "mnuWindowTileVertical", "Tile &Vertical");
    window->addSeparator();
    QMenu* open = addMenu(window, "mnuWindowOpenBrowsers", "Open Browsers");
    addItem(open, "mnuWindowCloseAll", "Close All");

    // Help
    QMenu* help = addMenu(nullptr, "mnuHelp", "&Help");
    addItem(help, "mnuHelpAbout", "&About ");
    addItem(help, "mnuHelpDonate", "Donate");
    addItem(help, "mnuHelpCheckForUpdate", "Check For Update");
    addItem(help, "mnuHelpQuorrel", "Quorrel Inc");

    // The window manager's own commands.
    connect(window, &QMenu::aboutToShow, this, &frmMain::onWindowMenuOpening);
    connect(open, &QMenu::aboutToShow, this, &frmMain::fillOpenBrowsers);
    connect(Item("mnuWindowNewWindow"), &QAction::triggered, this, [this] {
        if (frmBrowser* active = ActiveBrowser())
            NewBrowserWindow(active->brwWebBrowser()->LocationURL(), 0);
        else
            NewBrowserWindow(QString(), 2);
    });
    connect(Item("mnuWindowMinimizeAll"), &QAction::triggered, this, [this] {
        for (frmBrowser* w : BrowserWindows())
            w->showMinimized();
    });
    connect(Item("mnuWindowRestoreAll"), &QAction::triggered, this, [this] {
        for (frmBrowser* w : BrowserWindows())
            w->showNormal();
    });
    connect(Item("mnuWindowCascade"), &QAction::triggered, this, &frmMain::cascadeWindows);
    connect(Item("mnuWindowTileHorizontal"), &QAction::triggered, this, [this] { tileWindows(Qt::Vertical); });
    connect(Item("mnuWindowTileVertical"), &QAction::triggered, this, [this] { tileWindows(Qt::Horizontal); });
    connect(Item("mnuWindowCloseAll"), &QAction::triggered, this, &frmMain::CloseAll);
    connect(Item("mnuFileExit"), &QAction::triggered, this, &frmMain::Exit);
    connect(Item("mnuFileClose"), &QAction::triggered, this, &frmMain::CloseActive);
    connect(Item("mnuFileCloseAll"), &QAction::triggered, this, &frmMain::CloseAll);

    // The switches that browser windows read.
    connect(Item("mnuToolsAddPagesToHistory"), &QAction::triggered, this, [this](bool on) {
        WriteINI("Settings", "AddToHistory", BooleanText(on), SettingsFile);
        RecomputeBrwFlags();
    });
    connect(Item("mnuToolsAddFilesToCache"), &QAction::triggered, this, [this](bool on) {
        WriteINI("Settings", "AddToCache", BooleanText(on), SettingsFile);
        RecomputeBrwFlags();
    });
    connect(Item("mnuToolsSmartPopupKiller"), &QAction::triggered, this,
            [](bool on) { WriteINI("Settings", "SmartPopupKiller", BooleanText(on), SettingsFile); });
    connect(Item("mnuToolsScriptErrorSuppress"), &QAction::triggered, this, [this](bool on) {
        for (frmBrowser* w : BrowserWindows())
            w->brwWebBrowser()->setSilent(on);
    });
}

QAction* frmMain::addButton(QToolBar* bar, const QString& key, const QString& toolTip, const QIcon& icon,
                            bool checkable)
{
    QAction* a = bar->addAction(icon, QString());
    a->setObjectName(key);
    a->setToolTip(toolTip);
    a->setCheckable(checkable);
    m_items.insert(key, a);
    return a;
}

void frmMain::buildToolbars()
{
    QStyle* s = style();
    m_tbFunctions = new QToolBar;
    m_tbFunctions->setObjectName(QStringLiteral("tbFunctions"));
    m_tbFunctions->setIconSize(QSize(24, 24));
    QAction* newButton = addButton(m_tbFunctions, "New", "New Window", s->standardIcon(QStyle::SP_FileIcon));
    newButton->setMenu(Menu("mnuFileNew"));
    m_tbFunctions->addSeparator();
    addButton(m_tbFunctions, "Profile", "Open Profile", s->standardIcon(QStyle::SP_DirOpenIcon));
    addButton(m_tbFunctions, "Save", "Save Profile", s->standardIcon(QStyle::SP_DialogSaveButton));
    m_tbFunctions->addSeparator();
    addButton(m_tbFunctions, "PopupKiller", "Popup Killer", s->standardIcon(QStyle::SP_DialogNoButton), true);
    addButton(m_tbFunctions, "Favorites", "Favorites", s->standardIcon(QStyle::SP_DirLinkIcon), true);
    m_tbFunctions->addSeparator();
    // The font size button only pops up its menu (see CommandSet), and only while
    // a window is active, so it carries no menu of its own.
    addButton(m_tbFunctions, "FontSize", "Font Size", s->standardIcon(QStyle::SP_FileDialogDetailedView));
    if (auto* b = qobject_cast<QToolButton*>(m_tbFunctions->widgetForAction(newButton)))
        b->setPopupMode(QToolButton::MenuButtonPopup);

    m_tbBrowser = new QToolBar;
    m_tbBrowser->setObjectName(QStringLiteral("tbBrowser"));
    m_tbBrowser->setIconSize(QSize(24, 24));
    addButton(m_tbBrowser, "Back", "Backwards", s->standardIcon(QStyle::SP_ArrowBack));
    addButton(m_tbBrowser, "Forward", "Forwards", s->standardIcon(QStyle::SP_ArrowForward));
    m_tbBrowser->addSeparator();
    addButton(m_tbBrowser, "Stop", "Stop", s->standardIcon(QStyle::SP_BrowserStop));
    addButton(m_tbBrowser, "Refresh", "Refresh", s->standardIcon(QStyle::SP_BrowserReload));
    m_tbBrowser->addSeparator();
    addButton(m_tbBrowser, "Home", "Home", s->standardIcon(QStyle::SP_DirHomeIcon));
    addButton(m_tbBrowser, "Search", "Search", s->standardIcon(QStyle::SP_FileDialogContentsView), true);

    m_tbLinks = new QToolBar;
    m_tbLinks->setObjectName(QStringLiteral("tbLinks"));
    m_tbLinks->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tbLinks->setIconSize(QSize(16, 16));

    m_tabs = new TabStrip;
    connect(m_tabs, &TabStrip::ButtonClick, this, &frmMain::TabClick);
    connect(m_tabs, &TabStrip::RightMouseDown, this, [this](const QPoint& at) {
        if (ActiveBrowser())
            Menu("mnuWindowOpenBrowsers")->popup(at);
    });

    m_address = new brwURL;
    m_address->setObjectName(QStringLiteral("brwURL1"));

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

bool frmMain::KillPopups() const { return Item("mnuToolsKillPopUps")->isChecked(); }
bool frmMain::SmartPopupKiller() const { return Item("mnuToolsSmartPopupKiller")->isChecked(); }
bool frmMain::MaximizeCatcher() const { return Item("mnuToolsMaximizeCatcher")->isChecked(); }
bool frmMain::SuppressScriptErrors() const { return Item("mnuToolsScriptErrorSuppress")->isChecked(); }

frmBrowser* frmMain::ActiveBrowser() const
{
    // The current child stays current while the address bar or a menu has the focus.
    return qobject_cast<frmBrowser*>(m_mdi->currentSubWindow());
}

void frmMain::SetAddressText(const QString& text)
{
    m_address->SetText(text);
}

void frmMain::AddAddressItem(const QString& address, bool showText)
{
    m_address->AddItem(address, showText);
}

void frmMain::AddTab(const QString& key, const QString& caption)
{
    m_tabs->AddButton(key, caption, style()->standardIcon(QStyle::SP_FileIcon));
}

void frmMain::SetTab(const QString& key, const QString& caption, const QString& toolTip)
{
    m_tabs->SetButton(key, caption, toolTip);
}

bool frmMain::TabPressed(const QString& key) const { return m_tabs->Pressed(key); }
void frmMain::PressTab(const QString& key) { m_tabs->Press(key); }
void frmMain::RemoveTab(const QString& key) { m_tabs->RemoveButton(key); }

void frmMain::RefreshToolbar()
{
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
    if (frmBrowser* active = ActiveBrowser())
        m_tabs->Release(active->Key());
    QPointer<frmBrowser> w = new frmBrowser(this);
    w->StartingAddress = address.isEmpty() ? ReadINI("Settings", "Home-URL", DefaultHomeURL, SettingsFile) : address;
    m_mdi->addSubWindow(w);
    w->Load();
    if (!w)
        return;
    w->brwWebBrowser()->setSilent(SuppressScriptErrors());
    if (windowState == 2)
        w->showMaximized();
    else
        w->show();
    QCoreApplication::processEvents();
}

void frmMain::AddPopupWindow(frmBrowser* window)
{
    m_mdi->addSubWindow(window);
    window->Load();
}

void frmMain::NavigateActive(const QString& address)
{
    if (frmBrowser* active = ActiveBrowser())
        active->brwWebBrowser()->Navigate(address);
    else
        NewBrowserWindow(address, 2);
}

void frmMain::RecomputeBrwFlags()
{
    m_brwFlags = (Item("mnuToolsAddPagesToHistory")->isChecked() ? 0 : 2)
                 + (Item("mnuToolsAddFilesToCache")->isChecked() ? 0 : 8);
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
            SetAddressText(w->brwWebBrowser()->LocationURL());
            break;
        }
    }
    QCoreApplication::processEvents();
}

void frmMain::CloseActive()
{
    if (frmBrowser* active = ActiveBrowser())
        active->close();
}

void frmMain::CloseAll()
{
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        w->showMinimized();
        w->close();
    }
    // The program's other windows (source viewers, the splash, dialogs) go too.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && w->objectName().startsWith(QLatin1String("frm"))) {
            w->showMinimized();
            w->close();
        }
    }
    QCoreApplication::processEvents();
}

void frmMain::onWindowMenuOpening()
{
    const bool active = ActiveBrowser() != nullptr;
    for (const char* name : {"mnuWindowMinimizeAll", "mnuWindowRestoreAll", "mnuWindowCascade",
                             "mnuWindowTileHorizontal", "mnuWindowTileVertical", "mnuWindowCloseAll"})
        Item(QString::fromLatin1(name))->setEnabled(active);
}

void frmMain::fillOpenBrowsers()
{
    QMenu* menu = Menu("mnuWindowOpenBrowsers");
    QAction* closeAll = Item("mnuWindowCloseAll");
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
    QString line = commandLine;
    Guarded([&] {
        if (line.startsWith(QLatin1Char('"')))
            line.remove(0, 1);
        if (line.endsWith(QLatin1Char('"')))
            line.chop(1);
    });
    Guarded([&] { LoadViewSettings(); });
    Guarded([&] { RestoreBandLayout(); });
    Guarded([&] {
        show();
        QCoreApplication::processEvents();
    });
    Guarded([&] {
        const QString splash = ReadINI("Options", "Show-Splash", "1", SettingsFile);
        if (!ToNumber(splash) || NumberEquals(splash, 1)) {
            auto* s = new frmSplash(this);
            s->show();
            s->setFocus();
        }
    });
    Guarded([] { QCoreApplication::processEvents(); });
    Guarded([] { LoadPopupURLs(); });
    Guarded([&] {
        if (line.toLower().endsWith(QLatin1String(".cvp"))) {
            if (!OpenProfile(line, true, *this))
                NewBrowserWindow(line, 2);
        } else {
            NewBrowserWindow(line, 2);
        }
    });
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
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        if (!w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    const QSize area = m_mdi->viewport()->size();
    const bool stacked = direction == Qt::Vertical;
    const int share = (stacked ? area.height() : area.width()) / static_cast<int>(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        if (stacked)
            windows[i]->setGeometry(0, i * share, area.width(), share);
        else
            windows[i]->setGeometry(i * share, 0, share, area.height());
    }
}

void frmMain::cascadeWindows()
{
    // Each window a title bar lower and to the right of the one before, all of one
    // size that leaves most of the area to each page. (Qt's own cascade sizes the
    // windows to their size hints, which for a web view is a sliver.)
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    const QSize area = m_mdi->viewport()->size();
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    int count = 0;
    for (QMdiSubWindow* w : windows)
        count += !w->isMinimized();
    if (count == 0)
        return;
    const int width = qMax(area.width() * 3 / 4, area.width() - step * (count - 1));
    const int height = qMax(area.height() * 3 / 4, area.height() - step * (count - 1));
    int i = 0;
    for (QMdiSubWindow* w : windows) {
        if (w->isMinimized())
            continue;
        w->showNormal();
        const int offset = (i * step) % qMax(step, area.height() - height + step);
        w->setGeometry(offset, offset, qMin(width, area.width() - offset), qMin(height, area.height() - offset));
        w->raise();
        ++i;
    }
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
    DropProfile(event->mimeData(), *this);
    event->acceptProposedAction();
}

void frmMain::ApplyLanguage()
{
    for (const QString& name : m_menuOrder) {
        QAction* a = Item(name);
        if (a && !a->isSeparator())
            a->setText(GetLangText("frmMain", name, a->text()));
    }
    for (QToolBar* bar : {m_tbFunctions, m_tbBrowser}) {
        for (QAction* a : bar->actions()) {
            if (!a->objectName().isEmpty())
                a->setToolTip(GetLangText("frmMain-Toolbar", a->objectName(), a->toolTip()));
        }
    }
    m_coolBar->setBandCaption(QStringLiteral("Address"),
                              GetLangText("frmMain", "lblAddress", m_coolBar->bandCaption(QStringLiteral("Address"))));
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
        const bool kill = readBool("Settings", "Kill-Popups", BooleanText(Item("mnuToolsKillPopUps")->isChecked()));
        Item("mnuToolsKillPopUps")->setChecked(kill);
        Item("PopupKiller")->setChecked(kill);

        const bool toolbar = readBool("View", "Toolbar", "True");
        m_coolBar->setVisible(toolbar);
        Item("mnuViewToolBarVisible")->setChecked(toolbar);
        for (const char* n : {"mnuViewToolBarAddressBar", "mnuViewToolBarFavoriteLinks", "mnuViewToolBarTabStrip"})
            Item(QString::fromLatin1(n))->setEnabled(toolbar);

        const bool links = readBool("View", "FavoriteLinks", "True");
        m_coolBar->setBandVisible(QStringLiteral("Links"), links);
        Item("mnuViewToolBarFavoriteLinks")->setChecked(links);

        const bool tabs = readBool("View", "TabStrip", "True");
        m_coolBar->setBandVisible(QStringLiteral("Tabs"), tabs);
        Item("mnuViewToolBarTabStrip")->setChecked(tabs);

        const bool address = readBool("View", "AddressBar", "True");
        m_coolBar->setBandVisible(QStringLiteral("Address"), address);
        Item("mnuViewToolBarAddressBar")->setChecked(address);

        const bool search = readBool("View", "SearchBar", "False");
        m_searchBar->setVisible(search);
        Item("mnuViewSearchBar")->setChecked(search);
        Item("Search")->setChecked(search);

        m_favoritesBar->hide();
        Item("mnuFavoritesShow")->setChecked(false);

        const auto align = ToWholeNumber(ReadINI("ToolBar", "Align", "1", SettingsFile));
        if (!align)
            throw StopLoading{};
        if (*align == 2)
            Item("mnuViewToolBarBottom")->trigger();
        else if (*align == 1)
            Item("mnuViewToolBarTop")->trigger();

        Item("mnuToolsAddPagesToHistory")->setChecked(readBool("Settings", "AddToHistory", "True"));
        Item("mnuToolsAddFilesToCache")->setChecked(readBool("Settings", "AddToCache", "True"));
        RecomputeBrwFlags();
        Item("mnuToolsScriptErrorSuppress")->setChecked(readBool("Settings", "Suppress-Script-Errors", "0"));
        Item("mnuToolsMaximizeCatcher")->setChecked(readBool("Settings", "Maximize-Catcher", "0"));
        Item("mnuToolsSmartPopupKiller")->setChecked(readBool("Settings", "SmartPopupKiller", "True"));
    } catch (const StopLoading&) {
        // The later items keep their design states.
    }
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

void frmMain::CloseBox()
{
    m_closeBoxPending = true;
    close();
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
    const bool fromUser = event->spontaneous() || m_exitRequested || m_closeBoxPending;
    m_closeBoxPending = false;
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
    m_pctIcon->clear();
    ClearPopupURLs();
    SaveBandLayout();
    SettingsFile.clear();
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        w->close();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->close();
    event->accept();
}
