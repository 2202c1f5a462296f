#pragma once
// The version record of a program file of the suite.
//
// Every program carries its version (file version, product name, description,
// copyright and trademark notices, ...) in the ELF section ".corvane_version" of its
// own file (cmake/CorvaneVersion.cmake puts it there). This class reads it back from
// any program file without running it: the About box and the splash read the running
// program's own record, the updater reads the installed browser's.
//
// The file is parsed here, not with a library, and every offset and size it holds is
// checked against the file before use, so a damaged or hostile file gives a clear
// error and never a crash. ELF files of both classes (32 and 64 bit) and both byte
// orders are read.

#include <QMap>
#include <QString>
#include <optional>

class VersionInfo
{
public:
    // The section holding the record, and the first line every record starts with.
    static constexpr const char* SectionName = ".corvane_version";
    static constexpr const char* RecordHeader = "CORVANE-VERSION-RECORD 1";

    // Reads the record of the program file at path. Without a record, or when the
    // file is not a well-formed ELF file, returns nothing and puts the reason into
    // *error when given.
    static std::optional<VersionInfo> readFile(const QString& path, QString* error = nullptr);

    // Parses the record text itself (the section's bytes).
    static std::optional<VersionInfo> parseRecord(const QByteArray& record, QString* error = nullptr);

    // The running program's own record, read once from its file; nothing when the
    // program was built without one.
    static const std::optional<VersionInfo>& current();

    // The four parts of the file version, major.minor.build.revision.
    // (Not named major()/minor(): glibc may define those as macros.)
    int versionMajor() const { return m_parts[0]; }
    int versionMinor() const { return m_parts[1]; }
    int versionBuild() const { return m_parts[2]; }
    int versionRevision() const { return m_parts[3]; }
    // "1.7.0.3"
    QString fileVersion() const;
    // The release: major + "." + minor + "." + revision, each a plain decimal number;
    // "1.7.3" for file version 1.7.0.3. The build number is neither shown nor compared
    // (a release a.b.d is built with file version a.b.0.d). The updater compares this.
    QString version() const;
    // "Version " + version(): "Version 1.7.3" for file version 1.7.0.3.
    QString versionText() const;

    QString productName() const { return value(QStringLiteral("ProductName")); }
    QString fileDescription() const { return value(QStringLiteral("FileDescription")); }
    QString companyName() const { return value(QStringLiteral("CompanyName")); }
    QString legalCopyright() const { return value(QStringLiteral("LegalCopyright")); }
    QString legalTrademarks() const { return value(QStringLiteral("LegalTrademarks")); }
    QString website() const { return value(QStringLiteral("Website")); }
    QString email() const { return value(QStringLiteral("EMail")); }

    // Any field of the record by its key; the empty text when it is absent.
    QString value(const QString& key) const { return m_fields.value(key); }
    const QMap<QString, QString>& fields() const { return m_fields; }

private:
    VersionInfo() = default;

    int m_parts[4] = {0, 0, 0, 0};
    QMap<QString, QString> m_fields;
};
