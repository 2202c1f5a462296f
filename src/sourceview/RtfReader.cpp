#include "sourceview/RtfReader.h"

#include <QStringView>

#include <vector>

namespace RtfReader {
namespace {

// Code page 1252 where it differs from Latin-1 (0x80 to 0x9F); 0 for unused codes,
// which are kept as their Latin-1 value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Only codes 0x80 to 0x9F with a nonzero table entry are remapped. For example, \'85 reads entry
// 5, while 0x81 has entry 0 and stays U+0081.
QChar fromCp1252(int code)
{
    if (code >= 0x80 && code < 0xA0 && kCp1252High[code - 0x80])
        return QChar(kCp1252High[code - 0x80]);
    return QChar(char16_t(code));
}

// -1 lets control() reject a \' that is not followed by two hex digits.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Only ASCII letters count, so a control word's name ends at the first non-ASCII character.
bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

enum class Destination { Text, FontTable, ColorTable, Skip };

// Copied onto m_stack at "{" and restored at "}", so a change made inside a group is undone when
// the group closes.
struct State {
    Destination destination = Destination::Text;
    int scope = 0;        // which document's colour table \cfN refers to
    quint16 color = 0;    // palette index of the current text colour
    int unicodeSkip = 1;  // characters after \uN that stand in for it
};

// Holds a reference to the input, so the string must outlive the parser; parse() keeps the two
// together.
class Parser
{
public:
    explicit Parser(const QString& rtf) : m_rtf(rtf) { m_out.reserve(int(rtf.size() / 2)); }

    StyledText run()
    {
        const int n = int(m_rtf.size());
        // Scope 0 serves text before any \rtf that opens a group; the usual "{\rtf1" adds scope 1
        // through word().
        m_scopes.emplace_back();
        int i = 0;
        while (i < n) {
            const QChar c = m_rtf[i];
            if (c == QLatin1Char('{')) {
                m_stack.push_back(m_state);
                // Only a \rtf read while this flag is set opens a nested document.
                m_groupStart = true;
                ++i;
                continue;
            }
            if (c == QLatin1Char('}')) {
                // A "}" with nothing to close ends reading.
                if (m_stack.empty())
                    break; // the outermost document is complete
                // Red, green and blue values left without a closing ";" are dropped, not added to
                // the table.
                if (m_state.destination == Destination::ColorTable)
                    finishTable();
                m_state = m_stack.back();
                m_stack.pop_back();
                m_pendingSkip = 0;
                m_groupStart = false;
                if (m_stack.empty())
                    break;
                ++i;
                continue;
            }
            // Any other token clears the flag, so only a control word directly after "{" sees it.
            const bool groupStart = m_groupStart;
            m_groupStart = false;
            if (c == QLatin1Char('\\')) {
                i = control(i + 1, groupStart);
                continue;
            }
            // Raw line breaks are layout in RTF, not text; breaks come from \par and \line.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++i;
                continue;
            }
            // Inside the colour table plain characters only separate entries; each ";" closes one
            // entry, empty or not.
            if (m_state.destination == Destination::ColorTable) {
                if (c == QLatin1Char(';'))
                    endColorEntry();
                ++i;
                continue;
            }
            // A run of plain characters goes in whole: most of a document is text.
            int end = i + 1;
            // "ab\par" appends "ab" in one call and stops at the backslash.
            while (end < n && !isSpecial(m_rtf[end]))
                ++end;
            putRun(i, end);
            i = end;
        }
        return std::move(m_out);
    }

private:
    static bool isSpecial(QChar c)
    {
        const char16_t u = c.unicode();
        return u == '{' || u == '}' || u == '\\' || u == '\r' || u == '\n';
    }

    // put() for each character of the range [from, to) of the document.
    void putRun(int from, int to)
    {
        if (m_state.destination != Destination::Text)
            return;
        const int skipped = std::min(m_pendingSkip, to - from);
        m_pendingSkip -= skipped;
        m_out.append(QStringView(m_rtf).mid(from + skipped, to - from - skipped), m_state.color);
    }

    void put(QChar c)
    {
        if (m_state.destination != Destination::Text)
            return;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        m_out.append(c, m_state.color);
    }

    // Reads the control word or symbol after a backslash; returns where reading goes on.
    int control(int i, bool groupStart)
    {
        const int n = int(m_rtf.size());
        // A backslash at the very end of the input reads nothing.
        if (i >= n)
            return i;
        const QChar c = m_rtf[i];
        if (!isLetter(c)) {
            switch (c.unicode()) {
            case '\\':
            case '{':
            case '}':
                put(c);
                return i + 1;
            case '\'': {
                const int hi = i + 1 < n ? hexValue(m_rtf[i + 1]) : -1;
                const int lo = i + 2 < n ? hexValue(m_rtf[i + 2]) : -1;
                // Only the quote is consumed, and what follows is read as ordinary text.
                if (hi < 0 || lo < 0)
                    return i + 1;
                put(fromCp1252(hi * 16 + lo));
                return i + 3;
            }
            case '~':
                put(QChar(0x00A0));
                return i + 1;
            case '_':
                put(QChar(0x2011));
                return i + 1;
            // The Skip destination lasts until the group's "}" restores the saved state.
            case '*':
                m_state.destination = Destination::Skip;
                return i + 1;
            // A backslash before a line break acts as \par.
            case '\r':
            case '\n':
                word(u"par", 0, false, groupStart);
                return i + 1;
            default:
                return i + 1; // "\-" and other symbols carry nothing we show
            }
        }
        int end = i;
        // Names stop after 32 letters; any further letters are read as text.
        while (end < n && isLetter(m_rtf[end]) && end - i < 32)
            ++end;
        const QStringView name = QStringView(m_rtf).mid(i, end - i);
        bool hasParam = false;
        int param = 0;
        int p = end;
        bool negative = false;
        // A minus counts only before a digit, so in "\li-x" the "-" stays as text.
        if (p < n && m_rtf[p] == QLatin1Char('-') && p + 1 < n && m_rtf[p + 1].isDigit()) {
            negative = true;
            ++p;
        }
        long long value = 0;
        while (p < n && m_rtf[p] >= QLatin1Char('0') && m_rtf[p] <= QLatin1Char('9')) {
            hasParam = true;
            // Digits past the cap are consumed but no longer added, so the value stays below about
            // 10^9 and fits an int.
            if (value < 100000000)
                value = value * 10 + (m_rtf[p].unicode() - '0');
            ++p;
        }
        if (hasParam)
            param = int(negative ? -value : value);
        else
            p = end;
        // One space after a control word is its delimiter and is consumed; a second space is text.
        if (p < n && m_rtf[p] == QLatin1Char(' '))
            ++p;
        // The count is clamped to the end of the input, and a negative count skips nothing.
        if (name == u"bin" && hasParam) // binary data: skipped unread
            return std::min(n, p + std::max(param, 0));
        word(name, param, hasParam, groupStart);
        return p;
    }

