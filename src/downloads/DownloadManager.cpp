#include "downloads/DownloadManager.h"

#include "engine/StagedSave.h"

#include "downloads/DownloadItem.h"
#include "dialogs/DownloadSaveDialog.h"
#include "downloads/DownloadsWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
DownloadManager* g_instance = nullptr;

// name in folder, joined by hand: QDir::filePath takes a name that starts with ":"
// for a resource path and returns it alone, which the file system then finds in
// the working directory. ":" is an ordinary character of a file name here.
QString inFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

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
        static const bool routineAdded = (qAddPostRoutine(destroyInstance), true);
        Q_UNUSED(routineAdded);
        g_instance = new DownloadManager;
    }
    return g_instance;
}

void DownloadManager::reset()
{
    // A download still under way stops here rather than writing on unseen.
    if (g_instance)
        for (DownloadItem* item : std::as_const(g_instance->m_items))
            if (!item->isFinished())
                item->cancel();
    destroyInstance();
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
        target = inFolder(request->downloadDirectory(), request->downloadFileName());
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
        // The server names the file, never the folder: the dialog starts in the user's
        // download folder, and what the user then picks stays the user's choice.
        // (The request's own folder is the profile's joined with the suggested name's
        // folders, "../.." included: it is not the user's download folder.)
        auto* profile = qobject_cast<QWebEngineProfile*>(sender());
        const QString folder = StartFolder(profile ? profile->downloadPath() : request->downloadDirectory());
        target = DownloadSaveDialog::ask(parent, {inFolder(folder, SafeFileName(suggested)),
                                                  request->url().toString()});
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

QString DownloadManager::SafeFileName(const QString& suggested)
{
    QString name = suggested;
    // Only the last component, whichever separator the server used.
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Control characters, and the bidi controls that can disguise an extension.
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || (u >= 0x202a && u <= 0x202e)
            || (u >= 0x2066 && u <= 0x2069) || u == 0x200e || u == 0x200f)
            continue;
        clean += c;
    }
    // No hidden files and no "..": the leading dots (and blanks) go.
    qsizetype start = 0;
    while (start < clean.size() && (clean.at(start) == QLatin1Char('.') || clean.at(start).isSpace()))
        ++start;
    clean = clean.mid(start).trimmed();
    return clean.isEmpty() ? QStringLiteral("download") : clean;
}

QString DownloadManager::StartFolder(const QString& folder)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!desktop.isEmpty() && QDir().mkpath(desktop))
        return desktop;
    return QDir::homePath();
}
