// EngineListEditor: edits the search engines and the recent search terms of
// SearchEngines.ini outside the browser.

#include "engineeditor/frmEngineListEditor.h"
#include "platform/CommandLineInfo.h"
#include "core/InterfaceLanguage.h"

#include "platform/GraphicalDisplay.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (AnswerInfoOptions(argc, argv, "EngineListEditor", "\n\nEdits the search engines and recent searches in AppData/SearchEngines.ini.\n"))
        return 0;
    GraphicalDisplay::require("EngineListEditor");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("EngineListEditor"));
    // The language the browser\'s options chose, for its texts and Qt\'s dialogs.
    LoadInterfaceLanguage();
    frmEngineListEditor window;
    window.show();
    return app.exec();
}
