#include "core/modINI.h"

#include "core/FileLock.h"
#include "core/IniLine.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// How long a writer waits for another writer's lock. Writers hold it for the time
// of one small file write and the kernel hands it on at once, so this is only a
// guard against a holder that hangs; a dead holder loses the lock by itself.
constexpr std::chrono::milliseconds kLockLimit{120000};

// A parsed file is reused only when its modification time lies at least this far in
// the past of the moment it was read. File systems stamp times at a coarse tick (and
// some at whole seconds), so a change in the same tick as an earlier one can leave
// the time as it was; a later change cannot. Setting the time back by hand changes
// the change time, which must match as well.
constexpr qint64 kSettledNs = 2'000'000'000;

// At most this many files, and this many bytes of them, stay parsed.
constexpr size_t kCacheFiles = 4;
constexpr qint64 kCacheBytes = 4 * kIniFileLimit;

qint64 nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Settings files go through the guarded reader: a regular file of at most
// kIniFileLimit bytes.
FileStatus readFile(const QByteArray& path, QByteArray* bytes, struct stat* st)
{
    return ReadRegularFile(path, kIniFileLimit, bytes, st);
}

// Case-blind hash of a name: the same for any two names that compare equal without
// regard to case, code point by code point as QString compares them.
size_t foldedHash(QStringView s)
{
    size_t h = 1469598103934665603ull;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), s.at(++i).unicode());
        h = (h ^ QChar::toCaseFolded(c)) * 1099511628211ull;
    }
    return h;
}

} // namespace

// A file as lookups need it: the first section of each name and, in it, where each
// key's lines lie, in file order.
class IniParsed
{
public:
    explicit IniParsed(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        int current = -1;
        IniLine::forEachLine(m_bytes, [&](const IniLine::Span& s) {
            const QString text = lineText(s.start, s.length);
            const IniLine::Parsed p = IniLine::parse(text);
            if (p.kind == IniLine::Kind::Section) {
                const size_t h = foldedHash(p.name);
                // Only the first section of a name is ever searched.
                current = findSection(h, p.name) >= 0 ? -1 : int(m_sectionNames.size());
                if (current >= 0) {
                    m_sectionNames.push_back(p.name.toString());
                    m_sections.insert(h, current);
                }
            } else if (p.kind == IniLine::Kind::Key && current >= 0) {
                m_keys.push_back(KeyLine{current, foldedHash(p.name), s.start, s.length});
            }
        });
        std::stable_sort(m_keys.begin(), m_keys.end(), [](const KeyLine& a, const KeyLine& b) {
            return a.section != b.section ? a.section < b.section : a.hash < b.hash;
        });
    }

    qint64 size() const { return m_bytes.size(); }
    const QByteArray& bytes() const { return m_bytes; }

    bool lookup(const QString& section, const QString& key, QString* value) const
    {
        const int id = findSection(foldedHash(section), section);
        if (id < 0)
            return false;
        const size_t h = foldedHash(key);
        auto it = std::lower_bound(m_keys.begin(), m_keys.end(), std::make_pair(id, h),
                                   [](const KeyLine& k, const std::pair<int, size_t>& v) {
                                       return k.section != v.first ? k.section < v.first : k.hash < v.second;
                                   });
        for (; it != m_keys.end() && it->section == id && it->hash == h; ++it) {
            const QString text = lineText(it->start, it->length);
            const IniLine::Parsed p = IniLine::parse(text);
            if (p.name.compare(key, Qt::CaseInsensitive) == 0) {
                *value = IniLine::cleanValue(p.value).toString();
                return true;
            }
        }
        return false;
    }

private:
    struct KeyLine {
        int section;
        size_t hash;
        qsizetype start;
        qsizetype length;
    };

    QString lineText(qsizetype start, qsizetype length) const
    {
        return IniLine::decode(QByteArrayView(m_bytes).sliced(start, length));
    }

    int findSection(size_t hash, QStringView name) const
    {
        for (auto it = m_sections.find(hash); it != m_sections.end() && it.key() == hash; ++it) {
            if (name.compare(m_sectionNames[size_t(it.value())], Qt::CaseInsensitive) == 0)
                return it.value();
        }
        return -1;
    }

    QByteArray m_bytes;
    std::vector<QString> m_sectionNames;
    QMultiHash<size_t, int> m_sections;
    std::vector<KeyLine> m_keys;
};

