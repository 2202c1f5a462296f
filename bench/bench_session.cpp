// Opening a session of 100 windows at start against opening a profile of the same
// 100 loopback addresses at start, in the same run: both through the real frame's
// start (frmMain::Load), the session with every window's back and forward list.
// The pages load through the same load queue, so the two should cost about the
// same; the table gives the ratio.
//
// Each figure is the median of the rounds; the two kinds alternate, so a busy
// machine weighs on both alike. Pages are sent with no-store, so no round finds
// them in the engine's cache.
//
//   build/bench/bench_session [windows] [rounds]     (defaults 100 and 3)

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "browser/frmBrowser.h"
#include "dialogs/MessageBox.h"
#include "engine/BrowserProfile.h"
#include "engine/PageLoadQueue.h"
#include "engine/WebBrowser.h"
#include "frame/SessionFile.h"
#include "frame/frmMain.h"
#include "profiles/ProfileFile.h"

#include "support/EngineBenchmark.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QDataStream>
#include <QDir>
#include <QSet>
#include <QUrl>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Every path answers with a small page titled after it.
class PageServer
{
public:
    PageServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray request = s->readAll();
                    const QByteArray path = request.mid(4, request.indexOf(' ', 4) - 4);
                    const QByteArray body = "<html><head><title>P" + path + "</title></head><body>" + QByteArray(2000, 'x')
                                            + "</body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\nConnection: "
                             "close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(int i) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(i); }

private:
    QTcpServer m_server;
};

struct Run {
    double openMs = 0;   // Load returned: every window there
    double loadedMs = 0; // every page loaded
    int peak = 0;        // most loads at once
};

void endFrame(frmMain* frame)
{
    for (frmBrowser* w : frame->BrowserWindows())
        delete w;
    delete frame;
    QCoreApplication::processEvents();
}

// One start of the frame with commandLine; times it until all pages are in.
Run start(const QString& commandLine, int windows)
{
    Run run;
    auto* frame = new frmMain;
    frame->resize(1200, 900);
    // Every page starts through the load queue (the active window's too): each
    // counts once its first load is through. (Pages hidden long enough are
    // discarded on the way, so their state later says little.)
    QSet<const void*> loaded;
    QObject::connect(frame->Loads(), &PageLoadQueue::started, frame, [&loaded](WebBrowser* b) {
        const void* key = b;
        QObject::connect(b->page(), &QWebEnginePage::loadFinished, b, [&loaded, key] { loaded.insert(key); });
    });
    QElapsedTimer t;
    t.start();
    frame->Load(commandLine);
    run.openMs = t.nsecsElapsed() / 1e6;
    if (!RunUntil([&] { return loaded.size() >= windows; }, 300000))
        std::fprintf(stderr, "only %d of %d pages loaded\n", int(loaded.size()), windows);
    run.loadedMs = t.nsecsElapsed() / 1e6;
    run.peak = frame->Loads()->peakRunning();
    endFrame(frame);
    SettingsFile = SettingsPath(); // the frame's close lets go of it
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Each round's line shows as it ends, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PrepareEngine();
    qputenv("QT_LOGGING_RULES", "js=false;qt.webenginecontext.info=false");
    QApplication app(argc, argv);
    ChooseEngineDrawing();
    BrowserProfile::setOffTheRecord(true);
    MessageBox::setResponder([](const MessageBox::Request& r) {
        std::fprintf(stderr, "unexpected message box: %s\n", qPrintable(r.text));
        return MessageBox::No;
    });
    const int windows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    QTemporaryDir dir;
    UseFreshProgramFolder(dir);

    PageServer server;
    QStringList addresses;
    for (int i = 1; i <= windows; ++i)
        addresses << server.url(i);
    const QString profile = ProfilesFolder() + QStringLiteral("bench.cvp");
    ProfileFile::write(profile, addresses, ProfileFile::EmptyAddresses::Write);

    // The session: the same addresses, each window having come from a page before
    // it (two entries in its list, in the engine's own stream, as a window's
    // WebBrowser::SaveHistory gives it), cascaded, the last one active.
    Session session;
    for (int i = 0; i < windows; ++i) {
        QWebEnginePage page(BrowserProfile::get());
        for (const QString& address : {server.url(windows + i + 1), addresses[i]}) {
            bool done = false;
            QObject::connect(&page, &QWebEnginePage::loadFinished, [&done] { done = true; });
            page.load(QUrl(address));
            RunUntil([&] { return done; }, 30000);
            QObject::disconnect(&page, &QWebEnginePage::loadFinished, nullptr, nullptr);
        }
        QByteArray history;
        QDataStream out(&history, QIODevice::WriteOnly);
        out << *page.history();
        session.windows << SessionWindow{addresses[i], history, SessionWindow::Normal,
                                         QRect((i % 20) * 24, (i % 20) * 24, 800, 600), 1.0, i, i == windows - 1};
    }
    qint64 historyBytes = 0;
    for (const SessionWindow& w : session.windows)
        historyBytes += w.history.size();
    std::printf("%d windows; session file %lld bytes (back and forward lists %lld bytes)\n", windows,
                qlonglong(SessionFile::encode(session).size()), qlonglong(historyBytes));

    std::vector<double> profileOpen, profileLoaded, sessionOpen, sessionLoaded;
    int profilePeak = 0, sessionPeak = 0;
    for (int r = 0; r < rounds; ++r) {
        WriteINI("Settings", "RestoreSession", "0", SettingsFile);
        QFile::remove(SessionPath());
        const Run p = start(profile, windows);
        profileOpen.push_back(p.openMs);
        profileLoaded.push_back(p.loadedMs);
        profilePeak = std::max(profilePeak, p.peak);

        WriteINI("Settings", "RestoreSession", "1", SettingsFile);
        SessionFile::write(SessionPath(), session);
        const Run s = start(QString(), windows);
        sessionOpen.push_back(s.openMs);
        sessionLoaded.push_back(s.loadedMs);
        sessionPeak = std::max(sessionPeak, s.peak);
        std::printf("round %d: profile %.0f / %.0f ms, session %.0f / %.0f ms\n", r + 1, p.openMs, p.loadedMs,
                    s.openMs, s.loadedMs);
    }

    const double po = median(profileOpen), pl = median(profileLoaded);
    const double so = median(sessionOpen), sl = median(sessionLoaded);
    std::printf("\n| %d windows, median of %d | windows open (Load returned) | all pages loaded | most loads at once |\n",
                windows, rounds);
    std::printf("|---|---|---|---|\n");
    std::printf("| profile | %.0f ms | %.0f ms | %d |\n", po, pl, profilePeak);
    std::printf("| session (with back and forward lists) | %.0f ms | %.0f ms | %d |\n", so, sl, sessionPeak);
    std::printf("| session / profile | %.2f | %.2f | |\n", po > 0 ? so / po : 0.0, pl > 0 ? sl / pl : 0.0);
    SetProgramFolder(QString());
    return 0;
}
