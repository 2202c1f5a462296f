#pragma once
// Reading a file of the program's own (settings, the band registry) that something
// else may have put in its place: only a regular file of bounded size is read, and
// nothing there is ever waited on (these files are read before the first window
// shows, and the termination signals must still end the program).

#include <QByteArray>

#include <sys/stat.h>

enum class FileStatus { Ok, Missing, Unreadable };

// Reads the regular file at path (in the file system's encoding) whole, up to limit
// bytes. A path that names no file is Missing; one that names something else (a
// named pipe, a device, a link to one, a folder), a larger file, or one that cannot
// be opened or read is Unreadable, and bytes is then empty. st, when given, gets
// what fstat said of the file read.
FileStatus ReadRegularFile(const QByteArray& path, qint64 limit, QByteArray* bytes, struct stat* st = nullptr);
