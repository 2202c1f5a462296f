// The main of every test executable: a QApplication on the offscreen platform, so
// widgets and the web engine work without a display, then GoogleTest.
// A test binary started with "--child-role=NAME" runs that registered role instead
// (tests use it to get real child processes of their own code).

#include "support/ChildRole.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The engine's renderer sandbox cannot start for root; the tests run as root on CI.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --no-first-run");
    qputenv("QT_LOGGING_RULES", "qt.webenginecontext.debug=false;js=false");

    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child-role=", 13) == 0) {
            QCoreApplication app(argc, argv);
            return test_support::RunChildRole(argv[i] + 13, argc, argv);
        }
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
