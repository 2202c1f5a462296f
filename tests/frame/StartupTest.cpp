#include "FrameFixture.h"

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "controls/CoolBar.h"
#include "frame/modMain.h"
#include "platform/VersionInfo.h"

#include <QAction>
#include <QCloseEvent>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace {

class StartupTest : public FrameTest
{
protected:
    void SetUp() override { BrowserProfile::setOffTheRecord(true); } // each test makes its frame
    void TearDown() override
    {
        CurrentLanguage = QStringLiteral("English");
        FrameTest::TearDown();
    }
    // The close box: the window system's close reaches the frame's window as a
    // spontaneous close event, the way the platform delivers it (notify, unlike
    // sendEvent, keeps the event spontaneous).
    void closeBox()
    {
        QCloseEvent event;
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(frame->windowHandle(), &event);
    }
    QWidget* splash() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmSplash") && w->isVisible())
                return w;
        return nullptr;
    }
};

TEST_F(StartupTest, ExitQuestionOnCloseBoxAndExitButNotOnOtherCloses)
{
    test_support::SoundRecorder sounds;
    WriteINI("Options", "Show-Splash", "0", SettingsFile);
    WriteINI("Settings", "AskOnExit", "1", SettingsFile);
    server.serveHtml("/s", "<title>S</title>");
    makeFrame();
    frame->Load(server.url("/s"));
    ASSERT_EQ(frame->BrowserWindows().size(), 1);

    boxes.queueAnswer(MessageBox::No);
    closeBox();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, "Are you sure you wish to exit Corvane?");
    EXPECT_EQ(boxes.shown()[0].title, "Corvane");
    EXPECT_EQ(boxes.shown()[0].icon, MessageBox::Icon::Question);
    EXPECT_EQ(boxes.shown()[0].buttons, MessageBox::Buttons::YesNo);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->BrowserWindows().size(), 1);

    // File > Exit answered No clears the request; a later close box asks again.
    boxes.queueAnswer(MessageBox::No);
    frame->menu().mnuFileExit->trigger();
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_FALSE(frame->ExitRequested());
    boxes.queueAnswer(MessageBox::No);
    closeBox();
    EXPECT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(frame->BrowserWindows().size(), 1);

    // A close from code (not the user) does not ask, and saves the band layout.
    frame->close();
    EXPECT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(ReadINI("ToolBar", "NewRow3", "", folder.settings()), "True");
    EXPECT_TRUE(SettingsFile.isEmpty());
    EXPECT_TRUE(sounds.files().isEmpty()); // no splash, no sound
}

TEST_F(StartupTest, MainAppliesTheLanguageAndASecondMainOnlyReappliesIt)
{
    // No "Show-Splash" and no "AskOnExit": the splash shows and the close box asks.
    test_support::SoundRecorder sounds;
    folder.write("AppData/Languages/Deutsch.ini", "[frmMain]\r\nmnuFile=&Datei\r\n");
    folder.write("AppData/Languages/Other.ini", "[frmMain]\r\nmnuFile=&Andere\r\n");
    WriteINI("Options", "Language", "Deutsch", SettingsFile);
    server.serveHtml("/m", "<title>M</title>");
    SettingsFile.clear(); // Main finds it
    Main(server.url("/m"));
    frame = frmMain::instance();
    ASSERT_TRUE(frame);
    EXPECT_EQ(SettingsFile, SettingsPath());
    EXPECT_EQ(CurrentLanguage, "Deutsch");
    EXPECT_EQ(frame->menu().mnuFile->menuAction()->text(), "&Datei");
    ASSERT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_NE(splash(), nullptr);
    EXPECT_EQ(sounds.files(), QStringList{StartSoundPath()});
    EXPECT_TRUE(waitForTitle(frame->BrowserWindows()[0], "M"));

    // The options changed the language: Main again only applies it to the same frame.
    WriteINI("Options", "Language", "Other", SettingsFile);
    Main(server.url("/m"));
    EXPECT_EQ(frmMain::instance(), frame.data());
    EXPECT_EQ(CurrentLanguage, "Other");
    EXPECT_EQ(frame->menu().mnuFile->menuAction()->text(), "&Andere");
    EXPECT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_EQ(server.requestCount("/m"), 1);
    EXPECT_EQ(sounds.files().size(), 1);

    boxes.queueAnswer(MessageBox::Yes);
    closeBox();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, "Are you sure you wish to exit Corvane?");
    EXPECT_TRUE(SettingsFile.isEmpty());
    // The program's frame goes at the program's end.
    EXPECT_TRUE(ProgramClosing());
    EndProgram();
    EXPECT_TRUE(frame.isNull());
}

TEST_F(StartupTest, AFrameClosedWhileItsProfileOpensGoesOnlyAtTheProgramsEnd)
{
    // File > Exit typed while a profile opens arrives in one of the loops the opening
    // lets run, as a command typed into a menu would. The frame closes then, but it
    // stays, with its menus, until EndProgram: deleted from inside such a loop it
    // would take down the menu whose command is still being activated.
    WriteINI("Options", "Show-Splash", "0", SettingsFile);
    WriteINI("Settings", "AskOnExit", "0", SettingsFile);
    QByteArray profile = "[Profile_URLS]\r\n";
    for (int i = 1; i <= 40; ++i) {
        server.serveHtml("/o" + QByteArray::number(i), "<title>O</title>");
        profile += "URL" + QByteArray::number(i) + "=" + server.url("/o" + QString::number(i)).toUtf8() + "\r\n";
    }
    profile += "[URL_Count]\r\nCount=40\r\n";
    folder.write("Profiles/forty.cvp", profile);
    QPointer<QAction> exit;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        frmMain* f = frmMain::instance();
        if (!exit && f && !f->BrowserWindows().isEmpty()) {
            exit = f->menu().mnuFileExit;
            exit->trigger();
        }
    });
    typist.start(0);
    SettingsFile.clear();
    Main(folder.file("Profiles/forty.cvp"));
    typist.stop();
    ASSERT_TRUE(exit); // the Exit came, and its menu is still there
    frame = frmMain::instance();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_LT(frame->BrowserWindows().size(), 40);
    EXPECT_TRUE(ProgramClosing());
    EndProgram();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(exit.isNull());
}

