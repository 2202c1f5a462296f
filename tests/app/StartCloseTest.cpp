// A system close at any moment of start-up ends the real program cleanly: status 0,
// no crash, no process left without a window.

#include "app/ProgramFixture.h"

#include "core/modINI.h"
#include "support/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>

#include <functional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class StartCloseTest : public ProgramTest
{
protected:
    // SIGTERM now; the program must end by itself with status 0.
    void expectCleanEndAfterSigterm()
    {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(60000)) << "Corvane did not end after SIGTERM";
        const QByteArray output = process.readAll();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    }

    // The kernel's word that the program catches SIGTERM: its handlers stand.
    // (Earlier, while its libraries load and before any code of it ran, the
    // signal's default ends it, and there is nothing of ours to test.)
    bool catchesSigterm() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
        return false;
    }

    // Whether the program has started a process of its own (the web engine's helpers).
    bool hasChildProcess() const
    {
        const QByteArray parent = QByteArray::number(process.processId());
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
            if (!entry.at(0).isDigit() || !stat.open(QIODevice::ReadOnly))
                continue;
            // pid (name) state ppid ...: the name may hold blanks and parentheses.
            const QByteArray text = stat.readAll();
            if (text.mid(text.lastIndexOf(')') + 2).split(' ').value(1) == parent)
                return true;
        }
        return false;
    }

    // Waits until done() holds while the program still runs.
    bool waitWhileRunning(const std::function<bool()>& done)
    {
        return test_support::waitUntil([&] { return done() || process.state() != QProcess::Running; }, 60000)
               && process.state() == QProcess::Running;
    }
};

TEST_F(StartCloseTest, SigtermWhileAProfileOpensEndsCleanly)
{
    // The close comes while the profile's windows open one after another, at the
    // first window and further in.
    for (int seen : {1, 4, 9}) {
        SCOPED_TRACE(seen);
        const QString name = QStringLiteral("twenty%1").arg(seen);
        start({writeProfile(name, 20)});
        ASSERT_TRUE(server.waitForRequest("/" + name.toUtf8() + "/" + QByteArray::number(seen), 60000))
            << process.readAll().toStdString();
        expectCleanEndAfterSigterm();
    }
}

TEST_F(StartCloseTest, SigtermWhileManyWindowsLoadEndsCleanlyWithinSecondsAndSavesTheLayout)
{
    // Sixty windows whose pages are slow to come: the close falls among loads
    // running, loads waiting, and windows that have not shown a page yet.
    const QString profile = writeProfile(QStringLiteral("sixty"), 60);
    for (int i = 1; i <= 60; ++i) {
        test_support::HttpResponse slow;
        slow.body = "<title>slow</title>";
        slow.delayMs = 1500;
        server.serve("/sixty/" + QByteArray::number(i), slow);
    }
    start({profile});
    ASSERT_TRUE(test_support::waitUntil([&] { return server.openDelayed() >= 2; }, 60000)) << process.readAll().toStdString();
    QElapsedTimer closing;
    closing.start();
    expectCleanEndAfterSigterm();
    EXPECT_LT(closing.elapsed(), 10000);
    EXPECT_NE(ReadINI("ToolBar", "Width1", "missing", folder.settings()), "missing");
}

TEST_F(StartCloseTest, StartsWithTheSearchBarShownAgainAndAgainAndEndsCleanly)
{
    // View > Search Bar was on at the last exit: the bar shows with the frame and
    // reads its engines and recent terms as it first shows, one of them very long
    // (reading it takes a while), while the first page is already on its way.
    WriteINI("View", "SearchBar", "True", folder.settings());
    folder.write("AppData/SearchEngines.ini",
                 "[Engines]\r\nCount=2\r\nURL1=find\r\nURL2=other\r\n[Engine URLs]\r\nfind=http://s/find?q=<SearchString>\r\n"
                 "other=http://o/<SearchString>\r\n[RecentSearches]\r\nItem0=short\r\nItem1="
                     + QByteArray(10 * 1024 * 1024, 'q') + "\r\nItem2=third\r\n");
    // The page asks for /shown a moment after it is on screen: the frame has shown
    // by then, and start-up is through.
    server.serveHtml("/searchbar", "<title>Bar</title><script>function later() { setTimeout(function () {"
                                   " fetch('/shown'); }, 300); }"
                                   "if (document.visibilityState === 'visible') later();"
                                   "else document.addEventListener('visibilitychange', function f() {"
                                   " if (document.visibilityState === 'visible') { later();"
                                   " document.removeEventListener('visibilitychange', f); } });</script>");
    server.serveHtml("/shown", "ok");
    for (int run = 1; run <= 30; ++run) {
        SCOPED_TRACE(run);
        const int before = server.requestCount("/shown");
        start({server.url("/searchbar")});
        ASSERT_TRUE(test_support::waitUntil([&] { return server.requestCount("/shown") > before
                                                         || process.state() != QProcess::Running; }, 60000));
        ASSERT_EQ(process.state(), QProcess::Running)
            << "ended by itself in run " << run << (process.exitStatus() == QProcess::CrashExit ? ", crashed: signal " : ", status ")
            << process.exitCode() << "\n" << process.readAll().toStdString();
        expectCleanEndAfterSigterm();
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
}

TEST_F(StartCloseTest, SigtermEarlyInStartUpEndsCleanly)
{
    server.serveHtml("/early", "<title>Early</title>");
    // The close falls into start-up: the moment the program's handlers stand, and
    // while the web engine starts its helpers.
    const struct {
        const char* when;
        std::function<bool()> reached;
    } moments[] = {
        {"as the handlers stand", [this] { return catchesSigterm(); }},
        {"as the engine starts", [this] { return hasChildProcess(); }},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.when);
        start({server.url("/early")});
        ASSERT_TRUE(waitWhileRunning(m.reached)) << process.readAll().toStdString();
        expectCleanEndAfterSigterm();
    }
}

