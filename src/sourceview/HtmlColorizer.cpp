#include "sourceview/HtmlColorizer.h"

#include <QRegularExpression>
#include <QStringView>


namespace HtmlColorizer {

const QString kEscapePattern = QStringLiteral(R"(([{}\\]))");
const QString kEscapeReplacement = QStringLiteral(R"(\$1)");
const QString kParagraphPattern = QStringLiteral(R"((\r))");
const QString kParagraphReplacement = QStringLiteral(R"(\par \r)");
const QString kTagPattern = QStringLiteral("(<[^>]+>)");
const QString kTagReplacement = QStringLiteral(R"(\plain\f2\fs17\cf1 $1\plain\f2\fs17\cf0 )");
const QString kAttributePattern = QStringLiteral(R"(( \w[\w\d\s:_\-\.]* *= *)("[^"]+"|'[^']+'|\d+))");
const QString kAttributeReplacement
    = QStringLiteral(R"(\plain\f2\fs17\cf2 $1\plain\f2\fs17\cf3 $2\plain\f2\fs17\cf1 )");
const QString kBetweenTagsPattern = QStringLiteral(">[^<]*=[^>]*<");
const QString kCommentPattern = QStringLiteral(R"(<!--[\w\W]+?-->)");

namespace {

const QString kTagOpen = QStringLiteral(R"(\plain\f2\fs17\cf1 )");
const QString kTagClose = QStringLiteral(R"(\plain\f2\fs17\cf0 )");
const QString kNameOpen = QStringLiteral(R"(\plain\f2\fs17\cf2 )");
const QString kValueOpen = QStringLiteral(R"(\plain\f2\fs17\cf3 )");
const QString kValueClose = QStringLiteral(R"(\plain\f2\fs17\cf1 )");

// The character classes of the patterns as the regular-expression engine reads them
// without Unicode properties: ASCII letters, digits and underscore for \w, ASCII
// white space (vertical tab included) for \s.
bool isWord(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= 0x09 && u <= 0x0D);
}
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return isWord(c) || isSpace(c) || u == ':' || u == '-' || u == '.';
}

// Finds the next occurrence of one character for positions that only grow, so a scan
// that keeps asking from nearby positions walks the text once in all.
class NextOf
{
public:
    NextOf(const QString& text, QChar ch) : m_text(text), m_ch(ch) {}
    int from(int pos)
    {
        if (m_asked >= 0 && pos >= m_asked && (m_found < 0 || pos <= m_found))
            return m_found;
        m_asked = pos;
        m_found = m_text.indexOf(m_ch, pos);
        return m_found;
    }

private:
    const QString& m_text;
    QChar m_ch;
    int m_asked = -1;
    int m_found = -1;
};

// The last occurrence of one character before a position, for positions that only
// grow: the text is read once, front to back, however many times it is asked.
class LastBefore
{
public:
    LastBefore(const QString& text, QChar ch) : m_text(text), m_ch(ch) {}
    int at(int pos)
    {
        for (; m_scanned < pos; ++m_scanned) {
            if (m_text[m_scanned] == m_ch)
                m_last = m_scanned;
        }
        return m_last;
    }

private:
    const QString& m_text;
    QChar m_ch;
    int m_scanned = 0;
    int m_last = -1;
};

// True when the space at i ends a control word ("\cf0 "): the letters and number
// before it follow a backslash that is not itself escaped.
bool endsControlWord(const QString& text, int i)
{
    int j = i - 1;
    while (j >= 0 && isDigit(text[j]))
        --j;
    if (j >= 0 && j < i - 1 && text[j] == QLatin1Char('-'))
        --j;
    const int lettersEnd = j;
    while (j >= 0 && ((text[j] >= QLatin1Char('a') && text[j] <= QLatin1Char('z'))
                      || (text[j] >= QLatin1Char('A') && text[j] <= QLatin1Char('Z'))))
        --j;
    if (j == lettersEnd || j < 0 || text[j] != QLatin1Char('\\'))
        return false;
    int backslashes = 0;
    while (j >= 0 && text[j] == QLatin1Char('\\')) {
        ++backslashes;
        --j;
    }
    return backslashes % 2 == 1;
}

} // namespace

