// The main of the suites that show pages: the scheme of page scripts' alert,
// confirm and prompt must exist before the QApplication does; the pages draw the
// way the program chooses for this display.
#include "support/TestMain.h"

#include "engine/EngineDrawing.h"
#include "pageservices/ScriptDialogs.h"

int main(int argc, char** argv)
{
    return test_support::RunTestMain(
        argc, argv, [] { ScriptDialogs::registerScheme(); }, [] { EngineDrawing::choose(); });
}
