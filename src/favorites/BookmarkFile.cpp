#include "favorites/BookmarkFile.h"

#include "core/modSpecialFunctions.h"
#include "favorites/InternetShortcut.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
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

// Finds the next occurrence of a character going forward through one text. The
// parser only moves forward, so remembering the last answer keeps every search
// linear over the whole file, even for a file of unclosed quotes on one line.
class Finder
{
public:
    Finder(const QString& text, QChar c)
        : m_text(text)
        , m_c(c)
    {
    }
    qsizetype next(qsizetype from)
    {
        if (from >= m_from && (m_at < 0 || from <= m_at))
            return m_at;
        m_from = from;
        m_at = m_text.indexOf(m_c, from);
        return m_at;
    }

private:
    const QString& m_text;
    QChar m_c;
    qsizetype m_from = std::numeric_limits<qsizetype>::max(); // nothing asked yet
    qsizetype m_at = -1;
};

struct Tag {
    QString name;     // lower case, without the "/"
    bool closing = false;
    QHash<QString, QString> attributes; // names lower case, values decoded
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

class Parser
{
public:
    explicit Parser(const QString& text)
        : m_s(text)
        , m_gt(text, QLatin1Char('>'))
        , m_lt(text, QLatin1Char('<'))
        , m_dq(text, QLatin1Char('"'))
        , m_sq(text, QLatin1Char('\''))
    {
    }

    bool atEnd() const { return m_i >= m_s.size(); }

    // Text up to the next "<" (or the end), entities decoded.
    QString text()
    {
        qsizetype lt = m_lt.next(m_i);
        if (lt < 0)
            lt = m_s.size();
        const QString t = m_s.mid(m_i, lt - m_i);
        m_i = lt;
        return decodeEntities(t);
    }

    // The tag at the current "<". Comments, declarations and a "<" that starts no
    // tag are passed over and give a tag without a name.
    Tag tag()
    {
        Tag t;
        const qsizetype start = m_i;
        ++m_i; // the "<"
        if (m_s.mid(m_i, 3) == QLatin1String("!--")) {
            const qsizetype end = m_s.indexOf(QLatin1String("-->"), m_i + 3);
            m_i = end < 0 ? m_s.size() : end + 3;
            return t;
        }
        if (m_i < m_s.size() && (m_s.at(m_i) == QLatin1Char('!') || m_s.at(m_i) == QLatin1Char('?'))) {
            skipTo(m_gt.next(m_i));
            return t;
        }
        if (m_i < m_s.size() && m_s.at(m_i) == QLatin1Char('/')) {
            t.closing = true;
            ++m_i;
        }
        const qsizetype nameStart = m_i;
        while (m_i < m_s.size() && (m_s.at(m_i).isLetterOrNumber()))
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
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
    }

    void attributes(Tag& t)
    {
        for (;;) {
            skipSpace();
            if (m_i >= m_s.size())
                return;
            const QChar c = m_s.at(m_i);
            if (c == QLatin1Char('>')) {
                ++m_i;
                return;
            }
            // A value left open ended before the next tag: so does this tag.
            if (c == QLatin1Char('<'))
                return;
            if (c == QLatin1Char('/') || c == QLatin1Char('=')) {
                ++m_i;
                continue;
            }
            const qsizetype nameStart = m_i;
            while (m_i < m_s.size() && !m_s.at(m_i).isSpace() && m_s.at(m_i) != QLatin1Char('>') &&
                   m_s.at(m_i) != QLatin1Char('=') && m_s.at(m_i) != QLatin1Char('/'))
                ++m_i;
            const QString name = m_s.mid(nameStart, m_i - nameStart).toLower();
            skipSpace();
            QString value;
            if (m_i < m_s.size() && m_s.at(m_i) == QLatin1Char('=')) {
                ++m_i;
                skipSpace();
                value = attributeValue();
            }
            if (!t.attributes.contains(name))
                t.attributes.insert(name, decodeEntities(value));
        }
    }

    QString attributeValue()
    {
        if (m_i >= m_s.size())
            return QString();
        const QChar q = m_s.at(m_i);
        if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
            const qsizetype open = m_i + 1;
            const qsizetype close = (q == QLatin1Char('"') ? m_dq : m_sq).next(open);
            // A value may run over lines, but not into the next tag: a quote left
            // open must not swallow the rest of the file.
            qsizetype limit = m_lt.next(open);
            if (limit < 0)
                limit = m_s.size();
            if (close >= 0 && close < limit) {
                m_i = close + 1;
                return m_s.mid(open, close - open);
            }
            const qsizetype gt = m_gt.next(open);
            const qsizetype end = (gt >= 0 && gt < limit) ? gt : limit;
            m_i = end;
            return m_s.mid(open, end - open);
        }
        const qsizetype start = m_i;
        while (m_i < m_s.size() && !m_s.at(m_i).isSpace() && m_s.at(m_i) != QLatin1Char('>'))
            ++m_i;
        return m_s.mid(start, m_i - start);
    }

