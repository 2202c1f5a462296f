/*
 * Connects a WebBrowser to page commands. attach creates a handler owned by the browser, exec
 * forwards save, print, print preview, page setup and properties to PageCommands, and status
 * reports edit-command state.
 */
#include "pagecommands/BrowserCommands.h"

#include "engine/EngineCommands.h"
#include "engine/WebBrowser.h"
#include "pagecommands/EditCommandState.h"
#include "pagecommands/PageCommands.h"

BrowserCommands* BrowserCommands::attach(WebBrowser* browser)
{
    auto* commands = new BrowserCommands(browser);
    browser->setCommandHandler(commands);
    return commands;
}

BrowserCommands::BrowserCommands(WebBrowser* browser)
    : QObject(browser)
    , m_editState(new EditCommandState(browser->page(), this))
{
}

QVariant BrowserCommands::exec(WebBrowser* browser, OLECMDID cmd, bool certificateVerified)
{
    switch (cmd) {
    case OLECMDID_SAVEAS:
    case OLECMDID_PRINT:
    case OLECMDID_PRINTPREVIEW:
    case OLECMDID_PAGESETUP:
    case OLECMDID_PROPERTIES:
        return PageCommands::Exec(browser, cmd, certificateVerified);
    default:
        // Every other command returns a null QVariant.
        return QVariant();
    }
}

int BrowserCommands::status(OLECMDID cmd) const
{
    const int status = m_editState->status(cmd);
    // A zero from the edit state is reported as -1; other values pass through unchanged.
    return status == 0 ? -1 : status;
}
