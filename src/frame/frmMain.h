#pragma once
// The frame: a multiple-document window whose children are the browser windows,
// with the menu bar, the cool bar (CoolBarBands) and the two side bars (SideBars).
// It holds the window area and its life cycle: it opens the browser windows and
// follows what they tell through their signals, and it is the BrowserHost of every
// one of them. What the user asks through menus and buttons is CommandSet's.

#include "browser/BrowserHost.h"
#include "frame/CommandHost.h"
#include "frame/SessionKeeper.h"
#include "profiles/ProfileHost.h"
#include "favorites/FavoritesHost.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class BandHost;
class CommandSet;
class CoolBarBands;
class FrameHistory;
class frmHistory;
class HistoryStore;
class MainMenu;
class PageLifecycle;
class PageLoadQueue;
class QVBoxLayout;
class TabStrip;
class WindowArea;
class WindowTabs;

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
    // From the two History items of the Tools menu.
    BrowserNavFlags brwFlags() const override;
    frmBrowser* ActiveBrowser() const override;
    void NewBrowserWindow(const QString& address, WindowState windowState) override;
    // A private window (File > New Private Window, and the copies and popups of
    // private windows): nothing of it reaches the history, the session, Reopen
    // Closed Window or the address bar's list.
    void NewPrivateWindow(const QString& address, WindowState windowState) override;

    // --- life cycle
    // The load sequence: view settings and band layout restored, the frame shown,
    // the splash, the popup list, then the command line opened.
    void Load(const QString& commandLine);
    // Menu captions, tool tips and the address band caption from the language file.
    void ApplyLanguage();
    // Restores the view and tool settings (see ViewSettings).
    void LoadViewSettings();
    // File > Exit: a close that asks the exit question.
    void Exit() override;
    bool ExitRequested() const { return m_exitRequested; }
    // A close the system started (session end, signals): never asks.
    void SystemClose();

    // --- CommandHost
    MainMenu& menu() const override { return *m_menu; }
    QWidget* frameWindow() override { return this; }
    QMdiArea* MdiArea() const override { return m_mdi; }
    QList<frmBrowser*> BrowserWindows() const override;
    void NavigateActive(const QString& address) override;
    WindowState NewWindowState() const override;
    void ReopenWindow(const QString& address, const QByteArray& history) override;
    ProfileHost& profileHost() override { return *this; }
    brwURL* AddressBar() const override;
    CoolBar* CoolBar1() const override;
    // Docks the cool bar at the bottom of the frame, or back at the top.
    void SetCoolBarAtBottom(bool bottom) override;
    SideBars& sideBars() const override { return *m_sideBars; }
    LinksToolbar& links() const override;
    CommonDialog& fileDialog() const override { return *m_fileDialog; }
    void ShowHistory() override;
    void DeleteHistory() override;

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

    // --- the parts of the frame
    bool CoolBarAtBottom() const;
    CommandSet* Commands() const { return m_commands; }
    TabStrip* Tabs() const;
    // The side bars are made at their first use.
    QWidget* SearchBar1() const;
    QWidget* FavoritesBar1() const;
    // The bands registered for Corvane, offered in View > Tool Bar.
    BandHost* Bands() const { return m_bandHost; }
    // The visited pages (see FrameHistory).
    HistoryStore* History();
    frmHistory* HistoryWindow() const;
    // The pages of the windows load a few at a time, the windows the user sees first.
    PageLoadQueue* Loads() const;
    // Pages the user cannot see are frozen, then discarded.
    PageLifecycle* Lifecycle() const;
    // Works out at once which pages the user can see (normally done shortly after
    // windows move, open, close or change places).
    void UpdateWindowCover();
    // The open windows, kept for the next start.
    SessionKeeper* Session() const { return m_session; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What the side bars and the History window ask for: address in a window of
    // its own or the active one.
    void openAddress(const QString& address, bool newWindow);
    // What start-up leaves until the first page is on its way: the splash.
    void finishStartup();
    // Opens the last run's windows again, after asking when start is Offer. True
    // when they were opened. They show at once, their pages (with their back and
    // forward lists) wait their turn in Loads().
    bool restoreLastSession(SessionKeeper::Start start);

    QMdiArea* m_mdi = nullptr;
    QVBoxLayout* m_frameLayout = nullptr;
    MainMenu* m_menu = nullptr;
    std::unique_ptr<CoolBarBands> m_bands;
    SideBars* m_sideBars = nullptr;
    WindowArea* m_windows = nullptr;
    SessionKeeper* m_session = nullptr;
    FrameHistory* m_history = nullptr;
    CommandSet* m_commands = nullptr;
    BandHost* m_bandHost = nullptr;
    std::unique_ptr<CommonDialog> m_fileDialog;
    WindowTabs* m_tabs = nullptr;
    bool m_exitRequested = false;
    bool m_systemClose = false;
    bool m_shutDown = false;
};
