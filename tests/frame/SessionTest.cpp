// The session: the open windows written to the data folder as they change, opened
// again at the next start after a normal end when the option is on, offered after
// the program was killed, never opened silently after two such runs in a row, and
// a session file in any state never stops the start. Through the real frame and
// engine on loopback pages, and the real program killed with SIGKILL.

#include "FrameFixture.h"

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "engine/EngineCommands.h"
#include "engine/PageLoadQueue.h"
#include "frame/SessionFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QWebEngineHistory>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Session sampleSession()
{
    Session s;
    s.running = true;
    s.crashes = 1;
    s.windows << SessionWindow{QStringLiteral("http://127.0.0.1:1/a"), QByteArray("engine stream \0 with a nul", 26),
                               SessionWindow::Maximized, QRect(10, 20, 300, 200), 1.2, 1, true};
    s.windows << SessionWindow{QStringLiteral("http://127.0.0.1:1/\u00e4\u00f6"), QByteArray(), SessionWindow::Minimized,
                               QRect(0, 0, 640, 480), 0.85, 0, false};
    return s;
}

TEST(SessionFileFormat, RoundTripsAndRefusesEveryDamagedForm)
{
    const Session sample = sampleSession();
    const QByteArray whole = SessionFile::encode(sample);
    ASSERT_EQ(SessionFile::decode(whole), sample);
    EXPECT_EQ(SessionFile::decode(SessionFile::encode(Session())), Session());

    // Cut anywhere, one bit flipped anywhere, something after the end: never read.
    for (qsizetype n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(SessionFile::decode(whole.left(n))) << "cut at " << n;
    for (qsizetype i = 0; i < whole.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray flipped = whole;
            flipped[i] = char(flipped[i] ^ (1 << bit));
            EXPECT_FALSE(SessionFile::decode(flipped)) << "byte " << i << " bit " << bit;
        }
    EXPECT_FALSE(SessionFile::decode(whole + "x"));

    QRandomGenerator random(7);
    for (int size : {1, 4, 17, 4096, 1 << 20}) {
        QByteArray noise(size, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(noise.data()), size / 4);
        EXPECT_FALSE(SessionFile::decode(noise)) << size;
    }

    // Hostile records with a right checksum: a window count or an address length
    // far beyond the data is refused without ever being allocated.
    const auto framed = [](const QByteArray& body) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint32(0x43565353) << quint16(1) << quint32(body.size()) << quint16(qChecksum(body)) << body;
        return bytes;
    };
    for (const auto& [count, addressLength] : {std::pair{0x7fffffff, 0}, std::pair{1, 0x7ffffff0}, std::pair{-1, 0}}) {
        QByteArray body;
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint8(1) << qint32(0) << qint32(count) << quint32(addressLength) << QByteArray("abc");
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(SessionFile::decode(framed(body))) << count << " " << addressLength;
        EXPECT_LT(timer.elapsed(), 2000);
    }
}

TEST(SessionFileFormat, WritesWholeAndPrivateAndReadsOnlyARegularFileOfBoundedSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Session.dat"));
    Session read;
    EXPECT_EQ(SessionFile::read(path, &read), SessionFile::ReadResult::Missing);

    ASSERT_TRUE(SessionFile::write(path, sampleSession()));
    ASSERT_EQ(SessionFile::read(path, &read), SessionFile::ReadResult::Ok);
    EXPECT_EQ(read, sampleSession());
    const QFileDevice::Permissions everyone = QFileDevice::Permissions(0x7077); // owner, group, others
    EXPECT_EQ(QFile::permissions(path) & everyone, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Session.dat"}); // no leftovers

    // A named pipe in its place is never waited on; a folder, an oversized file:
    // no session.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString huge = dir.filePath(QStringLiteral("huge"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(SessionFile::kMaxBytes + 1)); // sparse
    }
    for (const QString& p : {pipe, folder, huge}) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(SessionFile::read(p, &read), SessionFile::ReadResult::Damaged) << p.toStdString();
        EXPECT_EQ(read, Session());
        EXPECT_LT(timer.elapsed(), 2000);
    }
}

