#pragma once
// What runs the page commands that the engine wrapper cannot run alone: the ones
// with their own dialogs (Save As, Print, Print Preview, Page Setup, Properties)
// and the state of the edit commands, which has to be asked of the page.
//
// The browser window gives its control a handler (see pagecommands); a control
// without one runs only what the engine does by itself.

#include "engine/EngineCommands.h"

#include <QVariant>

class WebBrowser;

class PageCommandHandler
{
public:
    virtual ~PageCommandHandler() = default;

    // Runs cmd on browser's page; an invalid variant when the handler does not
    // take the command. certificateVerified: the page came over https and its
    // certificate was accepted without error.
    virtual QVariant exec(WebBrowser* browser, OLECMDID cmd, bool certificateVerified) = 0;
    // The OLECMDF bits for cmd, or -1 when the handler does not answer for it.
    virtual int status(OLECMDID cmd) const = 0;
};
