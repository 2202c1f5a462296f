#include "favorites/BookmarkFile.h"

#include "core/IniLine.h"
#include "core/modSpecialFunctions.h"
#include "favorites/InternetShortcut.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <map>
#include <vector>

namespace BookmarkFile {

namespace {

const QString kLinks = QStringLiteral("Links");
// Folders nested deeper than this are merged into the deepest one: real bookmark
// trees stay far above it, and paths must stay within what the file system takes.
constexpr int kMaxImportDepth = 48;
constexpr int kMaxExportDepth = 200;
// A bookmark file larger than this is not a bookmark file.
constexpr qint64 kMaxFileSize = 512LL * 1024 * 1024;

// ---- export -------------------------------------------------------------------

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString addDate(const QString& path)
{
    const QDateTime added = InternetShortcut::AddedTime(path);
    if (!added.isValid() || added.toSecsSinceEpoch() <= 0)
        return QString();
    return QStringLiteral(" ADD_DATE=\"%1\"").arg(added.toSecsSinceEpoch());
}

void sortByName(QFileInfoList& list)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(),
                     [&](const QFileInfo& a, const QFileInfo& b) { return collator.compare(a.fileName(), b.fileName()) < 0; });
}

void exportFolder(const QString& folder, bool isRoot, int depth, QString& out)
{
    const QString indent(4 * (depth + 1), QLatin1Char(' '));
    QFileInfoList folders = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                       QDir::NoSort);
    QFileInfoList links = QDir(folder).entryInfoList(QStringList{InternetShortcut::kPattern},
                                                     QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    sortByName(folders);
    sortByName(links);
    if (depth < kMaxExportDepth) {
        for (const QFileInfo& sub : std::as_const(folders)) {
            // A link to a folder above would repeat the tree for ever.
            if (sub.isSymLink())
                continue;
            const bool toolbar = isRoot && sub.fileName() == kLinks;
            out += indent + QStringLiteral("<DT><H3") + addDate(sub.filePath()) +
                   (toolbar ? QStringLiteral(" PERSONAL_TOOLBAR_FOLDER=\"true\"") : QString()) + QLatin1Char('>') +
                   escaped(InternetShortcut::FolderDisplayName(sub.filePath())) + QStringLiteral("</H3>\n");
            out += indent + QStringLiteral("<DL><p>\n");
            exportFolder(sub.filePath(), false, depth + 1, out);
            out += indent + QStringLiteral("</DL><p>\n");
        }
    }
    for (const QFileInfo& link : std::as_const(links)) {
        const QString url = InternetShortcut::ReadURL(link.filePath());
        if (url.isEmpty())
            continue; // nothing another browser could open
        out += indent + QStringLiteral("<DT><A HREF=\"") + escaped(url) + QLatin1Char('"') + addDate(link.filePath()) +
               QLatin1Char('>') + escaped(InternetShortcut::DisplayName(link.filePath())) + QStringLiteral("</A>\n");
    }
}

// ---- import -------------------------------------------------------------------

// The markup of a bookmark file is ASCII whatever the character set of its names,
// so the file is read as bytes and only the names and addresses are decoded, each
// on its own (see TextDecoder).

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Finds the next place where something occurs, going forward through one text. The
// parser only moves forward, so remembering the last answer keeps every search
// linear over the whole file, even for a file of unclosed quotes on one line.
class Finder
{
public:
    using Search = std::function<qsizetype(qsizetype from)>;
    explicit Finder(Search search)
        : m_search(std::move(search))
    {
    }
    qsizetype next(qsizetype from)
    {
        if (from >= m_from && (m_at < 0 || from <= m_at))
            return m_at;
        m_from = from;
        m_at = m_search(from);
        return m_at;
    }

private:
    Search m_search;
    qsizetype m_from = std::numeric_limits<qsizetype>::max(); // nothing asked yet
    qsizetype m_at = -1;
};

