#pragma once
// INI access shared by every program of the suite.
//
// Each call sees the file as it is at that moment, so programs that share a file
// see one another's writes key by key. A read reuses the file it parsed before only
// while the file is provably the same one (same device and inode, size, change time
// and modification time to the nanosecond, the latter old enough that any later
// change must move it), so a large settings file is not parsed again for every key.
//
// Writes are serialised across processes by a kernel lock on a lock file beside
// the INI file and replace the file atomically, keeping its owner, group and mode,
// so two writers of different keys never lose each other's keys and a crash leaves
// either the old file or the new one, never half of it. A write changes only the
// line of its key (or adds one); every other line stays byte for byte as it was,
// whatever its encoding.
//
// Only regular files of at most kIniFileLimit bytes are read. Anything else (a
// named pipe, a device, a file that cannot be opened) reads as missing, and a write
// to it fails and leaves it alone.

#include <QByteArray>
#include <QString>

#include <memory>

// The longest value a read returns, in characters. Callers rely on the cut.
constexpr int kIniValueLimit = 999;

// The largest INI file read, in bytes; a larger one counts as unreadable.
constexpr qint64 kIniFileLimit = 16 * 1024 * 1024;

// Value of Key in Section of File. Section and key names match without regard to
// case; the first matching section and the first matching key in it count. The
// value loses its surrounding blanks and one pair of enclosing quotes. Default
// comes back when the file, the section or the key is missing or the file cannot be
// read; a key present with an empty value gives the empty text. At most
// kIniValueLimit characters. A line that is not valid UTF-8 is read as Windows-1252.
QString ReadINI(const QString& Section, const QString& Key, const QString& Default, const QString& File);

// The same lookup without the length cap, for callers whose values may be longer
// (profile addresses). Returns false and leaves value alone when the key is missing.
bool ReadINIWhole(const QString& Section, const QString& Key, const QString& File, QString* value);

// Sets Key in Section of File to Value. An existing key keeps its line and its
// spelling and gets the new value; a new key goes after the last line of content of
// its section, a new section to the end of the file; the file is created when
// missing. The written line is UTF-8. Returns false when the file cannot be written
// (its folder is missing, it is read-only, it exists but cannot be read, it is no
// regular file or too large, the lock cannot be had).
bool WriteINI(const QString& Section, const QString& Key, const QString& Value, const QString& File);

class IniParsed;

// One state of an INI file, read and parsed once, for a caller that looks up many
// keys of the same moment (each ReadINI sees the file anew) or that holds INI text
// in memory. ReadINI and ReadINIWhole read through it: the same parser, the same
// rules, the same cache.
class IniSnapshot
{
public:
    // The file as it is now; a missing or unreadable one reads as empty text.
    static IniSnapshot fromFile(const QString& file);
    // INI text in memory. The size limit is the file reader's, not this one's.
    static IniSnapshot fromText(const QByteArray& text);

    // As ReadINI and ReadINIWhole.
    QString read(const QString& section, const QString& key, const QString& defaultValue) const;
    bool readWhole(const QString& section, const QString& key, QString* value) const;
    // The bytes parsed; empty for a missing or unreadable file.
    QByteArray text() const;

private:
    explicit IniSnapshot(std::shared_ptr<const IniParsed> parsed);
    std::shared_ptr<const IniParsed> m_parsed;
};

// text with Key in Section set to Value: exactly the change WriteINI makes to a file.
QByteArray INIWithKey(const QByteArray& text, const QString& Section, const QString& Key, const QString& Value);