TEST_F(StartupTest, UnreadableAskOnExitAsksEvenForACloseFromCode)
{
    WriteINI("Options", "Show-Splash", "0", SettingsFile);
    WriteINI("Settings", "AskOnExit", "maybe", SettingsFile);
    makeFrame();
    frame->Load("about:blank");
    boxes.queueAnswer(MessageBox::No);
    frame->close();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(frame->isVisible());
    frame->SystemClose(); // the system never waits on a question
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_F(StartupTest, SplashShowsOnlyForOneAndClosesByItself)
{
    for (const char* value : {"0", "2"}) {
        test_support::SoundRecorder sounds;
        WriteINI("Options", "Show-Splash", value, SettingsFile);
        makeFrame();
        frame->Load("about:blank");
        EXPECT_EQ(splash(), nullptr) << value;
        EXPECT_TRUE(sounds.files().isEmpty()) << value;
        TearDown();
        frame = nullptr;
    }
    test_support::SoundRecorder sounds;
    WriteINI("Options", "Show-Splash", "1", SettingsFile);
    makeFrame();
    frame->Load("about:blank");
    ASSERT_NE(splash(), nullptr);
    EXPECT_EQ(sounds.files(), QStringList{StartSoundPath()});
    EXPECT_TRUE(waitFor([&] { return splash() == nullptr; }, 10000));
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(StartupTest, CommandLineQuotesAndSeveralWords)
{
    WriteINI("Options", "Show-Splash", "0", SettingsFile);
    server.serveHtml("/q", "<title>Q</title>");
    makeFrame();
    frame->Load("\"" + server.url("/q") + "\"");
    ASSERT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_TRUE(frame->BrowserWindows()[0]->isMaximized());
    EXPECT_TRUE(server.waitForRequest("/q"));
    // Several words are one address: it reaches the window whole.
    frame->BrowserWindows()[0]->close();
    frame->Load("two words");
    EXPECT_EQ(frame->BrowserWindows().last()->windowTitle(), "two words");
}

TEST_F(StartupTest, LanguageFileTranslatesByControlName)
{
    makeFrame();
    // No file for the language: every text is the design text.
    CurrentLanguage = "Nowhere";
    frame->ApplyLanguage();
    EXPECT_EQ(frame->menu().mnuFile->menuAction()->text(), "&File");
    EXPECT_EQ(frame->menu().mnuToolsOptions->text(), "&Options...");

    folder.write("AppData/Languages/Deutsch.ini",
                 "[frmMain]\r\nmnuFile=&Datei\r\nmnuToolsOptions=&Optionen...\r\nmnuViewFontSize21=Klein\r\n"
                 "mnuHelpDonate=\r\nlblAddress=Adresse:\r\n[frmMain-Toolbar]\r\nBack=Zur\xc3\xbc""ck\r\n");
    CurrentLanguage = "Deutsch";
    frame->ApplyLanguage();
    EXPECT_EQ(frame->menu().mnuFile->menuAction()->text(), "&Datei");
    EXPECT_EQ(frame->menu().mnuViewFontSize2[1]->text(), "Klein");
    EXPECT_EQ(frame->menu().mnuViewFontSize2[0]->text(), "Sma&llest");
    EXPECT_EQ(frame->menu().mnuHelpDonate->text(), ""); // present and empty
    EXPECT_EQ(frame->menu().btnBack->toolTip(), QString::fromUtf8("Zurück"));
    EXPECT_EQ(frame->CoolBar1()->bandCaption(QStringLiteral("Address")), "Adresse:");
    EXPECT_EQ(frame->menu().mnuEdit->menuAction()->text(), "&Edit");

    // A language that lacks a key keeps the previous translation.
    folder.write("AppData/Languages/Other.ini", "[frmMain]\r\nmnuEdit=&Bearbeiten\r\n");
    CurrentLanguage = "Other";
    frame->ApplyLanguage();
    EXPECT_EQ(frame->menu().mnuToolsOptions->text(), "&Optionen...");
    EXPECT_EQ(frame->menu().mnuEdit->menuAction()->text(), "&Bearbeiten");
}

TEST(VersionRecord, BuiltProgramCarriesVersion170)
{
    QString dir = qEnvironmentVariable("CORVANE_BUILD_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + "/../Corvane";
    QString error;
    const auto info = VersionInfo::readFile(dir + "/Corvane", &error);
    ASSERT_TRUE(info.has_value()) << error.toStdString();
    EXPECT_EQ(info->fileVersion(), "1.7.0.0");
    EXPECT_EQ(info->versionText(), "Version 1.7.0");
    EXPECT_EQ(info->fileDescription(), "Corvane - The Internet Web Browser");
}

} // namespace
