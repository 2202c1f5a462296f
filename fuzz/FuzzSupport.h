#pragma once
// What every fuzz target shares (FuzzSupport.cpp). Each target defines FuzzOne, the
// test of one input; LLVMFuzzerTestOneInput there runs it and then checks that the
// input left nothing in the working directory. The process works in an empty
// private folder of its own, so that a reader that writes somewhere it was never
// told to (a path relative to the working directory where the caller's folder was
// meant) shows at once.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

int FuzzOne(const uint8_t* data, size_t size);

namespace fuzz {

// The target's own private folder for the files it hands the code under test, on a
// memory file system when there is one: the disk would cost more than the parsing.
QString folder();

// data written to name in folder(); returns the path.
QString writeInput(const char* name, const uint8_t* data, size_t size);

// The file at path whole, or empty.
QByteArray readBack(const QString& path);

// Removes everything inside the folder at path (not the folder), without Qt, so
// that emptying a folder of a few entries per input stays cheap.
void emptyFolder(const QString& path);

// The names of the entries in the folder at path ("." and ".." left out).
QStringList entries(const QString& path);

} // namespace fuzz
