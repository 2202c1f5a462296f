#pragma once
// The updater's downloader: fetches one address at a time over HTTP(S) and reports
// the transfer as a series of events with the published URL-moniker status numbers
// and result codes, which the updater's window shows as they come.
//
// The caller picks where the data goes: memory (also kept as a file in our private
// download cache, whose path is reported with status 14), a named file (written
// under a temporary name and renamed when complete), a stream, the cache alone, or a
// document object handed over through ObjectAvailable. Download returns when the
// transfer has ended (kinds 0 to 3), with the event loop running meanwhile so the
// window stays responsive; kind 4 returns at once.

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <stdexcept>

class QEventLoop;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

// The published binding status numbers the downloader reports through Progress.
namespace BindStatus {
constexpr int FindingResource = 1;
constexpr int Connecting = 2;
constexpr int Redirecting = 3;
constexpr int BeginDownloadData = 4;
constexpr int DownloadingData = 5;
constexpr int EndDownloadData = 6;
constexpr int SendingRequest = 11;
constexpr int MimeTypeAvailable = 13;
constexpr int CacheFileNameAvailable = 14;
} // namespace BindStatus

// The published result codes a transfer can end with (DownloadComplete's ErrNum).
namespace InetError {
constexpr qint32 code(quint32 hex) { return qint32(hex); }
constexpr qint32 InvalidUrl = code(0x800C0002);
constexpr qint32 NoSession = code(0x800C0003);
constexpr qint32 CannotConnect = code(0x800C0004);
constexpr qint32 ResourceNotFound = code(0x800C0005);
constexpr qint32 DownloadFailure = code(0x800C0008);
constexpr qint32 AuthenticationRequired = code(0x800C0009);
constexpr qint32 ConnectionTimeout = code(0x800C000B);
constexpr qint32 InvalidRequest = code(0x800C000C);
constexpr qint32 UnknownProtocol = code(0x800C000D);
constexpr qint32 SecurityProblem = code(0x800C000E);
constexpr qint32 RedirectFailed = code(0x800C0014);
constexpr qint32 Aborted = code(0x80004004); // the transfer was aborted by AbortDownload
} // namespace InetError

// Raised by Download when a transfer is already running.
class AsyncDownloadError : public std::runtime_error
{
public:
    AsyncDownloadError(int number, const QString& source, const QString& description);
    int number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_source;
    QString m_description;
};

// What a kind-4 download hands over through ObjectAvailable: the downloaded
// document, readable by property name like any automation object.
struct DownloadedDocument {
    Q_GADGET
    Q_PROPERTY(QUrl url MEMBER url)
    Q_PROPERTY(QString mimeType MEMBER mimeType)
    Q_PROPERTY(QByteArray content MEMBER content)
public:
    QUrl url;          // where it came from, after any redirect
    QString mimeType;  // e.g. "text/html"
    QByteArray content;
};
Q_DECLARE_METATYPE(DownloadedDocument)

// The result of a kind-2 download: the bytes as a readable device, at position 0.
using DownloadStream = QSharedPointer<QIODevice>;
Q_DECLARE_METATYPE(DownloadStream)

class AsyncDownload : public QObject
{
    Q_OBJECT
public:
    // The answer to a server's question for a user name and password, filled in
    // place by the handlers of Authenticate (see there): never copied.
    struct Credentials {
        Credentials() = default;
        Q_DISABLE_COPY_MOVE(Credentials)
        QString User;
        QString Password;
    };

    enum DownloadKind { ToMemory = 0, ToFile = 1, ToStream = 2, ToCache = 3, ToObject = 4 };

    // The refusal of a second Download while one runs.
    static constexpr int StillRunningNumber = int(0x80040000);
    static const char* const StillRunningSource;        // "AsyncDownload"
    static const char* const StillRunningDescription;   // "A download operation is still running. ..."

    // How long a transfer may go without any sign of life before it ends with
    // ConnectionTimeout.
    static constexpr int DefaultTimeoutMs = 30000;

    explicit AsyncDownload(QObject* parent = nullptr);
    ~AsyncDownload() override;

    // Bind options: 1 asynchronous, 16 get the newest version, 512 resynchronise.
    // Either of the last two sends the request to the server even when a copy would do.
    qint32 Flags = 529;

    // The window that owns any question the transfer raises (credentials); none is the desktop.
    QWidget* ParentWindow() const { return m_parentWindow; }
    void setParentWindow(QWidget* window) { m_parentWindow = window; }

    // True from StartingDownload until right after DownloadComplete.
    bool Downloading() const { return m_running; }
    // The bytes collected by the latest download into memory.
    QByteArray Data() const { return m_data; }

