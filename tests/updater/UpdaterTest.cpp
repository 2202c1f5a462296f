// The updater's window driven as the program runs it, against an update server on
// loopback: the outcomes of a check, the package's signature, and the status line
// and messages of failed transfers.

#include "updater/frmUpdate.h"

#include "core/Settings.h"
#include "core/modINI.h"
#include "support/HttpServer.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"
#include "support/Wait.h"
#include "updater/AsyncDownload.h"
#include "updater/InputPrompt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <sodium.h>

using test_support::HttpResponse;
using test_support::HttpServer;
using test_support::MessageBoxRecorder;
using test_support::TempProgramFolder;
using test_support::waitUntil;

namespace {

// Where the fixture's server offers the package; its signature is expected at this path plus
// ".sig".
const QByteArray PackagePath = "/files/CorvaneSetup.sh";

// A fresh libsodium signing key pair for each instance, used to sign packages as the update's
// maker would.
struct KeyPair {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    KeyPair() { crypto_sign_keypair(pk, sk); }
    // The public key as Base64 of its raw bytes, the form SetUp writes to the settings' PublicKey
    // entry.
    QByteArray publicKey() const { return QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64(); }
    QByteArray sign(const QByteArray& data) const
    {
        // A raw, unencoded detached signature of crypto_sign_BYTES (64) bytes over the whole data,
        // served as the package's .sig.
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()), sk);
        return sig;
    }
};

class UpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // sodium_init returns 0, or 1 if already initialized, and -1 on failure, so >= 0 accepts
        // repeated setup.
        ASSERT_GE(sodium_init(), 0);
        // Gives each test its own cache folder; the hostile-transfer test scans it for leftover
        // download files.
        qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
        // The installed browser: release 1.7.3, as far as its version record goes.
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_RELEASE_PROBE), folder.file("Corvane")));
        // Sends the updater to the fixture's server; tests that need another server call pointAt
        // again.
        pointAt(server.port());
        WriteINI("Updater", "PublicKey", QString::fromLatin1(keys.publicKey()), SettingsFile);
        // Records each credential prompt and answers from answers in order; once they run out it
        // returns an empty string.
        InputPrompt::setResponder([this](const InputPrompt::Request& r) {
            prompts << r;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        // The package is a shell script that writes "ran" into marker, so the marker's content
        // shows whether the update was started.
        marker = m_work.filePath("marker");
        package = "#!/bin/sh\necho ran > '" + marker.toLocal8Bit() + "'\n";
    }

    void TearDown() override
    {
        // The responder's lambda captures this fixture, so it is cleared before the fixture is
        // destroyed.
        InputPrompt::setResponder({});
        qunsetenv("XDG_CACHE_HOME");
    }

    void pointAt(quint16 port)
    {
        WriteINI("Updater", "Host", "127.0.0.1", SettingsFile);
        WriteINI("Updater", "Port", QString::number(port), SettingsFile);
    }

    // The version text is inserted without trimming, so tests can offer blanks, line breaks or
    // overlong values; without packageUrl the link points at PackagePath on the fixture's server.
    void offer(const QByteArray& version, const QString& packageUrl = QString())
    {
        HttpResponse r;
        r.contentType = "text/xml";
        r.body = "<?xml version=\"1.0\"?>\r\n<Corvane>\r\n  <Program_Version>" + version
                 + "</Program_Version>\r\n  <Primary_Download_URL>"
                 + (packageUrl.isEmpty() ? server.url(PackagePath) : packageUrl).toLatin1()
                 + "</Primary_Download_URL>\r\n</Corvane>\r\n";
        server.serve("/files/XML/Corvane.xml", r);
    }

    // With withSignature false, no .sig is served here and whatever the server last served for
    // that path stays in place.
    void servePackage(const QByteArray& signature, bool withSignature = true)
    {
        HttpResponse p;
        p.contentType = "application/x-sh";
        p.body = package;
        server.serve(PackagePath, p);
        if (withSignature) {
            HttpResponse s;
            s.contentType = "application/octet-stream";
            s.body = signature;
            server.serve(PackagePath + ".sig", s);
        }
    }

    // Loads the window as the program does and presses "Check For Update".
    void run(const std::function<void(frmUpdate&)>& beforeCheck = {})
    {
        // A fresh window per run; statuses and started keep growing across runs unless a test
        // clears them.
        window = std::make_unique<frmUpdate>();
        QObject::connect(window.get(), &frmUpdate::StatusChanged, [this](const QString& s) { statuses << s; });
        QObject::connect(window.get(), &frmUpdate::PackageStarted, [this](const QString& p) { started << p; });
        window->Load();
        // The hook runs after Load and before the click, for example to shorten the downloader's
        // timeout or to schedule a close.
        if (beforeCheck)
            beforeCheck(*window);
        // Tests read the outcome right after run returns, so the click is expected to finish the
        // whole check, boxes included.
        window->CheckButton()->click();
    }

    // The package's path as the status line reported it.
    QString cachedPackage() const
    {
        // Keeps the last matching status; "Cache filename: " is 16 characters long, so mid(16) is
        // the path.
        QString path;
        for (const QString& s : statuses) {
            if (s.startsWith(QLatin1String("Cache filename: ")) && s.endsWith(QLatin1String("CorvaneSetup.sh")))
                path = s.mid(16);
        }
        return path;
    }

    QString versions(const QString& available) const
    {
        // The version lines the check's boxes begin with; the installed side is 1.7.3, the release
        // of the probe that SetUp copies.
        return QStringLiteral("Available version of Corvane: ") + available
               + QStringLiteral("\r\nThe version of Corvane installed: 1.7.3");
    }

    // m_cache receives the downloads, and m_work holds the marker outside that cache.
    QTemporaryDir m_cache, m_work;
    TempProgramFolder folder;
    HttpServer server;
    KeyPair keys;
    // Records the message boxes the window shows and answers them with the answers queued by each
    // test.
    MessageBoxRecorder boxes;
    QList<InputPrompt::Request> prompts;
    QStringList answers;
    QStringList statuses, started;
    QString marker;
    QByteArray package;
    std::unique_ptr<frmUpdate> window;
};

