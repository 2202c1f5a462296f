#pragma once
// The script-dialog side of one page: its secret token, the script that replaces
// alert, confirm and prompt in every frame of it, and the one box it may have open.
//
// The token alone is not proof: a page that learnt another page's token could
// otherwise open boxes over that page's window. So this object also watches the
// page's own requests and vouches for each scheme request carrying its token;
// requests with another page's token are blocked before they leave the page, and
// the scheme only answers requests their page vouched for.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QObject>

class QWebEnginePage;
class QWebEngineUrlRequestJob;
class QWidget;

class QWebEngineUrlRequestInfo;

class ScriptDialogPage : public QObject
{
    Q_OBJECT
public:
    // Becomes a child of page and sees its requests.
    ScriptDialogPage(QWebEnginePage* page, QWidget* window);
    ~ScriptDialogPage() override;

    static ScriptDialogPage* forToken(const QString& token);
    const QString& token() const { return m_token; }

    // A scheme request naming this page's token: shows the box, replies when answered.
    void handle(QWebEngineUrlRequestJob* job);

    // Notes the scheme requests this page sends, so that no other page can ask in its name.
    void interceptRequest(QWebEngineUrlRequestInfo& info);

private:
    QWidget* boxParent() const;

    QWebEnginePage* m_page;
    QPointer<QWidget> m_window;
    QString m_token;
    QHash<QUrl, int> m_vouched; // requests this page sent, not yet answered
    bool m_boxOpen = false;
    // Boxes shown since the page's last navigation, and whether the user told this
    // page to show no more until then.
    int m_shown = 0;
    bool m_silenced = false;
};
