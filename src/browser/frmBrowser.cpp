#include "browser/frmBrowser.h"
#include "core/modSpecialFunctions.h"

#include "browser/BrowserHost.h"
#include "pagecommands/FindBar.h"
#include "core/Twips.h"
#include "downloads/DownloadManager.h"
#include "engine/BrowserProfile.h"
#include "engine/PageLoadQueue.h"
#include "engine/WebBrowser.h"
#include "pagecommands/BrowserCommands.h"
#include "pageservices/PageServices.h"
#include "popup/modPopup.h"
#include "dialogs/MessageBox.h"
#include "platform/AccessibleNames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWebEnginePage>

namespace {

constexpr int kStatusBarTwips = 255;
constexpr int kCatcherNudgeTwips = 45;
constexpr int kPopupExtraWidthTwips = 850;
constexpr int kPopupExtraHeightTwips = 885;

qulonglong nextHandle()
{
    static qulonglong handle = 1000;
    return ++handle;
}

// The private windows open now (made and not yet closed). When the last one
// closes, what they knew is forgotten: the next one starts afresh.
int g_openPrivateWindows = 0;

void privateWindowGone()
{
    if (--g_openPrivateWindows == 0)
        BrowserProfile::endPrivateSession();
}

// The two status icons: a padlock for a secure page, a crossed eye-like mark for a
// page whose cookies the privacy policy refused.
QImage drawStatusIcon(bool lock)
{
    QImage pm(14, 14, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (lock) {
        p.setPen(QPen(QColor(120, 90, 10), 1.6));
        p.drawArc(QRectF(3.5, 1, 7, 8), 0, 180 * 16);
        p.fillRect(QRectF(2, 6, 10, 7), QColor(214, 170, 40));
    } else {
        p.setPen(QPen(QColor(40, 60, 160), 1.4));
        p.drawEllipse(QRectF(1.5, 3.5, 11, 7));
        p.setPen(QPen(QColor(200, 30, 30), 1.8));
        p.drawLine(QPointF(2, 12), QPointF(12, 2));
    }
    p.end();
    return pm;
}

// Drawn once for all windows (as images, which may outlive the application).
QPixmap statusIcon(bool lock)
{
    static const QImage locked = drawStatusIcon(true);
    static const QImage refused = drawStatusIcon(false);
    return QPixmap::fromImage(lock ? locked : refused);
}

} // namespace

// Sees every key of the program before its receiver, the way a window sees key
// presses before its controls, and hands Ctrl+N to the browser window holding
// the focus. One for all the windows: every event of the program passes an
// application's filters, and with one per window a profile of 500 windows made
// each event 500 calls.
class frmBrowser::KeyPreview : public QObject
{
public:
    static void install()
    {
        static KeyPreview* preview = [] {
            auto* p = new KeyPreview(qApp);
            qApp->installEventFilter(p);
            return p;
        }();
        Q_UNUSED(preview);
    }

protected:
    using QObject::QObject;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrlN = key->key() == Qt::Key_N
                           && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
                                  == Qt::ControlModifier;
        if (!ctrlN)
            return false;
        // Keys go to the focus widget. (The receiver itself may be an object being
        // destroyed, which must not be touched; a window being destroyed no longer
        // casts to one.)
        frmBrowser* window = nullptr;
        for (QWidget* w = QApplication::focusWidget(); w && !window; w = w->parentWidget())
            window = qobject_cast<frmBrowser*>(w);
        if (!window)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Keep the frame's own Ctrl+N shortcut from taking the key.
            event->accept();
            return true;
        }
        // A copy of a private window is private too.
        if (window->m_private)
            window->m_host->NewPrivateWindow(window->m_browser->LocationURL(), WindowState::Normal);
        else
            window->m_host->NewBrowserWindow(window->m_browser->LocationURL(), WindowState::Normal);
        return true;
    }
};

