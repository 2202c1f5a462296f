// The update server's description of a release.
#include "FuzzSupport.h"

#include "updater/UpdateDescription.h"

#include <QString>

int FuzzOne(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const UpdateDescription d = ParseUpdateDescription(text);
    if (d.version != d.version.trimmed())
        __builtin_trap(); // blanks around the version never count
    if (d.version.size() > MaxVersionLength)
        __builtin_trap(); // nothing longer than a version reaches the question it is shown in
    return 0;
}
