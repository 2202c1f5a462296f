#include "support/TestMain.h"

#include "support/ChildRole.h"
#include "support/ProcessState.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int test_support::RunTestMain(int argc, char** argv, void (*beforeApplication)(), void (*afterApplication)())
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("CORVANE_SOURCE_DIR"))
        qputenv("CORVANE_SOURCE_DIR", CORVANE_SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("CORVANE_BUILD_PROGRAM_DIR"))
        qputenv("CORVANE_BUILD_PROGRAM_DIR", CORVANE_PROGRAM_DIR_DEFAULT);
    // The engine looks for its spelling dictionaries beside the running program; a
    // test program lies elsewhere than the browser, so it is shown the browser's.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DICTIONARIES_PATH"))
        qputenv("QTWEBENGINE_DICTIONARIES_PATH", qgetenv("CORVANE_BUILD_PROGRAM_DIR") + "/qtwebengine_dictionaries");
    // The engine's renderer sandbox cannot start for root; the tests run as root on CI.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --no-first-run");
    qputenv("QT_LOGGING_RULES", "qt.webenginecontext.debug=false;qt.webenginecontext.info=false;js=false");
    // The offscreen platform warns about every top-level window it cannot size.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.contains(QLatin1String("does not support propagateSizeHints")))
            return;
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    });

    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child-role=", 13) == 0) {
            QCoreApplication app(argc, argv);
            return test_support::RunChildRole(argv[i] + 13, argc, argv);
        }
    }

    if (beforeApplication)
        beforeApplication();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    if (afterApplication)
        afterApplication();
    ::testing::InitGoogleTest(&argc, argv);
    // Message boxes fail the test that did not expect them, and no test sees what
    // the one before it left behind (see ProcessState.h).
    test_support::installProcessStateReset();
    return RUN_ALL_TESTS();
}
