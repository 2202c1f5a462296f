#include "dialogs/MessageBox.h"

#include "core/ErrorText.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon toQt(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Information: return QMessageBox::Information;
    case MessageBox::Icon::Exclamation: return QMessageBox::Warning;
    case MessageBox::Icon::Critical: return QMessageBox::Critical;
    case MessageBox::Icon::Question: return QMessageBox::Question;
    case MessageBox::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

MessageBox::Result MessageBox::show(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                                    const QString& title)
{
    const QString caption = title.isEmpty() ? QApplication::applicationName() : title;
    if (Answers::get())
        return Answers::get()(Request{text, caption, icon, buttons});

    QMessageBox box(toQt(icon), caption, text, QMessageBox::NoButton, parent ? parent : QApplication::activeWindow());
    switch (buttons) {
    case Buttons::OK: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return OK;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    default: break;
    }
    // Esc or the close box: the safe answer of each button set.
    return buttons == Buttons::YesNo ? No : Cancel;
}

void MessageBox::showError(QWidget* parent, int number, const QString& description)
{
    show(parent, ErrorText(number, description), Buttons::OK, Icon::Critical);
}