    void word(QStringView name, int param, bool hasParam, bool groupStart)
    {
        // Checked before the destination tests, so a nested document starts in Text even inside a
        // skipped group.
        if (name == u"rtf") {
            if (groupStart) {
                // A document inside a document: its own tables, starting plain.
                m_scopes.emplace_back();
                m_state.scope = int(m_scopes.size() - 1);
                m_state.destination = Destination::Text;
                m_state.color = 0;
                m_state.unicodeSkip = 1;
            }
            return;
        }
        if (m_state.destination == Destination::Skip || m_state.destination == Destination::FontTable)
            return;
        // The font and size that come with every change of colour: nothing we show, and
        // by far the most frequent words, so they need not pass every test below.
        if (name == u"f" || name == u"fs")
            return;
        if (m_state.destination == Destination::ColorTable) {
            // A colour word without a parameter sets its component to 0.
            if (name == u"red")
                m_entry[0] = param;
            else if (name == u"green")
                m_entry[1] = param;
            else if (name == u"blue")
                m_entry[2] = param;
            else
                return;
            m_entrySet = true;
            return;
        }
        if (name == u"par" || name == u"line") {
            put(QLatin1Char('\n'));
        } else if (name == u"tab") {
            put(QLatin1Char('\t'));
        } else if (name == u"plain") {
            m_state.color = 0;
        } else if (name == u"cf") {
            const auto& table = m_scopes[m_state.scope];
            const int index = hasParam ? param : 0;
            // An index outside the table gives colour 0; with a two-entry table, "\cf2" is 0.
            m_state.color = index >= 0 && index < int(table.size()) ? table[index] : 0;
        } else if (name == u"uc") {
            m_state.unicodeSkip = std::max(0, param);
        } else if (name == u"u" && hasParam) {
            put(QChar(char16_t(param < 0 ? param + 65536 : param)));
            m_pendingSkip = m_state.unicodeSkip;
        } else if (name == u"colortbl") {
            m_state.destination = Destination::ColorTable;
            // A later \colortbl replaces the table of the same document.
            m_scopes[m_state.scope].clear();
            m_entrySet = false;
        } else if (name == u"fonttbl") {
            m_state.destination = Destination::FontTable;
        } else if (name == u"stylesheet" || name == u"info" || name == u"pict" || name == u"object"
                   || name == u"header" || name == u"footer" || name == u"headerl" || name == u"headerr"
                   || name == u"footerl" || name == u"footerr" || name == u"listtable"
                   || name == u"listoverridetable" || name == u"filetbl" || name == u"revtbl") {
            // These groups hold nothing shown, so everything up to their "}" is ignored.
            m_state.destination = Destination::Skip;
        } else if (name == u"lquote") {
            put(QChar(0x2018));
        } else if (name == u"rquote") {
            put(QChar(0x2019));
        } else if (name == u"ldblquote") {
            put(QChar(0x201C));
        } else if (name == u"rdblquote") {
            put(QChar(0x201D));
        } else if (name == u"bullet") {
            put(QChar(0x2022));
        } else if (name == u"endash") {
            put(QChar(0x2013));
        } else if (name == u"emdash") {
            put(QChar(0x2014));
        }
        // Anything else (fonts, sizes, paragraph settings, words we do not know) changes
        // nothing we show.
    }

    void endColorEntry()
    {
        auto& table = m_scopes[m_state.scope];
        // Components are clamped to 0..255 and stored as output palette indices, so \cf maps
        // straight to the colour written out.
        if (m_entrySet)
            table.push_back(m_out.paletteIndex(QColor(qBound(0, m_entry[0], 255), qBound(0, m_entry[1], 255),
                                                      qBound(0, m_entry[2], 255))));
        else
            table.push_back(0); // an empty entry is the default colour
        m_entry[0] = m_entry[1] = m_entry[2] = 0;
        m_entrySet = false;
    }
    void finishTable()
    {
        m_entry[0] = m_entry[1] = m_entry[2] = 0;
        m_entrySet = false;
    }

    const QString& m_rtf;
    StyledText m_out;
    State m_state;
    std::vector<State> m_stack;
    std::vector<std::vector<quint16>> m_scopes;
    bool m_groupStart = false;
    int m_pendingSkip = 0;
    int m_entry[3] = {0, 0, 0};
    bool m_entrySet = false;
};

} // namespace

// A new Parser for each call, so no state is left over from an earlier document.
StyledText parse(const QString& rtf)
{
    return Parser(rtf).run();
}

} // namespace RtfReader
