// The version record: written into real program files by the build, read back
// from them without running them, and refused cleanly from anything else.

#include "platform/VersionInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Path of a program built with a known record, set by a compile definition; a stripped copy lies
// beside it with the suffix ".stripped".
const QString ProbeFile = QStringLiteral(CORVANE_VERSION_PROBE);

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(VersionInfoFile, ReadsTheRecordOfABuiltProgram)
{
    // The plain build (linked with unreferenced sections collected) and a stripped copy.
    for (const QString& path : {ProbeFile, ProbeFile + QStringLiteral(".stripped")}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        const std::optional<VersionInfo> info = VersionInfo::readFile(path, &error);
        ASSERT_TRUE(info) << error.toStdString();
        EXPECT_EQ(info->fileVersion(), "2.10.3.45");
        EXPECT_EQ(info->versionMajor(), 2);
        EXPECT_EQ(info->versionMinor(), 10);
        EXPECT_EQ(info->versionBuild(), 3);
        EXPECT_EQ(info->versionRevision(), 45);
        // major.minor.revision: the build number is not part of the text
        EXPECT_EQ(info->version(), "2.10.45");
        EXPECT_EQ(info->versionText(), "Version 2.10.45");
        EXPECT_EQ(info->fileDescription(), "Version record probe");
        EXPECT_EQ(info->productName(), "Corvane");
        EXPECT_EQ(info->value("InternalName"), "corvane_version_probe");
        EXPECT_TRUE(info->legalCopyright().startsWith(QStringLiteral("Copyright \u00a9 ")));
        EXPECT_FALSE(info->legalTrademarks().isEmpty());
    }
}

TEST(VersionInfoFile, TheRunningProgramReadsItsOwnRecord)
{
    const std::optional<VersionInfo>& own = VersionInfo::current();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->fileVersion(), "1.7.0.0");
    EXPECT_EQ(own->versionText(), "Version 1.7.0");
    EXPECT_EQ(own->fileDescription(), "Corvane - The Internet Web Browser");
    EXPECT_EQ(own->productName(), "Corvane");

    // Reading its own file from disk must yield the same fields as current(), so both ways of
    // reading agree.
    const std::optional<VersionInfo> fromFile = VersionInfo::readFile(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->fields(), own->fields());
}

// ---------------------------------------------------------------------------
// Hand-made ELF files: both classes and byte orders, and damaged variants.

constexpr quint32 ProgBits = 1, StrTab = 3, NoBits = 8;

// Writes a minimal ELF image: only the identification bytes and the section header fields the
// tests use are filled, everything else stays zero. Integers go through put in the chosen byte
// order, and the field positions are public so damage cases can patch a built image at the right
// places.
class ElfImage
{
public:
    ElfImage(bool is64, bool bigEndian) : m_64(is64), m_be(bigEndian) {}

    // Sections keep the order they were added in; the i-th added one (counting from 0) gets header
    // index i + 1.
    void addSection(const QByteArray& name, const QByteArray& data, quint32 type = ProgBits)
    {
        m_sections.push_back({name, data, type});
    }

    // Header, section contents, the name table, then the section headers:
    // [0] null, [1..n] the added sections, [n+1] ".shstrtab".
    QByteArray build()
    {
        // Works on a copy, so offsets are computed afresh and build can run again; only m_shoff is
        // kept.
        QList<Section> all = m_sections;
        // The name table starts with a NUL so offset 0 is the null section's empty name; for
        // example ".text" then gets offset 1 and the next name offset 7.
        QByteArray names("\0", 1);
        for (Section& s : all) {
            s.nameOffset = quint32(names.size());
            names += s.name + '\0';
        }
        Section strtab{".shstrtab", {}, StrTab};
        strtab.nameOffset = quint32(names.size());
        names += QByteArray(".shstrtab") + '\0';
        strtab.data = names;
        all.push_back(strtab);

        // The zeroed header is reserved first so section data starts right after it; the
        // identification bytes are filled in at the end.
        QByteArray out(headerSize(), '\0');
        for (Section& s : all) {
            s.offset = quint64(out.size());
            out += s.data;
        }
        // Pads to 8 bytes so the section header table starts aligned.
        while (out.size() % 8)
            out += '\0';
        // Kept for header(), which is only meaningful after build has run.
        m_shoff = out.size();
        out += QByteArray(entrySize(), '\0'); // the null section
        for (const Section& s : all) {
            const qsizetype at = out.size();
            out += QByteArray(entrySize(), '\0');
            // The name and type fields sit at 0 and 4 in both classes; offset and size move (24/32
            // for 64-bit, 16/20 for 32-bit).
            put(out, at + 0, s.nameOffset, 4);
            put(out, at + 4, s.type, 4);
            put(out, at + offsetField(), s.offset, m_64 ? 8 : 4);
            put(out, at + sizeField(), quint64(s.data.size()), m_64 ? 8 : 4);
        }

        memcpy(out.data(), "\x7f" "ELF", 4);
        // ELF identification: class 1 or 2 for 32 or 64 bits, data encoding 1 little or 2 big
        // endian, version 1.
        out[4] = m_64 ? 2 : 1;
        out[5] = m_be ? 2 : 1;
        out[6] = 1;
        put(out, shoffField(), quint64(m_shoff), m_64 ? 8 : 4);
        put(out, shentsizeField(), entrySize(), 2);
        // The count adds the null header to all; with 3 added sections all has 4 entries, so the
        // count is 5 and the name table index 4, the last.
        put(out, shnumField(), quint64(all.size() + 1), 2);
        put(out, shstrndxField(), quint64(all.size()), 2);
        return out;
    }

