#pragma once
// The updater's one-line questions (user name and password for a server), behind a
// seam that tests answer instead of a person.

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
    using Responder = std::function<QString(const Request&)>;

    // Asks and returns what was typed; the empty text when the person cancels.
    static QString ask(QWidget* parent, const QString& prompt, const QString& title, bool hidden = false);

    // While a responder is set, no box shows; the responder answers instead.
    static void setResponder(Responder responder);
    static Responder responder();
};