TEST_F(UpdaterTest, AnEqualVersionIsUpToDate)
{
    // An equal version ends with one information box and a closed window, and the package is never
    // requested.
    offer("1.7.3");
    run();

    EXPECT_EQ(window->InstalledVersion(), "1.7.3");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, versions("1.7.3") + "\r\n\r\nCorvane is up to date!");
    EXPECT_EQ(boxes.shown()[0].icon, MessageBox::Icon::Information);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_EQ(server.requestCount(PackagePath), 0);

    // The description's request as the update server expects it.
    ASSERT_EQ(server.requestCount("/files/XML/Corvane.xml"), 1);
    // The description was the only request, so it is the first one recorded.
    const test_support::HttpRequest& req = server.requests().first();
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(req.headers.value("user-agent"), "Mozilla/4.0 (Corvane Updater)");

    // The status line followed the transfer.
    EXPECT_EQ(statuses.value(0), "Starting download");
    EXPECT_TRUE(statuses.contains("Finding resource: 127.0.0.1"));
    // The content length follows right after the HTTP status; the description built by offer is
    // well over 100 bytes, so a value above 100 shows the body's length was reported.
    const qsizetype http = statuses.indexOf("HTTP Response: 200");
    ASSERT_GE(http, 0);
    EXPECT_TRUE(statuses.value(http + 1).startsWith(QLatin1String("Content Length: ")));
    EXPECT_GT(statuses.value(http + 1).mid(16).toInt(), 100);
    EXPECT_TRUE(statuses.contains("Mime type: text/xml"));
    EXPECT_TRUE(statuses.contains("Data available"));
    EXPECT_TRUE(statuses.contains("Download complete"));
    // Processing comes straight after the download completes, and the last status is an empty one
    // that clears the line.
    EXPECT_EQ(statuses.indexOf("Processing...."), statuses.indexOf("Download complete") + 1);
    EXPECT_EQ(statuses.last(), "");
    EXPECT_EQ(window->ProgressBar()->value(), 100);
    EXPECT_FALSE(window->CheckButton()->isVisible());
    // The description was read and is not kept.
    QString cached;
    // Takes any cached file name, since the description's own temporary file must be gone once it
    // has been read.
    for (const QString& s : statuses) {
        if (s.startsWith(QLatin1String("Cache filename: ")))
            cached = s.mid(16);
    }
    ASSERT_FALSE(cached.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cached));
}