// Where a value whose closing quote is missing must end at the latest: the markup
// that starts the next entry or list ("<DT", "<DL", "</DL", "<H3") or a line that
// starts with a tag. No writer puts either inside an address or a name; markup
// of other kinds (a data: address holds a page) may stand in a quoted value.
qsizetype nextEntryMarkup(const QByteArray& s, qsizetype from)
{
    const qsizetype n = s.size();
    for (qsizetype i = from; i < n; ++i) {
        const char c = s.at(i);
        if (c == '\n') {
            qsizetype j = i + 1;
            while (j < n && (s.at(j) == ' ' || s.at(j) == '\t' || s.at(j) == '\r'))
                ++j;
            if (j < n && s.at(j) == '<')
                return i;
        } else if (c == '<') {
            qsizetype j = i + 1;
            if (j < n && s.at(j) == '/')
                ++j;
            if (j + 1 < n) {
                const char a = char(s.at(j) | 0x20);
                const char b = char(s.at(j + 1) | 0x20);
                const bool entry = (a == 'd' && (b == 't' || b == 'l')) || (a == 'h' && s.at(j + 1) == '3');
                if (entry && (j + 2 >= n || !isAlnum(s.at(j + 2))))
                    return i;
            }
        }
    }
    return -1;
}

struct Tag {
    QByteArray name;  // lower case, without the "/"
    bool closing = false;
    QHash<QByteArray, QByteArray> attributes; // names lower case, values as written
};

QString decodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i + 1);
        if (semi < 0 || semi - i > 12) {
            out += c;
            continue;
        }
        const QString entity = text.mid(i + 1, semi - i - 1);
        QString decoded;
        if (entity.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = entity.size() > 1 && (entity.at(1) == QLatin1Char('x') || entity.at(1) == QLatin1Char('X'))
                                  ? entity.mid(2).toUInt(&ok, 16)
                                  : entity.mid(1).toUInt(&ok, 10);
            if (ok) {
                const char32_t ch = (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) ? 0xFFFD : code;
                decoded = QString::fromUcs4(&ch, 1);
            }
        } else {
            static const QHash<QString, QString> named = {
                {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
                {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
                {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QString(QChar(0xA0))},
            };
            decoded = named.value(entity.toLower());
        }
        if (decoded.isEmpty()) {
            out += c;
            continue;
        }
        out += decoded;
        i = semi;
    }
    return out;
}

// Names and addresses in the character set the file declares (UTF-8 when it
// declares none). Files pieced together from several sources, or written by old
// programs in the Windows code page whatever they declared, hold entries that are
// not valid in that set: such an entry alone is read as Windows-1252, and every
// other entry keeps its declared reading.
class TextDecoder
{
public:
    TextDecoder()
        : m_fallback(std::make_unique<QStringDecoder>("windows-1252"))
    {
        if (!m_fallback->isValid())
            m_fallback.reset();
    }

    // label: the name given in the file's META tag.
    void declare(const QByteArray& label)
    {
        QByteArray name = label.trimmed().toLower();
        // As browsers read them: these labels mean the Windows code page.
        if (name == "iso-8859-1" || name == "latin1" || name == "l1" || name == "us-ascii" || name == "ascii" ||
            name == "iso_8859-1" || name == "cp1252")
            name = "windows-1252";
        auto decoder = std::make_unique<QStringDecoder>(name.constData());
        const std::optional<QStringConverter::Encoding> builtIn = QStringConverter::encodingForName(name.constData());
        // A file read byte by byte cannot be UTF-16 or UTF-32, whatever it says.
        const bool wide = builtIn && *builtIn != QStringConverter::Utf8 && *builtIn != QStringConverter::Latin1 &&
                          *builtIn != QStringConverter::System;
        if (name.isEmpty() || !decoder->isValid() || wide || (builtIn && *builtIn == QStringConverter::Utf8)) {
            m_declared.reset();
            return;
        }
        m_declared = std::move(decoder);
    }

    QString operator()(QByteArrayView bytes)
    {
        bool ascii = true;
        for (const char c : bytes) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii)
            return QString::fromLatin1(bytes);
        if (!m_declared) {
            if (IniLine::isValidUtf8(bytes))
                return QString::fromUtf8(bytes);
            return fallback(bytes);
        }
        m_declared->resetState();
        const QString text = m_declared->decode(bytes);
        if (!m_declared->hasError())
            return text;
        return fallback(bytes);
    }

private:
    QString fallback(QByteArrayView bytes)
    {
        if (!m_fallback)
            return QString::fromLatin1(bytes);
        m_fallback->resetState();
        return m_fallback->decode(bytes);
    }

    std::unique_ptr<QStringDecoder> m_declared; // none: UTF-8
    std::unique_ptr<QStringDecoder> m_fallback;
};

