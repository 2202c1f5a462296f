#pragma once
// Turns the termination signals (SIGTERM, SIGINT, SIGHUP) into a call on the
// user-interface thread. The handler itself only writes the signal number into a
// pipe, the one thing that is safe inside a signal handler; a socket notifier on
// the event loop reads it and runs the callback there.

#include <functional>

class UnixSignals
{
public:
    // Installs the handlers once; later calls replace the callback.
    static void install(std::function<void(int signal)> onSignal);
};
