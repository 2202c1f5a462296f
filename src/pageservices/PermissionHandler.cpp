/*
 * Answers a page's feature-permission requests with one prompt per site and feature, keeping the
 * answers in a map shared by every page of the process, so an answer given in one window holds in
 * the others. Requests arrive queued. A key with no answer is marked pending while the modal
 * prompt is up, and a request for a pending key polls every 100 ms until that answer lands.
 * clearAnswers empties the map, so the next request asks again.
 */
#include "pageservices/PermissionHandler.h"
#include "core/modSpecialFunctions.h"

#include "dialogs/PermissionPrompt.h"

#include <QWidget>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QUrl>

namespace {
// Answers of this run by site and feature; never written to disk.
QHash<QString, bool>& answers()
{
    static QHash<QString, bool> map;
    return map;
}

// Questions on screen now, so that a second request waits for the first answer.
QSet<QString>& pending()
{
    static QSet<QString> set;
    return set;
}

QString answerKey(const QUrl& origin, QWebEnginePage::Feature feature)
{
    return origin.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
        + QLatin1Char('\n') + QString::number(int(feature));
}
} // namespace

PermissionHandler::PermissionHandler(QWebEnginePage* page, QWidget* window)
    : QObject(page)
    , m_page(page)
    , m_window(window)
{
    // Queued: the page may ask from inside its own call stack, and a modal question
    // there would run a nested loop under the engine's feet.
    connect(page, &QWebEnginePage::featurePermissionRequested, this, &PermissionHandler::onRequested,
            Qt::QueuedConnection);
}

void PermissionHandler::clearAnswers()
{
    answers().clear();
}

QString PermissionHandler::featureText(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications: return GetLangText(QStringLiteral("Permissions"), QStringLiteral("ShowNotifications"), QStringLiteral("show notifications"));
    case QWebEnginePage::Geolocation: return GetLangText(QStringLiteral("Permissions"), QStringLiteral("KnowYourLocation"), QStringLiteral("know your location"));
    case QWebEnginePage::MediaAudioCapture: return GetLangText(QStringLiteral("Permissions"), QStringLiteral("UseYourMicrophone"), QStringLiteral("use your microphone"));
    case QWebEnginePage::MediaVideoCapture: return GetLangText(QStringLiteral("Permissions"), QStringLiteral("UseYourCamera"), QStringLiteral("use your camera"));
    case QWebEnginePage::MediaAudioVideoCapture: return GetLangText(QStringLiteral("Permissions"), QStringLiteral("UseYourCameraAndMicrophone"), QStringLiteral("use your camera and microphone"));
    case QWebEnginePage::MouseLock: return GetLangText(QStringLiteral("Permissions"), QStringLiteral("LockAndHideTheMousePointer"), QStringLiteral("lock and hide the mouse pointer"));
    case QWebEnginePage::DesktopVideoCapture: return GetLangText(QStringLiteral("Permissions"), QStringLiteral("SeeYourScreen"), QStringLiteral("see your screen"));
    case QWebEnginePage::DesktopAudioVideoCapture: return GetLangText(QStringLiteral("Permissions"), QStringLiteral("SeeYourScreenAndHearIts"), QStringLiteral("see your screen and hear its sound"));
    }
    // A feature not listed above still gets a question, which names it by its number.
    return GetLangText(QStringLiteral("Permissions"), QStringLiteral("UseFeature"), QStringLiteral("use feature %1")).arg(int(feature));
}

void PermissionHandler::onRequested(const QUrl& origin, QWebEnginePage::Feature feature)
{
    const QString key = answerKey(origin, feature);
    auto known = answers().constFind(key);
    bool granted = false;
    // A known answer is given again without asking.
    if (known != answers().constEnd()) {
        granted = *known;
    } else if (pending().contains(key)) {
        // The same site and feature is already on screen, so this retries until the first answer
        // has landed; the timer is dropped if this handler is destroyed.
        QTimer::singleShot(100, this, [this, origin, feature] { onRequested(origin, feature); });
        return;
    } else {
        // Marked before asking, because the modal prompt runs a nested event loop in which more
        // queued requests for this key are delivered.
        pending().insert(key);
        const QString site = origin.host().isEmpty() ? origin.toString() : origin.host();
        // Anything but Allow, including a dismissed prompt, counts as a refusal.
        granted = PermissionPrompt::ask(m_window, {site, featureText(feature)}) == PermissionPrompt::Allow;
        pending().remove(key);
        answers().insert(key, granted);
    }
    m_page->setFeaturePermission(origin, feature,
                                 granted ? QWebEnginePage::PermissionGrantedByUser
                                         : QWebEnginePage::PermissionDeniedByUser);
}