// The character set a META tag names: <META CHARSET="..."> or the charset of
// <META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=...">.
QByteArray declaredCharset(const Tag& t)
{
    QByteArray label = t.attributes.value("charset");
    if (!label.isEmpty())
        return label;
    const QByteArray content = t.attributes.value("content").toLower();
    const qsizetype at = content.indexOf("charset");
    if (at < 0)
        return QByteArray();
    qsizetype i = at + 7;
    while (i < content.size() && isSpace(content.at(i)))
        ++i;
    if (i >= content.size() || content.at(i) != '=')
        return QByteArray();
    ++i;
    while (i < content.size() && (isSpace(content.at(i)) || content.at(i) == '"' || content.at(i) == '\''))
        ++i;
    qsizetype end = i;
    while (end < content.size() && !isSpace(content.at(end)) && content.at(end) != ';' && content.at(end) != '"' &&
           content.at(end) != '\'')
        ++end;
    return content.mid(i, end - i);
}

class Parser
{
public:
    explicit Parser(const QByteArray& text)
        : m_s(text)
        , m_gt([this](qsizetype from) { return m_s.indexOf('>', from); })
        , m_lt([this](qsizetype from) { return m_s.indexOf('<', from); })
        , m_dq([this](qsizetype from) { return m_s.indexOf('"', from); })
        , m_sq([this](qsizetype from) { return m_s.indexOf('\'', from); })
        , m_entry([this](qsizetype from) { return nextEntryMarkup(m_s, from); })
    {
    }

    bool atEnd() const { return m_i >= m_s.size(); }
    qsizetype size() const { return m_s.size(); }

    // The bytes up to the next "<" (or the end), as they stand.
    QByteArrayView text()
    {
        const qsizetype from = m_i;
        skipText();
        return QByteArrayView(m_s).sliced(from, m_i - from);
    }
    void skipText()
    {
        const qsizetype lt = m_lt.next(m_i);
        m_i = lt < 0 ? m_s.size() : lt;
    }

    // The tag at the current "<". Comments, declarations and a "<" that starts no
    // tag are passed over and give a tag without a name.
    Tag tag()
    {
        Tag t;
        const qsizetype start = m_i;
        ++m_i; // the "<"
        if (QByteArrayView(m_s).sliced(m_i).startsWith("!--")) {
            const qsizetype end = m_s.indexOf("-->", m_i + 3);
            m_i = end < 0 ? m_s.size() : end + 3;
            return t;
        }
        if (m_i < m_s.size() && (m_s.at(m_i) == '!' || m_s.at(m_i) == '?')) {
            skipTo(m_gt.next(m_i));
            return t;
        }
        if (m_i < m_s.size() && m_s.at(m_i) == '/') {
            t.closing = true;
            ++m_i;
        }
        const qsizetype nameStart = m_i;
        while (m_i < m_s.size() && isAlnum(m_s.at(m_i)))
            ++m_i;
        if (m_i == nameStart) {
            m_i = start + 1; // a lone "<" is text
            return t;
        }
        t.name = m_s.mid(nameStart, m_i - nameStart).toLower();
        attributes(t);
        return t;
    }

    qsizetype position() const { return m_i; }
    void rewind(qsizetype to) { m_i = to; }

private:
    void skipTo(qsizetype gt) { m_i = gt < 0 ? m_s.size() : gt + 1; }

    void skipSpace()
    {
        while (m_i < m_s.size() && isSpace(m_s.at(m_i)))
            ++m_i;
    }

    void attributes(Tag& t)
    {
        for (;;) {
            skipSpace();
            if (m_i >= m_s.size())
                return;
            const char c = m_s.at(m_i);
            if (c == '>') {
                ++m_i;
                return;
            }
            // A value left open ended before the next tag: so does this tag.
            if (c == '<')
                return;
            if (c == '/' || c == '=') {
                ++m_i;
                continue;
            }
            const qsizetype nameStart = m_i;
            while (m_i < m_s.size() && !isSpace(m_s.at(m_i)) && m_s.at(m_i) != '>' && m_s.at(m_i) != '=' &&
                   m_s.at(m_i) != '/')
                ++m_i;
            const QByteArray name = m_s.mid(nameStart, m_i - nameStart).toLower();
            skipSpace();
            QByteArray value;
            if (m_i < m_s.size() && m_s.at(m_i) == '=') {
                ++m_i;
                skipSpace();
                value = attributeValue();
            }
            if (!t.attributes.contains(name))
                t.attributes.insert(name, value);
        }
    }

