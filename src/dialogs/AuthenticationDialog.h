#pragma once
// Asks for a user name and password when a server or a proxy wants them. All such
// questions go through here so that tests can answer them. The password is
// passed straight back to the engine: it is never shown, logged or kept.

#include "dialogs/ScriptedAnswer.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

class AuthenticationDialog
{
public:
    struct Request {
        QString host;  // the server, or the proxy
        QString realm; // what the server calls the protected area
        bool proxy = false;
    };
    struct Credentials {
        QString user;
        QString password;
    };
    // Returns nothing when the user cancelled.
    using Answers = ScriptedAnswer<AuthenticationDialog, std::optional<Credentials>(const Request&)>;
    using Responder = Answers::Responder;

    static std::optional<Credentials> ask(QWidget* parent, const Request& request);

    // While a responder is set, no dialog shows; the responder answers instead.
    static void setResponder(Responder responder) { Answers::set(std::move(responder)); }
};
