#pragma once
// Drives the real modal dialogs from inside their own event loops: a poller waits
// until the dialog shows, then acts on it like a user would.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QFileDialog;

namespace test_support {

// Runs act once on the first visible window of type T, polling the event loop
// (nested loops included) until one shows. Reports a failure when none shows
// before the poller is stopped with stopWaiting().
template <class T>
QPointer<QTimer> whenShown(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, act, clock] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(w); found && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(found);
                return;
            }
        }
        if (clock->elapsed() > 20000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected dialog never showed";
        }
    });
    timer->start();
    return timer;
}

inline void stopWaiting(const QPointer<QTimer>& poller)
{
    if (poller)
        poller->deleteLater();
    if (poller)
        poller->stop();
}

// Types name into the dialog's file name box and clicks its Open or Save button.
// Returns false when the button is disabled (nothing was clicked).
bool typeAndAccept(QFileDialog* dialog, const QString& name);
// Clicks the button of a message box that Qt's file dialog shows by itself.
void clickButton(QMessageBox* box, QMessageBox::StandardButton button);

// Schedules the next file dialog to receive name and be accepted, and the overwrite
// question (if it comes) to be answered with Yes; then runs next (for a dialog that
// follows).
void chooseFile(const QString& name, std::function<void()> next = {});
// Schedules the next file dialog to be cancelled.
void cancelFileDialog();

} // namespace test_support