    // A value as HTML reads it: in double or single quotes up to the same quote
    // again, with any ">" or "<" inside (a data: address holds a whole page), or
    // without quotes up to a blank or the tag's ">".
    QByteArray attributeValue()
    {
        if (m_i >= m_s.size())
            return QByteArray();
        const char q = m_s.at(m_i);
        if (q == '"' || q == '\'') {
            const qsizetype open = m_i + 1;
            const qsizetype close = (q == '"' ? m_dq : m_sq).next(open);
            // A value may run over lines, but a quote left open must not swallow the
            // entries after it: it ends, at the latest, where the next entry starts.
            const qsizetype entry = m_entry.next(open);
            if (close >= 0 && (entry < 0 || close < entry)) {
                m_i = close + 1;
                return m_s.mid(open, close - open);
            }
            // Left open: the tag meant to end at its first ">".
            const qsizetype limit = entry < 0 ? m_s.size() : entry;
            const qsizetype gt = m_gt.next(open);
            const qsizetype end = (gt >= 0 && gt < limit) ? gt : limit;
            m_i = end;
            return m_s.mid(open, end - open);
        }
        const qsizetype start = m_i;
        while (m_i < m_s.size() && !isSpace(m_s.at(m_i)) && m_s.at(m_i) != '>')
            ++m_i;
        return m_s.mid(start, m_i - start);
    }

    const QByteArray& m_s;
    qsizetype m_i = 0;
    Finder m_gt, m_lt, m_dq, m_sq, m_entry;
};

// Tags that end a link's or folder's text even when its own closing tag is missing.
bool structural(const Tag& t)
{
    static const QList<QByteArray> names = {"dt", "dl", "dd", "h3", "a", "h1", "hr"};
    return names.contains(t.name);
}

// The bytes of a file whose byte order mark says UTF-16 become UTF-8, so that the
// parser reads every file as bytes; a UTF-8 mark is dropped.
QByteArray withoutWideText(QByteArray bytes, bool* utf8Mark)
{
    *utf8Mark = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *utf8Mark = true;
        return bytes.mid(3);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder wide(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = wide.decode(QByteArrayView(bytes).sliced(2));
        *utf8Mark = true;
        return text.toUtf8();
    }
    return bytes;
}

QDateTime dateOf(const QByteArray& value)
{
    bool ok = false;
    qint64 n = value.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return QDateTime();
    // Seconds are usual; some writers give milli- or microseconds.
    while (n > 32503680000LL) // the year 3000 in seconds
        n /= 1000;
    return QDateTime::fromSecsSinceEpoch(n);
}

// The names one folder holds, read from the disk once when the import first puts
// something there and kept up to date as the import adds to it. Asking the disk
// about "Home", "Home (2)", "Home (3)", ... for every one of thousands of entries
// of one name made an import take time in the square of their number.
class FolderNames
{
public:
    // fresh: a folder the import has just made, with nothing in it to read.
    FolderNames(const QString& path, bool fresh)
        : m_path(path)
    {
        if (fresh)
            return;
        const QStringList names = QDir(path).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& name : names) {
            m_taken.insert(name);
            if (name.endsWith(InternetShortcut::kExtension)) {
                const QString stem = name.left(name.size() - InternetShortcut::kExtension.size());
                m_onDisk[stem].append(name);
                const QString base = unnumbered(stem);
                if (base != stem)
                    m_onDisk[base].append(name);
            }
        }
    }

    bool taken(const QString& name) const { return m_taken.contains(name); }
    void take(const QString& name) { m_taken.insert(name); }

    // The first of base + extension, "base (2)" + extension, ... that nothing
    // occupies, as a name in this folder.
    QString freeName(const QString& base, const QString& extension)
    {
        QString name = base + extension;
        if (!taken(name))
            return name;
        // Every number below the one tried last was taken then and still is.
        int& n = m_next[base + extension];
        if (n < 2)
            n = 2;
        for (;; ++n) {
            name = base + QStringLiteral(" (%1)").arg(n) + extension;
            if (!taken(name))
                break;
        }
        ++n;
        return name;
    }

    // True when a shortcut named base or "base (N)" holds url already.
    bool holds(const QString& base, const QString& url)
    {
        QSet<QString>& urls = m_urls[base];
        if (!m_read.contains(base)) {
            m_read.insert(base);
            // Shortcuts that were there before the import: each is read once.
            for (const QString& name : m_onDisk.value(base)) {
                const QString path = m_path + QLatin1Char('/') + name;
                if (QFileInfo(path).isFile())
                    urls.insert(InternetShortcut::ReadURL(path));
            }
        }
        return urls.contains(url);
    }

    void madeShortcut(const QString& stem, const QString& url)
    {
        m_taken.insert(stem + InternetShortcut::kExtension);
        m_urls[stem].insert(url);
        const QString base = unnumbered(stem);
        if (base != stem)
            m_urls[base].insert(url);
    }