frmBrowser::frmBrowser(BrowserHost* host, QWidget* parent, bool privateWindow)
    : QMdiSubWindow(parent)
    , m_host(host)
    , m_handle(nextHandle())
    , m_private(privateWindow)
{
    if (m_private)
        ++g_openPrivateWindows;
    setObjectName(QStringLiteral("frmBrowser"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Ctrl+F4 is the frame's File > Close, which closes the active window the way
    // the menu does. The window's own menu carries the same key, and two owners
    // of one key make Qt run neither.
    if (QMenu* own = systemMenu())
        for (QAction* a : own->actions())
            if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4))
                a->setShortcut(QKeySequence());
    // The window menu's texts are Qt's own, in the chosen language; some of its
    // translations give two items one access key.
    if (QMenu* own = systemMenu())
        GiveUniqueAccessKeys(own->actions());
    m_client = new QWidget(this);
    setWidget(m_client);
    m_client->installEventFilter(this);

    m_browser = new WebBrowser(m_client, m_private);
    // What the engine leaves to the program: sign-in, certificates, permissions,
    // crashes, full screen and script boxes; downloads; the page commands.
    PageServices::attach(m_browser->page(), m_browser);
    DownloadManager::attach(m_browser->page()->profile());
    BrowserCommands::attach(m_browser);
    m_status = new QStatusBar(m_client);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_panelText = new QLabel(m_status);
    m_panelPrivacy = new QLabel(m_status);
    m_panelSecure = new QLabel(m_status);
    m_panelPrivacy->setPixmap(statusIcon(false));
    m_panelPrivacy->setToolTip(GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("ThisPageSCookiesWereRestricted"), QStringLiteral("This page's cookies were restricted by the privacy policy")));
    m_panelSecure->setPixmap(statusIcon(true));
    m_panelSecure->setToolTip(GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("SecureConnection"), QStringLiteral("Secure connection")));
    m_status->addWidget(m_panelText, 1);
    m_status->addPermanentWidget(m_panelPrivacy);
    m_status->addPermanentWidget(m_panelSecure);
    m_panelPrivacy->hide();
    m_panelSecure->hide();
    // The script errors of the page beyond the one box it shows: a count to click.
    m_panelScriptErrors = new QToolButton(m_status);
    m_panelScriptErrors->setObjectName(QStringLiteral("cmdScriptErrors"));
    m_panelScriptErrors->setAutoRaise(true);
    m_panelScriptErrors->setToolTip(GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("cmdScriptErrorsTip"), QStringLiteral("Click to list the script errors of this page")));
    m_status->addPermanentWidget(m_panelScriptErrors);
    m_panelScriptErrors->hide();
    connect(m_panelScriptErrors, &QToolButton::clicked, this, &frmBrowser::ShowScriptErrors);
    // A stopped popup: its address, to open once with a click. Beside the status
    // text rather than in it, which every hovered link overwrites.
    m_panelPopup = new QToolButton(m_status);
    m_panelPopup->setObjectName(QStringLiteral("cmdPopupBlocked"));
    m_panelPopup->setAutoRaise(true);
    m_panelPopup->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_panelPopup->setToolTip(GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("cmdPopupBlockedTip"), QStringLiteral("Click to open this pop-up window once")));
    m_status->addWidget(m_panelPopup);
    m_panelPopup->hide();
    connect(m_panelPopup, &QToolButton::clicked, this, &frmBrowser::OpenBlockedPopup);

    m_maxCatch = new QTimer(this);
    m_maxCatch->setObjectName(QStringLiteral("tmrMaxCatch"));
    m_maxCatch->setInterval(750);
    connect(m_maxCatch, &QTimer::timeout, this, &frmBrowser::onMaxCatchTick);

    resize(twips(8145, false), twips(5790, true));

    connect(m_browser, &WebBrowser::BeforeNavigate2, this, &frmBrowser::onBeforeNavigate, Qt::DirectConnection);
    connect(m_browser, &WebBrowser::NewWindow2, this, &frmBrowser::onNewWindow, Qt::DirectConnection);
    connect(m_browser, &WebBrowser::WindowClosing, this, &frmBrowser::onWindowClosing, Qt::DirectConnection);
    connect(m_browser, &WebBrowser::TitleChange, this, &frmBrowser::onTitleChange);
    connect(m_browser, &WebBrowser::GotFocus, this, &frmBrowser::onGotFocus);
    connect(m_browser, &WebBrowser::WindowSetRect, this, &frmBrowser::onWindowSetRect);
    connect(m_browser, &WebBrowser::ScriptError, this, &frmBrowser::onScriptError);
    // Each load of the page may show its own script-error box again.
    connect(m_browser->page(), &QWebEnginePage::loadStarted, this, [this] {
        m_scriptErrors.clear();
        m_scriptErrorShown = false;
        m_panelScriptErrors->hide();
        // What the page asked for before is no longer this page's.
        m_blockedPopup.clear();
        m_panelPopup->hide();
    });
    connect(m_browser, &WebBrowser::NewWindowRefused, this, &frmBrowser::PopupBlocked);
    connect(m_browser, &QWebEngineView::iconChanged, this, [this](const QIcon& icon) { emit IconChanged(this, icon); });
    connect(m_browser, &WebBrowser::StatusTextChange, this,
            [this](const QString& text) { m_panelText->setText(QStringLiteral(" ") + text); });
    connect(m_browser, &WebBrowser::SetSecureLockIcon, this, [this](int level) { m_panelSecure->setVisible(level > 0); });
    connect(m_browser, &WebBrowser::PrivacyImpactedStateChange, m_panelPrivacy, &QLabel::setVisible);
    connect(m_browser, &WebBrowser::NavigateComplete2, this, [this] {
        emit AddressVisited(m_browser->LocationURL(), m_host->ActiveBrowser() == this);
    });
    connect(m_browser, &WebBrowser::DocumentComplete, this, [this] {
        if (m_host->MaximizeCatcher())
            m_maxCatch->start();
        else
            m_maxCatch->stop();
    });

    // The window sees key presses before the page does (Ctrl+N).
    KeyPreview::install();
}

