// Blocked popup patterns against addresses: the first line is the pattern, the rest
// the address.
#include "FuzzSupport.h"

#include "popup/PopupPattern.h"

#include <QString>

int FuzzOne(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = bytes.indexOf('\n');
    const QString pattern = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString address = QString::fromUtf8(cut < 0 ? QByteArray() : bytes.mid(cut + 1));
    const PopupPattern compiled(pattern);
    if (compiled.match(address) != PopupPattern::match(address, pattern))
        __builtin_trap(); // compiled once or every time, the answer is the same
    return 0;
}