class SessionTest : public FrameTest
{
protected:
    void SetUp() override
    {
        BrowserProfile::setOffTheRecord(true); // each test makes its frames
        WriteINI("Options", "Show-Splash", "0", SettingsFile);
        WriteINI("Settings", "AskOnExit", "0", SettingsFile);
        server.serveHtml("/home", "<title>Home</title>");
        SetHomePage(server.url("/home"));
    }
    void endFrame()
    {
        // The program's own end: the frame closes, then it and its windows go.
        frame->close();
        FrameTest::TearDown();
        frame = nullptr;
        SettingsFile = folder.settings(); // the close let go of it
    }
    frmBrowser* window(int i) const { return frame->BrowserWindows().value(i); }
    QStringList addresses() const
    {
        QStringList list;
        for (frmBrowser* w : frame->BrowserWindows())
            list << w->brwWebBrowser()->LocationURL();
        return list;
    }
    Session storedSession() const
    {
        Session s;
        SessionFile::read(SessionPath(), &s);
        return s;
    }
    // A run that leaves /a then /b in a maximised window (Back goes to /a) and /c
    // zoomed in a normal window at a place of its own, ended as the user ends it.
    void runAndExit()
    {
        server.serveHtml("/a", "<title>A</title>");
        server.serveHtml("/b", "<title>B</title>");
        server.serveHtml("/c", "<title>C</title>");
        QFile::remove(SessionPath()); // a run of its own, whatever the one before left
        makeFrame();
        frame->Load(server.url("/a"));
        ASSERT_TRUE(waitForTitle(window(0), "A"));
        window(0)->brwWebBrowser()->Navigate(server.url("/b"));
        ASSERT_TRUE(waitForTitle(window(0), "B"));
        frame->NewBrowserWindow(server.url("/c"), WindowState::Normal);
        ASSERT_TRUE(waitForTitle(window(1), "C"));
        window(1)->setGeometry(40, 30, 420, 310);
        window(1)->brwWebBrowser()->ExecWB(OLECMDID_ZOOM, 0, 3);
        // Written by itself a moment after the changes, still marked as running.
        ASSERT_TRUE(waitFor([&] {
            const Session s = storedSession();
            return s.running && s.windows.size() == 2 && s.windows[1].geometry == QRect(40, 30, 420, 310)
                   && s.windows[1].zoom == WebBrowser::kZoomLevels[3];
        }));
        frame->menu().mnuFileExit->trigger();
        ASSERT_TRUE(frame->closing());
        FrameTest::TearDown();
        frame = nullptr;
        SettingsFile = folder.settings();
        const Session ended = storedSession();
        EXPECT_FALSE(ended.running);
        ASSERT_EQ(ended.windows.size(), 2); // the windows before the exit, not after
    }
};

TEST_F(SessionTest, NormalExitRestoresTheWindowsWithTheirHistoryOnlyWithTheOption)
{
    runAndExit();
    ASSERT_FALSE(HasFatalFailure());

    // Off (as it is by default): the start is the usual one, the home page alone.
    makeFrame();
    frame->Load(QString());
    ASSERT_TRUE(waitForTitle(window(0), "Home"));
    EXPECT_EQ(addresses(), QStringList{server.url("/home")});
    EXPECT_EQ(server.requestCount("/b") + server.requestCount("/c"), 2);
    EXPECT_TRUE(boxes.shown().isEmpty());
    endFrame();

    // The option on: the windows of the last run come back.
    WriteINI("Settings", "RestoreSession", "1", SettingsFile);
    runAndExit();
    ASSERT_FALSE(HasFatalFailure());
    makeFrame();
    int queued = 0;
    QObject::connect(frame->Loads(), &PageLoadQueue::started, frame, [&] { ++queued; });
    frame->Load(QString());
    ASSERT_EQ(addresses(), (QStringList{server.url("/b"), server.url("/c")}));
    frmBrowser* b = window(0);
    frmBrowser* c = window(1);
    ASSERT_TRUE(waitForTitle(b, "B"));
    ASSERT_TRUE(waitForTitle(c, "C"));
    EXPECT_EQ(queued, 2); // through the load queue, as a profile's windows
    EXPECT_TRUE(b->isMaximized());
    EXPECT_FALSE(c->isMaximized());
    EXPECT_EQ(c->geometry(), QRect(40, 30, 420, 310));
    EXPECT_EQ(c->brwWebBrowser()->zoomFactor(), WebBrowser::kZoomLevels[3]);
    EXPECT_EQ(frame->ActiveBrowser(), c);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Back reaches the page before, as it did in the last run.
    ASSERT_TRUE(b->brwWebBrowser()->page()->history()->canGoBack());
    b->brwWebBrowser()->GoBack();
    ASSERT_TRUE(waitForTitle(b, "A"));
    EXPECT_EQ(b->brwWebBrowser()->LocationURL(), server.url("/a"));
    endFrame();

    // An address on the command line opens on top of the restored windows.
    runAndExit();
    ASSERT_FALSE(HasFatalFailure());
    server.serveHtml("/given", "<title>Given</title>");
    makeFrame();
    frame->Load(server.url("/given"));
    EXPECT_EQ(addresses(), (QStringList{server.url("/b"), server.url("/c"), server.url("/given")}));
    ASSERT_TRUE(waitForTitle(window(2), "Given"));
    EXPECT_EQ(frame->ActiveBrowser(), window(2));
}