frmBrowser::~frmBrowser()
{
    // A window taken down without its close (the frame's end) leaves the private
    // windows here.
    if (m_private && !m_unloaded)
        privateWindowGone();
}

QString frmBrowser::Key() const
{
    return QStringLiteral("X") + QString::number(m_handle);
}

int frmBrowser::twips(int value, bool vertical) const
{
    return vertical ? Twips::toPixelsY(value, this) : Twips::toPixelsX(value, this);
}

void frmBrowser::Load(PageLoadQueue* queue)
{
    if (!StartingAddress.isEmpty()) {
        const QString address = StartingAddress;
        setCaption(CaptionText(address));
        // A window opened again comes back with its back and forward list; one
        // whose list the engine cannot read opens its address as a new page would.
        if (queue)
            queue->add(m_browser, address, StartingHistory);
        else if (!m_browser->RestoreHistory(StartingHistory))
            m_browser->Navigate(address);
        emit AddressShown(address);
        StartingAddress.clear();
    }
    StartingHistory.clear();
    emit TabAdded(this, tabText(GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("TabLoading"), QStringLiteral("Loading..."))));
}

void frmBrowser::setCaption(const QString& text)
{
    m_pageTitle = text;
    if (m_private)
        setWindowTitle(GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("PrivateCaption"), QStringLiteral("Private - %1"))
                           .replace(QLatin1String("%1"), text));
    else
        setWindowTitle(text);
}

QString frmBrowser::tabText(const QString& caption) const
{
    // The marker stands before the title's ten characters, so that it shows however
    // short the title is cut.
    if (!m_private)
        return caption;
    return GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("PrivateTab"), QStringLiteral("Private: %1"))
        .replace(QLatin1String("%1"), caption);
}

