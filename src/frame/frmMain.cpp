#include "frame/frmMain.h"

#include "bandhost/BandHost.h"
#include "browser/frmBrowser.h"
#include "controls/CommonDialog.h"
#include "controls/CoolBar.h"
#include "controls/TabStrip.h"
#include "controls/brwURL.h"
#include "core/AppPaths.h"
#include "core/Guarded.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "dialogs/WindowPlacement.h"
#include "dialogs/frmSplash.h"
#include "engine/EngineCommands.h"
#include "engine/WebBrowser.h"
#include "favorites/FavoritesBar.h"
#include "favorites/LinksToolbar.h"
#include "frame/CommandSet.h"
#include "frame/CoolBarBands.h"
#include "frame/FrameHistory.h"
#include "frame/GuardedList.h"
#include "frame/MainMenu.h"
#include "frame/PageVisibility.h"
#include "frame/ProfileDrops.h"
#include "frame/SideBars.h"
#include "frame/ViewSettings.h"
#include "frame/WindowArea.h"
#include "frame/WindowArrangement.h"
#include "frame/WindowTabs.h"
#include "history/HistoryStore.h"
#include "platform/AccessibleNames.h"
#include "platform/ProgramIcon.h"
#include "platform/UnixSignals.h"
#include "popup/modPopup.h"
#include "profiles/ProfileCommands.h"
#include "search/SearchBar.h"
#include "sourceview/frmSource.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPointer<frmMain> g_frame;
} // namespace

frmMain* frmMain::instance()
{
    return g_frame;
}

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    g_frame = this;
    // Every control of the program gets a name a screen reader can speak.
    InstallAccessibleNames();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(ProgramIcon());
    QApplication::setWindowIcon(ProgramIcon()); // browser windows and dialogs too
    KeepDialogsOnScreen();

    m_mdi = new QMdiArea;
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window opened in the normal state stays normal beside a maximised one.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);

    m_menu = new MainMenu(menuBar(), this);
    m_history = new FrameHistory(this);
    connect(m_history, &FrameHistory::OpenAddress, this, &frmMain::openAddress);
    m_bands = std::make_unique<CoolBarBands>(*m_menu, [this] { return m_history->Live(); }, windowIcon());
    m_tabs = new WindowTabs(Tabs(), CoolBar1(), AddressBar(), m_mdi, m_menu->mnuWindowOpenBrowsers, this);
    connect(&m_bands->Links(), &LinksToolbar::LinkClicked, this, &frmMain::NavigateActive);
    m_bandHost = new BandHost(CoolBar1(), m_menu->mnuViewToolBar, [this](const QString& a) { NavigateActive(a); }, this);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_mdi);
    splitter->setStretchFactor(0, 1);
    splitter->setChildrenCollapsible(false);
    m_sideBars = new SideBars(splitter, *m_menu, *this, this);
    connect(m_sideBars, &SideBars::OpenAddress, this, &frmMain::openAddress);

    m_session = new SessionKeeper(m_mdi, this);
    m_windows = new WindowArea(m_mdi, *this, *this, m_tabs, m_session, m_history, AddressBar(), this);

    auto* central = new QWidget;
    m_frameLayout = new QVBoxLayout(central);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    m_frameLayout->setSpacing(0);
    m_frameLayout->addWidget(CoolBar1());
    m_frameLayout->addWidget(splitter, 1);
    setCentralWidget(central);

    // The designed size, or most of a larger screen.
    QSize size(Twips::twipsToPixels(11000), Twips::twipsToPixels(8000));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.expandedTo(screen->availableSize() * 0.85).boundedTo(screen->availableSize());
    resize(size);
    new ProfileDrops(this, *this);

    m_fileDialog = std::make_unique<CommonDialog>();
    m_commands = new CommandSet(this, this);
    connect(m_windows, &WindowArea::WindowClosed, m_commands->ClosedWindowList(), &ClosedWindowsMenu::Remember,
            Qt::DirectConnection);
}

