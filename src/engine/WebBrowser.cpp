#include "engine/WebBrowser.h"

#include "engine/BrowserProfile.h"
#include "engine/PageCommandHandler.h"
#include "engine/PageRequests.h"
#include "engine/PrivacyMonitor.h"
#include "engine/WebBrowserPage.h"
#include "dialogs/MessageBox.h"
#include "core/modSpecialFunctions.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QSet>
#include <QIODevice>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>

#include <sys/stat.h>

const double WebBrowser::kZoomLevels[5] = {0.7, 0.85, 1.0, 1.2, 1.45};

namespace {
// The controls whose destructor has begun, by address.
QSet<const QObject*>& dyingBrowsers()
{
    static QSet<const QObject*> dying;
    return dying;
}
} // namespace

WebBrowser::WebBrowser(QWidget* parent, bool privateBrowsing)
    : QWebEngineView(parent)
{
    dyingBrowsers().remove(this);
    setObjectName(QStringLiteral("brwWebBrowser"));
    WebBrowserPage::Hooks hooks;
    hooks.navigation = [this](const QUrl& url, bool userTyped) { return onNavigationRequest(url, userTyped); };
    hooks.newWindow = [this] { return onCreateWindow(); };
    hooks.scriptError = [this](const QString& message, int line, const QString& source) {
        onScriptError(message, line, source);
    };
    if (privateBrowsing)
        m_privateProfile = BrowserProfile::privateProfile();
    m_page = new WebBrowserPage(privateBrowsing ? m_privateProfile.get() : BrowserProfile::get(), this,
                                std::move(hooks));
    setPage(m_page);

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_busy = true;
        m_certificateProblem = false;
        setPrivacyImpacted(false);
        emit StatusTextChange(GetLangText(QStringLiteral("WebBrowser"), QStringLiteral("StatusOpening"), QStringLiteral("Opening page %1..."))
                                  .arg(m_page->requestedUrl().toString()));
    });
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (url.isEmpty())
            return;
        // A committed page of the web ends what a local page stood for.
        if (url.scheme() != QLatin1String("data"))
            m_standsFor.clear();
        m_hasDocument = true;
        emit NavigateComplete2();
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) {
        m_busy = false;
        const QUrl url = m_page->url();
        if (m_navFlags.testFlag(navNoHistory))
            m_page->profile()->clearVisitedLinks({url});
        emit SetSecureLockIcon(url.scheme() == QLatin1String("https") && !m_certificateProblem ? 1 : 0);
        emit StatusTextChange(GetLangText(QStringLiteral("WebBrowser"), QStringLiteral("StatusDone"), QStringLiteral("Done")));
        emit DocumentComplete();
    });
    connect(m_page, &QWebEnginePage::titleChanged, this, &WebBrowser::TitleChange);
    // Raised right after createWindow gave no page, with the address the window was
    // for, which createWindow is not told.
    connect(m_page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        if (!m_windowRefused)
            return;
        m_windowRefused = false;
        emit NewWindowRefused(request.requestedUrl().toString());
    });
    connect(m_page, &QWebEnginePage::linkHovered, this, &WebBrowser::StatusTextChange);
    // No cache writes: every request of the page goes past the HTTP cache to the
    // server, as a request that asks for a fresh answer.
    PageRequests::of(m_page)->addHandler(this, [this](QWebEngineUrlRequestInfo& info) {
        if (m_navFlags.testFlag(navNoWriteToCache)) {
            info.setHttpHeader("Cache-Control", "no-cache");
            info.setHttpHeader("Pragma", "no-cache");
        }
    });
    connect(m_page, &QWebEnginePage::geometryChangeRequested, this, &WebBrowser::WindowSetRect);
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, [this] {
        WindowClosingDecision decision;
        emit WindowClosing(decision);
    });
    connect(m_page, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError& e) {
        if (e.url().host() == m_page->requestedUrl().host() || e.url().host() == m_page->url().host())
            m_certificateProblem = true;
    });
    connect(PrivacyMonitor::instance(), &PrivacyMonitor::cookieBlocked, this, [this](const QUrl& firstParty) {
        if (!firstParty.isEmpty() && firstParty.host() == m_page->url().host())
            setPrivacyImpacted(true);
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        if (inside(now) && !inside(old))
            emit GotFocus();
    });
}