int frmBrowser::pageHeight() const
{
    const int findHeight = !m_findBar || m_findBar->isHidden() ? 0 : m_findBar->sizeHint().height();
    return qMax(0, m_client->height() - statusHeight() - findHeight);
}

int frmBrowser::statusHeight() const
{
    // The designed height, or the bar's own need when its font or the desktop's
    // scale wants more: the status text is never cut.
    return qMax(twips(kStatusBarTwips, true), m_status->sizeHint().height());
}

void frmBrowser::placeControls(int left, int top)
{
    const QSize client = m_client->size();
    const int statusHeight = this->statusHeight();
    m_browser->setGeometry(left, top, client.width(), pageHeight());
    if (m_findBar && !m_findBar->isHidden())
        m_findBar->setGeometry(0, pageHeight(), client.width(), m_findBar->sizeHint().height());
    m_status->setGeometry(0, client.height() - statusHeight, client.width(), statusHeight);
}

void frmBrowser::Resize()
{
    placeControls();
    QCoreApplication::processEvents();
}

void frmBrowser::OpenFindBar()
{
    // The engine has no find dialog of its own: the window carries a find bar
    // between the page and the status bar, made when first asked for (few
    // windows ever search, and a profile opens hundreds at once).
    if (!m_findBar) {
        m_findBar = new FindBar(m_client);
        m_findBar->hide();
        m_findBar->attach(m_browser->page());
        connect(m_findBar, &FindBar::shown, this, [this] { placeControls(); });
        connect(m_findBar, &FindBar::hidden, this, [this] {
            placeControls();
            m_browser->setFocus();
        });
    }
    m_findBar->open();
    placeControls();
}

bool frmBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        // Lay out at once; Resize proper, which lets pending messages run, follows
        // once the resize is through.
        placeControls();
        QMetaObject::invokeMethod(this, &frmBrowser::Resize, Qt::QueuedConnection);
        return false;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void frmBrowser::closeEvent(QCloseEvent* event)
{
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted() && !m_unloaded) {
        m_unloaded = true;
        m_maxCatch->stop();
        emit Closed(this);
        emit TabRemoved(this);
        if (m_private)
            privateWindowGone();
    }
}

