// Rich text as the source viewer reads it back.
#include "FuzzSupport.h"

#include "sourceview/RtfReader.h"

#include <QString>

int FuzzOne(const uint8_t* data, size_t size)
{
    const QString rtf = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    RtfReader::parse(rtf);
    return 0;
}
