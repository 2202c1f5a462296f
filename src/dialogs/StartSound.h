#pragma once
// The start sound: AppData/Drums.wav, played asynchronously (the call returns at
// once). The desktop's default event sound plays when the file is missing, and a
// machine without an audio device stays silent. The splash and the About box play it.

void PlayStartSound();