frmMain::~frmMain()
{
    // A frame taken down without its close (never the program's own way: EndProgram
    // closes it first) still ended normally; its windows are all still here.
    m_session->End();
    m_windows->TakeDown();
    m_fileDialog.reset();
    // The address bar goes with the frame's widgets, after these members.
    m_bands.reset();
    if (g_frame == this)
        g_frame = nullptr;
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

BrowserNavFlags frmMain::brwFlags() const
{
    BrowserNavFlags flags;
    flags.setFlag(navNoHistory, !m_menu->mnuToolsAddPagesToHistory->isChecked());
    flags.setFlag(navNoWriteToCache, !m_menu->mnuToolsAddFilesToCache->isChecked());
    return flags;
}

frmBrowser* frmMain::ActiveBrowser() const { return m_windows->Active(); }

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

// -------------------------------------------------------------- the parts

brwURL* frmMain::AddressBar() const { return m_bands->Address(); }
CoolBar* frmMain::CoolBar1() const { return m_bands->Bar(); }
TabStrip* frmMain::Tabs() const { return m_bands->Tabs(); }
LinksToolbar& frmMain::links() const { return m_bands->Links(); }
QWidget* frmMain::SearchBar1() const { return m_sideBars->Search(); }
QWidget* frmMain::FavoritesBar1() const { return m_sideBars->Favorites(); }
PageLoadQueue* frmMain::Loads() const { return m_windows->Visibility()->Loads(); }
PageLifecycle* frmMain::Lifecycle() const { return m_windows->Visibility()->Lifecycle(); }
void frmMain::UpdateWindowCover() { m_windows->Visibility()->Update(); }
HistoryStore* frmMain::History() { return m_history->Store(); }
frmHistory* frmMain::HistoryWindow() const { return m_history->Window(); }
void frmMain::ShowHistory() { m_history->Show(); }
void frmMain::DeleteHistory() { m_history->Store()->clear(); }

void frmMain::SetCoolBarAtBottom(bool bottom)
{
    m_frameLayout->removeWidget(CoolBar1());
    m_frameLayout->insertWidget(bottom ? 1 : 0, CoolBar1());
}

bool frmMain::CoolBarAtBottom() const
{
    return m_frameLayout->indexOf(CoolBar1()) == 1;
}

// ------------------------------------------------------------ browser windows

QList<frmBrowser*> frmMain::BrowserWindows() const { return m_windows->Windows(); }
WindowState frmMain::NewWindowState() const { return m_windows->NewWindowState(); }
void frmMain::NewBrowserWindow(const QString& address, WindowState windowState) { m_windows->Open(address, windowState); }
void frmMain::NewPrivateWindow(const QString& address, WindowState windowState) { m_windows->Open(address, windowState, {}, true); }
void frmMain::NavigateActive(const QString& address) { m_windows->Navigate(address); }
void frmMain::openWindow(const QString& address) { m_windows->OpenQueued(address); }
void frmMain::cascadeWindows() { WindowArrangement::Cascade(m_mdi); }
void frmMain::openingWindows(bool opening)
{
    m_windows->Visibility()->SetOpening(opening);
    if (!opening)
        m_windows->QueuedOpened();
}

void frmMain::ReopenWindow(const QString& address, const QByteArray& history)
{
    // Opened the way File > New opens a window: maximised when it is the only one.
    m_windows->Open(address, NewWindowState(), history);
}

void frmMain::openAddress(const QString& address, bool newWindow)
{
    if (newWindow)
        NewBrowserWindow(address, NewWindowState());
    else
        NavigateActive(address);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_bands->FitAddressBar(this);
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
    Guarded([&] { ViewSettings::RestoreBandLayout(*CoolBar1()); });
    const bool profile = line.toLower().endsWith(QLatin1String(".cvp"));
    // The windows the last run left, to open again or to offer.
    SessionKeeper::Start session = SessionKeeper::Start::None;
    Guarded([&] { session = m_session->Begin(); });
    // One page: it is asked for before anything else, so that the engine fetches
    // it while the frame shows and the rest of the start-up runs. With a session
    // to open again it waits until that is settled (see below).
    if (!profile && session == SessionKeeper::Start::None)
        Guarded([&] { NewBrowserWindow(line, WindowState::Maximized); });
    if (!open())
        return;
    Guarded([&] {
        show();
        QCoreApplication::processEvents();
    });
    if (!open())
        return;
    if (session != SessionKeeper::Start::None) {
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
                NewBrowserWindow(line, WindowState::Maximized);
        });
        if (!open())
            return;
    }
    // From now on the session file follows this run's windows.
    m_session->Settle();
    Guarded([&] { finishStartup(); });
}

void frmMain::finishStartup()
{
    // What the first page does not need comes after it has been asked for; the
    // popup list, the side bars, the downloads window and printing wait for their
    // first use. The history opens now at the latest, so a file it cannot use is
    // told at the start.
    m_history->Store();
    const QString splash = ReadINI("Options", "Show-Splash", "1", SettingsFile);
    if (!ToNumber(splash) || NumberEquals(splash, 1)) {
        auto* s = new frmSplash(this);
        s->show();
        s->setFocus();
    }
}

bool frmMain::restoreLastSession(SessionKeeper::Start start)
{
    const QPointer<frmMain> self(this);
    if (start == SessionKeeper::Start::Offer) {
        const bool yes = m_session->AskToRestore(this);
        if (!self || closing() || !yes)
            return false;
    }
    m_session->Reopen(m_session->LastWindows(), *this,
                      [this](const SessionWindow& s) { return m_windows->OpenSessionWindow(s); });
    return self && !closing();
}

void frmMain::ApplyLanguage()
{
    for (QAction* a : m_menu->items())
        a->setText(GetLangText("frmMain", a->objectName(), a->text()));
    m_bands->ApplyLanguage();
    m_sideBars->ApplyLanguage();
}

void frmMain::LoadViewSettings()
{
    m_commands->ApplyViewSettings(ViewSettings::Read(m_menu->mnuToolsKillPopUps->isChecked()));
    links().FillLinksToolbar(CoolBar1()->isBandVisible(QStringLiteral("Links")));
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
    // Nothing is recorded in the history any more; the visits of the last moments
    // reach the file before the program ends.
    m_history->Close();
    // The windows as they are now, before the first of them closes: what the next
    // start opens again. The file then says this run ended normally.
    m_session->End();
    // Nothing more starts loading, and nothing is looked at any more.
    m_windows->Visibility()->Stop();
    m_bands->Icon()->clear();
    ClearPopupURLs();
    ViewSettings::SaveBandLayout(*CoolBar1());
    m_bandHost->CloseAll();
    // The recent searches are kept at program end, when the bar was used this run.
    if (SearchBar* search = m_sideBars->MadeSearch())
        search->SaveRecentSearches();
    SettingsFile.clear();
    frmSource::CloseAll();
    for (const QPointer<QMdiSubWindow>& w : guarded(m_mdi->subWindowList()))
        if (w)
            w->close();
    for (const QPointer<QWidget>& w : guarded(QApplication::topLevelWidgets()))
        if (w && w != this && w->isVisible())
            w->close();
    event->accept();
}
