#include "downloads/DownloadItem.h"
#include "core/modSpecialFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>

DownloadItem::DownloadItem(QWebEngineDownloadRequest* request, const QString& targetPath, QObject* parent)
    : QObject(parent)
    , m_request(request)
    , m_targetPath(QFileInfo(targetPath).absoluteFilePath())
    , m_url(request->url())
    // A saved page writes a folder of its parts named after the file, so it keeps
    // its name; the engine writes it in one go after the page is serialised.
    , m_direct(request->isSavePageDownload())
{
    m_clock.start();
    m_temporaryPath = m_direct ? m_targetPath : temporaryPathFor(m_targetPath);
    if (request->state() == QWebEngineDownloadRequest::DownloadRequested) {
        const QFileInfo temp(m_temporaryPath);
        request->setDownloadDirectory(temp.absolutePath());
        request->setDownloadFileName(temp.fileName());
    }

    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, [this] {
        if (!m_request)
            return;
        m_received = m_request->receivedBytes();
        m_total = m_request->totalBytes();
        emit progressChanged();
    });
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, [this] {
        if (!m_request)
            return;
        m_total = m_request->totalBytes();
        emit progressChanged();
    });
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, &DownloadItem::onEngineStateChanged);
    // The engine owns the request; should it go away first, the transfer is over.
    connect(request, &QObject::destroyed, this, [this] {
        if (m_state == State::InProgress)
            finish(State::Failed, GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("TheDownloadWasStopped"), QStringLiteral("The download was stopped.")));
    });
    if (request->state() == QWebEngineDownloadRequest::DownloadRequested)
        request->accept();
    else
        onEngineStateChanged(); // a saved page may be done already
}

QString DownloadItem::temporaryPathFor(const QString& targetPath)
{
    QString candidate = targetPath + QStringLiteral(".part");
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = targetPath + QStringLiteral(".%1.part").arg(n);
    return candidate;
}

QString DownloadItem::fileName() const
{
    return QFileInfo(m_targetPath).fileName();
}

qint64 DownloadItem::bytesPerSecond() const
{
    const qint64 ms = m_elapsedAtEnd >= 0 ? m_elapsedAtEnd : m_clock.elapsed();
    return ms > 0 ? m_received * 1000 / ms : 0;
}

void DownloadItem::cancel()
{
    if (m_state != State::InProgress)
        return;
    if (m_request)
        m_request->cancel();
    // The engine confirms with a state change; a request that is already gone
    // cannot, so finish here in any case (finish runs once).
    finish(State::Cancelled);
}

void DownloadItem::onEngineStateChanged()
{
    if (!m_request || m_state != State::InProgress)
        return;
    switch (m_request->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted: {
        m_received = m_request->receivedBytes();
        m_total = m_received;
        if (m_direct) {
            finish(State::Completed);
            break;
        }
        // The engine may have picked another name if ours was taken meanwhile.
        // Joined by hand: QDir takes a name starting with ':' for a resource path and
        // would drop the folder.
        const QString written = m_request->downloadDirectory() + QLatin1Char('/') + m_request->downloadFileName();
        // The save dialog already asked before replacing an existing file.
        if (QFileInfo::exists(m_targetPath) && !QFile::remove(m_targetPath)) {
            // The data is complete: keep it under the temporary name for the user.
            m_temporaryPath = written;
            m_keepTemporary = true;
            finish(State::Failed, GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("CouldNotReplace"), QStringLiteral("Could not replace %1.")).arg(QDir::toNativeSeparators(m_targetPath)));
            return;
        }
        if (!QFile::rename(written, m_targetPath)) {
            m_temporaryPath = written;
            m_keepTemporary = true;
            finish(State::Failed, GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("CouldNotRenameTo"), QStringLiteral("Could not rename %1 to %2."))
                                      .arg(QDir::toNativeSeparators(written),
                                           QDir::toNativeSeparators(m_targetPath)));
            return;
        }
        finish(State::Completed);
        break;
    }
    case QWebEngineDownloadRequest::DownloadCancelled:
        finish(State::Cancelled);
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        finish(State::Failed, m_request->interruptReasonString());
        break;
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress:
        break;
    }
}

void DownloadItem::finish(State state, const QString& error)
{
    if (m_state != State::InProgress)
        return;
    m_elapsedAtEnd = m_clock.elapsed();
    m_state = state;
    m_error = error;
    if (state != State::Completed && !m_keepTemporary && !m_direct)
        QFile::remove(m_temporaryPath); // a partial file is of no use to anyone
    emit progressChanged();
    emit stateChanged(state);
}
