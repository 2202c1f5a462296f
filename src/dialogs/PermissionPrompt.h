#pragma once
// Asks whether a site may use a feature (location, camera, microphone, ...).
// Every such question goes through here so that tests can answer it.

#include "dialogs/ScriptedAnswer.h"

#include <QString>
#include <functional>

class QWidget;

class PermissionPrompt
{
public:
    enum Answer { Allow, Deny, Dismissed };
    struct Request {
        QString site;    // the origin that asks
        QString feature; // the feature in the user's words
    };
    using Answers = ScriptedAnswer<PermissionPrompt, Answer(const Request&)>;
    using Responder = Answers::Responder;

    static Answer ask(QWidget* parent, const Request& request);

    // While a responder is set, no dialog shows; the responder answers instead.
    static void setResponder(Responder responder) { Answers::set(std::move(responder)); }
};
