#include "core/modINI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// How long a writer waits for another writer's lock before giving up. Writes are a
// few lines of text, so a lock held this long belongs to a stuck or dead process;
// QLockFile takes over a stale lock of a dead process by itself.
constexpr int kLockWaitMs = 10000;

// The file's lines as text. LF-only files are read as lines too; a CR left at the
// end of a line by CR LF endings goes.
QStringList readLines(const QString& file, bool* exists)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *exists = false;
        return {};
    }
    *exists = true;
    QString text = QString::fromUtf8(f.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return lines;
}

// The name of a section header line, or a null string for any other line.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        // A header whose closing bracket is followed by other text still opens the
        // section named up to the bracket.
        const int close = t.indexOf(QLatin1Char(']'));
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return QString();
}

// Splits "key=value" at the first "=". Returns false for lines without one.
bool splitKey(const QString& line, QString* key, QString* value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1);
    return true;
}

QString cleanValue(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2) {
        const QChar first = v.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && v.back() == first)
            v = v.mid(1, v.size() - 2);
    }
    return v;
}

// The first `limit` characters, counting a surrogate pair as one character so that
// a cut never splits one.
QString capCharacters(const QString& s, int limit)
{
    int chars = 0;
    int i = 0;
    while (i < s.size() && chars < limit) {
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++chars;
    }
    return s.left(i);
}

bool lookup(const QString& section, const QString& key, const QString& file, QString* value)
{
    bool exists = false;
    const QStringList lines = readLines(file, &exists);
    if (!exists)
        return false;
    bool inSection = false;
    bool seenSection = false;
    for (const QString& line : lines) {
        const QString name = sectionName(line);
        if (!name.isNull()) {
            // Only the first section of a name counts: a later one of the same name
            // is never searched.
            if (inSection)
                return false;
            inSection = !seenSection && name.compare(section, Qt::CaseInsensitive) == 0;
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection)
            continue;
        QString k, v;
        if (splitKey(line, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            *value = cleanValue(v);
            return true;
        }
    }
    return false;
}

} // namespace

QString ReadINI(const QString& Section, const QString& Key, const QString& Default, const QString& File)
{
    QString value;
    if (!lookup(Section, Key, File, &value))
        value = Default;
    return capCharacters(value, kIniValueLimit);
}

bool ReadINIWhole(const QString& Section, const QString& Key, const QString& File, QString* value)
{
    return lookup(Section, Key, File, value);
}

bool WriteINI(const QString& Section, const QString& Key, const QString& Value, const QString& File)
{
    const QFileInfo info(File);
    if (!info.dir().exists())
        return false;
    // A read-only file stays as it is, also for root, who could otherwise replace it
    // through the rename below.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        return false;

    QLockFile lock(File + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(kLockWaitMs))
        return false;

    bool exists = false;
    QStringList lines = readLines(File, &exists);
    const QString newLine = Key + QLatin1Char('=') + Value;

    int sectionStart = -1; // index of the header of the first matching section
    int sectionEnd = -1;   // index one past its last line
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines.at(i));
        if (name.isNull())
            continue;
        if (sectionStart >= 0) {
            sectionEnd = i;
            break;
        }
        if (name.compare(Section, Qt::CaseInsensitive) == 0)
            sectionStart = i;
    }
    if (sectionStart >= 0 && sectionEnd < 0)
        sectionEnd = lines.size();

    if (sectionStart < 0) {
        lines << (QLatin1Char('[') + Section + QLatin1Char(']')) << newLine;
    } else {
        int keyLine = -1;
        int lastContent = sectionStart;
        for (int i = sectionStart + 1; i < sectionEnd; ++i) {
            QString k;
            if (splitKey(lines.at(i), &k, nullptr) && k.compare(Key, Qt::CaseInsensitive) == 0) {
                keyLine = i;
                break;
            }
            if (!lines.at(i).trimmed().isEmpty())
                lastContent = i;
        }
        if (keyLine >= 0)
            lines[keyLine] = newLine;
        else // after the section's last line of content, before any blank lines
            lines.insert(lastContent + 1, newLine);
    }

    // Unbuffered, so that a short write shows in write()'s count instead of being
    // lost inside commit().
    QSaveFile out(File);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QByteArray data;
    for (const QString& l : lines) {
        data += l.toUtf8();
        data += "\r\n";
    }
    if (out.write(data) != data.size())
        return false;
    if (!out.commit())
        return false;
    if (!exists) {
        // A new file takes the usual permissions rather than QSaveFile's private ones,
        // since every program of the suite and the user's editor read it.
        QFile::setPermissions(File, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
    }
    return true;
}
