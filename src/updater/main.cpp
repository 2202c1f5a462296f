// CorvaneUpdater: checks the update server for a newer Corvane and installs it.

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "updater/frmUpdate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane Updater"));
    SettingsFile = SettingsPath();
    CurrentLanguage = ReadINI(QStringLiteral("Options"), QStringLiteral("Language"), QStringLiteral("English"), SettingsFile);
    frmUpdate window;
    window.Load();
    if (window.IsClosed())
        return 0;
    return app.exec();
}
