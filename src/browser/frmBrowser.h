#pragma once
// A browser window: a child window of the frame that shows one page in its
// control brwWebBrowser, with a three-panel status bar below it. It keeps its tab
// button and the address bar in step with its page, examines the first navigation
// of windows that pages opened (popup control), asks before a page closes it, and
// carries the maximize catcher.

#include <QByteArray>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

class BrowserHost;
class FindBar;
class QIcon;
class PageLoadQueue;
class QLabel;
class QStatusBar;
class QTimer;
class QToolButton;
class WebBrowser;
struct NavigationDecision;
struct NewWindowRequest;
struct WindowClosingDecision;

class frmBrowser : public QMdiSubWindow
{
    Q_OBJECT
public:
    // A private window shows its pages on the private profile; the windows its
    // pages open are private too. Its caption and tab say so.
    explicit frmBrowser(BrowserHost* host, QWidget* parent = nullptr, bool privateWindow = false);
    ~frmBrowser() override;

    bool IsPrivate() const { return m_private; }
    // The page's title (its address until the title comes) as the caption shows
    // it, without the private marker: the name the page goes by (a favourite's).
    QString PageTitle() const { return m_pageTitle; }

    // Set by whoever creates the window, before Load.
    QString StartingAddress; // opened by Load, then emptied
    bool Popup = false;      // opened for a page; its first navigation not yet examined
    // A window opened again: its back and forward list (WebBrowser::SaveHistory),
    // loaded by Load (with a queue, when its turn comes) in place of StartingAddress,
    // which then only names the window until the page comes. Emptied by Load.
    QByteArray StartingHistory;

    // Navigates to StartingAddress (when set) and adds the window's tab button.
    // With a queue, the page waits its turn there instead (the caption and the
    // address already show it).
    void Load(PageLoadQueue* queue = nullptr);

    WebBrowser* brwWebBrowser() const { return m_browser; }
    QStatusBar* StatusBar1() const { return m_status; }
    FindBar* findBar() const { return m_findBar; } // null until first opened
    QTimer* tmrMaxCatch() const { return m_maxCatch; }
    // A number unique among the open windows, fixed for the window's life.
    qulonglong Handle() const { return m_handle; }
    // The key of its tab button: "X" + Handle.
    QString Key() const;

    // Puts the control at 0,0 over the client area less the status bar.
    void Resize();

    // The tab texts of a page title: proper case, pairs of blanks folded in one
    // pass; the caption is cut to 10 characters plus "...".
    static QString TrimBlanks(const QString& text);
    static QString TabText(const QString& title);
    static QString TabCaption(const QString& title);
    // Text from a page (its title, its address) as a caption or tool tip shows it:
    // at most kCaptionLength characters, without the controls that could reorder
    // the caption around it (bidi overrides, embeddings, isolates) or break it.
    static QString CaptionText(const QString& text);
    static constexpr int kCaptionLength = 2048;

    // The page (rather than the find bar) holds the window's focus.
    bool PageHasFocus() const;
    // Opens the find bar over the page.
    void OpenFindBar();

    // Status bar panels 2 (privacy restricted) and 3 (secure connection).
    bool PrivacyPanelVisible() const;
    bool SecurePanelVisible() const;
    QString StatusText() const;

    // The script errors of the current page load (when scripts errors are not
    // suppressed): the first shows a box, all are counted on the status bar panel
    // cmdScriptErrors once there is more than the one shown; clicking the panel
    // lists them (ShowScriptErrors).
    int ScriptErrorCount() const { return static_cast<int>(m_scriptErrors.size()); }
    QToolButton* ScriptErrorsPanel() const { return m_panelScriptErrors; }
    void ShowScriptErrors();

    // A window this window's page asked for was stopped (Kill Popups, the pop-up
    // list): the status bar panel cmdPopupBlocked names its address and offers to
    // open it once (a page of the web only; other addresses are named, not
    // offered). The latest one stays until the page loads again.
    void PopupBlocked(const QString& address);
    QString BlockedPopupAddress() const { return m_blockedPopup; } // empty: nothing to open
    QToolButton* PopupBlockedPanel() const { return m_panelPopup; }
    // Opens the stopped window's address once, in a window of its own that is no
    // popup (so nothing stops it), and takes the notice away.
    void OpenBlockedPopup();

signals:
    // The window's tab button: added at load, relabelled on a title change, removed
    // at close (the key is Key()).
    void TabAdded(frmBrowser* window, const QString& caption);
    void TabChanged(frmBrowser* window, const QString& caption, const QString& toolTip);
    void TabRemoved(frmBrowser* window);
    // The page's icon changed: the site's icon, or a null icon when the page has
    // none (a page without one, or a navigation that has not found one yet).
    void IconChanged(frmBrowser* window, const QIcon& icon);
    // The window accepted its close; its page is still whole, so whoever keeps
    // closed windows can take what it needs of it now.
    void Closed(frmBrowser* window);
    // The keyboard focus came into the window's page: its tab goes down and the
    // address bar shows location (when not empty).
    void Focused(frmBrowser* window, const QString& location);
    // The address bar's text should read address.
    void AddressShown(const QString& address);
    // The page committed a navigation to address; showText: this is the active window.
    void AddressVisited(const QString& address, bool showText);
    // A page of this window opened popup. The frame adds it and loads it before the
    // signal returns, so connect directly.
    void PopupOpened(frmBrowser* popup);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Ctrl+N in any browser window, seen before the page sees it.
    class KeyPreview;

    void onBeforeNavigate(const QString& url, NavigationDecision& decision);
    void onNewWindow(NewWindowRequest& request);
    void onWindowClosing(WindowClosingDecision& decision);
    void onTitleChange(const QString& title);
    void onGotFocus();
    void onMaxCatchTick();
    void onWindowSetRect(const QRect& rect);
    void onScriptError(const QString& message, int line, const QString& url);
    // The popup step: a page that asked for a size of its own gets a window that
    // fits around it.
    void fitToPage();
    int twips(int value, bool vertical) const;
    // The caption of the window and the text of its tab button for a page title
    // or address: after the private marker in a private window.
    void setCaption(const QString& text);
    QString tabText(const QString& caption) const;
    // Lays out the control (at left, top), the find bar and the status bar.
    void placeControls(int left = 0, int top = 0);
    int pageHeight() const;
    int statusHeight() const;

    BrowserHost* m_host;
    qulonglong m_handle;
    bool m_private = false;
    QString m_pageTitle;
    QWidget* m_client = nullptr;
    WebBrowser* m_browser = nullptr;
    QStatusBar* m_status = nullptr;
    FindBar* m_findBar = nullptr;
    QLabel* m_panelText = nullptr;
    QLabel* m_panelPrivacy = nullptr;
    QLabel* m_panelSecure = nullptr;
    QTimer* m_maxCatch = nullptr;
    bool m_unloaded = false;
    QToolButton* m_panelScriptErrors = nullptr;
    QStringList m_scriptErrors;
    bool m_scriptErrorShown = false;
    QSize m_requestedPage; // the page size a page asked for, until the window fits it
    QToolButton* m_panelPopup = nullptr;
    QString m_blockedPopup; // the address cmdPopupBlocked offers to open
    QPointer<frmBrowser> m_opener; // of a popup: the window whose page opened it
};
