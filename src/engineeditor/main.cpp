// EngineListEditor: edits the search engines and the recent search terms of
// SearchEngines.ini outside the browser.

#include "engineeditor/frmEngineListEditor.h"

#include "platform/GraphicalDisplay.h"

#include <QApplication>

int main(int argc, char** argv)
{
    GraphicalDisplay::require("EngineListEditor");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("EngineListEditor"));
    frmEngineListEditor window;
    window.show();
    return app.exec();
}
