/*
 * Each recorder puts its own callback into a facade while it lives: message boxes are logged and
 * answered from the queue or the default, beeps are counted and other sounds' files collected.
 */
#include "support/Recorders.h"

namespace test_support {

MessageBoxRecorder::MessageBoxRecorder(MessageBox::Result defaultAnswer)
    : m_default(defaultAnswer)
    , m_previous(MessageBox::responder())
{
    MessageBox::setResponder([this](const MessageBox::Request& r) {
        m_shown << r;
        if (m_answers.empty())
            return m_default;
        const MessageBox::Result a = m_answers.front();
        m_answers.pop_front();
        return a;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    MessageBox::setResponder(m_previous);
}

SoundRecorder::SoundRecorder()
{
    Sound::setRecorder([this](Sound::Kind kind, const QString& file) {
        if (kind == Sound::Kind::Beep)
            ++m_beeps;
        else
            m_files << file;
    });
}

SoundRecorder::~SoundRecorder()
{
    Sound::setRecorder({});
}

} // namespace test_support
