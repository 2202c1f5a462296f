// --help and --version on every program of the suite, answered on a terminal
// without any display.

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(InfoOptions, EveryProgramAnswersHelpAndVersionWithoutADisplay)
{
    // If the variable is unset the folder is empty, so each path becomes "/Corvane" and so on.
    // Those paths fail the exists check below and are skipped.
    const QString folder = qEnvironmentVariable("CORVANE_BUILD_PROGRAM_DIR");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing all three variables leaves no display platform to reach. Each program must
    // therefore answer before it builds any graphical application object.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    for (const char* name : {"Corvane", "ProfileListEditor", "EngineListEditor", "CorvaneUpdater"}) {
        const QString program = folder + QLatin1Char('/') + QLatin1String(name);
        // A missing program is skipped rather than failed, so the run passes with only some
        // companions built.
        if (!QFileInfo::exists(program))
            continue; // a companion whose target was not built
        SCOPED_TRACE(name);
        for (const char* option : {"--version", "--help"}) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(program, {QString::fromLatin1(option)});
            // Each run gets 20 seconds. ASSERT ends the whole test on a hang instead of going on
            // to the next option.
            ASSERT_TRUE(p.waitForFinished(20000));
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
            // --version must start with the program's name and " 1.7.". --help must start with
            // "Usage: " and the name.
            if (QByteArray(option) == "--version")
                EXPECT_TRUE(out.startsWith(QLatin1String(name) + QStringLiteral(" 1.7."))) << out.toStdString();
            else
                EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: ") + QLatin1String(name))) << out.toStdString();
        }
    }
}

} // namespace