TEST_F(SessionTest, ARestoredWindowKeepsItsOwnZoomOverItsSites)
{
    WriteINI("Settings", "RestoreSession", "1", SettingsFile);
    runAndExit();
    ASSERT_FALSE(HasFatalFailure());
    // The site's zoom changed after the window was left zoomed in (another run).
    folder.write("AppData/Zoom.txt", "127.0.0.1\t0.7\n");
    makeFrame();
    frame->Load(QString());
    frmBrowser* c = window(1);
    ASSERT_TRUE(c);
    ASSERT_TRUE(waitForTitle(c, "C"));
    // The window comes back as the user left it.
    EXPECT_EQ(c->brwWebBrowser()->zoomFactor(), WebBrowser::kZoomLevels[3]);
    // A page of the site opened now takes the site's zoom.
    frame->NewBrowserWindow(server.url("/a"), WindowState::Normal);
    frmBrowser* a = window(2);
    ASSERT_TRUE(waitForTitle(a, "A"));
    EXPECT_EQ(a->brwWebBrowser()->zoomFactor(), 0.7);
}

TEST_F(SessionTest, ADamagedSessionFileNeverStopsTheStart)
{
    WriteINI("Settings", "RestoreSession", "1", SettingsFile);
    const QByteArray whole = SessionFile::encode(sampleSession());
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {{"random bytes", noise}, {"zero length", QByteArray()}, {"truncated", whole.left(whole.size() / 2)},
                 {"a pipe", QByteArray()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(SessionPath());
        if (QByteArray(c.name) == "a pipe")
            ASSERT_EQ(::mkfifo(QFile::encodeName(SessionPath()).constData(), 0600), 0);
        else
            folder.write("AppData/Session.dat", c.content);
        makeFrame();
        frame->Load(QString());
        ASSERT_EQ(frame->BrowserWindows().size(), 1);
        EXPECT_TRUE(waitForTitle(window(0), "Home"));
        EXPECT_TRUE(boxes.shown().isEmpty());
        // And the file is a good one again, with this run's window.
        EXPECT_TRUE(waitFor([&] { return storedSession().windows.size() == 1; }));
        endFrame();
    }
}

TEST_F(SessionTest, AnEndWhileTheQuestionShowsLeavesTheSessionAsTheStartFoundIt)
{
    // A killed run's session; the desktop session ends while the start asks.
    Session killed;
    killed.running = true;
    killed.windows << SessionWindow{server.url("/x"), QByteArray(), SessionWindow::Maximized, QRect(0, 0, 500, 400),
                                    1.0, 0, true};
    ASSERT_TRUE(SessionFile::write(SessionPath(), killed));
    makeFrame();
    const MessageBox::Responder recorder = MessageBox::responder();
    int asked = 0;
    MessageBox::setResponder([&](const MessageBox::Request&) {
        ++asked;
        frame->SystemClose();
        return MessageBox::No;
    });
    frame->Load(QString());
    MessageBox::setResponder(recorder);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(frame->closing());
    EXPECT_TRUE(frame->BrowserWindows().isEmpty());
    // Not this run's empty frame: the next start asks the same question again.
    EXPECT_EQ(storedSession(), killed);
}

// The real program, started in the test's program folder (which the frames of the
// test use too), killed with SIGKILL.
class SessionCrashTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        QString dir = qEnvironmentVariable("CORVANE_BUILD_PROGRAM_DIR");
        if (dir.isEmpty())
            dir = QCoreApplication::applicationDirPath() + "/../Corvane";
        program = folder.file("Corvane");
        ASSERT_TRUE(QFile::copy(dir + "/Corvane", program));
        // Restoring is on: a killed run's windows must still only be offered.
        WriteINI("Settings", "RestoreSession", "1", SettingsFile);
        // The first page goes on to the second by itself, so the killed run's
        // window has a page to go back to.
        server.serveHtml("/k1", "<title>K1</title><script>onload = () => setTimeout(() => location.href = '/k2', 50)</script>");
        server.serveHtml("/k2", "<title>K2</title>");
    }
    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(30000);
        }
        SessionTest::TearDown();
    }
    void start(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --no-first-run");
        env.insert("HOME", folder.path());
        env.insert("XDG_CONFIG_HOME", folder.path() + "/.config");
        env.remove("QTWEBENGINE_DISABLE_SANDBOX");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    void killHard()
    {
        ASSERT_EQ(::kill(pid_t(process.processId()), SIGKILL), 0);
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitStatus(), QProcess::CrashExit);
    }
    // Started on /k1, it goes on to /k2; killed once the session file has that.
    void runAndKill()
    {
        start({server.url("/k1")});
        ASSERT_TRUE(waitFor(
            [&] {
                const Session s = storedSession();
                return s.running && s.windows.size() == 1 && s.windows[0].address == server.url("/k2")
                       && !s.windows[0].history.isEmpty();
            },
            60000))
            << process.readAll().toStdString();
        killHard();
    }
    QString program;
    QProcess process;
};