    // Writes the low `bytes` bytes of value, least significant first, mirrored for big endian:
    // 0x0102 in 2 bytes becomes 02 01 or 01 02; higher bytes are dropped.
    void put(QByteArray& b, qsizetype at, quint64 value, int bytes) const
    {
        for (int i = 0; i < bytes; ++i)
            b[at + (m_be ? bytes - 1 - i : i)] = char((value >> (8 * i)) & 0xff);
    }

    // These offsets and sizes follow the ELF layout for each class: header 64 or 52 bytes, section
    // header entry 64 or 40.
    int headerSize() const { return m_64 ? 64 : 52; }
    int entrySize() const { return m_64 ? 64 : 40; }
    // Offsets of e_shoff, e_shentsize, e_shnum and e_shstrndx in the file header for each class.
    qsizetype shoffField() const { return m_64 ? 40 : 32; }
    qsizetype shentsizeField() const { return m_64 ? 58 : 46; }
    qsizetype shnumField() const { return m_64 ? 60 : 48; }
    qsizetype shstrndxField() const { return m_64 ? 62 : 50; }
    // Position of a field of section header i (0 is the null section).
    qsizetype header(int i) const { return m_shoff + qsizetype(i) * entrySize(); }
    qsizetype offsetField() const { return m_64 ? 24 : 16; }
    qsizetype sizeField() const { return m_64 ? 32 : 20; }
    int wordBytes() const { return m_64 ? 8 : 4; }
    // Added sections plus the null header and the name table, equal to the count written at 790,
    // so sectionCount() - 1 is the name table's index.
    int sectionCount() const { return int(m_sections.size()) + 2; }

private:
    struct Section {
        QByteArray name;
        QByteArray data;
        quint32 type = ProgBits;
        quint32 nameOffset = 0;
        quint64 offset = 0;
    };
    bool m_64, m_be;
    QList<Section> m_sections;
    qsizetype m_shoff = 0;
};

// A header line with format number 1, then key=value lines.
const QByteArray Record = "CORVANE-VERSION-RECORD 1\n"
                          "FileVersion=3.1.4.1\n"
                          "ProductName=Corvane\n"
                          "FileDescription=Hand-made\n";

