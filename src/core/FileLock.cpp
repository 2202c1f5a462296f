#include "core/FileLock.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// flock has no timeout of its own. A timer aimed at the waiting thread alone sends
// it this signal, whose handler does nothing and does not restart the call, so the
// wait ends with EINTR when the limit passes.
int wakeSignal()
{
    static int sig = [] {
        const int s = SIGRTMAX - 4;
        struct sigaction current {};
        if (sigaction(s, nullptr, &current) != 0 || current.sa_handler != SIG_DFL
            || (current.sa_flags & SA_SIGINFO))
            return 0; // taken by someone else: wait without a limit rather than disturb them
        struct sigaction sa {};
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        return sigaction(s, &sa, nullptr) == 0 ? s : 0;
    }();
    return sig;
}

std::chrono::steady_clock::time_point now()
{
    return std::chrono::steady_clock::now();
}

// Waits for an exclusive flock on fd until the deadline. 0 or an errno value.
int waitForLock(int fd, std::chrono::steady_clock::time_point deadline)
{
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    if (errno != EWOULDBLOCK)
        return errno;

    const int sig = wakeSignal();
    timer_t timer{};
    bool haveTimer = false;
    sigset_t saved;
    if (sig) {
        sigevent ev{};
        ev.sigev_notify = SIGEV_THREAD_ID;
        ev.sigev_signo = sig;
#ifdef sigev_notify_thread_id
        ev.sigev_notify_thread_id = gettid();
#else
        ev._sigev_un._tid = gettid();
#endif
        haveTimer = timer_create(CLOCK_MONOTONIC, &ev, &timer) == 0;
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, sig);
        pthread_sigmask(SIG_UNBLOCK, &wake, &saved);
    }

    int result = 0;
    for (;;) {
        const auto left = deadline - now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            result = ETIMEDOUT;
            break;
        }
        if (haveTimer) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            itimerspec spec{};
            spec.it_value.tv_sec = time_t(ns / 1000000000);
            spec.it_value.tv_nsec = long(ns % 1000000000);
            timer_settime(timer, 0, &spec, nullptr);
        }
        if (flock(fd, LOCK_EX) == 0)
            break;
        if (errno != EINTR) {
            result = errno;
            break;
        }
    }

    if (haveTimer)
        timer_delete(timer);
    if (sig)
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return result;
}

} // namespace

FileLock::FileLock(const QString& path)
    : m_path(path)
{
}

FileLock::~FileLock()
{
    unlock();
}

bool FileLock::lock(std::chrono::milliseconds limit)
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    const auto deadline = now() + limit;
    for (;;) {
        // Read access is all flock needs, so a lock file made by another user whose
        // umask left it read-only for us still serves.
        const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            m_error = errno;
            return false;
        }
        if (const int e = waitForLock(fd, deadline)) {
            ::close(fd);
            m_error = e;
            return false;
        }
        // The holder before us may have removed the file we waited on; holding a lock
        // on a removed file excludes no one, so start again on the path's file.
        struct stat held {}, named {};
        if (fstat(fd, &held) != 0) {
            m_error = errno;
            ::close(fd);
            return false;
        }
        const int named_ok = ::lstat(path.constData(), &named);
        if (named_ok == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            m_error = 0;
            return true;
        }
        const int e = named_ok == 0 ? 0 : errno;
        ::close(fd);
        if (e != ENOENT && e != 0) {
            m_error = e;
            return false;
        }
    }
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so no one can take the lock on a file that is on its
    // way out; waiters on it see it gone and start again.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}
