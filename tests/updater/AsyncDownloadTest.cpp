// The downloader against real HTTP on loopback: its events in order, where the data
// goes for each kind, the request it sends, and the result codes of failures.

#include "updater/AsyncDownload.h"

#include "support/DirectHandlers.h"
#include "support/HttpServer.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include "QtPrinters.h"

#include <gtest/gtest.h>

using test_support::HttpRequest;
using test_support::HttpResponse;
using test_support::HttpServer;
using test_support::waitUntil;

namespace {

// One recorded signal: the name says which signal, percent and text are filled as that signal
// provides them, and downloading is the downloader's state when it fired.
struct Event {
    Event(const QString& n, int p = 0, const QString& t = QString()) : name(n), percent(p), text(t) {}
    QString name;    // "Start", "P<status>", "Data", "Object", "Auth", "HTTP<code>", "Complete"
    int percent = 0;
    QString text;
    // Set only for "Complete" events, from DownloadComplete's argument.
    qint32 code = 0;
    bool downloading = false;
};

// Records every event of a downloader, and a compact trace of their order in which
// runs of the same step collapse ("P5 Data P5 Data" reads "(P5 Data)+").
struct EventLog {
    QList<Event> events;
    // Every DataAvailable payload appended in arrival order, so a test can compare it against the
    // whole served body.
    QByteArray chunks;
    QVariant object;
    QString user, password; // what Authenticate hands back
    // Raised once per Authenticate emission; the wrong-credentials test expects it to reach 3.
    int authentications = 0;

    // The connections have no context object, so they stay until d is destroyed and run directly
    // inside each emit; the log must not be destroyed while d can still emit.
    explicit EventLog(AsyncDownload& d)
    {
        QObject::connect(&d, &AsyncDownload::StartingDownload, [this, &d] { add({"Start"}, d); });
        // The status becomes the name, e.g. status 5 gives "P5", while percent and text go into
        // the event.
        QObject::connect(&d, &AsyncDownload::Progress, [this, &d](int percent, int status, const QString& text) {
            add({QStringLiteral("P%1").arg(status), percent, text}, d);
        });
        QObject::connect(&d, &AsyncDownload::DataAvailable, [this, &d](const QByteArray& data) {
            chunks += data;
            // The text holds the chunk's size in decimal.
            add({"Data", 0, QString::number(data.size())}, d);
        });
        QObject::connect(&d, &AsyncDownload::ObjectAvailable, [this, &d](const QVariant& o) {
            object = o;
            add({"Object"}, d);
        });
        QObject::connect(&d, &AsyncDownload::HTTPResponse, [this, &d](int response, const QString& headers) {
            add({QStringLiteral("HTTP%1").arg(response), 0, headers}, d);
        });
        QObject::connect(&d, &AsyncDownload::DownloadComplete, [this, &d](qint32 code) {
            Event e{"Complete"};
            e.code = code;
            add(e, d);
        });
        // Being a direct call, the handler fills the credentials object before the emit returns,
        // which is where the transfer reads them.
        QObject::connect(&d, &AsyncDownload::Authenticate, [this, &d](AsyncDownload::Credentials& credentials) {
            ++authentications;
            add({"Auth"}, d);
            credentials.User = user;
            credentials.Password = password;
        });
    }

    // Taken by value so the temporary built at each call site gets its downloading flag before
    // being stored.
    void add(Event e, const AsyncDownload& d)
    {
        e.downloading = d.Downloading();
        events << e;
    }

    // Example: "Start P5 Data P5 Data P6" becomes "Start (P5 Data)+ P6"; the optional space lets a
    // run at the very end match too, and simplified() then drops the trailing space the
    // replacement leaves.
    QString trace() const
    {
        QStringList names;
        for (const Event& e : events)
            names << e.name;
        QString t = names.join(QLatin1Char(' '));
        t.replace(QRegularExpression(QStringLiteral("(P5 Data ?)+")), QStringLiteral("(P5 Data)+ "));
        return t.simplified();
    }

    // Returns the first event of that name, or null; the pointer refers into events and stops
    // being valid once events grows.
    const Event* find(const QString& name) const
    {
        for (const Event& e : events) {
            if (e.name == name)
                return &e;
        }
        return nullptr;
    }

