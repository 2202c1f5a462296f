// CorvaneUpdater: checks the update server for a newer Corvane and installs it.

#include "core/AppPaths.h"
#include "core/InterfaceLanguage.h"
#include "core/Settings.h"
#include "platform/CommandLineInfo.h"
#include "updater/frmUpdate.h"

#include <QApplication>

// When AnswerInfoOptions returns true, the program ends with status 0 before any QApplication
// exists. That lets the info options answer on a terminal with no display.
int main(int argc, char** argv)
{
    if (AnswerInfoOptions(argc, argv, "CorvaneUpdater",
                          "\nChecks the update server for a newer Corvane, downloads it and starts it\n"
                          "when its signature is the maker's. Settings: [Updater] Host, Port, PublicKey,\n"
                          "MaxPackageMiB, DescriptionTimeLimit, PackageTimeLimit (seconds) in\n"
                          "AppData/Settings.ini.\n"))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane Updater"));
    // SettingsFile is set before the interface language is loaded and before the update window is
    // built.
    SettingsFile = SettingsPath();
    LoadInterfaceLanguage();
    frmUpdate window;
    window.Load();
    // Load may already have closed the window. In that case the event loop is skipped and the
    // program ends with status 0.
    if (window.IsClosed())
        return 0;
    return app.exec();
}
