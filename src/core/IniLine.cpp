/*
 * Turns a settings file's bytes into text and reads single lines of it. decode takes the first
 * reading that fits: pure ASCII, then strictly checked UTF-8, then Windows-1252 byte by byte, so
 * any byte sequence yields some text. parse sorts a trimmed line into section, key or other and
 * returns views into the caller's string, which must outlive the result. cleanValue and
 * capCharacters then shape a key's value for readers.
 */
#include "core/IniLine.h"

namespace IniLine {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five codes it leaves
// unassigned keep their C1 control character, as Windows itself reads them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// Always succeeds: one byte becomes one UTF-16 unit, so the result has exactly as many characters
// as there are bytes.
QString decodeCp1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Only bytes 0x80 to 0x9F go through the table, indexed from 0; every other byte keeps its
        // own value, as Latin-1 reads it.
        d[i] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
    }
    return out;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t min;
        char32_t cp;
        if ((b & 0xE0) == 0xC0) {
            // Lead bytes C0 and C1 match here, but anything they start decodes below 0x80 and is
            // refused as overlong below; for example, C0 80 gives 0.
            extra = 1, min = 0x80, cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = b & 0x07;
        } else {
            // A stray continuation byte (0x80 to 0xBF) or a lead of 0xF8 or above starts no
            // sequence.
            return false;
        }
        // Too few bytes follow the lead: with extra 2 and only the lead and one byte left, n - i
        // is 2 and the check fails.
        if (n - i <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and codes beyond Unicode are not UTF-8.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

QString decode(QByteArrayView bytes)
{
    // ASCII reads the same in all three decodings, so it skips the UTF-8 check.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return decodeCp1252(bytes);
}

Parsed parse(QStringView line)
{
    Parsed p;
    const QStringView t = line.trimmed();
    if (t.startsWith(u'[')) {
        if (t.size() >= 2 && t.endsWith(u']')) {
            p.kind = Kind::Section;
            p.name = t.mid(1, t.size() - 2).trimmed();
            return p;
        }
        // A header whose closing bracket is followed by other text still opens the
        // section named up to the bracket.
        const qsizetype close = t.indexOf(u']');
        // close is never 0 here, since t starts with '['. With no ']' at all the line falls
        // through to the key test: "[a=b" becomes key "[a" with value "b".
        if (close > 0) {
            p.kind = Kind::Section;
            p.name = t.mid(1, close - 1).trimmed();
            return p;
        }
    }
    // The "=" is searched in the untrimmed line, so the value keeps its blanks for cleanValue to
    // remove.
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0) {
        p.kind = Kind::Key;
        p.name = line.left(eq).trimmed();
        p.value = line.mid(eq + 1);
    }
    return p;
}

QStringView cleanValue(QStringView raw)
{
    QStringView v = raw.trimmed();
    if (v.size() >= 2) {
        const QChar first = v.front();
        // Only one matching pair is removed: `  "x y"  ` gives `x y`, while `"x'` or a lone `"`
        // stays as it is.
        if ((first == u'"' || first == u'\'') && v.back() == first)
            v = v.mid(1, v.size() - 2);
    }
    return v;
}

QString capCharacters(QStringView s, qsizetype limit)
{
    qsizetype chars = 0;
    qsizetype i = 0;
    while (i < s.size() && chars < limit) {
        // A high surrogate without a low one after it counts as a character of its own. For "a😀b"
        // with limit 2, i goes 0, 1, 3, so the result is "a😀".
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++chars;
    }
    return s.left(i).toString();
}

} // namespace IniLine
