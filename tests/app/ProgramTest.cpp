// The real Corvane program, started as a child process in a temporary program
// folder and driven from outside.

#include "core/modINI.h"
#include "support/HttpServer.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString dir = qEnvironmentVariable("CORVANE_BUILD_PROGRAM_DIR");
        if (dir.isEmpty()) // started by hand from build/tests
            dir = QCoreApplication::applicationDirPath() + "/../Corvane";
        const QString built = dir + "/Corvane";
        ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
        program = folder.file("Corvane");
        ASSERT_TRUE(QFile::copy(built, program));
        // Nothing waits for a person: no splash, and any question would hang the run.
        WriteINI("Options", "Show-Splash", "0", folder.settings());
    }

    void start(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --no-first-run");
        env.insert("HOME", folder.path()); // the engine's profile lands in the temporary folder
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    void terminate()
    {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(60000)) << "Corvane did not end after SIGTERM";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAll().toStdString();
    }

    test_support::TempProgramFolder folder;
    test_support::HttpServer server;
    QString program;
    QProcess process;
};

TEST_F(ProgramTest, SigtermClosesWithoutQuestionAndSavesBandLayout)
{
    WriteINI("Settings", "AskOnExit", "1", folder.settings());
    server.serveHtml("/start", "<title>Start</title>");
    start({server.url("/start")});
    ASSERT_TRUE(server.waitForRequest("/start", 60000)) << process.readAll().toStdString();
    QTest::qWait(500);
    terminate();

    const QString s = folder.settings();
    for (int band = 2; band <= 5; ++band)
        EXPECT_NE(ReadINI("ToolBar", QStringLiteral("NewRow%1").arg(band), "missing", s), "missing") << band;
    for (int band = 1; band <= 5; ++band)
        EXPECT_NE(ReadINI("ToolBar", QStringLiteral("Width%1").arg(band), "missing", s), "missing") << band;
    EXPECT_EQ(ReadINI("ToolBar", "NewRow3", "", s), "True"); // the address band's design row break
}

TEST_F(ProgramTest, QuotedProfilePathOpensEveryAddress)
{
    server.serveHtml("/one", "<title>One</title>");
    server.serveHtml("/two", "<title>Two</title>");
    const QString profile = folder.file("Profiles/my set.cvp");
    folder.write("Profiles/my set.cvp",
                 "[Profile_URLS]\r\nURL1=" + server.url("/one").toUtf8() + "\r\nURL2=" + server.url("/two").toUtf8()
                     + "\r\n[URL_Count]\r\nCount=2\r\n");
    start({"\"" + profile + "\""});
    EXPECT_TRUE(server.waitForRequest("/one", 60000)) << process.readAll().toStdString();
    EXPECT_TRUE(server.waitForRequest("/two", 60000));
    terminate();
}

TEST_F(ProgramTest, BandLayoutComesBackAtTheNextStart)
{
    // A layout as the user left it: the links band moved up into the address row
    // and the address band narrowed.
    const QString s = folder.settings();
    WriteINI("ToolBar", "NewRow4", "False", s);
    WriteINI("ToolBar", "Width3", "4005", s);
    WriteINI("Settings", "AskOnExit", "0", s);
    server.serveHtml("/l", "<title>L</title>");
    start({server.url("/l")});
    ASSERT_TRUE(server.waitForRequest("/l", 60000));
    terminate();
    EXPECT_EQ(ReadINI("ToolBar", "NewRow4", "", s), "False");
    EXPECT_EQ(ReadINI("ToolBar", "Width3", "", s), "4005");
    EXPECT_EQ(ReadINI("ToolBar", "NewRow5", "", s), "True");
}

} // namespace
