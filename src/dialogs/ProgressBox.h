#pragma once
// A progress window with a Cancel button for long work that runs on the program's
// own thread (reading a large file, say). It shows only once the work has taken a
// moment, and lets pending events run now and then, so the windows behind it keep
// painting and the Cancel button answers. Tests answer it through the responder
// instead of a person.

#include "dialogs/ScriptedAnswer.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QWidget>

class ProgressBox
{
public:
    struct Step {
        QString title;
        QString label;
        qint64 value = 0;
        qint64 maximum = 0;
    };
    // Receives every step; returns true to cancel, as a click on Cancel would.
    using Answers = ScriptedAnswer<ProgressBox, bool(const Step&)>;
    using Responder = Answers::Responder;

    ProgressBox(QWidget* parent, const QString& title, const QString& label, const QString& cancelText);
    ~ProgressBox();
    ProgressBox(const ProgressBox&) = delete;
    ProgressBox& operator=(const ProgressBox&) = delete;

    // Tells how far the work is (value of maximum). Returns false once the user
    // has cancelled (or the window went away with its parent): the work stops.
    bool step(qint64 value, qint64 maximum);
    bool cancelled() const { return m_cancelled; }

    static void setResponder(Responder responder) { Answers::set(std::move(responder)); }
    static Responder responder() { return Answers::get(); }

private:
    QString m_title;
    QString m_label;
    QString m_cancelText;
    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceEvents;
    bool m_shown = false;
    bool m_cancelled = false;
};
