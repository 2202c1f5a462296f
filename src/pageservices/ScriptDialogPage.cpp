#include "pageservices/ScriptDialogPage.h"

#include "dialogs/ScriptDialog.h"
#include "engine/PageRequests.h"
#include "pageservices/ScriptDialogScheme.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineView>

#include <optional>

namespace {

QHash<QString, ScriptDialogPage*>& pagesByToken()
{
    static QHash<QString, ScriptDialogPage*> pages;
    return pages;
}

QString newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

std::optional<ScriptDialog::Kind> kindOf(const QString& name)
{
    if (name == QLatin1String("alert"))
        return ScriptDialog::Kind::Alert;
    if (name == QLatin1String("confirm"))
        return ScriptDialog::Kind::Confirm;
    if (name == QLatin1String("prompt"))
        return ScriptDialog::Kind::Prompt;
    return std::nullopt;
}

// The replacements run in every frame before the page's own scripts. They keep
// their own references to what they use, so that a page that rewrites
// XMLHttpRequest later neither breaks them nor sees their requests. A request that
// fails (refused, or blocked by the page's content policy) falls back to the
// engine's own box. Frames sandboxed without allow-modals keep the engine's
// functions, which refuse boxes there.
const char* const kScript = R"JS((function () {
'use strict';
var token = '%1', base = '%2:';
try {
    if (self.origin === 'null')
        return;
    var host = window.frameElement;
    if (host && host.hasAttribute('sandbox') && !/(^|\s)allow-modals(\s|$)/i.test(host.getAttribute('sandbox')))
        return;
} catch (e) {
}
var call = Reflect.apply, str = String, enc = encodeURIComponent, XHR = XMLHttpRequest;
var open = XHR.prototype.open, send = XHR.prototype.send;
var responseText = Object.getOwnPropertyDescriptor(XHR.prototype, 'responseText').get;
var engine = { alert: window.alert, confirm: window.confirm, prompt: window.prompt };
// Set when the user told the page to show no more boxes: from then on this
// document's boxes are dismissed at once, without asking.
var silenced = false;
function ask(kind, query) {
    if (silenced)
        return 'S';
    try {
        var x = new XHR();
        call(open, x, ['GET', base + kind + '/' + token + '?' + query, false]);
        call(send, x, []);
        var r = call(responseText, x, []);
        if (r === 'S')
            silenced = true;
        return r;
    } catch (e) {
        return null;
    }
}
function text(v) { return v === undefined ? '' : str(v); }
function define(name, f) {
    Object.defineProperty(window, name, { value: f, writable: true, configurable: true, enumerable: true });
}
define('alert', function alert(message) {
    if (ask('alert', enc(arguments.length ? str(message) : '')) === null)
        return call(engine.alert, window, arguments);
});
define('confirm', function confirm(message) {
    var r = ask('confirm', enc(text(message)));
    return r === null ? call(engine.confirm, window, arguments) : r === '1';
});
define('prompt', function prompt(message, value) {
    var r = ask('prompt', enc(text(message)) + '&' + enc(text(value)));
    if (r === null)
        return call(engine.prompt, window, arguments);
    return r.charAt(0) === '1' ? r.substring(1) : null;
});
})();)JS";

// alert: empty; confirm: "1" or "0"; prompt: "1" and the text, or "0" for null.
// "S" for any of them: the page is silenced; dismissed, and the script asks no more.
void reply(QWebEngineUrlRequestJob* job, ScriptDialog::Kind kind, const ScriptDialog::Answer& answer,
           bool silenced = false)
{
    QByteArray body;
    if (silenced)
        body = "S";
    else if (kind == ScriptDialog::Kind::Confirm)
        body = answer.accepted ? "1" : "0";
    else if (kind == ScriptDialog::Kind::Prompt)
        body = answer.accepted ? "1" + answer.text.toUtf8() : QByteArray("0");
    auto* buffer = new QBuffer;
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    QObject::connect(buffer, &QIODevice::aboutToClose, buffer, &QObject::deleteLater);
    job->reply(QByteArrayLiteral("text/plain;charset=utf-8"), buffer);
}

} // namespace

ScriptDialogPage::ScriptDialogPage(QWebEnginePage* page, QWidget* window)
    : QObject(page)
    , m_page(page)
    , m_window(window)
    , m_token(newToken())
{
    pagesByToken().insert(m_token, this);
    PageRequests::of(page)->addHandler(this, [this](QWebEngineUrlRequestInfo& info) { interceptRequest(info); });

    QWebEngineScript script;
    script.setName(QStringLiteral("corvane-script-dialogs"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromLatin1(kScript).arg(m_token, QLatin1String(ScriptDialogScheme::name())));
    page->scripts().insert(script);
    // A new document starts with a clean slate: its boxes show again.
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_shown = 0;
        m_silenced = false;
    });
}

ScriptDialogPage::~ScriptDialogPage()
{
    pagesByToken().remove(m_token);
}

ScriptDialogPage* ScriptDialogPage::forToken(const QString& token)
{
    return token.isEmpty() ? nullptr : pagesByToken().value(token);
}

void ScriptDialogPage::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (url.scheme() != QLatin1String(ScriptDialogScheme::name()))
        return;
    if (url.path().section(QLatin1Char('/'), 1, 1) != m_token) {
        info.block(true); // another page's token, or none
        return;
    }
    ++m_vouched[url];
}

QWidget* ScriptDialogPage::boxParent() const
{
    if (m_window)
        return m_window;
    return QWebEngineView::forPage(m_page);
}

void ScriptDialogPage::handle(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    const std::optional<ScriptDialog::Kind> kind = kindOf(url.path().section(QLatin1Char('/'), 0, 0));
    auto vouched = m_vouched.find(url);
    if (!kind || vouched == m_vouched.end()) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (--*vouched == 0)
        m_vouched.erase(vouched);

    // The query is the message, and for prompt "&" and the default text; the
    // script encoded both, so the first literal "&" separates them.
    const QString query = url.query(QUrl::FullyEncoded);
    ScriptDialog::Request request;
    request.kind = *kind;
    request.message = QUrl::fromPercentEncoding(query.section(QLatin1Char('&'), 0, 0).toLatin1());
    request.defaultText = QUrl::fromPercentEncoding(query.section(QLatin1Char('&'), 1).toLatin1());
    request.origin = job->initiator();

    // One box per page; a second one asked for meanwhile (from another frame of
    // the page) counts as dismissed rather than piling up.
    // A page the user silenced gets the answer of a dismissed box at once.
    if (m_boxOpen || m_silenced) {
        reply(job, *kind, {}, m_silenced);
        return;
    }
    m_boxOpen = true;
    // From the page's second box on, the user may stop the rest (a page calling
    // alert() in a loop).
    request.offerSilence = m_shown > 0;
    ++m_shown;
    QPointer<QWebEngineUrlRequestJob> pending(job);
    QPointer<ScriptDialogPage> self(this);
    QWidget* box = ScriptDialog::ask(boxParent(), request, [pending, self, kind](const ScriptDialog::Answer& answer) {
        if (self) {
            self->m_boxOpen = false;
            if (answer.silence)
                self->m_silenced = true;
        }
        if (pending)
            reply(pending, *kind, answer);
    });
    // The engine drops the request when the page closes or leaves the document
    // that asked: the box has nothing left to answer then.
    if (box)
        connect(job, &QObject::destroyed, box, &QWidget::close);
}
