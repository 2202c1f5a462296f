#pragma once
// The web browser control of a browser window: Qt WebEngine behind the small set
// of operations and events the rest of the program is written against.
//
// How each one maps to the engine:
// - Navigate(text): the text is read as a user would type it (QUrl::fromUserInput,
//   so "example.org" and local file paths work). BeforeNavigate2 is raised for it
//   here, before the engine is asked, so that addresses the engine would refuse
//   outright ("http:///", the empty text) still reach the handler; the engine's own
//   check of the same load is then not raised a second time.
// - BeforeNavigate2(URL, decision): every main-frame navigation, from
//   QWebEnginePage::acceptNavigationRequest (links, forms, scripts, redirects of a
//   page, history moves, the first load of a window opened for a page). Sub-frame
//   loads are not reported. The decision's Cancel refuses the navigation.
// - Flags: 2 (no history) keeps the page out of the profile's visited links; 8 (no
//   cache writes) sends the page's requests past the HTTP cache ("no-cache"), for
//   the loads that follow. Both are the engine's nearest equivalents of the
//   original flags.
// - NewWindow2(request): QWebEnginePage::createWindow. Cancel (or no control in
//   ppDisp) suppresses the window; the control's page receives the load.
// - NewWindowRefused(URL): a window NewWindow2 refused, with the address it was
//   to show (QWebEnginePage::newWindowRequested, which the engine raises after a
//   refused createWindow), so that the user can be told.
// - NavigateComplete2: the page's address changed (the navigation was committed),
//   with LocationURL up to date. DocumentComplete: the load finished.
// - TitleChange, StatusTextChange (hovered links, "Opening page ...", "Done"),
//   WindowClosing (a script's window.close(); the decision's Cancel keeps the
//   window), GotFocus
//   (keyboard focus entered the view from outside it).
// - SetSecureLockIcon(level): 1 after a page loaded over https without any
//   certificate error of that page, 0 otherwise.
// - PrivacyImpactedStateChange(impacted): the profile refuses third-party cookies;
//   true once the shown page tried to use one, false again at the next navigation.
// - Silent: off, uncaught script exceptions of the page are raised as ScriptError
//   (message, line, address) for the window to show; on, nothing is raised.
// - WindowSetRect(rect): the page asked for a place and size of its own
//   (QWebEnginePage::geometryChangeRequested: window.open with a width and height,
//   resizeTo); rect's size is the size asked for the page.
// - ExecWB / QueryStatusWB take the OLECMDID numbers below; QueryStatusWB gives 3
//   (supported and enabled) only for commands that can run now.
//
// The events whose handlers decide something (BeforeNavigate2, NewWindow2,
// WindowClosing) hand them a decision object to fill in while the event is
// raised, and read it once every handler has run. Connect them directly: a
// queued handler would run after the engine had gone on, on an object that is
// gone.

#include "engine/EngineCommands.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWebEngineView>
#include <functional>
#include <memory>

class PageCommandHandler;
class QWebEngineProfile;
class WebBrowser;
class WebBrowserPage;

// The decisions below live on the stack of the emit and are read as soon as the
// handlers have run. A handler must therefore be called directly, never queued:
// they are handed to the signals by reference, which Qt refuses to queue ("Cannot
// queue arguments"), where a pointer would be queued and arrive dangling; and they
// cannot be copied, so no handler keeps a copy whose answer nobody reads.

// What BeforeNavigate2's handlers decide about one navigation.
struct NavigationDecision {
    NavigationDecision() = default;
    Q_DISABLE_COPY_MOVE(NavigationDecision)
    // For the loads of the page that follow (see navNoHistory, navNoWriteToCache).
    BrowserNavFlags Flags;
    bool Cancel = false;
};

// What NewWindow2's handlers make of a page's request for a window: the control
// whose page gets it (ppDisp), or none. Watched, since a handler may let the
// events run after it chose the control, and a page that went with it cannot be
// handed to the engine.
struct NewWindowRequest {
    NewWindowRequest() = default;
    Q_DISABLE_COPY_MOVE(NewWindowRequest)
    QPointer<WebBrowser> ppDisp;
    bool Cancel = false;
};

// What WindowClosing's handlers decide about a page closing its window.
struct WindowClosingDecision {
    WindowClosingDecision() = default;
    Q_DISABLE_COPY_MOVE(WindowClosingDecision)
    bool Cancel = false;
};

class WebBrowser : public QWebEngineView
{
    Q_OBJECT
public:
    // A private control shows its page on the private profile (see BrowserProfile):
    // nothing it does stays on disk or reaches the other pages.
    explicit WebBrowser(QWidget* parent = nullptr, bool privateBrowsing = false);
    ~WebBrowser() override;
    bool IsPrivate() const { return m_privateProfile != nullptr; }

    // True from the first line of the destructor until the object is gone. Asked
    // by address, never through the object: a control being destroyed is no
    // WebBrowser any more once its own destructor is through, yet its children's
    // destruction (focus moving, the window area activating another window) can
    // still reach the tables that know it.
    static bool IsDying(const QObject* browser);

