#include "dialogs/ProgressBox.h"

#include <QApplication>
#include <QProgressDialog>

namespace {

// Work that ends sooner than this shows no window at all.
constexpr qint64 kShowAfterMs = 500;
// Pending events run at least this often while the work goes on.
constexpr qint64 kEventsEveryMs = 40;
// The dialog counts in ints; steps of a thousandth are fine enough for any bar.
constexpr int kScale = 1000;

} // namespace

ProgressBox::ProgressBox(QWidget* parent, const QString& title, const QString& label, const QString& cancelText)
    : m_title(title)
    , m_label(label)
    , m_cancelText(cancelText)
    , m_parent(parent)
{
    m_started.start();
    m_sinceEvents.start();
}

ProgressBox::~ProgressBox()
{
    delete m_dialog.data();
}

bool ProgressBox::step(qint64 value, qint64 maximum)
{
    if (m_cancelled)
        return false;
    if (const Responder& answer = Answers::get()) {
        m_cancelled = answer(Step{m_title, m_label, value, maximum});
        return !m_cancelled;
    }
    if (m_sinceEvents.elapsed() < kEventsEveryMs)
        return true;
    m_sinceEvents.restart();
    if (!m_dialog && m_started.elapsed() >= kShowAfterMs) {
        QWidget* owner = m_parent ? m_parent->window() : QApplication::activeWindow();
        auto* dialog = new QProgressDialog(m_label, m_cancelText, 0, kScale, owner);
        dialog->setWindowTitle(m_title);
        // The windows behind stay as they are until the work is done or cancelled.
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->show();
        m_dialog = dialog;
        m_shown = true;
    }
    if (m_dialog) {
        const int scaled = maximum > 0 ? int(qBound(qint64(0), value * kScale / maximum, qint64(kScale))) : 0;
        m_dialog->setValue(scaled);
    }
    QCoreApplication::processEvents();
    // The dialog goes with its parent window; the work then stops as well.
    if ((m_dialog && m_dialog->wasCanceled()) || (m_shown && m_dialog.isNull()))
        m_cancelled = true;
    return !m_cancelled;
}
