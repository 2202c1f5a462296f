#pragma once
// Tells the user that a site's certificate does not verify and asks whether to go
// back (the default) or continue. Every such question goes through here so that
// tests can answer it.

#include "dialogs/ScriptedAnswer.h"

#include <QString>
#include <functional>

class QWidget;

class CertificateErrorDialog
{
public:
    enum Answer { GoBack, Continue };
    struct Request {
        QString host;
        QString issuer;
        QString error;
        bool overridable = true; // false: the user can only go back
    };
    using Answers = ScriptedAnswer<CertificateErrorDialog, Answer(const Request&)>;
    using Responder = Answers::Responder;

    static Answer ask(QWidget* parent, const Request& request);

    // While a responder is set, no dialog shows; the responder answers instead.
    static void setResponder(Responder responder) { Answers::set(std::move(responder)); }
};
