#pragma once
// The box a page's alert(), confirm() or prompt() shows. It never blocks anything
// but its page: the box is a sheet inside the page's own area (a child widget of
// the browser window, not a window of its own and not modal), and the answer comes
// back through a callback, so the frame, its menus and every other window keep
// working meanwhile. All such boxes go through here so that tests can answer them
// instead of a person.

#include "dialogs/ScriptedAnswer.h"

#include <QFrame>
#include <QString>
#include <QUrl>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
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
        // The page has shown boxes before: offer to stop its further ones.
        bool offerSilence = false;
    };
    struct Answer {
        bool accepted = false; // OK rather than Cancel or closing the box
        QString text;          // prompt only: what the user typed
        bool silence = false;  // "Don't let this page show more dialogs" was ticked
    };
    using Done = std::function<void(const Answer&)>;
    // A responder gets the request and the callback and may call it at once or later.
    using Answers = ScriptedAnswer<ScriptDialog, void(QWidget* parent, const Request&, Done)>;
    using Responder = Answers::Responder;

    // Shows the box as a sheet over parent (the page's view) and returns at once.
    // done is called exactly once: with the user's answer, or with a refusal if the
    // box goes away unanswered. Returns the box (null while a responder answers) so
    // the caller can close it.
    static QWidget* ask(QWidget* parent, const Request& request, Done done);

    // While a responder is set, no box shows; the responder answers instead.
    static void setResponder(Responder responder) { Answers::set(std::move(responder)); }

    // The most text of a page's message the box shows; a longer one is cut there.
    static constexpr int kMaxMessage = 4000;
};

// The sheet itself: a panel at the top of the page's area, over a shade that keeps
// clicks off the waiting page.
class ScriptDialogSheet : public QFrame
{
    Q_OBJECT
public:
    ScriptDialogSheet(QWidget* parent, const ScriptDialog::Request& request);

    QLabel* lblTitle = nullptr;
    QLabel* lblMessage = nullptr;
    QLineEdit* txtValue = nullptr;          // prompt only
    QCheckBox* chkNoMoreDialogs = nullptr;  // when the request offers it
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;       // confirm and prompt only

    // Ends the box with this answer (OK: accepted) and closes it.
    void finish(bool accepted);

signals:
    void answered(const ScriptDialog::Answer& answer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();

    QFrame* m_panel = nullptr;
    bool m_done = false;
};
