#pragma once
// Recorders for the facades: while one lives, message boxes are answered from a
// queue (or a default answer) and recorded, and sounds and beeps are recorded
// instead of played.

#include "dialogs/MessageBox.h"
#include "platform/Sound.h"

#include <QList>
#include <QString>
#include <deque>

namespace test_support {

class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(MessageBox::Result defaultAnswer = MessageBox::OK);
    ~MessageBoxRecorder();

    // Answers the next boxes in this order, then the default answer.
    void queueAnswer(MessageBox::Result answer) { m_answers.push_back(answer); }
    const QList<MessageBox::Request>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    MessageBox::Result m_default;
    MessageBox::Responder m_previous;
    std::deque<MessageBox::Result> m_answers;
    QList<MessageBox::Request> m_shown;
};

class SoundRecorder
{
public:
    SoundRecorder();
    ~SoundRecorder();
    int beeps() const { return m_beeps; }
    const QStringList& files() const { return m_files; }

private:
    int m_beeps = 0;
    QStringList m_files;
};

} // namespace test_support