namespace {

struct CacheEntry {
    QByteArray path;
    dev_t dev;
    ino_t ino;
    off_t size;
    qint64 mtime;
    qint64 ctime;
    std::shared_ptr<const IniParsed> parsed;
};

QMutex cacheMutex;
std::vector<CacheEntry> cache; // most recently used first

bool sameFile(const CacheEntry& e, const struct stat& st)
{
    return e.dev == st.st_dev && e.ino == st.st_ino && e.size == st.st_size && e.mtime == nanoseconds(st.st_mtim)
           && e.ctime == nanoseconds(st.st_ctim);
}

void forget(const QByteArray& path)
{
    QMutexLocker locker(&cacheMutex);
    cache.erase(std::remove_if(cache.begin(), cache.end(), [&](const CacheEntry& e) { return e.path == path; }),
                cache.end());
}

// The file parsed, or null when it is missing or unreadable.
std::shared_ptr<const IniParsed> load(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
        QMutexLocker locker(&cacheMutex);
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->path == path && sameFile(*it, st)) {
                std::rotate(cache.begin(), it, it + 1);
                return cache.front().parsed;
            }
        }
    }

    timespec before {};
    clock_gettime(CLOCK_REALTIME, &before);
    QByteArray bytes;
    if (readFile(path, &bytes, &st) != FileStatus::Ok)
        return nullptr;
    auto parsed = std::make_shared<const IniParsed>(std::move(bytes));

    const qint64 settled = nanoseconds(before) - kSettledNs;
    QMutexLocker locker(&cacheMutex);
    cache.erase(std::remove_if(cache.begin(), cache.end(), [&](const CacheEntry& e) { return e.path == path; }),
                cache.end());
    if (nanoseconds(st.st_mtim) < settled) {
        cache.insert(cache.begin(), CacheEntry{path, st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim),
                                               nanoseconds(st.st_ctim), parsed});
        qint64 total = 0;
        size_t keep = 0;
        while (keep < cache.size() && keep < kCacheFiles && total + cache[keep].parsed->size() <= kCacheBytes)
            total += cache[keep++].parsed->size();
        cache.resize(std::max<size_t>(keep, 1));
    }
    return parsed;
}

// ---- writing ----------------------------------------------------------------

bool hasLineBreak(QByteArrayView ending)
{
    return ending.endsWith('\n');
}

// The file's bytes with Key in Section set to Value; see WriteINI.
QByteArray withKey(const QByteArray& old, const QString& section, const QString& key, const QString& value)
{
    std::vector<IniLine::Span> lines;
    IniLine::forEachLine(old, [&](const IniLine::Span& s) { lines.push_back(s); });
    auto text = [&](size_t i) { return IniLine::decode(QByteArrayView(old).sliced(lines[i].start, lines[i].length)); };
    auto ending = [&](size_t i) {
        return QByteArrayView(old).sliced(lines[i].start + lines[i].length, lines[i].endingLength);
    };

    // New lines end as the file's lines do; a file without line breaks yet gets CR LF.
    QByteArray lineEnd = "\r\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (hasLineBreak(ending(i))) {
            lineEnd = ending(i).toByteArray();
            break;
        }
    }

    size_t sectionStart = lines.size(); // the header of the first matching section
    size_t sectionEnd = lines.size();   // one past its last line
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString t = text(i);
        const IniLine::Parsed p = IniLine::parse(t);
        if (p.kind != IniLine::Kind::Section)
            continue;
        if (sectionStart < lines.size()) {
            sectionEnd = i;
            break;
        }
        if (p.name.compare(section, Qt::CaseInsensitive) == 0)
            sectionStart = i;
    }

    // A line that ends the file without a line break gets one before anything
    // follows it (a lone CR there becomes CR LF).
    auto breakAfter = [&](size_t i) -> QByteArray {
        if (hasLineBreak(ending(i)))
            return QByteArray();
        return ending(i) == QByteArrayView("\r") ? QByteArray("\n") : lineEnd;
    };

    if (sectionStart == lines.size()) {
        QByteArray out = old;
        if (!lines.empty())
            out += breakAfter(lines.size() - 1);
        out += '[' + section.toUtf8() + ']' + lineEnd + (key + QLatin1Char('=') + value).toUtf8() + lineEnd;
        return out;
    }

    size_t lastContent = sectionStart;
    for (size_t i = sectionStart + 1; i < sectionEnd; ++i) {
        const QString t = text(i);
        const IniLine::Parsed p = IniLine::parse(t);
        if (p.kind == IniLine::Kind::Key && p.name.compare(key, Qt::CaseInsensitive) == 0) {
            // The key keeps its spelling; the line is written anew, in UTF-8, with
            // no blanks around "=", and keeps its line ending.
            const QByteArray changed = (p.name.toString() + QLatin1Char('=') + value).toUtf8();
            QByteArray out;
            out.reserve(old.size() + changed.size());
            out += QByteArrayView(old).first(lines[i].start);
            out += changed;
            out += QByteArrayView(old).sliced(lines[i].start + lines[i].length);
            return out;
        }
        if (!t.trimmed().isEmpty())
            lastContent = i;
    }

    // A new key goes after the section's last line of content, before any blank
    // lines that part it from the next section.
    const qsizetype at = lines[lastContent].next();
    const QByteArray before = breakAfter(lastContent);
    const QByteArray added = (key + QLatin1Char('=') + value).toUtf8();
    const QByteArray addedEnd = before.isEmpty() ? ending(lastContent).toByteArray() : lineEnd;
    QByteArray out;
    out.reserve(old.size() + before.size() + added.size() + addedEnd.size());
    out += QByteArrayView(old).first(at);
    out += before;
    out += added;
    out += addedEnd;
    out += QByteArrayView(old).sliced(at);
    return out;
}