bool WebBrowser::IsDying(const QObject* browser)
{
    return browser && dyingBrowsers().contains(browser);
}

WebBrowser::~WebBrowser()
{
    // The address stays in the set until a new control takes it (the constructor
    // takes it off): Qt emits destroyed() before it takes the children down, so
    // that is no moment to forget it.
    dyingBrowsers().insert(this);
    emit Destroying(this);
    // The page must go before the view that shows it, and before the profile
    // share (a member) goes after this body.
    setPage(nullptr);
    delete m_page;
}

void WebBrowser::NavigateLater(const QString& address)
{
    m_pending = address;
    m_pendingHistory.clear();
    m_pendingSet = true;
}

void WebBrowser::RestoreHistoryLater(const QString& address, const QByteArray& history)
{
    NavigateLater(address);
    m_pendingHistory = history;
}

bool WebBrowser::StartPendingNavigation()
{
    if (!m_pendingSet)
        return false;
    const QString address = m_pending;
    const QByteArray history = m_pendingHistory;
    m_pendingHistory.clear();
    if (!history.isEmpty() && RestoreHistory(history))
        return true;
    return navigate(address);
}

QByteArray WebBrowser::SaveHistory() const
{
    QWebEngineHistory* history = m_page->history();
    if (m_pendingSet)
        return m_pendingHistory;
    if (!m_standsFor.isEmpty() || history->count() == 0)
        return QByteArray();
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << *history;
    return stream.status() == QDataStream::Ok ? out : QByteArray();
}

bool WebBrowser::RestoreHistory(const QByteArray& history)
{
    if (history.isEmpty())
        return false;
    QDataStream stream(history);
    stream >> *m_page->history();
    if (stream.status() != QDataStream::Ok)
        return false;
    // The restored entry takes the place of anything that waited to load, and the
    // page is busy from now, as with Navigate.
    m_pendingSet = false;
    m_pending.clear();
    m_pendingHistory.clear();
    m_busy = true;
    return true;
}

void WebBrowser::Navigate(const QString& address)
{
    navigate(address);
}

bool WebBrowser::navigate(const QString& address)
{
    m_pendingSet = false;
    m_pending.clear();
    m_pendingHistory.clear();
    const QUrl url = QUrl::fromUserInput(address);
    const QString reported = url.isValid() && !url.isEmpty() ? url.toString() : address;
    if (!raiseBeforeNavigate(reported))
        return false;
    // A NUL makes the engine drop the load without a word; QUrl lets it through.
    if (!url.isValid() || url.isEmpty() || address.contains(QChar(0))) {
        // The engine would never start on it, leaving the window waiting for ever.
        if (address.trimmed().isEmpty())
            return false;
        showRefusedAddress(address, Refusal::NotValid);
        return true;
    }
    if (url.toEncoded().size() > kMaxAddressLength) {
        showRefusedAddress(address, Refusal::TooLong);
        return true;
    }
    // A named pipe, a device or a socket behind a file address: the engine would
    // wait on it for ever (a pipe without a writer never ends), and so would the
    // program's end, which waits for the engine.
    if (url.isLocalFile()) {
        struct stat st = {};
        if (::stat(QFile::encodeName(url.toLocalFile()).constData(), &st) == 0 && !S_ISREG(st.st_mode)
            && !S_ISDIR(st.st_mode)) {
            showRefusedAddress(address, Refusal::NotAFile);
            return true;
        }
    }
    m_approvedUrl = url;
    // Busy from the moment the engine is asked, not from when it reports back.
    m_busy = true;
    m_page->load(url);
    return true;
}

void WebBrowser::ShowLocalPage(const QString& html, const QString& address)
{
    m_page->setHtml(html);
    m_standsFor = address;
}

