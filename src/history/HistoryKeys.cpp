#include "history/HistoryKeys.h"

#include <QSet>
#include <QUrl>
#include <cmath>

namespace HistoryKeys {

namespace {
// The scores count from 2020-01-01 with a half-life of 30 days: a page visited
// today weighs as much as one visited twice a month ago.
constexpr qint64 kEpochMsecs = 1577836800000LL;
const double kTauDays = 30.0 / std::log(2.0);
constexpr double kMsecsPerDay = 86400000.0;
} // namespace

QString strippedAddress(const QString& address)
{
    QString s = address.trimmed().toLower();
    const qsizetype scheme = s.indexOf(QLatin1String("://"));
    if (scheme > 0) {
        bool plain = true;
        for (qsizetype i = 0; i < scheme && plain; ++i) {
            const QChar c = s.at(i);
            plain = c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.');
        }
        if (plain)
            s.remove(0, scheme + 3);
    }
    if (s.startsWith(QLatin1String("www.")))
        s.remove(0, 4);
    return s;
}

QString iconSite(const QString& address)
{
    const QUrl url(address);
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return QString();
    // A port written out that is the scheme's own is the same site as without it.
    const int port = url.port();
    const bool own = (port == 80 && url.scheme() == QLatin1String("http"))
                     || (port == 443 && url.scheme() == QLatin1String("https"));
    return port < 0 || own ? host : host + QLatin1Char(':') + QString::number(port);
}

QStringList words(const QString& text)
{
    QStringList out;
    QSet<QString> seen;
    const QString lower = text.toLower();
    qsizetype start = -1;
    for (qsizetype i = 0; i <= lower.size(); ++i) {
        const bool inWord = i < lower.size() && (lower.at(i).isLetterOrNumber() || lower.at(i).isMark());
        if (inWord && start < 0)
            start = i;
        else if (!inWord && start >= 0) {
            const QString w = lower.mid(start, i - start);
            if (!seen.contains(w)) {
                seen.insert(w);
                out << w;
            }
            start = -1;
        }
    }
    return out;
}

QString upperBound(const QString& prefix)
{
    // The last code point of Unicode sorts after every character a text can hold
    // (it is a non-character, never part of an address or a title).
    return prefix + QString::fromUcs4(U"\U0010FFFF", 1);
}

bool isRecorded(const QString& address)
{
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QString scheme = address.left(colon).toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file")
           || scheme == QLatin1String("ftp");
}

int dayNumber(const QDateTime& when)
{
    const QDate d = when.toLocalTime().date();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

QDate dayDate(int day)
{
    return QDate(day / 10000, day / 100 % 100, day % 100);
}

double visitScore(qint64 msecsSinceEpoch)
{
    return (double(msecsSinceEpoch - kEpochMsecs) / kMsecsPerDay) / kTauDays;
}

double addScores(double a, double b)
{
    if (a <= kNoScore)
        return b;
    if (b <= kNoScore)
        return a;
    const double hi = std::max(a, b);
    return hi + std::log1p(std::exp(-std::fabs(a - b)));
}

} // namespace HistoryKeys
