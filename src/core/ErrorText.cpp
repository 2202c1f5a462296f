/*
 * Joins number and description, so 53 and "File not found" give "Error 53: File not found".
 */
#include "core/ErrorText.h"

QString ErrorText(int number, const QString& description)
{
    return QStringLiteral("Error ") + QString::number(number) + QStringLiteral(": ") + description;
}
