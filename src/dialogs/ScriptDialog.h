#pragma once
// The box a page's alert(), confirm() or prompt() shows. It never blocks: the box
// opens window-modal over the page's own browser window and the answer comes back
// through a callback, so every other window keeps working meanwhile. All such
// boxes go through here so that tests can answer them instead of a person.

#include "dialogs/ScriptedAnswer.h"

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

class ScriptDialog
{
public:
    enum class Kind { Alert, Confirm, Prompt };
    struct Request {
        Kind kind = Kind::Alert;
        QString message;     // shown as plain text, whatever the page put in it
        QString defaultText; // prompt only
        QUrl origin;         // the site whose script asks
    };
    struct Answer {
        bool accepted = false; // OK rather than Cancel or closing the box
        QString text;          // prompt only: what the user typed
    };
    using Done = std::function<void(const Answer&)>;
    // A responder gets the request and the callback and may call it at once or later.
    using Answers = ScriptedAnswer<ScriptDialog, void(QWidget* parent, const Request&, Done)>;
    using Responder = Answers::Responder;

    // Shows the box over parent's window and returns at once. done is called exactly
    // once: with the user's answer, or with a refusal if the box goes away unanswered.
    // Returns the box (null while a responder answers) so the caller can close it.
    static QWidget* ask(QWidget* parent, const Request& request, Done done);

    // While a responder is set, no box shows; the responder answers instead.
    static void setResponder(Responder responder) { Answers::set(std::move(responder)); }
};
