#pragma once
// Every message box of the suite goes through here, so that tests can answer and
// record them instead of waiting for a person.

#include "dialogs/ScriptedAnswer.h"

#include <QString>
#include <functional>

class QWidget;

class MessageBox
{
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };
    enum class Buttons { OK, OKCancel, YesNo, YesNoCancel };
    // The answers keep the values callers of the original message box compared with.
    enum Result { OK = 1, Cancel = 2, Yes = 6, No = 7 };

    struct Request {
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::OK;
    };
    using Answers = ScriptedAnswer<MessageBox, Result(const Request&)>;
    using Responder = Answers::Responder;

    // Shows a modal box over parent (the active window when null) and returns the answer.
    static Result show(QWidget* parent, const QString& text, Buttons buttons = Buttons::OK,
                       Icon icon = Icon::None, const QString& title = QString());

    // Shows "Error " + number + ": " + description with the critical icon.
    static void showError(QWidget* parent, int number, const QString& description);

    // Closes every box that is showing, each with the safe answer of its buttons
    // (Cancel, or No for Yes/No), as Esc would. A system close calls this so that no
    // box keeps a closing program alive.
    static void dismissAll();

    // While a responder is set, no box shows; the responder answers instead.
    static void setResponder(Responder responder) { Answers::set(std::move(responder)); }
    static Responder responder() { return Answers::get(); }
};
