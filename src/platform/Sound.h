#pragma once
// Event sounds and the system beep. Sounds play asynchronously through libcanberra:
// the call returns at once, a missing file gives the desktop's default event sound,
// and a machine without an audio device stays silent without an error.
// Tests install a recorder so that they can see what would have sounded.

#include <QString>
#include <functional>

class Sound
{
public:
    enum class Kind { Beep, File };
    using Recorder = std::function<void(Kind kind, const QString& file)>;

    static void beep();
    // Plays a wave file asynchronously; the default event sound when it is missing.
    static void playFile(const QString& path);

    // While a recorder is set, nothing sounds and every request goes to it.
    static void setRecorder(Recorder recorder);
};