TEST_F(SessionCrashTest, AfterAKillTheWindowsAreOfferedAndComeBackWithTheirHistory)
{
    runAndKill();
    ASSERT_FALSE(HasFatalFailure());

    boxes.queueAnswer(MessageBox::Yes);
    makeFrame();
    frame->Load(QString());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              "Corvane did not end normally last time. Open the windows that were open then again?");
    EXPECT_EQ(boxes.shown()[0].buttons, MessageBox::Buttons::YesNo);
    ASSERT_EQ(addresses(), QStringList{server.url("/k2")});
    frmBrowser* w = window(0);
    ASSERT_TRUE(waitForTitle(w, "K2"));
    w->brwWebBrowser()->GoBack();
    EXPECT_TRUE(waitForTitle(w, "K1"));
    endFrame();

    // That run ended normally: the next start restores without a question.
    makeFrame();
    frame->Load(QString());
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(frame->BrowserWindows().size(), 1);
}

TEST_F(SessionCrashTest, SigtermIsANormalEndThatKeepsTheWindowsOpenBeforeIt)
{
    start({server.url("/k1")});
    ASSERT_TRUE(waitFor([&] { return storedSession().windows.value(0).address == server.url("/k2"); }, 60000))
        << process.readAll().toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    const Session ended = storedSession();
    EXPECT_FALSE(ended.running);
    EXPECT_EQ(ended.crashes, 0);
    ASSERT_EQ(ended.windows.size(), 1);
    EXPECT_EQ(ended.windows[0].address, server.url("/k2"));

    // With the option on, they come back without a question.
    makeFrame();
    frame->Load(QString());
    EXPECT_TRUE(boxes.shown().isEmpty());
    ASSERT_EQ(addresses(), QStringList{server.url("/k2")});
    EXPECT_TRUE(waitForTitle(window(0), "K2"));
}

TEST_F(SessionCrashTest, AfterTwoKillsInARowTheWindowsAreOnlyOfferedWithAWarning)
{
    runAndKill();
    ASSERT_FALSE(HasFatalFailure());
    // The second run stops at the question (nobody answers it) and is killed
    // there: it had marked the file as its own, one crash counted, first.
    start({});
    ASSERT_TRUE(waitFor([&] { return storedSession().crashes == 1; }, 60000)) << process.readAll().toStdString();
    killHard();
    ASSERT_FALSE(HasFatalFailure());
    const Session left = storedSession();
    EXPECT_TRUE(left.running);
    ASSERT_EQ(left.windows.size(), 1); // still the first run's window

    // No: the usual start, nothing of the session opened.
    boxes.queueAnswer(MessageBox::No);
    makeFrame();
    frame->Load(QString());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, "Corvane ended unexpectedly the last 2 times it ran with these windows. Opening "
                                     "them again may end it the same way. Open the windows of the last session anyway?");
    ASSERT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_TRUE(waitForTitle(window(0), "Home"));
    EXPECT_EQ(addresses(), QStringList{server.url("/home")});
}

} // namespace