void WebBrowser::showRefusedAddress(const QString& address, Refusal refusal)
{
    const QString section = QStringLiteral("WebBrowser");
    const QString title = GetLangText(section, QStringLiteral("CannotOpen"), QStringLiteral("Cannot open this address"));
    QString why;
    switch (refusal) {
    case Refusal::TooLong:
        why = GetLangText(section, QStringLiteral("TooLong"),
                          QStringLiteral("The address is %1 characters long; the longest the browser can open is %2."))
                  .arg(address.size())
                  .arg(kMaxAddressLength);
        break;
    case Refusal::NotAFile:
        why = GetLangText(section, QStringLiteral("NotAFile"),
                          QStringLiteral("The address names a pipe or a device, not a file the browser can show."));
        break;
    case Refusal::NotValid:
        why = GetLangText(section, QStringLiteral("NotValid"), QStringLiteral("The address is not a valid address."));
        break;
    }
    // The page shows the start of the address only: it may be megabytes long.
    QString shown = address.left(300);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar(0xfffd);
    if (address.size() > shown.size())
        shown += QStringLiteral("...");
    const QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                       "<style>body{font-family:sans-serif;margin:3em;color:#222}h1{font-size:1.4em}"
                       "code{word-break:break-all}</style></head><body><h1>%1</h1><p>%2</p><p><code>%3</code></p>"
                       "</body></html>")
            .arg(title.toHtmlEscaped(), why.toHtmlEscaped(), shown.toHtmlEscaped());
    ShowLocalPage(html, address.size() > kMaxAddressLength ? address.left(kMaxAddressLength) : address);
}

bool WebBrowser::onNavigationRequest(const QUrl& url, bool userTyped)
{
    if (userTyped && !m_approvedUrl.isEmpty() && url.matches(m_approvedUrl, QUrl::StripTrailingSlash)) {
        m_approvedUrl.clear();
        return true;
    }
    m_approvedUrl.clear();
    return raiseBeforeNavigate(url.toString());
}

bool WebBrowser::raiseBeforeNavigate(const QString& url)
{
    QPointer<WebBrowser> alive(this);
    NavigationDecision decision;
    emit BeforeNavigate2(url, decision);
    // A handler that let the events run may have seen the control go.
    if (!alive || IsDying(this) || decision.Cancel)
        return false;
    applyNavigationFlags(decision.Flags);
    return true;
}

void WebBrowser::applyNavigationFlags(BrowserNavFlags flags)
{
    // The cache flag is kept per page and applied to each request (see the
    // constructor), not by switching the shared profile's cache: the engine
    // rebuilds a stored profile's network and the navigation that switched it
    // never arrives.
    m_navFlags = flags;
}

QWebEnginePage* WebBrowser::onCreateWindow()
{
    NewWindowRequest request;
    emit NewWindow2(request);
    // The handlers may let the events run (the browser window's does): the control
    // they chose may be gone by now (the request watches it), and its page with it.
    WebBrowser* target = request.ppDisp;
    m_windowRefused = request.Cancel || !target || IsDying(target);
    if (m_windowRefused)
        return nullptr;
    return target->page();
}

void WebBrowser::onScriptError(const QString& message, int line, const QString& source)
{
    if (!m_silent)
        emit ScriptError(message, line, source);
}

void WebBrowser::setPrivacyImpacted(bool impacted)
{
    if (m_privacyImpacted == impacted)
        return;
    m_privacyImpacted = impacted;
    emit PrivacyImpactedStateChange(impacted);
}

void WebBrowser::GoBack() { m_page->triggerAction(QWebEnginePage::Back); }
void WebBrowser::GoForward() { m_page->triggerAction(QWebEnginePage::Forward); }
void WebBrowser::Stop() { m_page->triggerAction(QWebEnginePage::Stop); }
void WebBrowser::Refresh() { m_page->triggerAction(QWebEnginePage::Reload); }