    const QString& m_s;
    qsizetype m_i = 0;
    Finder m_gt, m_lt, m_dq, m_sq;
};

// Tags that end a link's or folder's text even when its own closing tag is missing.
bool structural(const Tag& t)
{
    static const QStringList names = {QStringLiteral("dt"), QStringLiteral("dl"), QStringLiteral("dd"),
                                      QStringLiteral("h3"), QStringLiteral("a"),  QStringLiteral("h1"),
                                      QStringLiteral("hr")};
    return names.contains(t.name);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Older files were written in the Windows code page; Latin-1 keeps every byte.
    return QString::fromLatin1(bytes);
}

QDateTime dateOf(const QString& value)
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

bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

class Importer
{
public:
    Importer(const QString& root, ImportResult& result)
        : m_root(root)
        , m_result(result)
    {
        m_stack.push_back(root);
    }

    void run(Parser& p)
    {
        while (!p.atEnd()) {
            p.text(); // text between entries means nothing
            if (p.atEnd())
                break;
            const Tag t = p.tag();
            if (t.name == QLatin1String("dl")) {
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
            } else if (t.name == QLatin1String("h3")) {
                const QString name = content(p, QStringLiteral("h3"));
                m_pending = folder(name, t);
            } else if (t.name == QLatin1String("a")) {
                const QString name = content(p, QStringLiteral("a"));
                m_pending.clear();
                link(name, t);
            }
        }
    }

private:
    // The text of an entry up to its closing tag, or up to the next tag that starts
    // something else when the closing tag is missing. Tags inside it are dropped.
    static QString content(Parser& p, const QString& name)
    {
        QString text;
        while (!p.atEnd()) {
            text += p.text();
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
        return text.simplified();
    }

    QString folder(const QString& given, const Tag& t)
    {
        const QString& parent = m_stack.back();
        // Too deep: what follows goes into the deepest folder made.
        if (static_cast<int>(m_stack.size()) > kMaxImportDepth)
            return parent;
        const bool toolbar = t.attributes.value(QStringLiteral("personal_toolbar_folder")).compare(
                                 QLatin1String("true"), Qt::CaseInsensitive) == 0;
        QString name = given;
        if (toolbar && parent == m_root)
            name = kLinks;
        if (name.isEmpty())
            name = GetLangText(QStringLiteral("frmMain"), QStringLiteral("sUntitledFolder"), QStringLiteral("New Folder"));
        const QString safe = InternetShortcut::SafeFileName(name);
        QString path = parent + QLatin1Char('/') + safe;
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            return path; // folders of one name merge
        if (taken(path))
            path = InternetShortcut::FreePath(parent, safe, QString());
        // The whole path, never a name relative to parent: QDir reads a name that
        // starts with ":" as a resource path, drops parent and would make the
        // folder in the working directory.
        if (!QDir().mkdir(path)) {
            ++m_result.failed;
            return parent; // its entries go where it would have been
        }
        ++m_result.folders;
        if (safe != name)
            InternetShortcut::KeepFolderTitle(path, name);
        return path;
    }

    void link(const QString& given, const Tag& t)
    {
        QString url = t.attributes.value(QStringLiteral("href"));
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
        // The same name with the same address is already there (an earlier import of
        // the same file): nothing to add. Another address keeps its shortcut.
        QString path = folder + QLatin1Char('/') + safe + InternetShortcut::kExtension;
        for (int n = 2; taken(path); ++n) {
            if (QFileInfo(path).isFile() && InternetShortcut::ReadURL(path) == url) {
                ++m_result.existing;
                return;
            }
            path = folder + QLatin1Char('/') + safe + QStringLiteral(" (%1)").arg(n) + InternetShortcut::kExtension;
        }
        if (!InternetShortcut::CreateNew(path, url, safe == name ? QString() : name)) {
            ++m_result.failed;
            return;
        }
        ++m_result.links;
        const QDateTime added = dateOf(t.attributes.value(QStringLiteral("add_date")));
        if (added.isValid()) {
            QFile f(path);
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(added, QFileDevice::FileModificationTime);
        }
    }

    QString m_root;
    ImportResult& m_result;
    std::vector<QString> m_stack; // the open folders, innermost last
    QString m_pending;            // the folder whose list the next DL opens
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

ImportResult Import(const QString& file, const QString& favoritesFolder)
{
    ImportResult result;
    QFile f(file);
    if (!QFileInfo(favoritesFolder).isDir() || !f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize)
        return result;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return result;
    result.readable = true;
    const QString text = decode(bytes);
    Parser parser(text);
    Importer importer(QDir::cleanPath(favoritesFolder), result);
    importer.run(parser);
    return result;
}

} // namespace BookmarkFile
