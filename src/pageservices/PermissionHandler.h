#pragma once
// Answers a page's requests for features such as location, camera, microphone,
// notifications and mouse lock. The user is asked once per site and feature in a
// run; a dismissed question counts as a refusal.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWebEnginePage>

class QUrl;

class PermissionHandler : public QObject
{
    Q_OBJECT
public:
    PermissionHandler(QWebEnginePage* page, QWidget* window);

    // The feature in the user's words, as the question shows it.
    static QString featureText(QWebEnginePage::Feature feature);
    // Forgets every answer of this run, so the next request asks again.
    static void clearAnswers();

private:
    void onRequested(const QUrl& origin, QWebEnginePage::Feature feature);

    QWebEnginePage* m_page;
    QPointer<QWidget> m_window;
};
