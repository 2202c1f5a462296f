#pragma once
// Asks whether a site may use a feature (location, camera, microphone, ...).
// Every such question goes through here so that tests can answer it.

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
    using Responder = std::function<Answer(const Request&)>;

    static Answer ask(QWidget* parent, const Request& request);

    // While a responder is set, no dialog shows; the responder answers instead.
    static void setResponder(Responder responder);
};