TEST_F(StartCloseTest, SigtermWhileAStartUpMessageShowsEndsCleanly)
{
    // A profile whose count does not convert shows the error box even at start-up;
    // the close dismisses it. The box follows the reading of the profile at once,
    // so the file read to its end says the box is up, or just about to be.
    folder.write("Profiles/bad.cvp", "[URL_Count]\r\nCount=many\r\n");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder.file("Profiles/bad.cvp")).constData(),
                                  IN_CLOSE_NOWRITE),
              0);
    start({folder.file("Profiles/bad.cvp")});
    ASSERT_TRUE(waitWhileRunning([&] {
        alignas(inotify_event) char events[4096];
        return ::read(watch, events, sizeof events) > 0;
    })) << process.readAll().toStdString();
    expectCleanEndAfterSigterm();
}

TEST_F(StartCloseTest, WhateverLiesInTheRegistryFileTheFrameComesUpAndSigtermEndsIt)
{
    // The bands registered for the cool bar are read before the frame shows, from
    // a file anyone could have put anything in.
    const QString registry = configHome() + "/Corvane/registry.ini";
    ASSERT_TRUE(QDir().mkpath(configHome() + "/Corvane"));
    QByteArray manyBands;
    for (int i = 0; i < 10000; ++i) {
        const QByteArray clsid = "{" + QByteArray::number(i, 16).rightJustified(8, '0').toUpper() + "-0000-4000-8000-000000000000}";
        manyBands += "[HKEY_CLASSES_ROOT\\CLSID\\" + clsid + "]\n@=Band " + QByteArray::number(i) + "\n"
                     "[HKEY_CLASSES_ROOT\\CLSID\\" + clsid + "\\InprocServer32]\n@=/nowhere/band.so\nThreadingModel=Apartment\n"
                     "[HKEY_CURRENT_USER\\Software\\Corvane\\Bands\\" + clsid + "]\n";
    }
    const struct {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"a named pipe", [&] { return ::mkfifo(QFile::encodeName(registry).constData(), 0600) == 0; }},
        {"10,000 registered bands",
         [&] {
             QFile f(registry);
             return f.open(QIODevice::WriteOnly) && f.write(manyBands) == manyBands.size();
         }},
        {"a link to /dev/zero", [&] { return QFile::link("/dev/zero", registry); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(registry);
        ASSERT_TRUE(c.make());
        const QByteArray page = "/registry/" + QByteArray::number(++n);
        server.serveHtml(page, "<title>Up</title>");
        start({server.url(QString::fromLatin1(page))});
        // The first page is asked for once the frame, bands and all, is built.
        ASSERT_TRUE(server.waitForRequest(page, 60000)) << process.readAll().toStdString();
        expectCleanEndAfterSigterm();
    }
}

TEST_F(StartCloseTest, WithoutADisplayEveryProgramSaysSoAndEndsWithStatusOne)
{
    QString built = qEnvironmentVariable("CORVANE_BUILD_PROGRAM_DIR");
    if (built.isEmpty())
        built = QCoreApplication::applicationDirPath() + "/../Corvane";
    // The companions are built beside the browser when their targets were built.
    QStringList programs{program};
    for (const QString& companion : {QStringLiteral("ProfileListEditor"), QStringLiteral("EngineListEditor")})
        for (const QString& candidate : {built + "/" + companion,
                                         built + "/../src/profiles/editor/" + companion,
                                         built + "/../src/engineeditor/" + companion})
            if (QFile::exists(candidate)) {
                programs << candidate;
                break;
            }
    // (The other tests here run on the offscreen platform without DISPLAY: a platform
    // that needs no display is let through.)
    struct Environment {
        const char* name;
        QStringList unset;
        QStringList set; // NAME=value
    };
    const Environment environments[] = {
        {"no display at all", {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {}},
        {"xcb chosen without DISPLAY", {"DISPLAY", "WAYLAND_DISPLAY"}, {"QT_QPA_PLATFORM=xcb"}},
        {"wayland chosen without its socket", {"DISPLAY", "WAYLAND_DISPLAY"}, {"QT_QPA_PLATFORM=wayland"}},
    };
    for (const QString& path : programs) {
        for (const Environment& e : environments) {
            SCOPED_TRACE(path.toStdString() + ": " + e.name);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const QString& name : e.unset)
                env.remove(name);
            for (const QString& pair : e.set)
                env.insert(pair.section('=', 0, 0), pair.section('=', 1));
            env.insert("HOME", folder.path());
            env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-first-run");
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(path, {});
            ASSERT_TRUE(p.waitForStarted(10000));
            ASSERT_TRUE(p.waitForFinished(30000));
            const QString output = QString::fromLocal8Bit(p.readAll());
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output.toStdString();
            EXPECT_EQ(p.exitCode(), 1) << output.toStdString();
            EXPECT_TRUE(output.contains("needs a graphical display")) << output.toStdString();
            EXPECT_FALSE(output.contains("Reinstalling")) << output.toStdString();
        }
    }
}

} // namespace