QString frmBrowser::TrimBlanks(const QString& text)
{
    int start = 0;
    int end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString frmBrowser::TabText(const QString& title)
{
    QString proper = TrimBlanks(title).toLower();
    bool wordStart = true;
    for (QChar& c : proper) {
        if (c.isSpace()) {
            wordStart = true;
        } else {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        }
    }
    // One left-to-right pass: three blanks become two, four become two.
    return proper.replace(QStringLiteral("  "), QStringLiteral(" "));
}

QString frmBrowser::TabCaption(const QString& title)
{
    const QString text = TabText(title);
    return text.size() > 10 ? text.left(10) + QStringLiteral("...") : text;
}

QString frmBrowser::CaptionText(const QString& text)
{
    QString out;
    const QString start = text.left(kCaptionLength);
    out.reserve(start.size());
    for (const QChar c : start) {
        const char16_t u = c.unicode();
        const bool bidi = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E
                          || u == 0x200F || u == 0x061C;
        if (bidi)
            continue;
        out += (u < 0x20 || u == 0x7f) ? QChar(QLatin1Char(' ')) : c;
    }
    if (text.size() > kCaptionLength)
        out += QStringLiteral("...");
    return out;
}

void frmBrowser::onTitleChange(const QString& title)
{
    const QString shown = CaptionText(title);
    setCaption(TrimBlanks(shown));
    emit TabChanged(this, tabText(TabCaption(shown)), windowTitle());
}

void frmBrowser::onGotFocus()
{
    emit Focused(this, m_browser->LocationURL());
}

void frmBrowser::onMaxCatchTick()
{
    m_maxCatch->stop();
    const int nudge = twips(kCatcherNudgeTwips, false);
    placeControls(nudge, nudge);
    Resize();
    QCoreApplication::processEvents();
}

void frmBrowser::onBeforeNavigate(const QString& url, NavigationDecision& decision)
{
    if (Popup) {
        if (m_host->SmartPopupKiller()) {
            bool allowed = true;
            try {
                allowed = PopupURLAllowed(url, decision.Cancel);
            } catch (...) {
                // A failure inside the test closes the popup without the cancel flag.
                allowed = false;
            }
            if (!allowed) {
                if (m_opener)
                    m_opener->PopupBlocked(url);
                close();
                return;
            }
        }
        fitToPage();
        emit AddressShown(url);
        Popup = false;
    }
    if (!m_browser->HasDocument()) {
        if (url == QLatin1String("http:///") || url.isEmpty())
            decision.Cancel = true;
    } else {
        m_browser->ClearDocument();
    }
    decision.Flags = m_host->brwFlags();
}

void frmBrowser::fitToPage()
{
    // The size the page asked for, when it asked, else what the control has.
    const QRect control = m_requestedPage.isValid() ? QRect(m_browser->pos(), m_requestedPage) : m_browser->geometry();
    m_requestedPage = QSize();
    if (control.width() != m_client->width() || control.height() != pageHeight()) {
        // The page asked for a window of its own size: fit the window around it.
        showNormal();
        setGeometry(control.left(), control.top(), control.width() + twips(kPopupExtraWidthTwips, false),
                    control.height() + twips(kPopupExtraHeightTwips, true));
    }
    placeControls();
    Resize();
}

void frmBrowser::onWindowSetRect(const QRect& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // A popup keeps the size until its first navigation is examined, which fits
    // the window; a request that comes later (resizeTo) fits the window at once.
    m_requestedPage = rect.size();
    if (!Popup)
        fitToPage();
}

void frmBrowser::onScriptError(const QString& message, int line, const QString& url)
{
    const QString section = QStringLiteral("frmBrowser");
    m_scriptErrors << GetLangText(section, QStringLiteral("ScriptErrorLine"), QStringLiteral("Line")) + QStringLiteral(" ")
                          + QString::number(line) + QStringLiteral(": ") + message + QStringLiteral(" (") + url
                          + QStringLiteral(")");
    if (m_scriptErrorShown) {
        // A page that throws again and again must not bury the user in boxes: the
        // rest of this load's errors are counted on the status bar.
        m_panelScriptErrors->setText(GetLangText(section, QStringLiteral("cmdScriptErrors"), QStringLiteral("%1 script errors"))
                                         .arg(m_scriptErrors.size()));
        m_panelScriptErrors->show();
        return;
    }
    // Set before the box: errors that arrive while it is open are counted.
    m_scriptErrorShown = true;
    MessageBox::show(this,
                     GetLangText(section, QStringLiteral("ScriptErrorText"), QStringLiteral("An error has occurred in the script on this page."))
                         + QStringLiteral("\r\n\r\n") + GetLangText(section, QStringLiteral("ScriptErrorLine"), QStringLiteral("Line"))
                         + QStringLiteral(": ") + QString::number(line) + QStringLiteral("\r\n")
                         + GetLangText(section, QStringLiteral("ScriptErrorError"), QStringLiteral("Error")) + QStringLiteral(": ")
                         + message + QStringLiteral("\r\nURL: ") + url,
                     MessageBox::Buttons::OK, MessageBox::Icon::Exclamation,
                     GetLangText(section, QStringLiteral("ScriptErrorTitle"), QStringLiteral("Script Error")));
}

void frmBrowser::ShowScriptErrors()
{
    if (m_scriptErrors.isEmpty())
        return;
    MessageBox::show(this, m_scriptErrors.join(QStringLiteral("\r\n")), MessageBox::Buttons::OK, MessageBox::Icon::Exclamation,
                     GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("ScriptErrorsTitle"), QStringLiteral("Script Errors")));
}