TEST_F(UpdaterTest, VersionsCompareAsNumbers)
{
    // As text "1.10.0" sorts before "1.7.3" and the updater would never offer 1.10.
    const struct {
        QByteArray offered;
        bool newer;
    } cases[] = {{"1.10.0", true}, {"1.7.10", true}, {"2.0", true}, {"1.7.2", false}, {"1.7.03", false}, {" 1.7.4\r\n", true},
                 // As long as a version may be, blanks around it not counted.
                 {" " + QByteArray(64, '9') + "\r\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered.toStdString());
        // Boxes are cleared for each case, but every run builds a new window against the same
        // fixture server.
        boxes.clear();
        offer(c.offered);
        run();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].icon, c.newer ? MessageBox::Icon::Question : MessageBox::Icon::Information);
        EXPECT_TRUE(window->IsClosed());
    }
}

TEST_F(UpdaterTest, ANewerVersionDeclinedDownloadsNothing)
{
    offer("1.10.0");
    // No is queued for the coming question, so the check ends without asking for the package.
    boxes.queueAnswer(MessageBox::No);
    run();
    ASSERT_EQ(boxes.shown().size(), 1);
    const MessageBox::Request& ask = boxes.shown()[0];
    EXPECT_EQ(ask.text, versions("1.10.0") + "\r\n\r\nWould you like to download the update now?");
    EXPECT_EQ(ask.title, "Download Update?");
    EXPECT_EQ(ask.icon, MessageBox::Icon::Question);
    EXPECT_EQ(ask.buttons, MessageBox::Buttons::YesNo);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_EQ(server.requestCount(PackagePath), 0);
}

TEST_F(UpdaterTest, ASignedPackageIsStarted)
{
    offer("1.10.0");
    // Signed with the fixture's key, which SetUp wrote as the updater's public key, so
    // verification should pass.
    servePackage(keys.sign(package));
    boxes.queueAnswer(MessageBox::Yes);
    run();

    // The question must be the only box; if it is not, the last box's text is printed to show what
    // went wrong.
    ASSERT_EQ(boxes.shown().size(), 1) << boxes.shown().last().text.toStdString();
    ASSERT_EQ(started.size(), 1);
    // The path the window started must be the cached package path that the status line reported.
    EXPECT_EQ(started[0], cachedPackage());
    // The script runs apart from the test, so the test waits until the marker has content.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(marker).size() > 0; }));
    QFile m(marker);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(m.readAll(), "ran\n");
    EXPECT_TRUE(QFileInfo(started[0]).isExecutable());
    // The signature was fetched exactly once before the package was started.
    EXPECT_EQ(server.requestCount(PackagePath + ".sig"), 1);
    EXPECT_TRUE(window->IsClosed());
}

