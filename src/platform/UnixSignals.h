#pragma once
// Turns the termination signals (SIGTERM, SIGINT, SIGHUP) into a call on the
// user-interface thread. The handler itself only notes the signal and writes its
// number into a pipe, the things that are safe inside a signal handler; a socket
// notifier on the event loop reads it and runs the callback there.

#include <functional>

class UnixSignals
{
public:
    // Installs the handlers; later calls set them again (the web engine resets them
    // as it starts: call this once more after that) and replace the callback when one
    // is given. May be called
    // before the application object exists: a signal that comes then waits in the
    // pipe, and the first call made once the application exists starts reading it.
    static void install(std::function<void(int signal)> onSignal);
    // Runs work (say, the web engine's start) while a helper thread sets the
    // handlers again every millisecond: the engine puts the signals back to their
    // defaults early in its start, and a signal in the rest of it would otherwise
    // end the process on the spot.
    static void keepDuring(const std::function<void()>& work);
    // A termination signal has come since the handlers were installed. Start-up
    // code that runs before the event loop asks this to stop early.
    static bool received();
};
