#pragma once
// Asks where a download goes. Every such question goes through here so that tests
// can answer it instead of a person.

#include "dialogs/ScriptedAnswer.h"

#include <QString>
#include <functional>

class QWidget;

class DownloadSaveDialog
{
public:
    struct Request {
        QString suggestedPath; // folder + the name the server suggested
        QString url;           // where the file comes from, for the caption
    };
    // Returns the chosen path, or an empty text when the user cancelled.
    using Answers = ScriptedAnswer<DownloadSaveDialog, QString(const Request&)>;
    using Responder = Answers::Responder;

    static QString ask(QWidget* parent, const Request& request);

    // While a responder is set, no dialog shows; the responder answers instead.
    static void setResponder(Responder responder) { Answers::set(std::move(responder)); }
};
