#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FileStatus ReadRegularFile(const QByteArray& path, qint64 limit, QByteArray* bytes, struct stat* given)
{
    struct stat own = {};
    struct stat* st = given ? given : &own;
    bytes->clear();
    // Checked before opening, because opening some devices already does something;
    // O_NONBLOCK keeps the open of a pipe that appeared since from waiting for a
    // writer, and fstat below settles what was opened.
    if (::stat(path.constData(), st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? FileStatus::Missing : FileStatus::Unreadable;
    if (!S_ISREG(st->st_mode) || st->st_size > limit)
        return FileStatus::Unreadable;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? FileStatus::Missing : FileStatus::Unreadable;
    FileStatus status = FileStatus::Unreadable;
    if (fstat(fd, st) == 0 && S_ISREG(st->st_mode) && st->st_size <= limit) {
        // Read to the end rather than to the size seen, in case the file grew, but
        // never past the limit.
        bytes->resize(qsizetype(st->st_size) + 1);
        qsizetype got = 0;
        status = FileStatus::Ok;
        for (;;) {
            if (got == bytes->size()) {
                if (got > limit) {
                    status = FileStatus::Unreadable;
                    break;
                }
                bytes->resize(std::min<qsizetype>(got * 2 + 4096, limit + 1));
            }
            const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                status = FileStatus::Unreadable;
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        bytes->resize(status == FileStatus::Ok ? got : 0);
    }
    ::close(fd);
    return status;
}
