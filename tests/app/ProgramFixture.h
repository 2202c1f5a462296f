#pragma once
// The real Corvane program, started as a child process in a temporary program
// folder and driven from outside.

#include "core/modINI.h"
#include "support/HttpServer.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <csignal>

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
        // The registry of bands is the test's own, never the account's.
        env.insert("XDG_CONFIG_HOME", configHome());
        // The program decides about the sandbox itself (and says so when it turns it off).
        env.remove("QTWEBENGINE_DISABLE_SANDBOX");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    QString configHome() const { return folder.path() + "/.config"; }

    void terminate()
    {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(60000)) << "Corvane did not end after SIGTERM";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAll().toStdString();
    }

    // A profile in the program's profile folder with count addresses on the server,
    // /<name>/1 ... /<name>/N; returns its path.
    QString writeProfile(const QString& name, int count)
    {
        QByteArray text = "[Profile_URLS]\r\n";
        for (int i = 1; i <= count; ++i) {
            const QByteArray path = "/" + name.toUtf8() + "/" + QByteArray::number(i);
            server.serveHtml(path, "<title>p</title>");
            text += "URL" + QByteArray::number(i) + "=" + server.url(QString::fromLatin1(path)).toUtf8() + "\r\n";
        }
        text += "[URL_Count]\r\nCount=" + QByteArray::number(count) + "\r\n";
        folder.write("Profiles/" + name + ".cvp", text);
        return folder.file("Profiles/" + name + ".cvp");
    }

    test_support::TempProgramFolder folder;
    test_support::HttpServer server;
    QString program;
    QProcess process;
};
