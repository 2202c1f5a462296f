// The real Corvane program, started as a child process in a temporary program
// folder and driven from outside.

#include "app/ProgramFixture.h"

#include "core/modINI.h"
#include "support/Wait.h"

#include <QFile>

namespace {

TEST_F(ProgramTest, SigtermClosesWithoutQuestionAndSavesBandLayout)
{
    WriteINI("Settings", "AskOnExit", "1", folder.settings());
    server.serveHtml("/start", "<title>Start</title>");
    start({server.url("/start")});
    ASSERT_TRUE(server.waitForRequest("/start", 60000)) << process.readAll().toStdString();
    // Start-up is through once the program records its windows in the session file.
    ASSERT_TRUE(test_support::waitUntil([&] { return QFile::exists(folder.file("AppData/Session.dat")); }, 60000))
        << process.readAll().toStdString();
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