void WebBrowser::Refresh2(RefreshConstants level)
{
    m_page->triggerAction(level == REFRESH_COMPLETELY ? QWebEnginePage::ReloadAndBypassCache
                                                      : QWebEnginePage::Reload);
}

bool WebBrowser::CertificateVerified() const
{
    return m_page->url().scheme() == QLatin1String("https") && !m_certificateProblem;
}

QString WebBrowser::LocationURL() const
{
    if (m_pendingSet)
        return m_pending;
    QUrl url = m_page->url();
    // Asked for but not yet there: the address it is going to be.
    if (url.isEmpty())
        url = m_page->requestedUrl();
    if (!m_standsFor.isEmpty() && (url.isEmpty() || url.scheme() == QLatin1String("data")))
        return m_standsFor;
    return url.isEmpty() ? QString() : url.toString();
}

void WebBrowser::ClearDocument()
{
    // A frozen or discarded page runs no script (and a discarded one is about to
    // load again anyway).
    if (m_page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        return;
    m_page->runJavaScript(QStringLiteral("document.clear && document.clear();"));
}

void WebBrowser::DocumentSource(const std::function<void(const QString&)>& callback)
{
    m_page->runJavaScript(QStringLiteral("document.documentElement ? document.documentElement.outerHTML : ''"),
                          [callback](const QVariant& v) { callback(v.toString()); });
}

int WebBrowser::ZoomLevel() const
{
    const double z = zoomFactor();
    int best = 0;
    for (int i = 1; i < 5; ++i)
        if (std::abs(kZoomLevels[i] - z) < std::abs(kZoomLevels[best] - z))
            best = i;
    return best;
}

QVariant WebBrowser::ExecWB(OLECMDID cmd, int, const QVariant& input)
{
    switch (cmd) {
    case OLECMDID_CUT: m_page->triggerAction(QWebEnginePage::Cut); return true;
    case OLECMDID_COPY: m_page->triggerAction(QWebEnginePage::Copy); return true;
    case OLECMDID_PASTE: m_page->triggerAction(QWebEnginePage::Paste); return true;
    case OLECMDID_UNDO: m_page->triggerAction(QWebEnginePage::Undo); return true;
    case OLECMDID_SELECTALL: m_page->triggerAction(QWebEnginePage::SelectAll); return true;
    case OLECMDID_CLEARSELECTION: m_page->triggerAction(QWebEnginePage::Unselect); return true;
    case OLECMDID_ZOOM:
        if (input.isValid()) {
            const int level = input.toInt();
            if (level >= 0 && level < 5) {
                setZoomFactor(kZoomLevels[level]);
                emit ZoomChange(kZoomLevels[level]);
            }
            return QVariant();
        }
        return ZoomLevel();
    case OLECMDID_SAVEAS:
    case OLECMDID_PRINT:
    case OLECMDID_PRINTPREVIEW:
    case OLECMDID_PAGESETUP:
    case OLECMDID_PROPERTIES: {
        return m_commands ? m_commands->exec(this, cmd, CertificateVerified()) : QVariant();
    }
    default:
        return QVariant();
    }
}

int WebBrowser::QueryStatusWB(OLECMDID cmd) const
{
    switch (cmd) {
    case OLECMDID_CUT:
    case OLECMDID_COPY:
    case OLECMDID_PASTE:
    case OLECMDID_UNDO:
        // The engine's own edit actions say "enabled" far too often (Paste
        // always); the handler follows the page's focus and selection instead.
        if (m_commands) {
            const int status = m_commands->status(cmd);
            if (status >= 0)
                return status;
        }
        return OLECMDF_SUPPORTED;
    case OLECMDID_SELECTALL:
    case OLECMDID_CLEARSELECTION:
    case OLECMDID_ZOOM:
    case OLECMDID_SAVEAS:
    case OLECMDID_PRINT:
    case OLECMDID_PRINTPREVIEW:
    case OLECMDID_PAGESETUP:
    case OLECMDID_PROPERTIES:
        return m_commands ? OLECMDF_SUPPORTED | OLECMDF_ENABLED : 0;
    default:
        return 0;
    }
}
