#include "platform/Sound.h"

#include <QApplication>
#include <QFileInfo>
#include <canberra.h>

namespace {
Sound::Recorder& recorder()
{
    static Sound::Recorder r;
    return r;
}

// One context for the life of the program; creating it connects to the sound
// server, which may be slow or absent, so it is done once and lazily.
ca_context* context()
{
    static ca_context* ctx = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Corvane", nullptr);
        return c;
    }();
    return ctx;
}
} // namespace

void Sound::setRecorder(Recorder r)
{
    recorder() = std::move(r);
}

void Sound::beep()
{
    if (recorder()) {
        recorder()(Kind::Beep, QString());
        return;
    }
    QApplication::beep();
}

void Sound::playFile(const QString& path)
{
    if (recorder()) {
        recorder()(Kind::File, path);
        return;
    }
    ca_context* ctx = context();
    if (!ctx)
        return;
    // ca_context_play returns at once; the sound plays in libcanberra's own thread.
    if (QFileInfo::exists(path))
        ca_context_play(ctx, 0, CA_PROP_MEDIA_FILENAME, QFile::encodeName(path).constData(), nullptr);
    else
        ca_context_play(ctx, 0, CA_PROP_EVENT_ID, "bell", nullptr);
}
