#pragma once
// Takes every download of the run: asks where it goes, starts it, and lists it in
// the downloads window. One per process; attach every profile the browser uses.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class DownloadItem;
class DownloadsWindow;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

class DownloadManager : public QObject
{
    Q_OBJECT
public:
    static DownloadManager* instance();
    // Cancels the downloads under way and deletes the manager with its list, its
    // window and the connections to it: the next instance() starts empty, and each profile is
    // attached again by the next window that shows one of its pages.
    static void reset();

    // Handles the downloads of profile from now on (attaching twice is harmless).
    static void attach(QWebEngineProfile* profile);

    const QList<DownloadItem*>& items() const { return m_items; }
    // The downloads window, made on first use.
    DownloadsWindow* window();
    // The file name a download is offered under, from the name the server (or the
    // page) suggested: its last path component only, without control characters,
    // path separators and leading dots; "download" when nothing is left.
    static QString SafeFileName(const QString& suggested);
    // The folder the save dialog starts in: folder when it exists; otherwise the
    // desktop's download folder, made when missing (the home folder if it cannot be).
    static QString StartFolder(const QString& folder);

    // Whether a new download brings the downloads window up (on by default).
    void setShowWindowOnStart(bool show) { m_showWindow = show; }

signals:
    void downloadAdded(DownloadItem* item);

public:
    ~DownloadManager() override;

private:
    DownloadManager();
    void onDownloadRequested(QWebEngineDownloadRequest* request);

    QSet<QWebEngineProfile*> m_profiles;
    QList<DownloadItem*> m_items;
    QPointer<DownloadsWindow> m_window;
    bool m_showWindow = true;
};
