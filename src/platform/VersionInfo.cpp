/*
 * Finds the version record inside a program file and turns it into fields and a four-part version.
 * ElfFile::section opens the file, checks the ELF identity and header, loads the section header
 * table and its name table, and returns the bytes of the first section with the wanted name, with
 * every read passing readAt's bounds checks. readFile hands those bytes to parseRecord, which
 * requires the header line, collects Key=Value lines and needs FileVersion to be four numbers up
 * to 65535. current() keeps the running program's own result.
 */
#include "platform/VersionInfo.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A record is a few hundred bytes; anything far larger is not one of ours.
constexpr quint64 MaxRecordSize = 64 * 1024;

// ELF section type whose data takes no room in the file, so such a section has no bytes to read.
enum : quint32 { ShtNobits = 8 };
enum : quint16 { ShnXindex = 0xffff };

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Reads the section headers of an ELF file through bounded reads: every offset and
// length taken from the file is checked against the file's size first, in a form
// that cannot overflow.
class ElfFile
{
public:
    explicit ElfFile(const QString& path) : m_file(path) {}

    // Sets m_size, m_64 and m_bigEndian before any field is read, since readAt and the number
    // readers depend on them.
    std::optional<QByteArray> section(const QByteArray& wanted, QString* error)
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            setError(error, QStringLiteral("Cannot open %1: %2").arg(m_file.fileName(), m_file.errorString()));
            return std::nullopt;
        }
        m_size = quint64(m_file.size());

        QByteArray ident;
        if (!readAt(0, 16, ident) || std::memcmp(ident.constData(), "\x7f" "ELF", 4) != 0) {
            setError(error, QStringLiteral("%1 is not an ELF program file").arg(m_file.fileName()));
            return std::nullopt;
        }
        const char cls = ident.at(4), data = ident.at(5);
        // Byte 4 is the class (1 for 32-bit, 2 for 64-bit), byte 5 the byte order (1 little, 2 big
        // endian).
        if ((cls != 1 && cls != 2) || (data != 1 && data != 2)) {
            setError(error, QStringLiteral("%1 has an unknown ELF class or byte order").arg(m_file.fileName()));
            return std::nullopt;
        }
        m_64 = cls == 2;
        m_bigEndian = data == 2;

        QByteArray header;
        if (!readAt(0, m_64 ? 64 : 52, header))
            return malformed(error, QStringLiteral("its header is cut short"));
        const quint64 shoff = m_64 ? u64(header, 40) : u32(header, 32);
        const quint32 shentsize = u16(header, m_64 ? 58 : 46);
        quint64 shnum = u16(header, m_64 ? 60 : 48);
        quint32 shstrndx = u16(header, m_64 ? 62 : 50);
        const quint32 minEntry = m_64 ? 64 : 40;

        if (shoff == 0)
            return malformed(error, QStringLiteral("it has no section headers"));
        // Every field read from an entry ends within its first 40 (32-bit) or 64 (64-bit) bytes,
        // so this minimum keeps those reads inside each entry.
        if (shentsize < minEntry)
            return malformed(error, QStringLiteral("its section header size is wrong"));

        // With many sections the real count and string table index live in the
        // first section header.
        QByteArray first;
        if (!readAt(shoff, shentsize, first))
            return malformed(error, QStringLiteral("its section headers lie outside the file"));
        // A header count of 0 sends the reader to the first entry; if that is 0 too, the next test
        // rejects the file.
        if (shnum == 0)
            shnum = m_64 ? u64(first, 32) : u32(first, 20);
        if (shstrndx == ShnXindex)
            shstrndx = u32(first, m_64 ? 40 : 24);
        // Dividing avoids overflow, and shoff is already known to lie in the file. Example: a
        // 10000-byte file, shoff 8000 and 64-byte entries allow at most 31 sections.
        if (shnum == 0 || shnum > (m_size - shoff) / shentsize)
            return malformed(error, QStringLiteral("its section headers lie outside the file"));
        if (shstrndx >= shnum)
            return malformed(error, QStringLiteral("its section name table is missing"));

        QByteArray table;
        // The test above bounds shnum * shentsize by the room after shoff, so this product cannot
        // overflow.
        if (!readAt(shoff, shnum * shentsize, table))
            return malformed(error, QStringLiteral("its section headers lie outside the file"));

        const Section names = sectionAt(table, shstrndx, shentsize);
        QByteArray strtab;
        if (names.type == ShtNobits || !readAt(names.offset, names.size, strtab))
            return malformed(error, QStringLiteral("its section name table lies outside the file"));

        for (quint64 i = 0; i < shnum; ++i) {
            const Section s = sectionAt(table, i, shentsize);
            if (s.name >= quint64(strtab.size()))
                continue; // a nameless or damaged entry cannot be the one we look for
            const char* name = strtab.constData() + s.name;
            const qsizetype room = strtab.size() - qsizetype(s.name);
            const qsizetype len = qsizetype(qstrnlen(name, room));
            // len equal to room means no NUL before the table's end; such a name is skipped rather
            // than read past the buffer.
            if (len == room || QByteArray::fromRawData(name, len) != wanted)
                continue;
            // The first entry with the wanted name decides; an unfit one ends the search with an
            // error instead of trying later entries.
            if (s.type == ShtNobits || s.size > MaxRecordSize)
                return malformed(error, QStringLiteral("its %1 section is not a record").arg(QString::fromLatin1(wanted)));
            QByteArray content;
            if (!readAt(s.offset, s.size, content))
                return malformed(error, QStringLiteral("its %1 section lies outside the file").arg(QString::fromLatin1(wanted)));
            return content;
        }
        // Reached also when every entry's name was out of range or unterminated.
        setError(error, QStringLiteral("%1 holds no %2 section").arg(m_file.fileName(), QString::fromLatin1(wanted)));
        return std::nullopt;
    }

