// ProfileListEditor: edits URL profile files outside the browser.

#include "profiles/editor/frmProfile.h"

#include "platform/GraphicalDisplay.h"

#include <QApplication>

int main(int argc, char** argv)
{
    GraphicalDisplay::require("ProfileListEditor");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ProfileListEditor"));
    frmProfile window;
    window.LoadCommandLine(frmProfile::CommandLine(QApplication::arguments().mid(1)));
    window.show();
    return app.exec();
}