QString fcnGetRTFColor(const QVariant& Color)
{
    qint64 red = 0, green = 0, blue = 0;
    if (Color.typeId() == QMetaType::QString) {
        const QString hex = Color.toString().right(6);
        static const QString digits = QStringLiteral("0123456789ABCDEF");
        auto digit = [&](int at) -> qint64 {
            if (at >= hex.size())
                return 0;
            return digits.indexOf(hex.at(at), 0, Qt::CaseInsensitive);
        };
        red = 16 * digit(0) + digit(1);
        green = 16 * digit(2) + digit(3);
        blue = 16 * digit(4) + digit(5);
    } else {
        bool ok = false;
        const qint64 value = Color.toLongLong(&ok);
        if (!ok || !Color.isValid())
            return {};
        red = value % 256;
        green = (value % 65536) / 256;
        blue = value / 65536;
    }
    return QStringLiteral("\\red%1\\green%2\\blue%3;").arg(red).arg(green).arg(blue);
}

QString ColorTable()
{
    QString table = QStringLiteral("{\\colortbl");
    for (quint32 color : kColors)
        table += fcnGetRTFColor(QVariant::fromValue<qint64>(color));
    return table + QLatin1Char('}');
}

QString Head()
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"
                          "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fswiss MS Sans Serif;}}\r\n")
        + ColorTable() + QStringLiteral("\r\n\\deflang1033\\pard\\plain\\f0\\fs17 ");
}

QString Tail()
{
    return QStringLiteral("\\par \\plain\\f2\\fs17\\cf0\r\n\\par }");
}

QString BodyEnd()
{
    return kTagClose;
}

QString ReplaceText(const QString& patrn, const QString& replStr, const QString& textStr)
{
    const QRegularExpression re(patrn, QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid())
        return textStr;
    QString out;
    out.reserve(textStr.size());
    qsizetype copied = 0;
    auto it = re.globalMatch(textStr);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(textStr).mid(copied, m.capturedStart() - copied);
        for (qsizetype i = 0; i < replStr.size(); ++i) {
            if (replStr[i] == QLatin1Char('$') && i + 1 < replStr.size()
                && (replStr[i + 1] == QLatin1Char('1') || replStr[i + 1] == QLatin1Char('2'))) {
                out += m.capturedView(replStr[i + 1].unicode() - '0');
                ++i;
            } else {
                out += replStr[i];
            }
        }
        copied = m.capturedEnd();
    }
    out += QStringView(textStr).mid(copied);
    return out;
}

QString EscapeRtf(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (QChar c : text) {
        if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString MarkParagraphs(const QString& text)
{
    static const QString mark = QStringLiteral("\\par \\r");
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        if (c == QLatin1Char('\r'))
            out += mark;
        else
            out += c;
    }
    return out;
}

QString ColorTags(const QString& text)
{
    // "<[^>]+>": from each "<" to the first ">" after it, at least one character
    // between. When no ">" follows a "<", none follows any later "<" either.
    const int n = int(text.size());
    QString out;
    out.reserve(n + n / 2);
    NextOf closing(text, QLatin1Char('>'));
    int copied = 0;
    int from = 0;
    while (true) {
        const int open = int(text.indexOf(QLatin1Char('<'), from));
        if (open < 0)
            break;
        const int close = closing.from(open + 1);
        if (close < 0)
            break;
        if (close == open + 1) {
            from = open + 1;
            continue;
        }
        out += QStringView(text).mid(copied, open - copied);
        out += kTagOpen;
        out += QStringView(text).mid(open, close + 1 - open);
        out += kTagClose;
        copied = from = close + 1;
    }
    out += QStringView(text).mid(copied);
    return out;
}

QString ColorAttributes(const QString& text, bool keepDelimiters)
{
    // "( \w[\w\d\s:_\-\.]* *= *)(...)": the name run cannot hold "=", so a match from a
    // space needs the first character after the run to be "="; the spaces after "="
    // are taken greedily and no value alternative starts with a space, so giving them
    // back never helps. The end of the name run is shared by every start inside it,
    // which keeps a long tag without "=" to one pass.
    const int n = int(text.size());
    QString out;
    out.reserve(n + n / 4);
    NextOf doubleQuote(text, QLatin1Char('"'));
    NextOf singleQuote(text, QLatin1Char('\''));
    int runFrom = -1, runEnd = -1;
    int copied = 0;
    int i = 0;
    while (true) {
        i = int(text.indexOf(QLatin1Char(' '), i));
        if (i < 0 || i + 1 >= n)
            break;
        if (!isWord(text[i + 1])) {
            ++i;
            continue;
        }
        const int start = i + 2;
        int eq;
        if (runFrom >= 0 && start >= runFrom && start <= runEnd) {
            eq = runEnd;
        } else {
            eq = start;
            while (eq < n && isNameChar(text[eq]))
                ++eq;
            runFrom = start;
            runEnd = eq;
        }
        if (eq >= n || text[eq] != QLatin1Char('=')) {
            ++i;
            continue;
        }
        int value = eq + 1;
        while (value < n && text[value] == QLatin1Char(' '))
            ++value;
        int valueEnd = -1;
        if (value < n) {
            const QChar c = text[value];
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const int close = (c == QLatin1Char('"') ? doubleQuote : singleQuote).from(value + 1);
                if (close > value + 1)
                    valueEnd = close + 1;
            } else if (isDigit(c)) {
                valueEnd = value;
                while (valueEnd < n && isDigit(text[valueEnd]))
                    ++valueEnd;
            }
        }
        if (valueEnd < 0) {
            ++i;
            continue;
        }
        out += QStringView(text).mid(copied, i - copied);
        int nameStart = i;
        if (keepDelimiters && endsControlWord(text, i)) {
            out += QLatin1Char(' ');
            nameStart = i + 1;
        }
        out += kNameOpen;
        out += QStringView(text).mid(nameStart, value - nameStart);
        out += kValueOpen;
        out += QStringView(text).mid(value, valueEnd - value);
        out += kValueClose;
        copied = i = valueEnd;
    }
    out += QStringView(text).mid(copied);
    return out;
}

