/*
 * Asks one line of text through a scripted responder when one is set, otherwise through a modal
 * input box, and returns the answer or the empty text.
 */
#include "updater/InputPrompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

QString InputPrompt::ask(QWidget* parent, const QString& prompt, const QString& title, bool hidden)
{
    const QString caption = title.isEmpty() ? QApplication::applicationName() : title;
    // The responder gets the caption after the application-name fallback, not the raw title.
    if (const Responder& answer = Answers::get())
        return answer(Request{prompt, caption, hidden});
    // With no parent, the box is owned by the active window.
    QInputDialog dialog(parent ? parent : QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}