void frmBrowser::onNewWindow(NewWindowRequest& request)
{
    QPointer<frmBrowser> alive(this);
    QCoreApplication::processEvents();
    // The events may have closed this window, or taken it and its frame down: a
    // window on its way out opens nothing more, and asks nothing of a frame that
    // may be gone with it.
    if (!alive || m_unloaded || WebBrowser::IsDying(m_browser)) {
        request.Cancel = true;
        return;
    }
    if (m_host->KillPopups()) {
        request.Cancel = true;
        return;
    }
    // The engine hands a page's new window to a page of the same profile: what a
    // private page opens stays private.
    QPointer<frmBrowser> popup = new frmBrowser(m_host, nullptr, m_private);
    popup->m_opener = this;
    emit PopupOpened(popup);
    // The frame's handler may let the events run as well.
    if (!alive || !popup || m_unloaded) {
        request.Cancel = true;
        return;
    }
    WebBrowser* target = popup->brwWebBrowser();
    popup->Popup = true;
    target->setRegisterAsBrowser(true);
    target->setSilent(m_host->SuppressScriptErrors());
    popup->show();
    request.ppDisp = target;
    request.Cancel = false;
}

void frmBrowser::onWindowClosing(WindowClosingDecision& decision)
{
    QPointer<frmBrowser> alive(this);
    const auto answer = MessageBox::show(this,
                                         QStringLiteral("This window is attempting to close itself!\r\nDo you want to allow this?"),
                                         MessageBox::Buttons::YesNo, MessageBox::Icon::Question,
                                         QStringLiteral("Allow Window Close?"));
    if (answer == MessageBox::Yes) {
        decision.Cancel = false;
        // The question let the events run: the window may be gone already.
        if (alive)
            close();
    } else {
        decision.Cancel = true;
    }
}

void frmBrowser::PopupBlocked(const QString& address)
{
    // Only a page of the web is offered: a script address, an inline document or a
    // blank page opened as the user's own window would run or show what the page
    // put there as if the user had typed it.
    const QString scheme = QUrl(address).scheme().toLower();
    const bool openable = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    m_blockedPopup = openable ? address : QString();
    // The address as a caption shows it, and not so long that the notice pushes
    // everything else off the status bar (the tool tip has room for all of it).
    constexpr int kShownLength = 80;
    QString shown = CaptionText(address);
    if (shown.size() > kShownLength)
        shown = shown.left(kShownLength) + QStringLiteral("...");
    if (openable) {
        m_panelPopup->setText(GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("cmdPopupBlocked"), QStringLiteral("Pop-up blocked: %1 - click here to open it once"))
                                  .arg(shown));
        m_panelPopup->setToolTip(GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("cmdPopupBlockedTip"), QStringLiteral("Click to open this pop-up window once"))
                                 + QStringLiteral("\n") + CaptionText(address));
    } else {
        m_panelPopup->setText(GetLangText(QStringLiteral("frmBrowser"), QStringLiteral("PopupBlockedOnly"), QStringLiteral("Pop-up blocked: %1"))
                                  .arg(shown));
        m_panelPopup->setToolTip(CaptionText(address));
    }
    m_panelPopup->setEnabled(openable);
    m_panelPopup->show();
}

void frmBrowser::OpenBlockedPopup()
{
    const QString address = m_blockedPopup;
    m_blockedPopup.clear();
    m_panelPopup->hide();
    if (!address.isEmpty())
        m_host->NewBrowserWindow(address, WindowState::Normal);
}

bool frmBrowser::PrivacyPanelVisible() const { return !m_panelPrivacy->isHidden(); }
bool frmBrowser::SecurePanelVisible() const { return !m_panelSecure->isHidden(); }
QString frmBrowser::StatusText() const { return m_panelText->text(); }

bool frmBrowser::PageHasFocus() const
{
    QWidget* focus = m_client->focusWidget();
    return !focus || focus == m_browser || m_browser->isAncestorOf(focus);
}
