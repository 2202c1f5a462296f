// Corvane, the browser.

#include "pageservices/ScriptDialogs.h"
#include "platform/CommandLineInfo.h"
#include "frame/modMain.h"
#include "platform/GraphicalDisplay.h"
#include "platform/UnixSignals.h"

#include <QApplication>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (AnswerInfoOptions(argc, argv, "Corvane", "[ADDRESS | PROFILE.cvp]\n\nOpens ADDRESS in a maximised window, the profile's addresses as windows, or the\nhome page when nothing is given.\n"))
        return 0;
    GraphicalDisplay::require("Corvane");
    // From here on a termination signal is noted, not fatal: start-up sees it and
    // ends the program cleanly whatever state it is in.
    UnixSignals::install({});
    // The engine's renderer sandbox cannot run for root. Turn it off there, and
    // only there, and say so once.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fprintf(stderr, "Corvane: running as root, so the web engine's renderer sandbox is off.\n");
    }
    // Pages of one site share a renderer once the program runs this many: a long
    // profile then costs memory per site, not per window. (Sites stay apart: the
    // engine keeps each site in processes of its own beyond the limit.) A limit the
    // user gave the engine stands.
    QByteArray engineFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!engineFlags.contains("--renderer-process-limit")) {
        const int limit = qMax(2, QThread::idealThreadCount());
        engineFlags += (engineFlags.isEmpty() ? "" : " ") + QByteArray("--renderer-process-limit=") + QByteArray::number(limit);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", engineFlags);
    }
    // The engine learns its URL schemes once, as it starts.
    ScriptDialogs::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Corvane"));

    // The command line is one text: the arguments joined by single blanks.
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // The web engine starts inside and puts the termination signals back to their
    // defaults, at times of its own choosing: the handlers are kept set throughout.
    UnixSignals::keepDuring([&] { Main(args.join(QLatin1Char(' '))); });
    // A close during start-up (a signal, File > Exit while a profile opened) came
    // before the event loop that would have ended with it.
    const int status = ProgramClosing() ? 0 : QApplication::exec();
    EndProgram();
    return status;
}
