#include "updater/AsyncDownload.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <climits>

const char* const AsyncDownload::StillRunningSource = "AsyncDownload";
const char* const AsyncDownload::StillRunningDescription =
    "A download operation is still running. Cannot start a new one.";

namespace {

// A server that keeps asking for other credentials is not going to take any.
constexpr int MaxAuthenticationAttempts = 3;
constexpr int MaxRedirects = 20;
// Cached downloads are kept this long for programs that were started from them.
constexpr qint64 CacheKeepSeconds = 7 * 24 * 3600;

// The file name a cached download gets: the last part of its address, reduced to
// characters that are safe in any file name, so the address cannot steer the path.
QString cacheFileName(const QUrl& url)
{
    QString name;
    for (QChar c : url.fileName(QUrl::FullyDecoded)) {
        const bool safe = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                          || c == u'.' || c == u'-' || c == u'_';
        name += safe ? c : QChar(u'_');
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name.truncate(100);
    return name.isEmpty() ? QStringLiteral("download") : name;
}

// Old cache folders are removed when a new download goes into the cache.
void pruneCache(const QString& folder)
{
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-CacheKeepSeconds);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (entry.lastModified().toUTC() < oldest)
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

qint32 resultFor(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply->error()) {
    case QNetworkReply::NoError: return 0;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::UnknownProxyError:
        return InetError::CannotConnect;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return InetError::NoSession;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return InetError::ResourceNotFound;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return InetError::ConnectionTimeout;
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return InetError::AuthenticationRequired;
    case QNetworkReply::SslHandshakeFailedError:
        return InetError::SecurityProblem;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return InetError::RedirectFailed;
    case QNetworkReply::ProtocolUnknownError:
        return InetError::UnknownProtocol;
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ContentOperationNotPermittedError:
        return InetError::InvalidRequest;
    case QNetworkReply::OperationCanceledError:
        return InetError::Aborted;
    default:
        break;
    }
    if (status == 401 || status == 407)
        return InetError::AuthenticationRequired;
    if (status == 404 || status == 410)
        return InetError::ResourceNotFound;
    return InetError::DownloadFailure;
}

QString reasonPhrase(QNetworkReply* reply)
{
    return QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
}

QByteArray rawHeaderBlock(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    QByteArray out = (http2 ? "HTTP/2 " : "HTTP/1.1 ") + QByteArray::number(status) + ' '
                     + reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray() + "\r\n";
    for (const auto& [name, value] : reply->rawHeaderPairs())
        out += name + ": " + value + "\r\n";
    return out + "\r\n";
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

AsyncDownloadError::AsyncDownloadError(int number, const QString& source, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_source(source), m_description(description)
{
}

AsyncDownload::AsyncDownload(QObject* parent)
    : QObject(parent), m_nam(new QNetworkAccessManager(this)), m_idle(new QTimer(this)), m_deadline(new QTimer(this))
{
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, [this] { failWith(InetError::ConnectionTimeout); });
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { failWithLimit(Limit::Time); });
    connect(m_nam, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply* reply, QAuthenticator* authenticator) {
                if (!current(reply) || !announceRequest() || !current(reply)
                    || ++m_authAttempts > MaxAuthenticationAttempts)
                    return;
                // The person answering is not the server stalling, nor is their time
                // the transfer's.
                m_idle->stop();
                const int timeLeft = m_deadline->isActive() ? m_deadline->remainingTime() : -1;
                m_deadline->stop();
                Credentials credentials;
                const std::shared_ptr<bool> alive = m_alive;
                emit Authenticate(credentials);
                if (!*alive || !current(reply))
                    return;
                if (timeLeft >= 0)
                    m_deadline->start(timeLeft);
                touch();
                if (credentials.User.isEmpty())
                    return; // no credentials: the reply ends with AuthenticationRequired
                authenticator->setUser(credentials.User);
                authenticator->setPassword(credentials.Password);
            });
}

AsyncDownload::~AsyncDownload()
{
    *m_alive = false;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    if (m_loop)
        m_loop->quit();
    if (m_target)
        m_target->cancelWriting();
    if (m_cacheFile) {
        m_cacheFile->close();
        QFile::remove(m_cachePath);
    }
}

QString AsyncDownload::CacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Corvane/Downloads");
}

int AsyncDownload::Percent(quint64 progress, quint64 maximum)
{
    if (maximum == 0)
        return 0;
    // 128-bit arithmetic: progress * 100 cannot overflow for any progress value.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(progress) * 100u;
    const unsigned __int128 quotient = scaled / maximum;
    const unsigned __int128 remainder = scaled % maximum;
    unsigned __int128 result = quotient;
    const unsigned __int128 twice = remainder * 2u;
    if (twice > maximum || (twice == maximum && (quotient & 1u)))
        ++result;
    return result > unsigned(INT_MAX) ? INT_MAX : int(result);
}

