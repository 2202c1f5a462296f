#pragma once
// An exclusive lock between processes, held on a lock file: the kernel's advisory
// lock (flock), so a waiter sleeps in the kernel and is woken the moment the holder
// lets go, instead of polling with growing sleeps and losing its turn to writers
// that keep coming. A holder that dies loses its lock with its last descriptor, so
// there is no stale lock to take over.
//
// The lock file exists only while someone holds or waits for the lock: the holder
// removes it on release, and a waiter that then gets the lock on the removed file
// notices and starts again on the path's new file.

#include <QString>

#include <chrono>

class FileLock
{
public:
    explicit FileLock(const QString& path);
    ~FileLock(); // releases the lock when held
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits at most `limit` for the lock. False when it cannot be had: the lock file
    // cannot be made or opened (errno in error()), or the limit passed (ETIMEDOUT).
    bool lock(std::chrono::milliseconds limit);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    int error() const { return m_error; }

private:
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
};