private:
    struct Section {
        quint64 name = 0, type = 0, offset = 0, size = 0;
    };

    std::optional<QByteArray> malformed(QString* error, const QString& why)
    {
        setError(error, QStringLiteral("%1 is a damaged ELF file: %2").arg(m_file.fileName(), why));
        return std::nullopt;
    }

    // offset is tested first so that m_size - offset cannot wrap; a short read also fails.
    bool readAt(quint64 offset, quint64 length, QByteArray& out)
    {
        if (offset > m_size || length > m_size - offset || length > quint64(std::numeric_limits<int>::max()))
            return false;
        if (!m_file.seek(qint64(offset)))
            return false;
        out = m_file.read(qint64(length));
        return quint64(out.size()) == length;
    }

    Section sectionAt(const QByteArray& table, quint64 index, quint32 entsize) const
    {
        // index < shnum keeps the whole entry inside table.
        const qsizetype at = qsizetype(index * entsize);
        Section s;
        s.name = u32(table, at + 0);
        s.type = u32(table, at + 4);
        s.offset = m_64 ? u64(table, at + 24) : u32(table, at + 16);
        s.size = m_64 ? u64(table, at + 32) : u32(table, at + 20);
        return s;
    }

    // Callers only read inside buffers whose length they checked.
    quint64 uint(const QByteArray& b, qsizetype at, int bytes) const
    {
        const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
        quint64 v = 0;
        // Example: bytes 01 02 give 0x0201 in a little-endian file and 0x0102 in a big-endian one.
        for (int i = 0; i < bytes; ++i)
            v |= quint64(p[m_bigEndian ? bytes - 1 - i : i]) << (8 * i);
        return v;
    }
    quint16 u16(const QByteArray& b, qsizetype at) const { return quint16(uint(b, at, 2)); }
    quint32 u32(const QByteArray& b, qsizetype at) const { return quint32(uint(b, at, 4)); }
    quint64 u64(const QByteArray& b, qsizetype at) const { return uint(b, at, 8); }

    QFile m_file;
    // File size taken when section() opened the file; readAt bounds every read by it.
    quint64 m_size = 0;
    bool m_64 = true;
    bool m_bigEndian = false;
};

} // namespace

// ElfFile's messages already name the file; only a parse failure gets the path put in front.
std::optional<VersionInfo> VersionInfo::readFile(const QString& path, QString* error)
{
    ElfFile file(path);
    const std::optional<QByteArray> record = file.section(QByteArray(SectionName), error);
    if (!record)
        return std::nullopt;
    QString why;
    std::optional<VersionInfo> info = parseRecord(*record, &why);
    if (!info)
        setError(error, QStringLiteral("%1: %2").arg(path, why));
    return info;
}

std::optional<VersionInfo> VersionInfo::parseRecord(const QByteArray& record, QString* error)
{
    // The record ends at its NUL; the section may be padded after it.
    const qsizetype end = record.indexOf('\0');
    const QString text = QString::fromUtf8(end < 0 ? record : record.left(end));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // split keeps at least one element, so the header must match the first line exactly, trailing
    // spaces included.
    if (lines.isEmpty() || lines.first() != QLatin1String(RecordHeader)) {
        setError(error, QStringLiteral("the version record does not start with \"%1\"").arg(QLatin1String(RecordHeader)));
        return std::nullopt;
    }

    VersionInfo info;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq is -1 without '=' and 0 for an empty key; either rejects the whole record. "A=b=c"
        // stores "b=c" under A, and a repeated key keeps its last value.
        if (eq <= 0) {
            setError(error, QStringLiteral("the version record holds a line that is not Key=Value: \"%1\"").arg(line));
            return std::nullopt;
        }
        info.m_fields.insert(line.left(eq), line.mid(eq + 1));
    }

    // Each part is a 16-bit number, as in the file versions the updater compares.
    const QStringList parts = info.value(QStringLiteral("FileVersion")).split(QLatin1Char('.'));
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 4; ++i) {
        const QString& part = parts.at(i);
        ok = !part.isEmpty() && part.size() <= 5
             && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const uint n = ok ? part.toUInt() : 0;
        ok = ok && n <= 65535;
        info.m_parts[i] = int(n);
    }
    if (!ok) {
        setError(error, QStringLiteral("the version record's FileVersion \"%1\" does not read a.b.c.d")
                            .arg(info.value(QStringLiteral("FileVersion"))));
        return std::nullopt;
    }
    return info;
}

// Initialised once on first call; a failed read is kept as well, so the file is not read again.
const std::optional<VersionInfo>& VersionInfo::current()
{
    // The kernel's link to the running program's file stays valid even when the
    // file has since been replaced (an update in progress).
    static const std::optional<VersionInfo> own = readFile(QStringLiteral("/proc/self/exe"));
    return own;
}

QString VersionInfo::fileVersion() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(m_parts[0]).arg(m_parts[1]).arg(m_parts[2]).arg(m_parts[3]);
}

QString VersionInfo::version() const
{
    return QStringLiteral("%1.%2.%3").arg(versionMajor()).arg(versionMinor()).arg(versionRevision());
}

QString VersionInfo::versionText() const
{
    return QStringLiteral("Version ") + version();
}
