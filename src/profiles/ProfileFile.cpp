#include "profiles/ProfileFile.h"

#include "core/ErrorText.h"
#include "core/IniLine.h"
#include "core/Settings.h"
#include "core/modINI.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace {

const QString kUrlSection = QStringLiteral("Profile_URLS");
const QString kCountSection = QStringLiteral("URL_Count");
const QString kCountKey = QStringLiteral("Count");
const QString kUrlKey = QStringLiteral("URL");

constexpr int kOverflow = 6;

// The number k of a key spelt "URL" + k, k written in decimal without leading
// zeros as the writer spells it; 0 for every other key. Numbers beyond any count
// give 0 as well, since no count reaches them.
qint64 urlKeyNumber(QStringView key)
{
    if (key.size() < kUrlKey.size() + 1 || key.size() > kUrlKey.size() + 10)
        return 0;
    if (key.left(kUrlKey.size()).compare(kUrlKey, Qt::CaseInsensitive) != 0)
        return 0;
    const QStringView digits = key.mid(kUrlKey.size());
    if (digits.front() == u'0')
        return 0;
    qint64 k = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        k = k * 10 + (c.unicode() - u'0');
    }
    return k;
}

struct UrlLine {
    qint64 k;
    QString value;
};

} // namespace

ProfileFile::ProfileFile(const QString& path)
{
    // Read as every INI file is: a profile comes from anywhere, and a named pipe or
    // a device under its name would otherwise hold the program for ever. Nothing
    // but a regular file of at most kIniFileLimit bytes counts; anything else, like
    // a missing file, has a count of 0.
    const QByteArray bytes = IniSnapshot::fromFile(path).text();
    if (bytes.isEmpty())
        return;

    // Lines are read by the same line parser as ReadINI's, so a profile means the
    // same here as through ReadINI; the values found are kept as text until the count
    // says which of them count.
    enum class In { Other, Urls, Count };
    In in = In::Other;
    bool urlSectionSeen = false;
    bool countSectionSeen = false;
    bool countFound = false;
    QString countValue;
    std::vector<UrlLine> urls;

    IniLine::forEachLine(bytes, [&](const IniLine::Span& span) {
        const QString line = IniLine::decode(QByteArrayView(bytes).sliced(span.start, span.length));
        const IniLine::Parsed p = IniLine::parse(line);
        if (p.kind == IniLine::Kind::Section) {
            // Only the first section of each name is searched, as ReadINI does.
            in = In::Other;
            if (!urlSectionSeen && p.name.compare(kUrlSection, Qt::CaseInsensitive) == 0) {
                in = In::Urls;
                urlSectionSeen = true;
            } else if (!countSectionSeen && p.name.compare(kCountSection, Qt::CaseInsensitive) == 0) {
                in = In::Count;
                countSectionSeen = true;
            }
            return;
        }
        if (in == In::Other || p.kind != IniLine::Kind::Key)
            return;
        if (in == In::Count) {
            if (!countFound && p.name.compare(kCountKey, Qt::CaseInsensitive) == 0) {
                countFound = true;
                countValue = IniLine::cleanValue(p.value).toString();
            }
        } else if (const qint64 k = urlKeyNumber(p.name)) {
            urls.push_back(UrlLine{k, IniLine::cleanValue(p.value).toString()});
        }
    });

    const QString countText = countFound ? IniLine::capCharacters(countValue, kIniValueLimit)
                                         : QStringLiteral("0");
    if (const auto whole = ToWholeNumber(countText)) {
        m_count = *whole;
    } else if (ToNumber(countText)) {
        m_errorNumber = kOverflow;
        m_errorDescription = QStringLiteral("Overflow");
        return;
    } else {
        m_errorNumber = ErrorNumbers::TypeMismatch;
        m_errorDescription = QStringLiteral("Type mismatch");
        return;
    }

    // Walking the keys that are present, in number order, gives what asking for
    // every number from 1 to the count gives, without a step for each missing one.
    // The first line of a key counts, so the sort keeps file order among equals.
    std::stable_sort(urls.begin(), urls.end(), [](const UrlLine& a, const UrlLine& b) { return a.k < b.k; });
    qint64 previous = 0;
    for (const UrlLine& u : urls) {
        if (u.k > m_count)
            break;
        if (u.k == previous)
            continue;
        previous = u.k;
        if (!u.value.isEmpty())
            m_addresses << u.value;
    }
}

QByteArray ProfileFile::text(const QStringList& addresses, EmptyAddresses empty)
{
    QByteArray out;
    out += "[Profile_URLS]\r\n";
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QString& a = addresses.at(i);
        if (a.isEmpty() && empty == EmptyAddresses::Skip)
            continue;
        out += "URL" + QByteArray::number(i + 1) + '=' + a.toUtf8() + "\r\n";
    }
    out += "[URL_Count]\r\nCount=" + QByteArray::number(addresses.size()) + "\r\n";
    return out;
}

bool ProfileFile::write(const QString& path, const QStringList& addresses, EmptyAddresses empty)
{
    const QFileInfo info(path);
    // A read-only profile stays as it is, also for root, who could otherwise replace
    // it through the rename below.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = text(addresses, empty);
    // A short write (disk full, file size limit) must not reach the old profile: the
    // written size is checked on disk before the new file takes its place. QSaveFile
    // drops the temporary file when it is not committed.
    if (out.write(data) != data.size() || !out.flush() || out.size() != data.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
