#pragma once
// Answers the real message boxes of a band server with OK and records them. The
// server keeps its own copy of the suite's facades, so the test's recorders do not
// see its boxes; they show as modal message boxes of the process instead.

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QTimer>

class BoxWatcher
{
public:
    struct Shown {
        QString text;
        QString title;
        QMessageBox::Icon icon;
    };

    BoxWatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            m_shown.append({box->text(), box->windowTitle(), box->icon()});
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
        });
        m_timer.start();
    }
    const QList<Shown>& shown() const { return m_shown; }

private:
    QTimer m_timer;
    QList<Shown> m_shown;
};
