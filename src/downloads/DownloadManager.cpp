#include "downloads/DownloadManager.h"

#include "engine/StagedSave.h"

#include "downloads/DownloadItem.h"
#include "dialogs/DownloadSaveDialog.h"
#include "downloads/DownloadsWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
DownloadManager* g_instance = nullptr;

// The manager owns a window, which must go before QApplication does; post
// routines run at the start of its destructor.
void destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}
} // namespace

DownloadManager* DownloadManager::instance()
{
    if (!g_instance) {
        g_instance = new DownloadManager;
        qAddPostRoutine(destroyInstance);
    }
    return g_instance;
}

DownloadManager::DownloadManager() = default;

DownloadManager::~DownloadManager()
{
    delete m_window;
    for (QWebEngineProfile* profile : std::as_const(m_profiles))
        disconnect(profile, nullptr, this, nullptr);
}

void DownloadManager::attach(QWebEngineProfile* profile)
{
    DownloadManager* self = instance();
    if (!profile || self->m_profiles.contains(profile))
        return;
    self->m_profiles.insert(profile);
    connect(profile, &QWebEngineProfile::downloadRequested, self, &DownloadManager::onDownloadRequested);
    connect(profile, &QObject::destroyed, self, [self, profile] { self->m_profiles.remove(profile); });
}

DownloadsWindow* DownloadManager::window()
{
    if (!m_window) {
        m_window = new DownloadsWindow(m_items);
        connect(this, &DownloadManager::downloadAdded, m_window.data(), &DownloadsWindow::addItem);
    }
    return m_window;
}

void DownloadManager::onDownloadRequested(QWebEngineDownloadRequest* request)
{
    if (request->state() != QWebEngineDownloadRequest::DownloadRequested && !request->isSavePageDownload())
        return;

    QString target;
    if (request->isSavePageDownload()) {
        // "Save As" of a page: the user already chose the path.
        target = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
        // Save As writes into a staging folder and moves the result into place
        // itself; the downloads list would only show a path that soon vanishes.
        if (StagedSave::isStaged(target))
            return;
    } else {
        QWidget* parent = nullptr;
        if (QWebEngineView* view = QWebEngineView::forPage(request->page()))
            parent = view->window();
        QString suggested = request->suggestedFileName();
        if (suggested.isEmpty())
            suggested = request->downloadFileName();
        const QString folder =
            request->downloadDirectory().isEmpty() ? QDir::homePath() : request->downloadDirectory();
        target = DownloadSaveDialog::ask(parent, {QDir(folder).filePath(suggested), request->url().toString()});
        if (target.isEmpty()) {
            request->cancel();
            return;
        }
    }

    auto* item = new DownloadItem(request, target, this);
    m_items << item;
    emit downloadAdded(item);
    if (m_showWindow) {
        DownloadsWindow* w = window();
        w->show();
        w->raise();
    }
}
