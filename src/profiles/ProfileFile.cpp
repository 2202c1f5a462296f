#include "profiles/ProfileFile.h"

#include "core/ErrorText.h"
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

// The lines below are read exactly as ReadINI reads them (section headers, the
// first "=" splitting key from value, blanks and one pair of quotes around a
// value), so that a profile means the same here as through ReadINI.

// The name of a section header line, or a null view for any other line.
QStringView sectionName(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'['))
        return QStringView();
    if (t.size() >= 2 && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    const qsizetype close = t.indexOf(u']');
    if (close > 0)
        return t.mid(1, close - 1).trimmed();
    return QStringView();
}

QStringView cleanValue(QStringView v)
{
    v = v.trimmed();
    if (v.size() >= 2) {
        const QChar first = v.front();
        if ((first == u'"' || first == u'\'') && v.back() == first)
            v = v.mid(1, v.size() - 2);
    }
    return v;
}

QString capCharacters(QStringView s, int limit)
{
    qsizetype chars = 0;
    qsizetype i = 0;
    while (i < s.size() && chars < limit) {
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++chars;
    }
    return s.left(i).toString();
}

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
    QStringView value;
};

} // namespace

ProfileFile::ProfileFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return; // no file: a count of 0
    const QString text = QString::fromUtf8(f.readAll());
    f.close();

    enum class In { Other, Urls, Count };
    In in = In::Other;
    bool urlSectionSeen = false;
    bool countSectionSeen = false;
    bool countFound = false;
    QStringView countValue;
    std::vector<UrlLine> urls;

    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        QStringView line = all.mid(start, end - start);
        start = end + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);

        const QStringView name = sectionName(line);
        if (!name.isNull()) {
            // Only the first section of each name is searched, as ReadINI does.
            in = In::Other;
            if (!urlSectionSeen && name.compare(kUrlSection, Qt::CaseInsensitive) == 0) {
                in = In::Urls;
                urlSectionSeen = true;
            } else if (!countSectionSeen && name.compare(kCountSection, Qt::CaseInsensitive) == 0) {
                in = In::Count;
                countSectionSeen = true;
            }
            continue;
        }
        if (in == In::Other)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView key = line.left(eq).trimmed();
        if (in == In::Count) {
            if (!countFound && key.compare(kCountKey, Qt::CaseInsensitive) == 0) {
                countFound = true;
                countValue = line.mid(eq + 1);
            }
        } else if (const qint64 k = urlKeyNumber(key)) {
            urls.push_back(UrlLine{k, line.mid(eq + 1)});
        }
    }

    const QString countText = countFound ? capCharacters(cleanValue(countValue), kIniValueLimit)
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
        const QStringView value = cleanValue(u.value);
        if (!value.isEmpty())
            m_addresses << value.toString();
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
