// The main of the suites that show pages: the scheme of page scripts' alert,
// confirm and prompt must exist before the QApplication does; the pages draw the
// way the program chooses for this display.
#include "support/ProcessState.h"
#include "support/TestMain.h"

#include "downloads/DownloadManager.h"
#include "engine/BrowserProfile.h"
#include "engine/EngineDrawing.h"
#include "options/frmOptions.h"
#include "pagecommands/PageCommands.h"
#include "pageservices/CertificateErrorHandler.h"
#include "pageservices/PermissionHandler.h"
#include "pageservices/ScriptDialogs.h"
#include "popup/modPopup.h"

int main(int argc, char** argv)
{
    return test_support::RunTestMain(
        argc, argv, [] { ScriptDialogs::registerScheme(); },
        [] {
            EngineDrawing::choose();
            // What a person allowed in one test (a site's feature, a bad
            // certificate) would otherwise be allowed without asking in the next;
            // what one test loaded, saved, downloaded or switched would be there
            // at the start of the next.
            const int answerTimeLimit = PageCommands::answerTimeLimit();
            test_support::addStateReset([answerTimeLimit] {
                PermissionHandler::clearAnswers();
                CertificateErrorHandler::clearExceptions();
                PageCommands::setAnswerTimeLimit(answerTimeLimit);
                PageCommands::setSaveFolder(QString());
                UnloadPopupURLs();
                frmOptions::SetMainProcedure(nullptr);
                BrowserProfile::setOffTheRecord(false);
                DownloadManager::reset();
            });
        });
}