bool writeAll(int fd, const QByteArray& data, off_t offset)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.constData() + done, size_t(data.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Rewrites the file where it stands. Used only where a replacement could not keep
// the file's owner (another user's file that our group may write); a failure part
// way puts the old bytes back as far as the disk allows.
bool rewriteInPlace(const QByteArray& path, const QByteArray& data, const QByteArray& old)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        ok = writeAll(fd, data, 0) && ::ftruncate(fd, off_t(data.size())) == 0 && ::fdatasync(fd) == 0;
        if (!ok) {
            writeAll(fd, old, 0);
            (void)::ftruncate(fd, off_t(old.size()));
        }
    }
    ::close(fd);
    return ok;
}

// Puts data in place of path through a temporary file beside it, so the file is
// either wholly old or wholly new at any moment. The new file takes the old one's
// owner, group and mode (a new file: read and write for its owner, read for all).
bool replaceFile(const QByteArray& path, const QByteArray& data, const struct stat* old, const QByteArray& oldBytes)
{
    QByteArray tmpl = path + ".XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    auto discard = [&] {
        ::close(fd);
        ::unlink(tmpl.constData());
        return false;
    };
    if (old) {
        struct stat mine {};
        if (fstat(fd, &mine) != 0)
            return discard();
        if ((mine.st_uid != old->st_uid || mine.st_gid != old->st_gid)
            && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Another user's file that we may write: replacing it would make it ours.
            discard();
            return rewriteInPlace(path, data, oldBytes);
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return discard();
    } else if (::fchmod(fd, 0644) != 0) {
        return discard();
    }
    if (!writeAll(fd, data, 0) || ::fdatasync(fd) != 0)
        return discard();
    if (::close(fd) != 0) {
        ::unlink(tmpl.constData());
        return false;
    }
    if (::rename(tmpl.constData(), path.constData()) != 0) {
        ::unlink(tmpl.constData());
        return false;
    }
    return true;
}

// The file a path leads to through any symbolic links, so that a write replaces the
// file and leaves the link in place.
QString linkTarget(const QString& file)
{
    QFileInfo info(file);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

} // namespace

IniSnapshot::IniSnapshot(std::shared_ptr<const IniParsed> parsed)
    : m_parsed(std::move(parsed))
{
}

IniSnapshot IniSnapshot::fromFile(const QString& file)
{
    return IniSnapshot(load(file));
}

IniSnapshot IniSnapshot::fromText(const QByteArray& text)
{
    return IniSnapshot(std::make_shared<const IniParsed>(text));
}

QString IniSnapshot::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    QString value;
    if (!readWhole(section, key, &value))
        value = defaultValue;
    return IniLine::capCharacters(value, kIniValueLimit);
}

bool IniSnapshot::readWhole(const QString& section, const QString& key, QString* value) const
{
    return m_parsed && m_parsed->lookup(section, key, value);
}

QByteArray IniSnapshot::text() const
{
    return m_parsed ? m_parsed->bytes() : QByteArray();
}

QByteArray INIWithKey(const QByteArray& text, const QString& Section, const QString& Key, const QString& Value)
{
    return withKey(text, Section, Key, Value);
}

QString ReadINI(const QString& Section, const QString& Key, const QString& Default, const QString& File)
{
    return IniSnapshot::fromFile(File).read(Section, Key, Default);
}

bool ReadINIWhole(const QString& Section, const QString& Key, const QString& File, QString* value)
{
    return IniSnapshot::fromFile(File).readWhole(Section, Key, value);
}

bool WriteINI(const QString& Section, const QString& Key, const QString& Value, const QString& File)
{
    if (!QFileInfo(File).dir().exists())
        return false;
    const QString target = linkTarget(File);
    const QByteArray path = QFile::encodeName(target);

    FileLock lock(target + QStringLiteral(".lock"));
    if (!lock.lock(kLockLimit))
        return false;

    QByteArray old;
    struct stat st {};
    const FileStatus status = readFile(path, &old, &st);
    // A file we cannot read is never replaced: its other lines would be lost.
    if (status == FileStatus::Unreadable)
        return false;
    const bool exists = status == FileStatus::Ok;
    // A read-only file stays as it is, also for root, who could otherwise replace it
    // through the rename below.
    if (exists && (!(st.st_mode & S_IWUSR) || ::access(path.constData(), W_OK) != 0))
        return false;

    const QByteArray updated = withKey(old, Section, Key, Value);
    if (exists && updated == old)
        return true;
    // A file grown past the limit would no longer be read at all.
    if (updated.size() > kIniFileLimit)
        return false;
    const bool ok = replaceFile(path, updated, exists ? &st : nullptr, old);
    forget(QFile::encodeName(File));
    forget(path);
    return ok;
}