private:
    static QString unnumbered(const QString& stem)
    {
        // "name (N)" with N a number.
        if (!stem.endsWith(QLatin1Char(')')))
            return stem;
        const qsizetype open = stem.lastIndexOf(QStringLiteral(" ("));
        if (open < 0 || open + 3 > stem.size() - 1)
            return stem;
        for (qsizetype i = open + 2; i < stem.size() - 1; ++i) {
            if (!stem.at(i).isDigit() || stem.at(i).unicode() > 0x7F)
                return stem;
        }
        return stem.left(open);
    }

    QString m_path;
    QSet<QString> m_taken;                // every name in the folder
    QHash<QString, QStringList> m_onDisk; // shortcut stems found on the disk, with and without " (N)"
    QHash<QString, QSet<QString>> m_urls; // stem → the addresses its shortcuts hold
    QSet<QString> m_read;                 // stems whose shortcuts on the disk are in m_urls
    QHash<QString, int> m_next;           // name → the next number worth trying
};

class Importer
{
public:
    Importer(const QString& root, ImportResult& result, const Progress& progress)
        : m_root(root)
        , m_result(result)
        , m_progress(progress)
        , m_untitled(GetLangText(QStringLiteral("frmMain"), QStringLiteral("sUntitledFolder"), QStringLiteral("New Folder")))
    {
        m_stack.push_back(root);
    }

    void run(Parser& p)
    {
        int sinceReport = 0;
        while (!p.atEnd()) {
            p.skipText(); // text between entries means nothing
            if (p.atEnd())
                break;
            if (m_progress && ++sinceReport >= kTagsPerReport) {
                sinceReport = 0;
                if (!m_progress(p.position(), p.size())) {
                    m_result.cancelled = true;
                    return;
                }
            }
            const Tag t = p.tag();
            if (t.name == "dl") {
                if (t.closing) {
                    if (m_stack.size() > 1)
                        m_stack.pop_back();
                } else {
                    const QString opened = m_pending.isEmpty() ? m_stack.back() : m_pending;
                    m_stack.push_back(opened);
                }
                m_pending.clear();
            } else if (t.closing) {
                continue;
            } else if (t.name == "meta") {
                const QByteArray charset = declaredCharset(t);
                if (!charset.isEmpty() && !m_fixedCharset)
                    m_decode.declare(charset);
            } else if (t.name == "h3") {
                const QString name = content(p, "h3");
                m_pending = folder(name, t);
            } else if (t.name == "a") {
                const QString name = content(p, "a");
                m_pending.clear();
                link(name, t);
            }
        }
        if (m_progress)
            m_progress(p.size(), p.size());
    }

    // A byte order mark has said what the file is; a META tag cannot say otherwise.
    void fixCharset() { m_fixedCharset = true; }

private:
    // How many tags are read between two reports of progress: often enough for a
    // responsive Cancel, seldom enough to cost nothing.
    static constexpr int kTagsPerReport = 64;

    // The text of an entry up to its closing tag, or up to the next tag that starts
    // something else when the closing tag is missing. Tags inside it are dropped.
    QString content(Parser& p, const QByteArray& name)
    {
        QByteArray bytes;
        while (!p.atEnd()) {
            bytes.append(p.text());
            if (p.atEnd())
                break;
            const qsizetype at = p.position();
            const Tag t = p.tag();
            if (t.closing && t.name == name)
                break;
            if (structural(t)) {
                p.rewind(at);
                break;
            }
        }
        return decodeEntities(m_decode(bytes)).simplified();
    }

    FolderNames& names(const QString& folder)
    {
        auto it = m_names.find(folder);
        if (it == m_names.end())
            it = m_names.emplace(folder, std::make_unique<FolderNames>(folder, false)).first;
        return *it->second;
    }

