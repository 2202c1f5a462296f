#pragma once
// Tells the browser windows when the shared profile refused a page's third-party
// cookie. The engine asks its cookie filter on its own IO thread; the monitor
// carries each refusal over to the user-interface thread as a signal.

#include <QObject>
#include <QUrl>

class QWebEngineProfile;

class PrivacyMonitor : public QObject
{
    Q_OBJECT
public:
    static PrivacyMonitor* instance();
    // Installs the third-party cookie refusal on the profile.
    void install(QWebEngineProfile* profile);

signals:
    // A cookie of another site was refused while firstPartyUrl was shown.
    void cookieBlocked(const QUrl& firstPartyUrl);
};
