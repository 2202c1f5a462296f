/*
 * Formats byte counts for display; both forms take the word for bytes from the language file
 * through bytesText.
 */
#include "core/SizeText.h"

#include "core/modSpecialFunctions.h"

#include <QLocale>

namespace {

QString bytesText(const QString& count)
{
    return GetLangText(QStringLiteral("Common"), QStringLiteral("Bytes"), QStringLiteral("%1 bytes")).arg(count);
}

} // namespace

QString SizeText(qint64 bytes)
{
    if (bytes < 1024)
        return bytesText(QString::number(bytes));
    const char* units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = bytes / 1024.0;
    int unit = 0;
    // Divides by 1024 until the value is below 1024 or the unit is PB; 1536 bytes gives 1.5, shown
    // as "1.5 KB", and 23·1048576 gives "23 MB".
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', value < 10 ? 1 : 0).arg(QLatin1String(units[unit]));
}

QString SizeTextExact(qint64 bytes)
{
    const QString exact = bytesText(QLocale().toString(bytes));
    if (bytes < 1024)
        return exact;
    return QStringLiteral("%1 (%2)").arg(SizeText(bytes), exact);
}
