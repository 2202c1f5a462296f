/*
 * Converts GUIDs between the struct and their 38-character registry text at run time. ParseGuid
 * checks the braces and the four dashes, then reads each field's hex digits through readHex.
 * FormatGuid prints the fields back with upper-case digits, so parsing then formatting may change
 * only letter case.
 */
#include "shell/com/Com.h"

#include <cstdio>

namespace com {


namespace {

// Any other character, non-ASCII included, gives -1, which readHex treats as a failed parse.
int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads count hex digits from text at pos.
bool readHex(const QString& text, int pos, int count, std::uint64_t* out)
{
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) {
        // Callers pass only positions inside the 38 characters that ParseGuid has already checked,
        // so at() stays in range.
        const int d = hexValue(text.at(pos + i));
        if (d < 0)
            return false;
        v = v * 16 + std::uint64_t(d);
    }
    *out = v;
    return true;
}

} // namespace

std::optional<GUID> ParseGuid(const QString& text)
{
    // {8-4-4-4-12}: 38 characters with the braces.
    if (text.size() != 38 || text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}'))
        return std::nullopt;
    for (int dash : {9, 14, 19, 24})
        if (text.at(dash) != QLatin1Char('-'))
            return std::nullopt;
    GUID g;
    std::uint64_t v = 0;
    if (!readHex(text, 1, 8, &v))
        return std::nullopt;
    g.Data1 = std::uint32_t(v);
    if (!readHex(text, 10, 4, &v))
        return std::nullopt;
    g.Data2 = std::uint16_t(v);
    if (!readHex(text, 15, 4, &v))
        return std::nullopt;
    g.Data3 = std::uint16_t(v);
    // Two digits per byte, skipping the dash at 24: "-C000-000000000046}" gives C0, 00, then six
    // more bytes.
    const int bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, bytePos[i], 2, &v))
            return std::nullopt;
        g.Data4[i] = std::uint8_t(v);
    }
    return g;
}

QString FormatGuid(const GUID& g)
{
    char buf[40];
    // 38 characters plus the terminator fit in the 40-byte buffer.
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                  unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return QString::fromLatin1(buf);
}

} // namespace com