    QString folder(const QString& given, const Tag& t)
    {
        const QString parent = m_stack.back();
        // Too deep: what follows goes into the deepest folder made.
        if (static_cast<int>(m_stack.size()) > kMaxImportDepth)
            return parent;
        const bool toolbar =
            t.attributes.value("personal_toolbar_folder").compare("true", Qt::CaseInsensitive) == 0;
        QString name = given;
        if (toolbar && parent == m_root)
            name = kLinks;
        if (name.isEmpty())
            name = m_untitled;
        const QString safe = InternetShortcut::SafeFileName(name);
        FolderNames& here = names(parent);
        QString path = parent + QLatin1Char('/') + safe;
        if (here.taken(safe)) {
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink())
                return path; // folders of one name merge
            path = parent + QLatin1Char('/') + here.freeName(safe, QString());
        }
        // The whole path, never a name relative to parent: QDir reads a name that
        // starts with ":" as a resource path, drops parent and would make the
        // folder in the working directory.
        if (!QDir().mkdir(path)) {
            ++m_result.failed;
            return parent; // its entries go where it would have been
        }
        here.take(QFileInfo(path).fileName());
        // Nothing is in it yet: no need to ask the disk.
        m_names.emplace(path, std::make_unique<FolderNames>(path, true));
        ++m_result.folders;
        if (safe != name)
            InternetShortcut::KeepFolderTitle(path, name);
        return path;
    }

    void link(const QString& given, const Tag& t)
    {
        QString url = decodeEntities(m_decode(t.attributes.value("href")));
        // Browsers drop tabs and line breaks inside addresses as well.
        url.remove(QLatin1Char('\t'));
        url.remove(QLatin1Char('\r'));
        url.remove(QLatin1Char('\n'));
        url = url.trimmed();
        if (url.isEmpty())
            return;
        const QString name = given.isEmpty() ? url : given;
        const QString safe = InternetShortcut::SafeFileName(name);
        const QString& folder = m_stack.back();
        FolderNames& here = names(folder);
        // The same name with the same address is already there (an earlier import of
        // the same file): nothing to add. Another address keeps its shortcut.
        if (here.holds(safe, url)) {
            ++m_result.existing;
            return;
        }
        const QString file = here.freeName(safe, InternetShortcut::kExtension);
        const QString path = folder + QLatin1Char('/') + file;
        if (!InternetShortcut::CreateNew(path, url, safe == name ? QString() : name)) {
            // Something the import did not know of is there: never tried again.
            here.take(file);
            ++m_result.failed;
            return;
        }
        here.madeShortcut(file.left(file.size() - InternetShortcut::kExtension.size()), url);
        ++m_result.links;
        const QDateTime added = dateOf(t.attributes.value("add_date"));
        if (added.isValid()) {
            QFile f(path);
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(added, QFileDevice::FileModificationTime);
        }
    }

    QString m_root;
    ImportResult& m_result;
    const Progress& m_progress;
    QString m_untitled;
    TextDecoder m_decode;
    bool m_fixedCharset = false;
    std::vector<QString> m_stack; // the open folders, innermost last
    QString m_pending;            // the folder whose list the next DL opens
    std::map<QString, std::unique_ptr<FolderNames>> m_names; // by folder path
};

} // namespace

bool Export(const QString& favoritesFolder, const QString& file, QString* error)
{
    QString out = QStringLiteral(
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- This is an automatically generated file.\n"
        "     It will be read and overwritten.\n"
        "     DO NOT EDIT! -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n"
        "<H1>Bookmarks</H1>\n"
        "<DL><p>\n");
    if (QFileInfo(favoritesFolder).isDir())
        exportFolder(QDir::cleanPath(favoritesFolder), true, 0, out);
    out += QStringLiteral("</DL><p>\n");

    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.write(out.toUtf8());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

ImportResult Import(const QString& file, const QString& favoritesFolder, const Progress& progress)
{
    ImportResult result;
    QFile f(file);
    if (!QFileInfo(favoritesFolder).isDir() || !f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize)
        return result;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return result;
    f.close();
    result.readable = true;
    bool marked = false;
    bytes = withoutWideText(std::move(bytes), &marked);
    Parser parser(bytes);
    Importer importer(QDir::cleanPath(favoritesFolder), result, progress);
    if (marked)
        importer.fixCharset();
    importer.run(parser);
    return result;
}

} // namespace BookmarkFile
