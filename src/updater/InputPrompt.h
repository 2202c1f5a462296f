#pragma once
// The updater's one-line questions (user name and password for a server), behind a
// seam that tests answer instead of a person.

#include "dialogs/ScriptedAnswer.h"

#include <QString>
#include <functional>

class QWidget;

class InputPrompt
{
public:
    struct Request {
        QString prompt;
        QString title;
        bool hidden = false; // a password: the typed characters are not shown
    };
    using Answers = ScriptedAnswer<InputPrompt, QString(const Request&)>;
    using Responder = Answers::Responder;

    // Asks and returns what was typed; the empty text when the person cancels.
    static QString ask(QWidget* parent, const QString& prompt, const QString& title, bool hidden = false);

    // While a responder is set, no box shows; the responder answers instead.
    static void setResponder(Responder responder) { Answers::set(std::move(responder)); }
    static Responder responder() { return Answers::get(); }
};
