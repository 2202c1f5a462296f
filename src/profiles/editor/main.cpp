// ProfileListEditor: edits URL profile files outside the browser.

#include "profiles/editor/frmProfile.h"
#include "platform/CommandLineInfo.h"
#include "core/InterfaceLanguage.h"

#include "platform/GraphicalDisplay.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (AnswerInfoOptions(argc, argv, "ProfileListEditor", "[PROFILE.cvp]\n\nEdits the addresses of a URL profile; opens PROFILE.cvp when given.\n"))
        return 0;
    GraphicalDisplay::require("ProfileListEditor");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ProfileListEditor"));
    // The language the browser\'s options chose, for its texts and Qt\'s dialogs.
    LoadInterfaceLanguage();
    frmProfile window;
    window.LoadCommandLine(frmProfile::CommandLine(QApplication::arguments().mid(1)));
    window.show();
    return app.exec();
}
