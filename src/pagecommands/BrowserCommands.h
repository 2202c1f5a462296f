#pragma once
// The page command handler of one browser control: the dialog commands through
// PageCommands, and the edit commands' state from the page itself (see
// EditCommandState). Lives as long as the control it serves.

#include "engine/PageCommandHandler.h"

#include <QObject>

class EditCommandState;
class WebBrowser;

class BrowserCommands : public QObject, public PageCommandHandler
{
    Q_OBJECT
public:
    // Gives browser its handler; the handler becomes a child of browser.
    static BrowserCommands* attach(WebBrowser* browser);

    QVariant exec(WebBrowser* browser, OLECMDID cmd, bool certificateVerified) override;
    int status(OLECMDID cmd) const override;

    EditCommandState* editState() const { return m_editState; }

private:
    explicit BrowserCommands(WebBrowser* browser);

    EditCommandState* m_editState = nullptr;
};
