/*
 * Compares dotted versions part by part and pads the shorter one with "0" parts. Parts made only
 * of digits are compared by value without converting them to numbers, so a part of any length can
 * be compared.
 */
#include "updater/VersionCompare.h"

#include <QStringList>

#include <algorithm>

namespace {

bool allDigits(const QString& part)
{
    return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int sign(int n)
{
    return (n > 0) - (n < 0);
}

// Compares two numbers written in decimal without reading them into a machine word,
// so no version part is too long to compare.
int compareNumbers(QString a, QString b)
{
    // Leading zeros go, but one digit always stays: "007" becomes "7" and "000" becomes "0".
    while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
        b.remove(0, 1);
    // Once the zeros are stripped, the longer run of digits is the larger number, so "10" comes
    // after "7". Equal lengths compare correctly character by character.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return sign(QString::compare(a, b, Qt::CaseSensitive));
}

} // namespace

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString x = i < left.size() ? left.at(i) : QStringLiteral("0");
        const QString y = i < right.size() ? right.at(i) : QStringLiteral("0");
        // A pair that is not all digits compares as text: "2a" against "10" is positive, since '2'
        // comes after '1'.
        const int order = allDigits(x) && allDigits(y) ? compareNumbers(x, y) : sign(QString::compare(x, y, Qt::CaseSensitive));
        if (order != 0)
            return order;
    }
    return 0;
}
