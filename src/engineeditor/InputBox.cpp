/*
 * Asks for one line of text, either from a responder set through ScriptedAnswer or from a modal
 * QInputDialog. Cancel returns the empty text.
 */
#include "engineeditor/InputBox.h"

#include <QApplication>
#include <QInputDialog>

QString InputBox::show(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText)
{
    const QString caption = title.isEmpty() ? QApplication::applicationName() : title;
    // A set responder gets the request with the caption already filled in, and no box is shown.
    if (const Responder& answer = Answers::get())
        return answer(Request{prompt, caption, defaultText});

    // With no parent, the box sits over the active window.
    QInputDialog box(parent ? parent : QApplication::activeWindow());
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    if (box.exec() != QDialog::Accepted)
        return QString();
    return box.textValue();
}