TEST_F(UpdaterTest, APackageWithoutAValidSignatureIsNeverStarted)
{
    // A second key pair whose signatures the updater's key must reject.
    const KeyPair stranger;
    // Three cases serve a signature that fails verification, and one serves none, in which case
    // the refusal must name the .sig's not-found error.
    const struct {
        const char* what;
        QByteArray signature;
        bool served;
        const char* why;
    } cases[] = {
        {"signed by another key", stranger.sign(package), true, "does not match"},
        {"signature of another file", keys.sign(package + "rm -rf ~\n"), true, "does not match"},
        {"not a signature", "definitely not a signature", true, "does not match"},
        {"no signature", {}, false, "has no signature (Error 800C0005: Resource Not Found)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        statuses.clear();
        // Each case first resets the .sig to a 404, so the case that serves no signature does not
        // find the previous case's signature.
        server.serve(PackagePath + ".sig", [](const test_support::HttpRequest&) {
            HttpResponse none;
            none.status = 404;
            return none;
        });
        offer("1.10.0");
        servePackage(c.signature, c.served);
        boxes.queueAnswer(MessageBox::Yes);
        run();

        // One question and one refusal that says why; no download error box for the signature.
        ASSERT_EQ(boxes.shown().size(), 2);
        const MessageBox::Request& refusal = boxes.shown()[1];
        EXPECT_EQ(refusal.icon, MessageBox::Icon::Critical);
        EXPECT_TRUE(refusal.text.contains(QLatin1String(c.why))) << refusal.text.toStdString();
        EXPECT_TRUE(refusal.text.endsWith(QLatin1String("The update was not started and has been deleted.")));
        EXPECT_TRUE(window->IsClosed());
        EXPECT_TRUE(started.isEmpty());
        // The package was downloaded under this path, and it must be deleted after the refusal.
        const QString path = cachedPackage();
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_FALSE(QFileInfo::exists(marker));
    }
}

TEST_F(UpdaterTest, AnUnusableVersionElementIsAProcessingError)
{
    // Longer than any real version: laid out in the question it froze the updater.
    for (const QByteArray& version : {QByteArray(""), QByteArray("  \r\n "), QByteArray(65, '9'), QByteArray(1 << 15, '9')}) {
        // left(70) keeps the trace readable for the 32768-character case, and 65 nines is one more
        // than the 64 accepted.
        SCOPED_TRACE(version.left(70).toStdString());
        boxes.clear();
        offer(version);
        run();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, "Processing Error....");
        EXPECT_EQ(boxes.shown()[0].icon, MessageBox::Icon::None);
        EXPECT_TRUE(window->IsClosed());
    }
    // No version element at all.
    boxes.clear();
    // An HTML page with no version element fails in the same way.
    server.serveHtml("/files/XML/Corvane.xml", "<html><body>Not the update file</body></html>");
    run();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, "Processing Error....");
}

TEST_F(UpdaterTest, AFailedDescriptionLeavesTheWindowOpenWithTheError)
{
    // A 401 with a Basic challenge; answers is empty, so the prompts get empty replies and the
    // check fails for want of credentials.
    HttpResponse locked;
    locked.status = 401;
    locked.headers = {{"WWW-Authenticate", "Basic realm=\"Updates\""}};
    server.serve("/files/XML/Corvane.xml", locked);
    HttpServer raw;
    raw.stall("/files/XML/Corvane.xml");
    // Listening and then closing leaves a loopback port that nothing listens on, which gives the
    // refused-connection case.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    HttpServer empty; // answers 404 to everything

    const struct {
        const char* what;
        quint16 port;
        const char* error;
    } cases[] = {
        {"not found", empty.port(), "Error 800C0005: Resource Not Found"},
        {"connection refused", closedPort, "Error 800C0004: Cannot Connect"},
        {"credentials not given", server.port(), "Error 800C0009: Authentication Required"},
        {"server stalls", raw.port(), "Error 800C000B: Connection Timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        statuses.clear();
        pointAt(c.port);
        // Only the stalling case gets a 500 ms timeout, so it fails quickly instead of waiting for
        // the downloader's default limit.
        const bool stalls = c.port == raw.port();
        run([stalls](frmUpdate& w) {
            if (stalls)
                w.Downloader()->setTimeout(500);
        });
        EXPECT_EQ(window->Status()->text(), c.error);
        // The second-to-last status is the downloader's completion; the error comes after it.
        EXPECT_EQ(statuses.value(statuses.size() - 2), "Download complete");
        ASSERT_EQ(boxes.shown().size(), 1);
        // The failure, then which server was asked and what the user can do.
        const QString box = boxes.shown()[0].text;
        EXPECT_TRUE(box.startsWith(QString(c.error) + "\r\n\r\n")) << box.toStdString();
        // Both %1 markers take the same port.
        EXPECT_TRUE(box.contains(QStringLiteral("The server asked was 127.0.0.1:%1, for http://127.0.0.1:%1/files/XML/Corvane.xml.")
                                     .arg(c.port)))
            << box.toStdString();
        EXPECT_TRUE(box.contains("try again later") && box.contains(SettingsFile)) << box.toStdString();
        EXPECT_EQ(boxes.shown()[0].icon, MessageBox::Icon::Exclamation);
        // Unlike the other outcomes, a failed description leaves the window open, with the check
        // button still hidden.
        EXPECT_FALSE(window->IsClosed());
        EXPECT_FALSE(window->CheckButton()->isVisible());
        EXPECT_TRUE(window->DownloadedPath().isEmpty());
    }
}

TEST_F(UpdaterTest, CredentialsAreAskedForAndSent)
{
    // The description that offer serves is replaced below by a handler that checks the
    // Authorization header.
    offer("1.7.3");
    const HttpResponse description = [&] {
        HttpResponse r;
        r.body = "<Program_Version>1.7.3</Program_Version>";
        return r;
    }();
    server.serve("/files/XML/Corvane.xml", [description](const test_support::HttpRequest& req) {
        // Basic credentials are the Base64 of user:password; any other header, or none, gets a 401
        // with a challenge.
        if (req.headers.value("authorization") == "Basic " + QByteArray("reader:s3cret").toBase64())
            return description;
        HttpResponse r;
        r.status = 401;
        r.headers = {{"WWW-Authenticate", "Basic realm=\"Updates\""}};
        return r;
    });
    // The user name, then the password, in the order the updater asks for them.
    answers = {"reader", "s3cret"};
    run();

    EXPECT_TRUE(statuses.contains("User name and password required."));
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_EQ(prompts[0].prompt, "Username required for this URL:");
    // hidden says whether the prompt masks its input; only the password is masked.
    EXPECT_FALSE(prompts[0].hidden);
    EXPECT_EQ(prompts[1].prompt, "Password required for this URL:");
    EXPECT_TRUE(prompts[1].hidden);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(QLatin1String("Corvane is up to date!")));
}