    // True only while the last event is Complete, so any event after the completion makes it
    // false.
    bool completed() const { return !events.isEmpty() && events.last().name == QLatin1String("Complete"); }
    // -1 when not completed, so a missing completion never reads as the success code 0.
    qint32 result() const { return completed() ? events.last().code : -1; }
};

// Deterministic content that is not a single repeated byte, so every run compares against the same
// bytes and a shifted or reordered chunk fails the comparison.
QByteArray bytesOf(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + i / 7) & 0xff);
    return b;
}

// An unreadable or missing file yields an empty array, which compares equal to empty content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AsyncDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test gets its own download cache.
        qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
    }
    // The variable is unset, not restored to any value it had before.
    void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }

    // Declared before server, so the cache directory outlives the server on teardown.
    QTemporaryDir m_cache;
    HttpServer server;
};

TEST_F(AsyncDownloadTest, DownloadIntoMemoryRaisesEveryStepInOrderAndKeepsACacheFile)
{
    // 300 * 1024 bytes, the 307200 the Content-Length check below expects.
    const QByteArray body = bytesOf(300 * 1024);
    HttpResponse r;
    r.contentType = "application/octet-stream";
    r.body = body;
    server.serve("/files/package.bin", r);

    AsyncDownload d;
    EventLog log(d);
    const QVariant result = d.Download(server.url("/files/package.bin"));

    // Download returned after the whole transfer, events included.
    EXPECT_FALSE(result.isValid());
    ASSERT_TRUE(log.completed()) << log.trace().toStdString();
    // The whole order on success: connection steps, the response, content type, the address, the
    // cache file, the data runs, then the end.
    EXPECT_EQ(log.trace(), "Start P1 P2 P11 HTTP200 P13 P4 P14 (P5 Data)+ P6 Complete");
    EXPECT_EQ(log.result(), 0);
    EXPECT_FALSE(d.Downloading());
    for (const Event& e : log.events)
        EXPECT_TRUE(e.downloading) << e.name.toStdString(); // the binding is held through the completion event

    EXPECT_EQ(d.Data(), body);
    EXPECT_EQ(log.chunks, body);
    EXPECT_EQ(log.find("P1")->text, "127.0.0.1");
    EXPECT_EQ(log.find("P13")->text, "application/octet-stream");
    EXPECT_EQ(log.find("P4")->text, server.url("/files/package.bin"));
    EXPECT_TRUE(log.find("HTTP200")->text.startsWith(QLatin1String("HTTP/1.1 200 OK\r\n")));
    EXPECT_TRUE(log.find("HTTP200")->text.contains(QLatin1String("Content-Length: 307200\r\n")));

    // The cache file is inside our private cache, named after the address, and whole.
    const QString cached = log.find("P14")->text;
    EXPECT_TRUE(cached.startsWith(AsyncDownload::CacheFolder() + QLatin1Char('/'))) << cached.toStdString();
    EXPECT_EQ(QFileInfo(cached).fileName(), "package.bin");
    EXPECT_EQ(readFile(cached), body);
    // The cache folder must not be readable by group or others.
    EXPECT_EQ(QFileInfo(QFileInfo(cached).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // Progress climbs to 100 with the content length known.
    int last = -1;
    for (const Event& e : log.events) {
        if (e.name == QLatin1String("P5")) {
            EXPECT_GE(e.percent, last);
            last = e.percent;
        }
    }
    // The last P5 reaches exactly 100, not just a rising value.
    EXPECT_EQ(last, 100);
    EXPECT_EQ(log.find("P6")->percent, 100);
}

// The transfer reads the credentials back once the handlers have run, and they are
// gone once the emit returns: a queued handler must never get them.
TEST_F(AsyncDownloadTest, CredentialsReachDirectHandlersOnlyNeverQueuedOnes)
{
    AsyncDownload d;
    const test_support::QueuedOutcome outcome =
        test_support::emitWithQueuedHandler(&d, &AsyncDownload::Authenticate, [&d] {
            AsyncDownload::Credentials credentials;
            emit d.Authenticate(credentials);
        });
    // The direct handler ran, the queued one was never called, and Qt warned exactly once that it
    // could not queue the signal's argument.
    EXPECT_TRUE(outcome.directRan);
    EXPECT_EQ(outcome.queuedCalls, 0);
    EXPECT_EQ(outcome.messages.filter(QStringLiteral("Cannot queue arguments")).size(), 1)
        << outcome.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AsyncDownloadTest, QueryInfoAnswersOnlyWhileTheTransferRuns)
{
    server.serveHtml("/a", "<p>twelve b</p>");
    AsyncDownload d;
    QString during, type, status;
    // Read inside HTTPResponse, i.e. while the transfer runs; before and after Download the same
    // query gives an empty string.
    QObject::connect(&d, &AsyncDownload::HTTPResponse, [&] {
        during = d.QueryInfo(5);
        type = d.QueryInfo(1);
        status = d.QueryInfo(19);
    });
    EXPECT_EQ(d.QueryInfo(5), "");
    d.Download(server.url("/a"));
    EXPECT_EQ(during, "15");
    EXPECT_EQ(type, "text/html; charset=utf-8");
    EXPECT_EQ(status, "200");
    EXPECT_EQ(d.QueryInfo(5), "");
}

TEST_F(AsyncDownloadTest, ARedirectIsReportedBeforeTheResponse)
{
    HttpResponse moved;
    moved.status = 302;
    moved.headers = {{"Location", server.url("/new").toLatin1()}};
    server.serve("/old", moved);
    server.serveHtml("/new", "the new place");

    AsyncDownload d;
    EventLog log(d);
    d.Download(server.url("/old"));
    // The new address gets a connection and a request of its own.
    EXPECT_EQ(log.trace(), "Start P1 P2 P11 P3 P2 P11 HTTP200 P13 P4 P14 (P5 Data)+ P6 Complete");
    EXPECT_EQ(log.find("P3")->text, server.url("/new"));
    EXPECT_EQ(log.find("P4")->text, server.url("/new"));
    EXPECT_EQ(log.result(), 0);
    EXPECT_EQ(d.Data(), "the new place");
    // The redirect target was fetched once, not once per reported step.
    EXPECT_EQ(server.requestCount("/new"), 1);
}

TEST_F(AsyncDownloadTest, AChunkedResponseArrivesPieceByPiece)
{
    HttpServer raw;
    // No Content-Length and the body split into separate pieces, so at least two Data events
    // arrive and every P5 stays at 0 percent.
    raw.serveRaw("/chunked", {
                               {0, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"},
                               {80, "5\r\nHello\r\n"},
                               {80, "6\r\n World\r\n"},
                               {80, "0\r\n\r\n"},
                           });
    AsyncDownload d;
    EventLog log(d);
    d.Download(raw.url("/chunked"));
    EXPECT_EQ(log.trace(), "Start P1 P2 P11 HTTP200 P13 P4 P14 (P5 Data)+ P6 Complete") << log.trace().toStdString();
    EXPECT_EQ(log.result(), 0);
    EXPECT_EQ(d.Data(), "Hello World");
    int dataEvents = 0;
    for (const Event& e : log.events) {
        if (e.name == QLatin1String("P5")) {
            EXPECT_EQ(e.percent, 0); // no length to measure against
        }
        dataEvents += e.name == QLatin1String("Data");
    }
    EXPECT_GE(dataEvents, 2);
    // P6 still reports 100 even though no P5 could measure against a length.
    EXPECT_EQ(log.find("P6")->percent, 100);
    EXPECT_EQ(readFile(log.find("P14")->text), "Hello World");
}

TEST_F(AsyncDownloadTest, TheRequestCarriesVerbHeadersAndBodyAsComposed)
{
    server.serve("/echo", [](const HttpRequest&) { return HttpResponse{200, "text/plain", "ok", {}}; });
    const struct {
        const char* method;
        const char* headers;
        const char* body;
        const char* sentVerb;
        const char* composed;        // RequestHeaders()
        const char* sentContentType; // nullptr: none
    } cases[] = {
        {"", "", "", "GET", "\r\n", nullptr},
        {"post", "", "a=1&b=2", "POST", "Content-Type: application/x-www-form-urlencoded\r\n",
         "application/x-www-form-urlencoded"},
        {"Put", "content-type: text/plain", "xyz", "PUT", "content-type: text/plain\r\n", "text/plain"},
        {"get", "X-One: 1\r\nX-Two: 2", "", "GET", "X-One: 1\r\nX-Two: 2\r\n", nullptr},
        {"GET", "X-One: 1\r\n", "", "GET", "X-One: 1\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " / " << c.headers << " / " << c.body);
        AsyncDownload d;
        // The count before and after proves each case sends exactly one request.
        const qsizetype before = server.requests().size();
        d.Download(server.url("/echo"), AsyncDownload::ToMemory, QString(), c.method, c.headers, c.body);
        EXPECT_EQ(d.Verb(), c.sentVerb);
        EXPECT_EQ(d.RequestHeaders(), c.composed);
        ASSERT_EQ(server.requests().size(), before + 1);
        const HttpRequest& req = server.requests().last();
        EXPECT_EQ(req.method, c.sentVerb);
        EXPECT_EQ(req.body, c.body);
        // A null expected type means the request must carry no content-type header at all; the
        // server's header keys are looked up in lower case.
        if (c.sentContentType)
            EXPECT_EQ(req.headers.value("content-type"), c.sentContentType);
        else
            EXPECT_FALSE(req.headers.contains("content-type"));
        // Only the two-header case checks values, to prove both lines of a header block without a
        // final CRLF arrive.
        if (QByteArray(c.headers).contains("X-Two")) {
            EXPECT_EQ(req.headers.value("x-one"), "1");
            EXPECT_EQ(req.headers.value("x-two"), "2");
        }
        EXPECT_EQ(d.Data(), "ok");
    }
}

TEST_F(AsyncDownloadTest, FailuresEndWithTheirResultCodes)
{
    HttpResponse broken;
    broken.status = 500;
    broken.body = "broken";
    server.serve("/broken", broken);
    HttpResponse locked;
    locked.status = 401;
    locked.headers = {{"WWW-Authenticate", "Basic realm=\"Updates\""}};
    server.serve("/locked", locked);

    // Listening on port 0 takes a free port; closing it at once leaves a port number nothing
    // listens on, so connecting is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    HttpServer raw;
    raw.stall("/stall");

    const struct {
        QString what;
        QString url;
        qint32 code;
    } cases[] = {
        {"missing resource", server.url("/missing"), InetError::ResourceNotFound},
        {"server error", server.url("/broken"), InetError::DownloadFailure},
        {"connection refused", QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort), InetError::CannotConnect},
        {"server that never answers", raw.url("/stall"), InetError::ConnectionTimeout},
        {"credentials not given", server.url("/locked"), InetError::AuthenticationRequired},
        {"not an address", QStringLiteral("http://"), InetError::InvalidUrl},
        {"relative address", QStringLiteral("files/x.xml"), InetError::InvalidUrl},
        {"unknown scheme", QStringLiteral("gopher://127.0.0.1/x"), InetError::UnknownProtocol},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        AsyncDownload d;
        // Short only where the server is meant to stall, so a busy machine cannot
        // turn another case into a timeout.
        if (c.code == InetError::ConnectionTimeout)
            d.setTimeout(400);
        EventLog log(d);
        d.Download(c.url);
        ASSERT_TRUE(log.completed()) << log.trace().toStdString();
        // Both sides are compared as quint32 so the signed result and the error constant meet on
        // one type.
        EXPECT_EQ(quint32(log.result()), quint32(c.code)) << log.trace().toStdString();
        EXPECT_EQ(log.events.first().name, "Start");
        EXPECT_FALSE(log.find("Data")); // an error page is not the resource
        // No P14 means no cache file was reported.
        EXPECT_FALSE(log.find("P14"));
        EXPECT_TRUE(d.Data().isEmpty());
        // Each failure also ends the running state.
        EXPECT_FALSE(d.Downloading());
    }
    // Nothing half-written stays in the cache.
    EXPECT_TRUE(QDir(AsyncDownload::CacheFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(AsyncDownloadTest, BoundsEndATransferAndKeepNothingOfIt)
{
    HttpServer raw;
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    raw.serveRaw("/exact", {{0, ok + "Content-Length: 64\r\n\r\n" + QByteArray(64, 's')}});
    // Announces 65 bytes and then sends none: only the announcement can end it early.
    raw.serveRaw("/announced", {{0, ok + "Content-Length: 65\r\n\r\n"}, {60000, ""}});
    // With no Content-Length and no end, only a bound on the downloader can stop this body.
    raw.serveEndless("/endless", ok + "\r\n");
    // A byte every 20 ms: never idle long enough for the idle timeout.
    raw.serveEndless("/trickle", ok + "\r\n", 20);
    QTemporaryDir target;
    const QString file = target.filePath("saved.bin");

    using Limit = AsyncDownload::Limit;
    const struct {
        const char* what;
        QString path;
        int kind;
        qint64 maxSize;
        int timeLimitMs;
        qint32 code;
        Limit limit;
    } cases[] = {
        {"a larger size announced", "/announced", AsyncDownload::ToMemory, 64, 0, InetError::DownloadFailure, Limit::Size},
        {"no end, into memory", "/endless", AsyncDownload::ToMemory, 1 << 20, 0, InetError::DownloadFailure, Limit::Size},
        {"no end, into a file", "/endless", AsyncDownload::ToFile, 1 << 20, 0, InetError::DownloadFailure, Limit::Size},
        {"no end, into a stream", "/endless", AsyncDownload::ToStream, 64, 0, InetError::DownloadFailure, Limit::Size},
        {"a trickle, past the time limit", "/trickle", AsyncDownload::ToMemory, 0, 300, InetError::ConnectionTimeout,
         Limit::Time},
        // Last: it keeps its cache file, the others leave none.
        {"exactly the size allowed", "/exact", AsyncDownload::ToMemory, 64, 0, 0, Limit::None},
    };
    // endlessEnded() counts closed endless connections cumulatively over all cases on this server,
    // so the current one is closed when it equals this count plus one.
    int endlessRequests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AsyncDownload d;
        d.setTimeout(5000); // long enough never to be what ends these
        // The test treats a maxSize of 0 as no size bound to check below.
        d.setMaxSize(c.maxSize);
        d.setTimeLimit(c.timeLimitMs);
        EventLog log(d);
        // The connection is closed at once, not left to the network layer to drain for
        // ever: even while the failure is being reported, as a message box does it.
        const bool endless = c.path == QLatin1String("/endless") || c.path == QLatin1String("/trickle");
        bool closedWhileReporting = false;
        // The wait runs inside the DownloadComplete emission, so it only succeeds if the
        // connection was closed before the failure was reported.
        QObject::connect(&d, &AsyncDownload::DownloadComplete, [&] {
            if (endless)
                closedWhileReporting = waitUntil([&] { return raw.endlessEnded() == endlessRequests + 1; }, 3000);
        });
        // All cases share one target file; for failures the target directory must stay empty
        // afterwards.
        const QVariant result = d.Download(raw.url(c.path), c.kind, file);
        ASSERT_TRUE(log.completed()) << log.trace().toStdString();
        EXPECT_EQ(quint32(log.result()), quint32(c.code)) << log.trace().toStdString();
        // LimitReached names the bound that ended the transfer, or None when none did.
        EXPECT_EQ(d.LimitReached(), c.limit);
        EXPECT_FALSE(d.Downloading());
        if (c.maxSize > 0) {
            // Even a size-limited failure must never have handed out more bytes than the bound.
            EXPECT_LE(log.chunks.size(), c.maxSize);
        }
        if (c.code == 0) {
            EXPECT_EQ(d.Data(), QByteArray(64, 's'));
            continue;
        }
        // 65 announced against a bound of 64 is refused at the headers, before P4.
        if (c.path == QLatin1String("/announced")) {
            EXPECT_FALSE(log.find("P4")) << "refused before the body began: " << log.trace().toStdString();
        }
        if (c.limit == Limit::Time) {
            EXPECT_TRUE(log.find("Data")); // the bytes kept coming, and did not keep it going
        }
        EXPECT_TRUE(d.Data().isEmpty());
        // A failed transfer hands back no stream, whatever the kind.
        EXPECT_FALSE(result.value<DownloadStream>());
        if (endless) {
            ++endlessRequests;
            EXPECT_TRUE(closedWhileReporting);
        }
        EXPECT_TRUE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_TRUE(QDir(AsyncDownload::CacheFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// Anything but the expected Basic authorization gets a 401 with a challenge.
TEST_F(AsyncDownloadTest, CredentialsComeFromTheAuthenticateHandler)
{
    server.serve("/private", [](const HttpRequest& req) {
        HttpResponse r;
        if (req.headers.value("authorization") == "Basic " + QByteArray("user:secret").toBase64()) {
            r.body = "members only";
        } else {
            r.status = 401;
            r.headers = {{"WWW-Authenticate", "Basic realm=\"Updates\""}};
        }
        return r;
    });

    AsyncDownload good;
    EventLog goodLog(good);
    goodLog.user = "user";
    goodLog.password = "secret";
    good.Download(server.url("/private"));
    EXPECT_EQ(goodLog.result(), 0);
    EXPECT_EQ(goodLog.authentications, 1);
    EXPECT_EQ(good.Data(), "members only");
    // A single Auth sits between P11 and HTTP200; the 401 itself is not reported as an HTTP event.
    EXPECT_EQ(goodLog.trace(), "Start P1 P2 P11 Auth HTTP200 P13 P4 P14 (P5 Data)+ P6 Complete") << goodLog.trace().toStdString();

    // Wrong credentials are asked for again a few times, then the server wins.
    AsyncDownload wrong;
    EventLog wrongLog(wrong);
    wrongLog.user = "user";
    // Connected after the log's handler, so it runs after it within the same emit and overrides
    // the password: on the first ask authentications is already 1, giving "guess 1".
    QObject::connect(&wrong, &AsyncDownload::Authenticate, [&](AsyncDownload::Credentials& credentials) {
        credentials.Password = QStringLiteral("guess %1").arg(wrongLog.authentications);
    });
    wrong.Download(server.url("/private"));
    EXPECT_EQ(quint32(wrongLog.result()), quint32(InetError::AuthenticationRequired));
    // Three asks, then the 401 ends the transfer.
    EXPECT_EQ(wrongLog.authentications, 3);
    EXPECT_TRUE(wrong.Data().isEmpty());
}

TEST_F(AsyncDownloadTest, EachKindPutsTheDataInItsPlace)
{
    const QByteArray body = bytesOf(40000);
    HttpResponse r;
    r.contentType = "text/html";
    r.body = body;
    server.serve("/doc.html", r);
    QTemporaryDir target;

    {
        SCOPED_TRACE("a named file, replaced only when complete");
        const QString file = target.filePath("saved.html");
        // A file already holding "old" must survive a failed download and be replaced whole by a
        // successful one.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        AsyncDownload d;
        EventLog log(d);
        d.Download(server.url("/missing"), AsyncDownload::ToFile, file);
        EXPECT_EQ(quint32(log.result()), quint32(InetError::ResourceNotFound));
        EXPECT_EQ(readFile(file), "old");
        d.Download(server.url("/doc.html"), AsyncDownload::ToFile, file);
        EXPECT_EQ(log.result(), 0);
        EXPECT_EQ(readFile(file), body);
        // Only the named file remains: no partial or temporary file is left beside it.
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{"saved.html"});
        // A file download reports neither a cache path nor data chunks.
        EXPECT_FALSE(log.find("P14"));
        EXPECT_FALSE(log.find("Data"));
    }
    {
        SCOPED_TRACE("a stream");
        AsyncDownload d;
        EventLog log(d);
        const QVariant v = d.Download(server.url("/doc.html"), AsyncDownload::ToStream);
        // The stream is pointer-like: a successful download gives one holding the whole body, a
        // failed one gives null.
        const DownloadStream stream = v.value<DownloadStream>();
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->readAll(), body);
        EXPECT_FALSE(log.find("P14"));
        EXPECT_FALSE(d.Download(server.url("/missing"), AsyncDownload::ToStream).value<DownloadStream>());
    }
    {
        SCOPED_TRACE("the cache");
        AsyncDownload d;
        EventLog log(d);
        const QString path = d.Download(server.url("/doc.html"), AsyncDownload::ToCache).toString();
        ASSERT_TRUE(log.find("P14"));
        // ToCache returns the same path that P14 reported, and an empty string on failure.
        EXPECT_EQ(path, log.find("P14")->text);
        EXPECT_EQ(readFile(path), body);
        EXPECT_TRUE(d.Data().isEmpty()); // not a download into memory
        EXPECT_EQ(d.Download(server.url("/missing"), AsyncDownload::ToCache).toString(), "");
    }
    {
        SCOPED_TRACE("a bound object, handed over after Download returned");
        AsyncDownload d;
        EventLog log(d);
        const QVariant v = d.Download(server.url("/doc.html"), AsyncDownload::ToObject);
        EXPECT_FALSE(v.isValid());
        // Download returns at once here, still downloading and not yet complete; completion comes
        // later from the event loop.
        EXPECT_TRUE(d.Downloading());
        EXPECT_FALSE(log.completed());
        ASSERT_TRUE(waitUntil([&] { return log.completed(); }));
        EXPECT_EQ(log.result(), 0);
        const qsizetype objectAt = log.trace().indexOf("Object");
        // Greater than 0 because the trace always begins with "Start".
        EXPECT_GT(objectAt, 0);
        EXPECT_LT(objectAt, log.trace().indexOf("Complete"));
        const DownloadedDocument doc = log.object.value<DownloadedDocument>();
        EXPECT_EQ(doc.content, body);
        EXPECT_EQ(doc.mimeType, "text/html");
        EXPECT_EQ(doc.url, QUrl(server.url("/doc.html")));
    }
    {
        SCOPED_TRACE("an unknown kind starts nothing");
        AsyncDownload d;
        EventLog log(d);
        const int before = server.requestCount("/doc.html");
        // An unknown kind returns an invalid value, emits nothing and sends no request.
        EXPECT_FALSE(d.Download(server.url("/doc.html"), 5).isValid());
        EXPECT_TRUE(log.events.isEmpty());
        EXPECT_FALSE(d.Downloading());
        EXPECT_EQ(server.requestCount("/doc.html"), before);
    }
}

TEST_F(AsyncDownloadTest, ASecondDownloadIsRefusedAndAbortEndsTheFirst)
{
    HttpServer raw;
    raw.stall("/slow");
    server.serveHtml("/a", "first");

    AsyncDownload d;
    d.Download(server.url("/a"));
    ASSERT_EQ(d.Data(), "first");

    EventLog log(d);
    bool refused = false;
    // At the Connecting step a nested Download must throw instead of starting, and the handler
    // then aborts the running transfer.
    QObject::connect(&d, &AsyncDownload::Progress, [&](int, int status) {
        if (status != BindStatus::Connecting)
            return;
        try {
            d.Download(server.url("/a"));
        } catch (const AsyncDownloadError& e) {
            refused = true;
            EXPECT_EQ(e.number(), -2147221504);
            EXPECT_EQ(e.source(), "AsyncDownload");
            EXPECT_EQ(e.description(), "A download operation is still running. Cannot start a new one.");
        }
        d.AbortDownload();
    });
    // The stalled path never answers, so only the abort can end this transfer.
    d.Download(raw.url("/slow"));
    EXPECT_TRUE(refused);
    ASSERT_TRUE(log.completed());
    EXPECT_EQ(quint32(log.result()), quint32(InetError::Aborted));
    // The count is still 1 from the first download before the log was attached.
    EXPECT_EQ(server.requestCount("/a"), 1); // the refused call sent nothing
    EXPECT_TRUE(d.Data().isEmpty());         // a new download into memory started
    d.AbortDownload();                       // nothing runs: nothing happens
    // Aborting when nothing runs emits nothing, so the last event is still the earlier completion.
    EXPECT_EQ(log.events.last().name, "Complete");
}

TEST(AsyncDownloadPercent, RoundsHalvesToEvenInWideArithmetic)
{
    // Halves round to even: 1/200 is 0.5 giving 0, 3/200 is 1.5 giving 2, 5/200 is 2.5 giving 2,
    // 7/200 is 3.5 giving 4, 199/200 is 99.5 giving 100; a maximum of 0 gives 0. The 0xFFFFFFFF
    // cases overflow 32 bits once multiplied by 100, hence wide arithmetic, and a progress just
    // over the maximum still gives 100.
    const struct {
        quint64 progress, maximum;
        int percent;
    } cases[] = {
        {0, 0, 0},        {5, 0, 0},         {0, 10, 0},        {1, 2, 50},         {1, 3, 33},
        {2, 3, 67},       {1, 200, 0},       {3, 200, 2},       {5, 200, 2},        {7, 200, 4},
        {199, 200, 100},  {10, 10, 100},     {0xFFFFFFFFull, 0xFFFFFFFFull, 100},
        {0xFFFFFFFFull / 2, 0xFFFFFFFFull, 50}, {0xFFFFFFFFull, 0xFFFFFFFEull, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsyncDownload::Percent(c.progress, c.maximum), c.percent) << c.progress << "/" << c.maximum;
}

} // namespace
