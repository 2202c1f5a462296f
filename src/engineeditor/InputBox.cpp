#include "engineeditor/InputBox.h"

#include <QApplication>
#include <QInputDialog>

namespace {
InputBox::Responder& currentResponder()
{
    static InputBox::Responder r;
    return r;
}
} // namespace

void InputBox::setResponder(Responder responder)
{
    currentResponder() = std::move(responder);
}

InputBox::Responder InputBox::responder()
{
    return currentResponder();
}

QString InputBox::show(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText)
{
    const QString caption = title.isEmpty() ? QApplication::applicationName() : title;
    if (currentResponder())
        return currentResponder()(Request{prompt, caption, defaultText});

    QInputDialog box(parent ? parent : QApplication::activeWindow());
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    if (box.exec() != QDialog::Accepted)
        return QString();
    return box.textValue();
}