QVariant AsyncDownload::Download(const QString& URL, int DownloadType, const QString& FileName,
                                 const QString& Method, const QString& OptionalHeader, const QString& PostData)
{
    if (m_running)
        throw AsyncDownloadError(StillRunningNumber, QString::fromLatin1(StillRunningSource),
                                 QString::fromLatin1(StillRunningDescription));

    m_blocking = false;
    m_body = PostData.toLocal8Bit();

    QString headers = OptionalHeader;
    if (!m_body.isEmpty() && !headers.contains(QLatin1String("Content-Type:"), Qt::CaseInsensitive))
        headers.prepend(QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\n"));
    if (!headers.endsWith(QLatin1String("\r\n")))
        headers += QStringLiteral("\r\n");
    m_requestHeaders = headers;
    m_verb = Method.isEmpty() ? QStringLiteral("GET") : Method.toUpper();

    if (DownloadType < ToMemory || DownloadType > ToObject)
        return QVariant();
    m_kind = DownloadType;
    m_result = QVariant();
    m_buffer.clear();
    m_target.reset();
    m_cacheFile.reset();
    m_cachePath.clear();
    switch (m_kind) {
    case ToMemory:
        m_data.clear();
        m_firstChunk = true;
        break;
    case ToFile:
        m_target = std::make_unique<QSaveFile>(FileName);
        break;
    case ToStream:
    case ToObject:
        m_blocking = true;
        break;
    default:
        break;
    }

    start(URL);
    if (m_kind == ToObject || !m_running)
        return m_result;

    QEventLoop loop;
    m_loop = &loop;
    const std::shared_ptr<bool> alive = m_alive;
    loop.exec();
    if (!*alive)
        return QVariant();
    m_loop = nullptr;
    // The loop also ends when the application quits; the transfer must not outlive
    // the call that promised to wait for it.
    if (m_running)
        AbortDownload();
    return m_result;
}

void AsyncDownload::AbortDownload()
{
    if (m_running)
        failWith(InetError::Aborted);
}

QString AsyncDownload::QueryInfo(int Info) const
{
    if (!m_running || !m_reply)
        return QString();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return QString(); // not an HTTP transfer, or no response yet
    QByteArray answer;
    switch (Info) {
    case 1: answer = m_reply->rawHeader("Content-Type"); break;
    case 5: answer = m_reply->rawHeader("Content-Length"); break;
    case 9: answer = m_reply->rawHeader("Date"); break;
    case 10: answer = m_reply->rawHeader("Expires"); break;
    case 11: answer = m_reply->rawHeader("Last-Modified"); break;
    case 19: answer = QByteArray::number(status.toInt()); break;
    case 20: answer = reasonPhrase(m_reply).toLatin1(); break;
    case 22: answer = rawHeaderBlock(m_reply); break;
    default: break;
    }
    return QString::fromLocal8Bit(answer);
}

void AsyncDownload::start(const QString& address)
{
    m_running = true;
    m_failure = 0;
    m_begun = false;
    m_httpError = false;
    m_received = 0;
    m_total = 0;
    m_authAttempts = 0;
    m_requestAnnounced = false;
    m_connectAnnounced = false;
    m_limitReached = Limit::None;
    m_url = QUrl(address.trimmed(), QUrl::StrictMode);
    m_currentUrl = m_url;

    const std::shared_ptr<bool> alive = m_alive;
    emit StartingDownload();
    if (!*alive || !m_running)
        return;

    if (!m_url.isValid() || m_url.isRelative() || (m_url.scheme().startsWith(QLatin1String("http")) && m_url.host().isEmpty())) {
        complete(InetError::InvalidUrl);
        return;
    }

    emit Progress(0, BindStatus::FindingResource, m_url.host());
    if (!*alive || !m_running)
        return;

    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    // The blocking kinds bind without the asynchronous option; the transport is
    // asynchronous either way, so only the freshness options change the request.
    const qint32 bindFlags = m_blocking ? (Flags & ~1) : Flags;
    if (bindFlags & (16 | 512))
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const QString& line : m_requestHeaders.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue; // the empty line at the end, or no header at all
        request.setRawHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toLatin1());
    }

    QNetworkReply* reply = m_nam->sendCustomRequest(request, m_verb.toLatin1(), m_body);
    m_reply = reply;
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this, reply] {
        if (!current(reply))
            return;
        touch();
        // The network layer may open more than one connection for a request; the
        // request connects once.
        if (m_connectAnnounced)
            return;
        m_connectAnnounced = true;
        emit Progress(0, BindStatus::Connecting, reply->url().host());
    });
    connect(reply, &QNetworkReply::requestSent, this, [this, reply] {
        if (!current(reply))
            return;
        touch();
        announceRequest();
    });
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (!current(reply))
            return;
        touch();
        // Never from an encrypted address to a plain one. The reply already names the
        // target here, so the address the request went to is our own record; nothing
        // goes to the target before redirectAllowed.
        if (m_currentUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
            && target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
            failWith(InetError::RedirectFailed);
            return;
        }
        m_currentUrl = target;
        const std::shared_ptr<bool> alive = m_alive;
        if (!announceRequest() || !current(reply))
            return;
        m_requestAnnounced = false; // the next request follows
        m_connectAnnounced = false;
        emit Progress(0, BindStatus::Redirecting, target.toString());
        if (*alive && current(reply))
            emit reply->redirectAllowed();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { onMetaData(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply] {
        if (current(reply))
            touch();
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, reply] {
        if (current(reply))
            touch();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    touch();
    if (m_timeLimitMs > 0)
        m_deadline->start(m_timeLimitMs);
}

bool AsyncDownload::announceRequest()
{
    // The network layer does not always say when a request went out (not for the
    // first request of a connection); an answer to it shows that it did.
    if (m_requestAnnounced)
        return true;
    m_requestAnnounced = true;
    const std::shared_ptr<bool> alive = m_alive;
    emit Progress(0, BindStatus::SendingRequest, QString());
    return *alive;
}

void AsyncDownload::touch()
{
    if (m_running && m_timeoutMs > 0)
        m_idle->start(m_timeoutMs);
}

void AsyncDownload::onMetaData(QNetworkReply* reply)
{
    if (!current(reply) || m_begun)
        return;
    touch();
    if (!announceRequest() || !current(reply))
        return;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    // A redirect that is being followed is not the response.
    if (isRedirect(status) && reply->hasRawHeader("Location"))
        return;
    // The server asks for credentials; the authentication step answers it or the
    // reply ends with AuthenticationRequired.
    if (status == 401 || status == 407)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    if (statusAttribute.isValid()) {
        emit HTTPResponse(status, QString::fromLatin1(rawHeaderBlock(reply)));
        if (!*alive || !current(reply))
            return;
    }
    if (status >= 400) {
        m_httpError = true; // the body is the server's error page, not the resource
        return;
    }
    beginData(reply);
}

bool AsyncDownload::beginData(QNetworkReply* reply)
{
    if (m_begun)
        return true;
    m_begun = true;
    const std::shared_ptr<bool> alive = m_alive;

    bool lengthKnown = false;
    const qulonglong length = reply->rawHeader("Content-Length").trimmed().toULongLong(&lengthKnown);
    // Announced too large: refused before a byte of it is taken. (A compressed
    // body's length is smaller than what it unpacks to, so it may only pass here.)
    if (lengthKnown && m_maxSize > 0 && length > quint64(m_maxSize)) {
        failWithLimit(Limit::Size);
        return false;
    }
    // A compressed body arrives unpacked, so its length says nothing about our count.
    m_total = lengthKnown && !reply->hasRawHeader("Content-Encoding") ? length : 0;

    const QString mime = reply->header(QNetworkRequest::ContentTypeHeader).toString().section(QLatin1Char(';'), 0, 0).trimmed();
    if (!mime.isEmpty()) {
        emit Progress(0, BindStatus::MimeTypeAvailable, mime);
        if (!*alive || !current(reply))
            return false;
    }
    emit Progress(0, BindStatus::BeginDownloadData, reply->url().toString());
    if (!*alive || !current(reply))
        return false;

    if (m_kind == ToFile && !m_target->open(QIODevice::WriteOnly)) {
        failWith(InetError::DownloadFailure);
        return false;
    }
    if (m_kind == ToMemory || m_kind == ToCache) {
        const QString folder = CacheFolder();
        QDir().mkpath(folder);
        pruneCache(folder);
        QTemporaryDir dir(folder + QStringLiteral("/XXXXXXXX")); // private to the user
        dir.setAutoRemove(false);
        if (dir.isValid()) {
            m_cachePath = dir.path() + QLatin1Char('/') + cacheFileName(reply->url());
            m_cacheFile = std::make_unique<QFile>(m_cachePath);
        }
        if (!m_cacheFile || !m_cacheFile->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_cacheFile.reset();
            failWith(InetError::DownloadFailure);
            return false;
        }
        emit Progress(0, BindStatus::CacheFileNameAvailable, m_cachePath);
        if (!*alive || !current(reply))
            return false;
    }
    return true;
}

void AsyncDownload::onReadyRead(QNetworkReply* reply)
{
    if (!current(reply))
        return;
    touch();
    if (m_httpError || (isRedirect(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
                        && reply->hasRawHeader("Location"))) {
        reply->readAll();
        return;
    }
    if (!m_begun && !beginData(reply))
        return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty())
        return;
    if (m_maxSize > 0 && m_received + quint64(chunk.size()) > quint64(m_maxSize)) {
        failWithLimit(Limit::Size);
        return;
    }
    m_received += quint64(chunk.size());

    if ((m_target && m_target->write(chunk) != chunk.size())
        || (m_cacheFile && m_cacheFile->write(chunk) != chunk.size())) {
        failWith(InetError::DownloadFailure);
        return;
    }
    if (m_kind == ToStream || m_kind == ToObject)
        m_buffer += chunk;

    const std::shared_ptr<bool> alive = m_alive;
    emit Progress(Percent(m_received, m_total), BindStatus::DownloadingData, reply->url().toString());
    if (!*alive || !current(reply))
        return;
    if (m_kind == ToMemory) {
        if (m_firstChunk) {
            m_data = chunk;
            m_firstChunk = false;
        } else {
            m_data += chunk;
        }
        emit DataAvailable(chunk);
    }
}

void AsyncDownload::onFinished(QNetworkReply* reply)
{
    if (!current(reply))
        return;
    if (m_failure == 0 && reply->error() == QNetworkReply::NoError) {
        if (reply->bytesAvailable() > 0)
            onReadyRead(reply);
        if (!current(reply))
            return;
        if (!m_begun && !beginData(reply))
            return;
    }
    const qint32 code = m_failure != 0 ? m_failure : resultFor(reply);
    complete(code);
}

void AsyncDownload::failWith(qint32 code)
{
    if (!m_running)
        return;
    m_failure = code;
    if (m_reply && !m_reply->isFinished())
        m_reply->abort(); // finishes the reply, which completes with m_failure
    else
        complete(code);
}

void AsyncDownload::failWithLimit(Limit limit)
{
    if (!m_running)
        return;
    m_limitReached = limit;
    // What came so far is a part of something we do not want, not a download.
    m_data.clear();
    m_data.squeeze();
    m_buffer.clear();
    m_buffer.squeeze();
    failWith(limit == Limit::Size ? InetError::DownloadFailure : InetError::ConnectionTimeout);
}

void AsyncDownload::complete(qint32 code)
{
    m_idle->stop();
    m_deadline->stop();
    // An aborted reply leaves its connection to the network layer, which goes on
    // reading whatever the server sends, without end from a server that never ends
    // its body; closing the connections is the only way to stop it. The downloader
    // runs one transfer at a time, so no other transfer loses its connection.
    if (m_failure != 0)
        m_nam->clearConnectionCache();
    QNetworkReply* reply = m_reply;
    const std::shared_ptr<bool> alive = m_alive;
    const QString where = reply ? reply->url().toString() : m_url.toString();

    if (code == 0) {
        emit Progress(Percent(m_received, m_total ? m_total : m_received), BindStatus::EndDownloadData, where);
        if (!*alive || m_reply != reply)
            return;
        if (m_target && !m_target->commit())
            code = InetError::DownloadFailure;
        if (m_cacheFile && !m_cacheFile->flush())
            code = InetError::DownloadFailure;
    }
    if (m_target) {
        if (code != 0)
            m_target->cancelWriting();
        m_target.reset();
    }
    if (m_cacheFile) {
        m_cacheFile->close();
        m_cacheFile.reset();
        if (code != 0) {
            // A half-written file in the cache would look like a download.
            QFile::remove(m_cachePath);
            QDir().rmdir(QFileInfo(m_cachePath).absolutePath());
            m_cachePath.clear();
        }
    }
    if (code == 0) {
        if (m_kind == ToStream) {
            auto stream = QSharedPointer<QBuffer>::create();
            stream->setData(m_buffer);
            stream->open(QIODevice::ReadOnly);
            m_result = QVariant::fromValue(DownloadStream(stream));
        } else if (m_kind == ToCache) {
            m_result = m_cachePath.trimmed();
        } else if (m_kind == ToObject) {
            DownloadedDocument document;
            document.url = reply ? reply->url() : m_url;
            document.mimeType = reply ? reply->header(QNetworkRequest::ContentTypeHeader).toString().section(QLatin1Char(';'), 0, 0).trimmed() : QString();
            document.content = m_buffer;
            emit ObjectAvailable(QVariant::fromValue(document));
            if (!*alive || m_reply != reply)
                return;
        }
    }

    emit DownloadComplete(code);
    if (!*alive)
        return;
    // The binding is released right after the completion event.
    m_running = false;
    m_reply = nullptr;
    m_buffer.clear();
    if (reply) {
        reply->disconnect(this);
        reply->deleteLater();
    }
    if (m_loop)
        m_loop->quit();
}
