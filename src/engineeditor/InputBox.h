#pragma once
// The editor's one-line question: a prompt, a title, a text box with a default and
// OK and Cancel. Like the message boxes, it can be answered by a responder
// instead of a person, so tests never wait on it.

#include "dialogs/ScriptedAnswer.h"

#include <QString>
#include <functional>

class QWidget;

class InputBox
{
public:
    struct Request {
        QString prompt;
        QString title;
        QString defaultText;
    };
    // Returns the answer; the empty text stands for Cancel.
    using Answers = ScriptedAnswer<InputBox, QString(const Request&)>;
    using Responder = Answers::Responder;

    // Shows a modal box over parent and returns the typed text, or the empty text
    // when the user cancelled. An empty title shows the program's name.
    static QString show(QWidget* parent, const QString& prompt, const QString& title,
                        const QString& defaultText = QString());

    // While a responder is set, no box shows; the responder answers instead.
    static void setResponder(Responder responder) { Answers::set(std::move(responder)); }
    static Responder responder() { return Answers::get(); }
};
