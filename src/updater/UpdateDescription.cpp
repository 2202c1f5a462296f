#include "updater/UpdateDescription.h"

namespace {

// The text between the first open and the first close tag; false when there is no
// such text (a missing tag, or a close before the open tag's end).
bool element(const QString& document, const QString& name, QString* text, bool allowEmpty)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QStringLiteral("</") + name + QLatin1Char('>');
    const qsizetype p = document.indexOf(open);
    const qsizetype e = document.indexOf(close);
    const qsizetype s = p + open.size();
    if (p < 0 || e < 0 || e < s || (!allowEmpty && e == s))
        return false;
    *text = document.mid(s, e - s).trimmed();
    return true;
}

} // namespace

UpdateDescription ParseUpdateDescription(const QString& document)
{
    UpdateDescription d;
    QString version;
    if (element(document, QStringLiteral("Program_Version"), &version, false) && version.size() <= MaxVersionLength)
        d.version = version;
    d.hasPackageUrl = element(document, QStringLiteral("Primary_Download_URL"), &d.packageUrl, true);
    return d;
}