// Every call overwrites the same file in dir, truncating it first; the open result is not checked.
QString writeTemp(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("program"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// All four class and byte order pairs; the record lies between two other sections, not first.
TEST(VersionInfoFile, ReadsBothClassesAndByteOrders)
{
    QTemporaryDir dir;
    for (bool is64 : {true, false}) {
        for (bool be : {false, true}) {
            SCOPED_TRACE(testing::Message() << (is64 ? "64" : "32") << "-bit " << (be ? "big" : "little") << " endian");
            ElfImage elf(is64, be);
            elf.addSection(".text", QByteArray(40, '\x90'));
            // padded after its NUL, as a linker aligning the section might leave it
            elf.addSection(".corvane_version", Record + QByteArray(7, '\0'));
            elf.addSection(".data", "x");
            QString error;
            const std::optional<VersionInfo> info = VersionInfo::readFile(writeTemp(dir, elf.build()), &error);
            ASSERT_TRUE(info) << error.toStdString();
            EXPECT_EQ(info->fileVersion(), "3.1.4.1");
            EXPECT_EQ(info->fileDescription(), "Hand-made");
        }
    }
}

// With a count of 0 in the file header, the real count is taken from the null header's size field;
// an index of 0xffff means the name table index is in that header's link field, at offset 40 in
// 64-bit.
TEST(VersionInfoFile, ReadsTheExtendedSectionCount)
{
    // Files with very many sections put their count and name table index into the
    // null section header.
    QTemporaryDir dir;
    ElfImage elf(true, false);
    elf.addSection(".corvane_version", Record);
    QByteArray b = elf.build();
    // Worked out: one added section gives 3 headers, so the size field gets 3 and the link field
    // 2.
    elf.put(b, elf.header(0) + elf.sizeField(), quint64(elf.sectionCount()), 8);
    elf.put(b, elf.header(0) + 40, quint64(elf.sectionCount() - 1), 4);
    elf.put(b, elf.shnumField(), 0, 2);
    elf.put(b, elf.shstrndxField(), 0xffff, 2);
    QString error;
    EXPECT_TRUE(VersionInfo::readFile(writeTemp(dir, b), &error)) << error.toStdString();
}

// Each case damages one thing in an otherwise good image; every one must be refused with a
// non-empty error.
TEST(VersionInfoFile, RefusesFilesThatAreNotWellFormedProgramsWithARecord)
{
    using Damage = std::function<void(const ElfImage&, QByteArray&)>;
    // Header 0 is the null section, so the first added section is at 1.
    constexpr int Rec = 1; // the record is the first added section
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"a text file", [](const ElfImage&, QByteArray& b) { b = "#!/bin/sh\necho hello\n"; }},
        {"an empty file", [](const ElfImage&, QByteArray& b) { b.clear(); }},
        {"only the magic", [](const ElfImage&, QByteArray& b) { b.truncate(4); }},
        {"cut inside the header", [](const ElfImage& e, QByteArray& b) { b.truncate(e.headerSize() - 1); }},
        {"cut inside the section headers", [](const ElfImage& e, QByteArray& b) { b.truncate(e.header(2) + 3); }},
        {"an unknown class", [](const ElfImage&, QByteArray& b) { b[4] = 7; }},
        {"no section headers", [](const ElfImage& e, QByteArray& b) { e.put(b, e.shoffField(), 0, e.wordBytes()); }},
        {"section headers past the end",
         [](const ElfImage& e, QByteArray& b) { e.put(b, e.shoffField(), quint64(b.size()) + 64, e.wordBytes()); }},
        {"section headers at the largest offset",
         [](const ElfImage& e, QByteArray& b) { e.put(b, e.shoffField(), ~quint64(0), e.wordBytes()); }},
        {"a section header size too small", [](const ElfImage& e, QByteArray& b) { e.put(b, e.shentsizeField(), 8, 2); }},
        {"too many sections", [](const ElfImage& e, QByteArray& b) { e.put(b, e.shnumField(), 0xfff0, 2); }},
        {"a name table index out of range",
         [](const ElfImage& e, QByteArray& b) { e.put(b, e.shstrndxField(), quint64(e.sectionCount()), 2); }},
        {"a name table past the end",
         [](const ElfImage& e, QByteArray& b) {
             // The name table is the last header, sectionCount() - 1; its offset is moved to the
             // end of the file.
             e.put(b, e.header(e.sectionCount() - 1) + e.offsetField(), quint64(b.size()), e.wordBytes());
         }},
        {"a record past the end",
         [](const ElfImage& e, QByteArray& b) { e.put(b, e.header(Rec) + e.offsetField(), quint64(b.size()) - 4, e.wordBytes()); }},
        {"a record whose size wraps around",
         [](const ElfImage& e, QByteArray& b) { e.put(b, e.header(Rec) + e.sizeField(), ~quint64(0), e.wordBytes()); }},
        {"a record with no bytes in the file", [](const ElfImage& e, QByteArray& b) { e.put(b, e.header(Rec) + 4, NoBits, 4); }},
        {"a record name past the name table",
         [](const ElfImage& e, QByteArray& b) { e.put(b, e.header(Rec), 0x7fff0000, 4); }},
        {"no record section",
         [](const ElfImage& e, QByteArray& b) { e.put(b, e.header(Rec), 2, 4); }}, // now named "corvane_version"
        {"a record without its header line",
         [](const ElfImage&, QByteArray& b) { b[b.indexOf("CORVANE-VERSION-RECORD")] = 'X'; }},
    };

    QTemporaryDir dir;
    for (bool is64 : {true, false}) {
        // Little endian only here; byte order is covered by the test above.
        ElfImage elf(is64, false);
        elf.addSection(".corvane_version", Record);
        elf.addSection(".comment", "compiler");
        // Built once per class; elf is kept because the damage cases need its layout, including
        // m_shoff set by build.
        const QByteArray good = elf.build();
        // The undamaged image must pass, so each refusal below is due to its damage alone.
        ASSERT_TRUE(VersionInfo::readFile(writeTemp(dir, good)));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (is64 ? "64-bit: " : "32-bit: ") << c.what);
            // Each case starts from its own copy of the good image.
            QByteArray bad = good;
            c.damage(elf, bad);
            QString error;
            EXPECT_FALSE(VersionInfo::readFile(writeTemp(dir, bad), &error));
            EXPECT_FALSE(error.isEmpty());
        }
    }

    // A real program cut short loses its section headers, which sit at its end.
    const QByteArray probe = readAll(ProbeFile);
    ASSERT_FALSE(probe.isEmpty());
    QString error;
    // Half of the probe keeps its start but loses the section headers at its end.
    EXPECT_FALSE(VersionInfo::readFile(writeTemp(dir, probe.left(probe.size() / 2)), &error));
    EXPECT_FALSE(error.isEmpty());
    // A missing file is refused too; its error text is not checked here.
    EXPECT_FALSE(VersionInfo::readFile(dir.filePath(QStringLiteral("missing")), &error));
}