TEST_F(UpdaterTest, APackageThatCannotBeDownloadedIsReported)
{
    // No package is served, so the fixture's server answers its path with not found.
    offer("1.10.0");
    boxes.queueAnswer(MessageBox::Yes);
    run();
    // Three boxes: the question, the download error naming the package path, and the missing-file
    // error.
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith("Error 800C0005: Resource Not Found\r\n\r\nThe server asked was 127.0.0.1:"))
        << boxes.shown()[1].text.toStdString();
    EXPECT_TRUE(boxes.shown()[1].text.contains(QString::fromLatin1(PackagePath))) << boxes.shown()[1].text.toStdString();
    EXPECT_EQ(boxes.shown()[2].text, "Error Finding Downloaded File...");
    EXPECT_EQ(boxes.shown()[2].icon, MessageBox::Icon::Critical);
    EXPECT_TRUE(window->IsClosed());
    // A failed package download stops before its signature is fetched.
    EXPECT_EQ(server.requestCount(PackagePath + ".sig"), 0);
}

TEST_F(UpdaterTest, CompletionCodeOneShowsNoMessageBox)
{
    // The window is loaded without a check, so the downloader's signals can be emitted by hand.
    window = std::make_unique<frmUpdate>();
    window->Load();
    // A cache file name status stores that path as the download's file.
    emit window->Downloader()->Progress(0, BindStatus::CacheFileNameAvailable, "/tmp/somewhere");
    ASSERT_EQ(window->DownloadedPath(), "/tmp/somewhere");
    // Completion code 1 clears the stored path and shows its text only on the status line.
    emit window->Downloader()->DownloadComplete(1);
    EXPECT_EQ(window->Status()->text(), "Error 1: Unknown Error");
    EXPECT_TRUE(window->DownloadedPath().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Other statuses: the number and a dash.
    emit window->Downloader()->Progress(0, 99, "x");
    EXPECT_EQ(window->Status()->text(), "99 - x");
}

TEST_F(UpdaterTest, WithoutTheInstalledVersionAnyOfferIsNewer)
{
    QFile::remove(folder.file("Corvane"));
    folder.write("Corvane", "#!/bin/sh\nexit 0\n"); // a program file without a version record
    offer("0.1");
    // The first answer dismisses the warning about the missing version, and the second declines
    // the download.
    boxes.queueAnswer(MessageBox::OK);
    boxes.queueAnswer(MessageBox::No);
    run();
    EXPECT_EQ(window->InstalledVersion(), "");
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, "Unable to get installed Corvane version!!");
    EXPECT_EQ(boxes.shown()[0].icon, MessageBox::Icon::None);
    EXPECT_EQ(boxes.shown()[0].buttons, MessageBox::Buttons::OK);
    EXPECT_EQ(boxes.shown()[1].icon, MessageBox::Icon::Question);
    // Without an installed version the line still appears, empty after the colon.
    EXPECT_TRUE(boxes.shown()[1].text.contains(QLatin1String("The version of Corvane installed: \r\n")));
}

