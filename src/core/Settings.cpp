/*
 * Holds the settings file's path and the conversions from setting text to values. ToNumber is the
 * base: it trims and refuses empty or non-finite text. ToBoolean, ToWholeNumber, ToWidth and
 * NumberEquals all build on it, so they share its idea of a number. HomePage and SetHomePage read
 * and write one key through modINI against SettingsFile, which must be set before either runs.
 */
#include "core/Settings.h"

#include "core/AppPaths.h"
#include "core/modINI.h"

#include <QUrl>

#include <cmath>
#include <limits>

QString SettingsFile;
const QString DefaultHomeURL = QStringLiteral("http://www.corvane.example/");

std::optional<double> ToNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that Qt reads as infinity or NaN, or that overflows a double, is refused here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> ToBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // " 0 " gives false and "2" gives true; "yes" converts to nothing.
    if (const auto n = ToNumber(t))
        return *n != 0.0;
    return std::nullopt;
}

std::optional<int> ToWholeNumber(const QString& text)
{
    const auto n = ToNumber(text);
    if (!n)
        return std::nullopt;
    // With the default rounding mode halves go to even, so 2.5 gives 2 and 3.5 gives 4. The range
    // check comes before the cast, because converting an out-of-range double to int is undefined.
    const double r = std::nearbyint(*n);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(r);
}

std::optional<float> ToWidth(const QString& text)
{
    const auto n = ToNumber(text);
    // Refuses values that a float cannot hold instead of turning them into infinity.
    if (!n || std::fabs(*n) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*n);
}

bool NumberEquals(const QString& text, double value)
{
    const auto n = ToNumber(text);
    return n && *n == value;
}

QString BooleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString StartPageURL()
{
    return QUrl::fromLocalFile(StartPagePath()).toString();
}

QString HomePage()
{
    return ReadINI(QStringLiteral("Settings"), QStringLiteral("Home-URL"), StartPageURL(), SettingsFile);
}

bool SetHomePage(const QString& url)
{
    return WriteINI(QStringLiteral("Settings"), QStringLiteral("Home-URL"), url, SettingsFile);
}