// A record needs the header with format 1 and a FileVersion of exactly four decimal parts, each 0
// to 65535; leading zeros, CRLF line ends and a last line without newline are accepted, and any
// line that is not key=value refuses the whole record.
TEST(VersionInfoRecord, ParsesOnlyWellFormedRecords)
{
    const QByteArray head = "CORVANE-VERSION-RECORD 1\n";
    const struct {
        QByteArray record;
        const char* fileVersion; // nullptr: refused
    } cases[] = {
        {head + "FileVersion=1.7.0.0\n", "1.7.0.0"},
        {"CORVANE-VERSION-RECORD 1\r\nFileVersion=1.7.0.0\r\nProductName=Corvane\r\n", "1.7.0.0"},
        {head + "FileVersion=65535.0.0.1", "65535.0.0.1"},
        {head + "FileVersion=01.07.00.00\n", "1.7.0.0"},
        {head + "FileVersion=1.7.0\n", nullptr},
        {head + "FileVersion=1.7.0.0.0\n", nullptr},
        {head + "FileVersion=1.7..0\n", nullptr},
        {head + "FileVersion=1.7.0.x\n", nullptr},
        {head + "FileVersion=1.7.0.65536\n", nullptr},
        {head + "FileVersion=-1.7.0.0\n", nullptr},
        {head + "ProductName=Corvane\n", nullptr},
        {head + "FileVersion=1.7.0.0\nnot a field\n", nullptr},
        {"CORVANE-VERSION-RECORD 2\nFileVersion=1.7.0.0\n", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        QString error;
        const std::optional<VersionInfo> info = VersionInfo::parseRecord(c.record, &error);
        // A null fileVersion marks a case that must be refused with an error text.
        if (c.fileVersion) {
            ASSERT_TRUE(info) << error.toStdString();
            EXPECT_EQ(info->fileVersion(), c.fileVersion);
        } else {
            EXPECT_FALSE(info);
            EXPECT_FALSE(error.isEmpty());
        }
    }

    // A release a.b.d is built as file version a.b.0.d and shows as a.b.d; the build
    // field never shows.
    const struct {
        const char* fileVersion;
        const char* version;
    } releases[] = {{"1.7.0.3", "1.7.3"}, {"1.7.0.0", "1.7.0"}, {"1.10.0.12", "1.10.12"}, {"1.7.5.3", "1.7.3"}};
    for (const auto& r : releases) {
        SCOPED_TRACE(r.fileVersion);
        const std::optional<VersionInfo> release =
            VersionInfo::parseRecord(head + "FileVersion=" + QByteArray(r.fileVersion) + "\n");
        ASSERT_TRUE(release);
        EXPECT_EQ(release->version(), r.version);
        EXPECT_EQ(release->versionText(), QStringLiteral("Version ") + QLatin1String(r.version));
    }

    // A value keeps everything after the first '=', and text is UTF-8.
    const std::optional<VersionInfo> info =
        VersionInfo::parseRecord(head + "FileVersion=1.7.0.0\nLegalCopyright=\xc2\xa9 a=b\n");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->legalCopyright(), QStringLiteral("\u00a9 a=b"));
}

} // namespace
