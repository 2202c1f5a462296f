/*
 * Plays the file at StartSoundPath() through the platform Sound module.
 */
#include "dialogs/StartSound.h"

#include "core/AppPaths.h"
#include "platform/Sound.h"

void PlayStartSound()
{
    Sound::playFile(StartSoundPath());
}