    // Starts a transfer of URL (see DownloadKind). Throws AsyncDownloadError while a
    // transfer runs. Returns, for kind 2, a DownloadStream (nothing when it failed);
    // for kind 3, the path of the cached file (empty when it failed); otherwise nothing.
    QVariant Download(const QString& URL, int DownloadType = ToMemory, const QString& FileName = QString(),
                      const QString& Method = QString(), const QString& OptionalHeader = QString(),
                      const QString& PostData = QString());

    // Ends the running transfer with InetError::Aborted; nothing when none runs.
    void AbortDownload();

    // A part of the response by the HTTP query code (5 is the content length; also 1
    // content type, 9 date, 10 expires, 11 last modified, 19 status code, 20 status
    // text, 22 the raw headers with CR LF). Empty when no transfer runs or the
    // response has no such part.
    QString QueryInfo(int Info) const;

    // The request headers and verb of the latest Download, as sent.
    const QString& RequestHeaders() const { return m_requestHeaders; }
    const QString& Verb() const { return m_verb; }

    int Timeout() const { return m_timeoutMs; }
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // Bounds for callers that know what they fetch; they hold for every transfer
    // until changed, 0 meaning none. A response body larger than MaxSize ends the
    // transfer with DownloadFailure as soon as its Content-Length or its first byte
    // too many arrives; a transfer still running TimeLimit ms after its start ends
    // with ConnectionTimeout, however steadily the bytes trickle in (each byte
    // resets the idle Timeout, never this one). Either way nothing of the body is
    // kept: no cache file, no partial file, no Data.
    qint64 MaxSize() const { return m_maxSize; }
    void setMaxSize(qint64 bytes) { m_maxSize = bytes; }
    int TimeLimit() const { return m_timeLimitMs; }
    void setTimeLimit(int ms) { m_timeLimitMs = ms; }
    enum class Limit { None, Size, Time };
    // The bound that ended the latest transfer; None when it ended otherwise.
    Limit LimitReached() const { return m_limitReached; }

    // progress * 100 / maximum, rounded to the nearest whole number with exact halves
    // to the even neighbour; 0 when the maximum is 0.
    static int Percent(quint64 progress, quint64 maximum);

    // Our private download cache (below the user's cache folder); kinds 0 and 3 put
    // each file into a folder of its own there.
    static QString CacheFolder();

signals:
    void StartingDownload();
    void DownloadComplete(qint32 ErrNum);
    void Progress(int Percent, int Status, const QString& StatusString);
    void DataAvailable(const QByteArray& Data);
    void ObjectAvailable(const QVariant& Object);
    // Handlers fill in the credentials' User and Password; an empty user name
    // gives up. The transfer reads them once every handler has run, so a handler
    // is called directly: Qt refuses to queue the reference, since a queued handler
    // would answer a question nobody asks any more.
    void Authenticate(AsyncDownload::Credentials& credentials);
    void HTTPResponse(int Response, const QString& Headers);

private:
    void start(const QString& address);
    void onMetaData(QNetworkReply* reply);
    void onReadyRead(QNetworkReply* reply);
    void onFinished(QNetworkReply* reply);
    bool beginData(QNetworkReply* reply);
    void failWith(qint32 code);
    void failWithLimit(Limit limit);
    void complete(qint32 code);
    void touch();
    // Reports SendingRequest once per request; false when the object went away.
    bool announceRequest();
    bool current(QNetworkReply* reply) const { return m_reply == reply && m_running; }
    QString progressText() const;

    QNetworkAccessManager* m_nam;
    QTimer* m_idle;
    QTimer* m_deadline;
    QPointer<QWidget> m_parentWindow;
    int m_timeoutMs = DefaultTimeoutMs;
    qint64 m_maxSize = 0;
    int m_timeLimitMs = 0;
    Limit m_limitReached = Limit::None;

    // The transfer that runs (the binding).
    bool m_running = false;
    QNetworkReply* m_reply = nullptr;
    QEventLoop* m_loop = nullptr;
    int m_kind = ToMemory;
    bool m_blocking = false;
    QUrl m_url;
    QUrl m_currentUrl;           // the address the latest request went to
    QByteArray m_body;
    QString m_requestHeaders;
    QString m_verb;
    qint32 m_failure = 0;        // set when we end the transfer ourselves
    bool m_begun = false;        // the response's data started
    bool m_httpError = false;    // the server answered with an error status
    quint64 m_received = 0;
    quint64 m_total = 0;
    int m_authAttempts = 0;
    bool m_requestAnnounced = false;
    bool m_connectAnnounced = false;
    std::unique_ptr<QSaveFile> m_target; // kind 1
    std::unique_ptr<QFile> m_cacheFile;  // kinds 0 and 3
    QString m_cachePath;
    QByteArray m_buffer;                 // kinds 2 and 4
    QVariant m_result;

    QByteArray m_data;
    bool m_firstChunk = false;

    // Lets a Download that waits in its loop notice that the object went away.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
