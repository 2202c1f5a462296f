#pragma once
// The start of a benchmark program that shows pages: the engine as the program
// starts it (its schemes registered, no graphics card assumed, its renderer
// without the sandbox it cannot use as root), a QApplication on the offscreen
// platform unless QT_QPA_PLATFORM names another, and the engine's way of drawing
// chosen. Call PrepareEngine before the QApplication exists, ChooseEngineDrawing
// after.

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "engine/EngineDrawing.h"
#include "pageservices/ScriptDialogs.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

inline void PrepareEngine()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --no-first-run");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ScriptDialogs::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

inline void ChooseEngineDrawing()
{
    EngineDrawing::choose();
}

// A program folder of the benchmark's own for a frame it starts: the data folders,
// and neither the splash nor the exit question in the way of what it measures.
inline void UseFreshProgramFolder(const QTemporaryDir& dir)
{
    QDir(dir.path()).mkpath(QStringLiteral("AppData"));
    QDir(dir.path()).mkpath(QStringLiteral("Profiles"));
    SetProgramFolder(dir.path());
    SettingsFile = SettingsPath();
    WriteINI("Options", "Show-Splash", "0", SettingsFile);
    WriteINI("Settings", "AskOnExit", "0", SettingsFile);
}

// Runs the event loop until done() holds; false when timeoutMs passed first.
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
