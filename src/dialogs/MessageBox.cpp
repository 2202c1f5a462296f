/*
 * Shows modal message boxes with a chosen button set and icon and maps the pressed button to a
 * MessageBox::Result, or lets a scripted responder answer instead. Each box that is showing stays
 * in a list of guarded pointers while its exec runs. This lets dismissAll close every open box
 * with Cancel, nested ones included.
 */
#include "dialogs/MessageBox.h"

#include "core/ErrorText.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>

namespace {

// The boxes showing now, innermost last.
QList<QPointer<QMessageBox>>& openBoxes()
{
    // QPointer entries turn null when their box is destroyed, so a stale entry can be told apart
    // from a live box.
    static QList<QPointer<QMessageBox>> boxes;
    return boxes;
}

QMessageBox::Icon toQt(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Information: return QMessageBox::Information;
    case MessageBox::Icon::Exclamation: return QMessageBox::Warning;
    case MessageBox::Icon::Critical: return QMessageBox::Critical;
    case MessageBox::Icon::Question: return QMessageBox::Question;
    // None falls through to no icon, as does any value outside the enum.
    case MessageBox::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

MessageBox::Result MessageBox::show(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                                    const QString& title)
{
    // An empty title takes the application name, and the responder sees that same caption.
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
    // The box is listed only while exec runs. Because removeAll takes it off after exec returns,
    // nested boxes stay in order, innermost last.
    openBoxes().append(&box);
    const int answer = box.exec();
    openBoxes().removeAll(&box);
    switch (answer) {
    case QMessageBox::Ok: return OK;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    // Cancel lands here, including the Cancel that dismissAll sends through done.
    default: break;
    }
    // Esc or the close box: the safe answer of each button set.
    return buttons == Buttons::YesNo ? No : Cancel;
}

void MessageBox::showError(QWidget* parent, int number, const QString& description)
{
    show(parent, ErrorText(number, description), Buttons::OK, Icon::Critical);
}

void MessageBox::dismissAll()
{
    // The loop runs over a copy, so changes to the list while boxes close cannot disturb it.
    const QList<QPointer<QMessageBox>> boxes = openBoxes();
    // A box that has already been destroyed leaves a null pointer, which is skipped.
    for (const QPointer<QMessageBox>& box : boxes)
        if (box)
            box->done(QMessageBox::Cancel);
}