namespace {
// EscapeRtf and MarkParagraphs in one pass: each changes only characters the other
// leaves alone. A page of megabytes is copied once less.
QString escapeAndMarkParagraphs(const QString& text)
{
    static const QString mark = QStringLiteral("\\par \r");
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\r')) {
            out += mark;
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

QString ColorBody(const QString& selectionText)
{
    return ColorAttributes(ColorTags(escapeAndMarkParagraphs(selectionText)), true);
}

QString DocumentRtf(const QString& rtfBefore, const QString& selectionText, const QString& rtfAfter)
{
    const QString body = ColorBody(selectionText);
    const QString head = Head(), end = BodyEnd(), tail = Tail();
    // Put together once, in a text of the final size.
    QString out;
    out.reserve(head.size() + rtfBefore.size() + body.size() + end.size() + rtfAfter.size() + tail.size());
    out += head;
    out += rtfBefore;
    out += body;
    out += end;
    out += rtfAfter;
    out += tail;
    return out;
}

QList<Match> FindAll(const QString& pattern, const QString& text)
{
    QList<Match> found;
    const QRegularExpression re(pattern);
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        found.append({int(m.capturedStart()), int(m.capturedLength())});
    }
    return found;
}

QList<Match> BetweenTags(const QString& text)
{
    // ">[^<]*=[^>]*<" from a ">": the "=" is the last one before the next "<" (the
    // greedy run gives back from the right), and the match ends at the last "<"
    // before the first ">" after that "=". When that fails, an earlier "=" fails too:
    // it sees the same "<" characters or a ">" before them.
    // Every position asked about below only grows from one match attempt to the next
    // (each follows from the one before it), so each finder walks the text once and
    // no table the size of the text is needed: a 50 MB page would need 800 MB of them.
    const int n = int(text.size());
    QList<Match> found;
    NextOf openAt(text, QLatin1Char('>'));
    NextOf lessAt(text, QLatin1Char('<'));
    NextOf greaterAt(text, QLatin1Char('>'));
    LastBefore equalBefore(text, QLatin1Char('='));
    LastBefore lessBefore(text, QLatin1Char('<'));
    int from = 0;
    while (from < n) {
        const int open = openAt.from(from);
        if (open < 0)
            break;
        const int less = lessAt.from(open + 1);
        if (less < 0)
            break; // no later ">" has a "<" after it either
        const int eq = equalBefore.at(less);
        if (eq > open) {
            const int greater = greaterAt.from(eq + 1);
            const int end = lessBefore.at(greater < 0 ? n : greater);
            if (end > eq) {
                found.append({open, end + 1 - open});
                from = end + 1;
                continue;
            }
        }
        from = open + 1;
    }
    return found;
}

QList<Match> Comments(const QString& text)
{
    // "<!--[\w\W]+?-->": at least one character, then the nearest "-->". A "<!--"
    // with no "-->" after it means no later one has one either.
    QList<Match> found;
    int from = 0;
    while (true) {
        const int open = int(text.indexOf(QLatin1String("<!--"), from));
        if (open < 0)
            break;
        const int close = int(text.indexOf(QLatin1String("-->"), open + 5));
        if (close < 0)
            break;
        found.append({open, close + 3 - open});
        from = close + 3;
    }
    return found;
}

} // namespace HtmlColorizer
