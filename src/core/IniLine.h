#pragma once
// One line of an INI-style file, read the one way every reader of the suite reads
// it: the settings reader and writer (modINI) and the profile reader use these, so
// a file means the same to all of them.
//
// A line "[" name "]" opens a section (text after the closing bracket is ignored);
// a line holding "=" is a key, the key being the text before the first "=" without
// its blanks; any other line (blank, comment, junk) is neither.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>

namespace IniLine {

// The text of a line's bytes. The suite writes UTF-8, but files edited elsewhere or
// kept from older versions hold 8-bit text: a line that is not valid UTF-8 is read
// as Windows-1252, the code page such files were written in.
QString decode(QByteArrayView bytes);
bool isValidUtf8(QByteArrayView bytes);

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QStringView name;  // the section's name or the key, without surrounding blanks
    QStringView value; // for a key: everything after the first "=", as it stands
};

// The views point into line.
Parsed parse(QStringView line);

// A value as readers return it: without surrounding blanks and without one pair of
// matching double or single quotes around the whole of it.
QStringView cleanValue(QStringView raw);

// The first `limit` characters, counting a surrogate pair as one character so that a
// cut never splits one.
QString capCharacters(QStringView s, qsizetype limit);

// Where one line lies in a file's bytes. The line's text excludes its ending: LF,
// CR LF, or nothing for a last line without one (a CR at the very end of the file
// counts as that line's ending too). A lone CR inside a line is part of its text.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;       // bytes of text
    qsizetype endingLength = 0; // 0, 1 or 2
    qsizetype next() const { return start + length + endingLength; }
};

// Calls f(Span) for every line of data, in order. A file ending in a line break has
// no empty line after it.
template <class F>
void forEachLine(QByteArrayView data, F&& f)
{
    const char* const base = data.data();
    const qsizetype size = data.size();
    qsizetype start = 0;
    while (start < size) {
        const void* nl = std::memchr(base + start, '\n', size_t(size - start));
        Span s;
        s.start = start;
        if (nl) {
            const qsizetype end = static_cast<const char*>(nl) - base;
            s.length = end - start;
            s.endingLength = 1;
        } else {
            s.length = size - start;
        }
        if (s.length > 0 && base[start + s.length - 1] == '\r') {
            --s.length;
            ++s.endingLength;
        }
        f(s);
        start = s.next();
    }
}

} // namespace IniLine
