#include "search/SearchEngineFile.h"

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <set>

namespace SearchEngineFile {

namespace {

const QString kCount = QStringLiteral("Count");

QString nameKey(int number)
{
    return QStringLiteral("URL") + QString::number(number);
}

QString itemKey(int index)
{
    return QStringLiteral("Item") + QString::number(index);
}

// The numbers k in 1..count for which a line of the file could hold "URL<k>".
// A damaged Count (a billion, say) would otherwise mean a billion lookups while the
// bar or the editor starts. Any line whose key is "URL" followed by digits is a
// candidate, in whatever section it stands; the INI reader then decides, with its
// own rules, which of them really are names. Numbers without such a line read
// as empty names, which every reader skips, so walking only the candidates gives
// the same names as walking 1..count.
std::vector<int> candidateNumbers(const IniSnapshot& ini, int count)
{
    std::set<int> numbers;
    if (count <= 0)
        return {};
    const QStringList lines = QString::fromUtf8(ini.text()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.size() < 4 || !key.startsWith(QLatin1String("URL"), Qt::CaseInsensitive))
            continue;
        const QStringView digits = QStringView(key).mid(3);
        if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        bool ok = false;
        const int k = digits.toInt(&ok);
        if (ok && k >= 1 && k <= count)
            numbers.insert(k);
    }
    return {numbers.begin(), numbers.end()};
}

bool readOnlyFile(const QFileInfo& info)
{
    // Also for root, who could otherwise replace a file its owner protected: the
    // INI writer keeps such files as they are, and so does a save.
    return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

// The whole new file, written key by key through WriteINI into a scratch file, so
// it has exactly the layout and the key rules of every other write (two names that
// differ only in case end up as one key of "Engine URLs").
bool buildContent(const QList<SearchEngine>& engines, const QStringList& recent, QByteArray* content)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString draft = scratch.filePath(QStringLiteral("SearchEngines.ini"));
    if (!WriteINI(EnginesSection, kCount, QString::number(engines.size()), draft))
        return false;
    for (int i = 0; i < engines.size(); ++i) {
        if (!WriteINI(EnginesSection, nameKey(i + 1), engines.at(i).name, draft)
            || !WriteINI(EngineURLsSection, engines.at(i).name, engines.at(i).url, draft))
            return false;
    }
    for (int i = 0; i < RecentCount; ++i) {
        if (!WriteINI(RecentSection, itemKey(i), recent.value(i), draft))
            return false;
    }
    QFile in(draft);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    *content = in.readAll();
    return in.error() == QFileDevice::NoError;
}

} // namespace

QString path()
{
    return SearchEnginesPath();
}

int count(const QString& file)
{
    return count(IniSnapshot::fromFile(file));
}

int count(const IniSnapshot& ini)
{
    const auto n = ToWholeNumber(ini.read(EnginesSection, kCount, QStringLiteral("0")));
    return n && *n > 0 ? *n : 0;
}

QStringList names(const QString& file)
{
    return names(IniSnapshot::fromFile(file));
}

QStringList names(const IniSnapshot& ini)
{
    QStringList result;
    for (int k : candidateNumbers(ini, count(ini))) {
        const QString name = ini.read(EnginesSection, nameKey(k), QString());
        if (!name.isEmpty())
            result << name;
    }
    return result;
}

QString url(const QString& file, const QString& name)
{
    return url(IniSnapshot::fromFile(file), name);
}

QString url(const IniSnapshot& ini, const QString& name)
{
    return ini.read(EngineURLsSection, name, QString());
}

QList<SearchEngine> completeEngines(const QString& file)
{
    return completeEngines(IniSnapshot::fromFile(file));
}

QList<SearchEngine> completeEngines(const IniSnapshot& ini)
{
    QList<SearchEngine> result;
    for (const QString& name : names(ini)) {
        const QString address = url(ini, name);
        if (!address.isEmpty())
            result.append(SearchEngine{name, address});
    }
    return result;
}

QStringList recentSearches(const QString& file)
{
    return recentSearches(IniSnapshot::fromFile(file));
}

QStringList recentSearches(const IniSnapshot& ini)
{
    QStringList result;
    for (int i = 0; i < RecentCount; ++i) {
        const QString term = ini.read(RecentSection, itemKey(i), QString());
        if (!term.isEmpty())
            result << term;
    }
    return result;
}

std::optional<int> searchSelection(const QString& file)
{
    return searchSelection(IniSnapshot::fromFile(file));
}

std::optional<int> searchSelection(const IniSnapshot& ini)
{
    return ToWholeNumber(ini.read(DataSection, QStringLiteral("SearchSelection"), QStringLiteral("0")));
}

bool writeDefaultSelection(const QString& file, int index)
{
    return WriteINI(DataSection, QStringLiteral("DefaultSelection"), QString::number(index), file);
}

bool save(const QString& file, const QList<SearchEngine>& engines, const QStringList& recent)
{
    const QFileInfo info(file);
    if (!info.dir().exists())
        return false;
    if (info.exists() && (!info.isFile() || readOnlyFile(info)))
        return false;

    QByteArray content;
    if (!buildContent(engines, recent, &content))
        return false;

    // The same lock every WriteINI of this file takes, so that a search bar saving
    // its recent terms at this moment neither interleaves with the replacement nor
    // writes back the old file's content over the new one.
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000))
        return false;

    // QSaveFile writes beside the file and renames over it only on commit: the old
    // file stays whole until the new one is complete on disk. Unbuffered, so that a
    // short write shows in write()'s count.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (out.write(content) != content.size()) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit())
        return false;
    if (!info.exists()) {
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
    }
    return true;
}

QString searchAddress(const QString& urlTemplate, const QString& term)
{
    // toPercentEncoding leaves exactly the unreserved characters as they are.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(term));
    QString address = urlTemplate;
    address.replace(Placeholder, encoded, Qt::CaseInsensitive);
    return address;
}

} // namespace SearchEngineFile