    void Navigate(const QString& address);
    // Keeps address for later: a window of a long profile waits its turn to load
    // (see PageLoadQueue). Until it starts, LocationURL reports address, so the
    // window is saved, listed and shown as the page it is going to be; any other
    // navigation of the control takes its place.
    void NavigateLater(const QString& address);
    // The same for a window that comes back with its back and forward list (a
    // session opened again): history (SaveHistory's stream) is put back when its
    // turn comes, address loaded instead when the engine cannot read it. Until
    // then SaveHistory hands history on as it is.
    void RestoreHistoryLater(const QString& address, const QByteArray& history);
    bool NavigationPending() const { return m_pendingSet; }
    // Starts the address kept by NavigateLater. False when none waited or the
    // navigation was cancelled before the engine was asked.
    bool StartPendingNavigation();
    // The page's back and forward list with its current entry, in the engine's own
    // stream (QWebEngineHistory through QDataStream), for a window opened again
    // later. Empty when there is nothing worth keeping: no entry yet (a page still
    // waiting its turn, unless it waits to restore a list: that list), or a local page of ours standing in for an address, which
    // would come back without knowing what it stood for.
    QByteArray SaveHistory() const;
    // Puts a list saved by SaveHistory back and loads its current entry, so that
    // Back and Forward go where they went before. False (and nothing loads) when
    // the stream is not one the engine reads.
    bool RestoreHistory(const QByteArray& history);
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    void Refresh2(RefreshConstants level);

    // Runs a page command. Returns the command's output (the zoom level for
    // OLECMDID_ZOOM without input) or an invalid variant.
    QVariant ExecWB(OLECMDID cmd, int option, const QVariant& input = QVariant());
    int QueryStatusWB(OLECMDID cmd) const;

    // The page's address; while a local page stands in for another (an address the
    // engine refused, a page whose renderer crashed), the address it stands for.
    QString LocationURL() const;
    // Shows html, a page of our own, in place of address: LocationURL reports
    // address until the next navigation commits.
    void ShowLocalPage(const QString& html, const QString& address);
    // The longest address the engine loads; it drops a longer one without a word.
    static constexpr qsizetype kMaxAddressLength = 2 * 1024 * 1024;
    bool Busy() const { return m_busy; }
    // The control has shown (or started to show) a document.
    bool HasDocument() const { return m_hasDocument; }
    // The document's Clear; the engine's document.clear() does nothing visible, as
    // browsers have long made it.
    void ClearDocument();
    // The page source: the root element's outerHTML, handed to the callback.
    void DocumentSource(const std::function<void(const QString&)>& callback);

    bool Silent() const { return m_silent; }
    void setSilent(bool silent) { m_silent = silent; }
    bool RegisterAsBrowser() const { return m_registerAsBrowser; }

    // Who runs the dialog commands and answers for the edit commands (not owned;
    // it must outlive the control or be reset to null first).
    void setCommandHandler(PageCommandHandler* handler) { m_commands = handler; }
    PageCommandHandler* commandHandler() const { return m_commands; }
    // The page came over https and its certificate was accepted without error.
    bool CertificateVerified() const;
    void setRegisterAsBrowser(bool r) { m_registerAsBrowser = r; }

    // The zoom factors of the five text size levels, smallest to largest.
    static const double kZoomLevels[5];
    int ZoomLevel() const;

signals:
    // The page's zoom was changed through ExecWB (the text size commands).
    void ZoomChange(double factor);
    // The first thing the destructor does: whoever keeps this control drops it
    // here, while it is still whole.
    void Destroying(WebBrowser* browser);
    void BeforeNavigate2(const QString& URL, NavigationDecision& decision);
    void NewWindow2(NewWindowRequest& request);
    void NewWindowRefused(const QString& URL);
    void NavigateComplete2();
    void DocumentComplete();
    void TitleChange(const QString& Text);
    void StatusTextChange(const QString& Text);
    void WindowClosing(WindowClosingDecision& decision);
    void SetSecureLockIcon(int SecureLockIcon);
    void PrivacyImpactedStateChange(bool bImpacted);
    void GotFocus();
    void WindowSetRect(const QRect& Rect);
    void ScriptError(const QString& Message, int Line, const QString& URL);

private:
    bool navigate(const QString& address);
    bool onNavigationRequest(const QUrl& url, bool userTyped);
    QWebEnginePage* onCreateWindow();
    void onScriptError(const QString& message, int line, const QString& source);
    // Raises BeforeNavigate2 and applies the flags it gave; false when cancelled.
    bool raiseBeforeNavigate(const QString& url);
    void applyNavigationFlags(BrowserNavFlags flags);
    void setPrivacyImpacted(bool impacted);

    // The private profile's share this control keeps until its page has gone.
    std::shared_ptr<QWebEngineProfile> m_privateProfile;
    WebBrowserPage* m_page = nullptr;
    PageCommandHandler* m_commands = nullptr;
    bool m_busy = false;
    bool m_hasDocument = false;
    bool m_silent = false;
    bool m_registerAsBrowser = false;
    bool m_privacyImpacted = false;
    bool m_certificateProblem = false;
    bool m_windowRefused = false; // the last NewWindow2 refused its window
    BrowserNavFlags m_navFlags;
    QUrl m_approvedUrl; // a load our own Navigate already raised BeforeNavigate2 for
    QString m_standsFor; // the address a local page of ours stands for
    QString m_pending;   // kept by NavigateLater
    QByteArray m_pendingHistory; // kept by RestoreHistoryLater
    bool m_pendingSet = false;
    // A refusal page: the address cannot be opened, and why.
    enum class Refusal { NotValid, TooLong, NotAFile };
    void showRefusedAddress(const QString& address, Refusal why);
};
