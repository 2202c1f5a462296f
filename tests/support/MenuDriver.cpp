/*
 * Polls for the active popup every 10 ms until a menu shows, then runs action on it inside the
 * popup's own event loop.
 */
#include "support/MenuDriver.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace test_support {

void onNextMenu(std::function<void(QMenu*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Stopped first, so action runs only once even if it starts an event loop of its own.
            timer->stop();
            timer->deleteLater();
            action(menu);
            if (menu->isVisible())
                menu->close();
        }
    });
    timer->start();
}

} // namespace test_support
