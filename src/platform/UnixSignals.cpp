#include "platform/UnixSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_fds[2] = {-1, -1};
volatile std::sig_atomic_t g_received = 0;
std::function<void(int)> g_callback;
QPointer<QSocketNotifier> g_notifier;

void handler(int sig)
{
    g_received = 1;
    const unsigned char b = static_cast<unsigned char>(sig);
    // Nothing to do when the pipe is full: a close is already on its way.
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &b, 1);
}
void setHandlers()
{
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}
} // namespace

void UnixSignals::keepDuring(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread keeper([&done] {
        while (!done.load()) {
            if (g_fds[0] >= 0)
                setHandlers();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    try {
        work();
    } catch (...) {
        done = true;
        keeper.join();
        throw;
    }
    done = true;
    keeper.join();
    if (g_fds[0] >= 0)
        setHandlers();
}

void UnixSignals::install(std::function<void(int)> onSignal)
{
    if (onSignal)
        g_callback = std::move(onSignal);
    if (g_fds[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
            return;
        ::fcntl(g_fds[0], F_SETFL, O_NONBLOCK);
        ::fcntl(g_fds[1], F_SETFL, O_NONBLOCK);
    }
    // Every call sets the handlers again: the web engine puts the termination
    // signals back to their defaults when it starts, and a signal would then end
    // the process on the spot.
    setHandlers();
    if (g_notifier || !QCoreApplication::instance())
        return;
    g_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, [] {
        unsigned char b = 0;
        if (::read(g_fds[1], &b, 1) == 1 && g_callback)
            g_callback(b);
    });
}

bool UnixSignals::received()
{
    return g_received != 0;
}