TEST_F(UpdaterTest, ClosingTheWindowEndsARunningCheckAtOnce)
{
    // The server takes the request and never answers, so only the close can end the check.
    HttpServer raw;
    raw.stall("/files/XML/Corvane.xml");
    pointAt(raw.port());
    bool closeAsked = false;
    run([&](frmUpdate& w) {
        QObject::connect(&w, &frmUpdate::StatusChanged, &w, [&](const QString& s) {
            // The user closes the window while the server keeps the request waiting.
            if (s.startsWith(QLatin1String("Connecting to ")) && !closeAsked) {
                closeAsked = true;
                // The 50 ms delay lets the request get under way; the close then runs from the
                // event loop while the check waits.
                QTimer::singleShot(50, &w, &QWidget::close);
            }
        });
    });
    // The check returned long before the downloader's own time limit, without a box.
    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_FALSE(window->Downloader()->Downloading());
    // The abort leaves its own error code on the status line but shows no box.
    EXPECT_EQ(window->Status()->text(), "Error 80004004: Unknown Error");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(UpdaterTest, TextsComeFromTheLanguageFile)
{
    folder.write("AppData/Languages/English.ini",
                 "[frmUpdate]\r\nCaption=Aktualisierung\r\ncmdCheck=&Jetzt pruefen\r\nStatus1=\"Suche: \"\r\n"
                 "msgUpToDate=Alles aktuell!\r\nErr800C0005=Nicht gefunden\r\n");
    offer("1.7.3");
    run();
    EXPECT_EQ(window->windowTitle(), "Aktualisierung");
    EXPECT_EQ(window->CheckButton()->text(), "&Jetzt pruefen");
    EXPECT_TRUE(statuses.contains("Suche: 127.0.0.1"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(QLatin1String("\r\n\r\nAlles aktuell!")));
    // CompletionText puts the language file's Err800C0005 text after the fixed error number.
    EXPECT_EQ(frmUpdate::CompletionText(InetError::ResourceNotFound), "Error 800C0005: Nicht gefunden");
}

TEST_F(UpdaterTest, HostileTransfersAreCutOffWithAClearMessageAndLeaveNoFile)
{
    // Short time limits and a small package bound, so that the cases take well under
    // a second each.
    WriteINI("Updater", "MaxPackageMiB", "1", SettingsFile);
    // Half-second limits for both the description and the package, with a 1 MiB package bound.
    WriteINI("Updater", "DescriptionTimeLimit", "0.5", SettingsFile);
    WriteINI("Updater", "PackageTimeLimit", "0.5", SettingsFile);
    // A status line and header with no blank line after them; each case appends the end of the
    // headers itself, or a Content-Length.
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    const QByteArray sigPath = PackagePath + ".sig";
    // %1 is the byte limit the case expects: 64 KiB for the description, 1 MiB for the package
    // (from MaxPackageMiB) and 64 for the signature.
    const QString tooLarge = QStringLiteral("Error 800C0008: Download Failure\r\n\r\nThe server sent more than the %1 "
                                            "bytes this file may have; the transfer was stopped and nothing of it was kept.");
    const QString tooSlow = QStringLiteral("Error 800C000B: Connection Timeout\r\n\r\nThe transfer was not complete after "
                                           "0.5 seconds; it was stopped and nothing of it was kept.");
    // The download that gets the hostile answer; the downloads before it are served normally.
    enum Stage { Description, Package, Signature };
    // The signature announced as 65 bytes is refused on its header alone, one byte over 64, since
    // its body step waits 60 s.
    const struct {
        const char* what;
        Stage stage;
        std::function<void(HttpServer&, const QByteArray& path)> hostile;
        QString message;
    } cases[] = {
        {"description without end", Description, [&](HttpServer& r, const QByteArray& p) { r.serveEndless(p, ok + "\r\n"); },
         tooLarge.arg(64 * 1024)},
        {"description trickling", Description, [&](HttpServer& r, const QByteArray& p) { r.serveEndless(p, ok + "\r\n", 50); },
         tooSlow},
        {"package without end", Package, [&](HttpServer& r, const QByteArray& p) { r.serveEndless(p, ok + "\r\n"); },
         tooLarge.arg(1024 * 1024)},
        {"package trickling", Package, [&](HttpServer& r, const QByteArray& p) { r.serveEndless(p, ok + "\r\n", 50); }, tooSlow},
        {"signature without end", Signature, [&](HttpServer& r, const QByteArray& p) { r.serveEndless(p, ok + "\r\n"); },
         tooLarge.arg(64)},
        {"signature announced one byte too long", Signature,
         [&](HttpServer& r, const QByteArray& p) { r.serveRaw(p, {{0, ok + "Content-Length: 65\r\n\r\n"}, {60000, ""}}); },
         tooLarge.arg(64)},
        {"signature trickling", Signature, [&](HttpServer& r, const QByteArray& p) { r.serveEndless(p, ok + "\r\n", 50); },
         tooSlow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        statuses.clear();
        started.clear();
        // A fresh raw server per case, so its request counts start from zero.
        HttpServer raw;
        if (c.stage == Description) {
            pointAt(raw.port());
            c.hostile(raw, "/files/XML/Corvane.xml");
        } else {
            pointAt(server.port());
            // For the package and signature stages, the description comes from the fixture's
            // server and links to the package on the raw server.
            offer("1.10.0", raw.url(PackagePath));
            boxes.queueAnswer(MessageBox::Yes);
        }
        if (c.stage == Package)
            c.hostile(raw, PackagePath);
        if (c.stage == Signature) {
            // The signature stage needs a good package first: exactly the script's bytes, with a
            // correct Content-Length.
            raw.serveRaw(PackagePath, {{0, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(package.size())
                                             + "\r\n\r\n" + package}});
            c.hostile(raw, sigPath);
        }
        // 5000 ms is far beyond the 0.5 s limits, so the close fires only if a bound fails to stop
        // the transfer.
        run([](frmUpdate& w) {
            // Without its bounds the check would run for ever: the idle timeout cannot
            // end these, and this gives the test an end.
            QTimer::singleShot(5000, &w, &QWidget::close);
        });

        switch (c.stage) {
        case Description:
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_TRUE(boxes.shown()[0].text.startsWith(c.message + "\r\n\r\nThe server asked was "))
                << boxes.shown()[0].text.toStdString();
            // section('\r', 0, 0) takes the first line, such as "Error 800C000B: Connection
            // Timeout", which is what the status line keeps.
            EXPECT_EQ(window->Status()->text(), c.message.section(QLatin1Char('\r'), 0, 0));
            EXPECT_FALSE(window->IsClosed());
            break;
        case Package:
            ASSERT_EQ(boxes.shown().size(), 3);
            EXPECT_TRUE(boxes.shown()[1].text.startsWith(c.message + "\r\n\r\nThe server asked was "))
                << boxes.shown()[1].text.toStdString();
            EXPECT_EQ(boxes.shown()[2].text, "Error Finding Downloaded File...");
            // A failed package stops before any signature request.
            EXPECT_EQ(raw.requestCount(sigPath), 0);
            EXPECT_TRUE(window->IsClosed());
            break;
        case Signature:
            ASSERT_EQ(boxes.shown().size(), 2);
            // The error's first line goes inside the parentheses of the no-signature sentence, and
            // the explanation after the error's blank line follows it.
            EXPECT_EQ(boxes.shown()[1].text,
                      "The update has no signature (" + c.message.section(QLatin1Char('\r'), 0, 0)
                          + "), so it cannot be shown to come from the makers of Corvane.\r\n\r\n"
                          + c.message.section(QStringLiteral("\r\n\r\n"), 1)
                          + "\r\n\r\nThe update was not started and has been deleted.");
            EXPECT_TRUE(started.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(marker));
            EXPECT_TRUE(window->IsClosed());
            break;
        }
        EXPECT_FALSE(window->Downloader()->Downloading());
        // No part of any download stays behind.
        QStringList left;
        // Hidden files are counted too, so partial downloads kept as dot files would also show up.
        for (QDirIterator it(m_cache.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            left << it.next();
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

TEST_F(UpdaterTest, TheStatusLineCutsLongServerTextsShort)
{
    // The server sends the updater on to an address of thousands of characters.
    const QByteArray longPath = "/files/" + QByteArray(20000, 'a') + ".xml";
    HttpResponse moved;
    moved.status = 302;
    moved.headers = {{"Location", server.url(longPath).toLatin1()}};
    server.serve("/files/XML/Corvane.xml", moved);
    HttpResponse description;
    description.body = "<Program_Version>1.7.3</Program_Version>";
    server.serve(longPath, description);
    run();

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(QLatin1String("Corvane is up to date!")));
    QString redirect;
    for (const QString& status : statuses) {
        // Every status line holds at most 256 characters.
        EXPECT_LE(status.size(), 256) << status.left(80).toStdString();
        if (status.startsWith(QLatin1String("Redirecting to ")))
            redirect = status;
    }
    // "Redirecting to " has 15 characters; with 240 characters of the URL and the ellipsis, the
    // line is exactly 256.
    EXPECT_EQ(redirect, "Redirecting to " + server.url(longPath).left(256 - 16) + QChar(0x2026));
}

TEST_F(UpdaterTest, AnEncryptedPackageAddressIsNeverFollowedToAPlainOne)
{
    // The plain server would hand out the package and a valid signature for it: only
    // refusing the redirect keeps the updater from fetching and starting it.
    HttpServer plain;
    // The plain server holds the real package and a valid signature, so reaching it would get the
    // update started.
    HttpResponse p;
    p.body = package;
    plain.serve(PackagePath, p);
    HttpResponse sig;
    sig.body = keys.sign(package);
    plain.serve(PackagePath + ".sig", sig);
    // The encrypted server sends every request on to the plain one.
    HttpServer tls;
    // useTls switches this server to encrypted connections; error() gives the reason if it cannot.
    ASSERT_TRUE(tls.useTls()) << tls.error().toStdString();
    // Dropping url()'s last character lets each request path, which begins with a slash, be
    // appended.
    const QByteArray plainRoot = plain.url().chopped(1).toLatin1();
    tls.serve(PackagePath, [plainRoot](const test_support::HttpRequest& r) {
        HttpResponse redirect;
        redirect.status = 302;
        redirect.headers = {{"Location", plainRoot + r.path}};
        return redirect;
    });
    offer("1.10.0", tls.url(PackagePath));
    boxes.queueAnswer(MessageBox::Yes);
    run();

    // The encrypted server was reached and its redirect refused.
    ASSERT_EQ(tls.requests().size(), 1);
    EXPECT_EQ(tls.requests()[0].path, PackagePath);
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith("Error 800C0014: Redirect Failed\r\n\r\nThe server asked was 127.0.0.1:"))
        << boxes.shown()[1].text.toStdString();
    EXPECT_EQ(boxes.shown()[2].text, "Error Finding Downloaded File...");
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(marker));
    // A request of our own reaches the plain server after anything the updater could
    // have sent it: it is the first one there.
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> probe(nam.get(QNetworkRequest(QUrl(plain.url("/after")))));
    ASSERT_TRUE(plain.waitForRequest("/after"));
    // Only the probe reached the plain server, so the updater sent it nothing.
    ASSERT_EQ(plain.requests().size(), 1);
    EXPECT_EQ(plain.requests()[0].path, "/after");
}

} // namespace
