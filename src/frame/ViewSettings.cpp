/*
 * Reads the frame's view switches and the cool bar's band layout from the settings file, and
 * writes the layout back. Read passes each value through Reader, so one value that does not
 * convert ends the reading of every value after it.
 */
#include "frame/ViewSettings.h"

#include "controls/CoolBar.h"
#include "core/Settings.h"
#include "core/modINI.h"

#include <QString>

namespace {
// Reads the values in turn until one does not convert.
class Reader
{
public:
    // convert gives an empty optional for text it cannot read. That empty result is stored, so the
    // failing field is left empty, and m_stopped then skips every later field, which keeps its
    // empty default.
    template <class T>
    void read(std::optional<T>& value, std::optional<T> (*convert)(const QString&), const char* section,
              const char* key, const QString& def)
    {
        if (m_stopped)
            return;
        value = convert(ReadINI(QString::fromLatin1(section), QString::fromLatin1(key), def, SettingsFile));
        m_stopped = !value;
    }

private:
    bool m_stopped = false;
};
} // namespace

ViewSettings ViewSettings::Read(bool killPopups)
{
    ViewSettings s;
    Reader r;
    // Only Kill-Popups takes its fallback from the caller; the others have fixed text. The order
    // matters: a bad value here leaves all eleven later fields empty.
    r.read(s.killPopups, ToBoolean, "Settings", "Kill-Popups", BooleanText(killPopups));
    r.read(s.toolbar, ToBoolean, "View", "Toolbar", "True");
    r.read(s.favoriteLinks, ToBoolean, "View", "FavoriteLinks", "True");
    r.read(s.tabStrip, ToBoolean, "View", "TabStrip", "True");
    r.read(s.addressBar, ToBoolean, "View", "AddressBar", "True");
    r.read(s.searchBar, ToBoolean, "View", "SearchBar", "False");
    r.read(s.align, ToWholeNumber, "ToolBar", "Align", "1");
    r.read(s.addToHistory, ToBoolean, "Settings", "AddToHistory", "True");
    r.read(s.addToCache, ToBoolean, "Settings", "AddToCache", "True");
    r.read(s.suppressScriptErrors, ToBoolean, "Settings", "Suppress-Script-Errors", "0");
    r.read(s.maximizeCatcher, ToBoolean, "Settings", "Maximize-Catcher", "0");
    r.read(s.smartPopupKiller, ToBoolean, "Settings", "SmartPopupKiller", "True");
    return s;
}

void ViewSettings::RestoreBandLayout(CoolBar& bar)
{
    // Bands are numbered 1 to 5, and band 1 has no NewRow key. The band's current state is passed
    // as the fallback.
    for (int band = 1; band <= 5; ++band) {
        if (band > 1) {
            const QString key = QStringLiteral("NewRow%1").arg(band);
            if (const auto v = ToBoolean(ReadINI("ToolBar", key, BooleanText(bar.bandNewRow(band)), SettingsFile)))
                bar.setBandNewRow(band, *v);
        }
        const QString key = QStringLiteral("Width%1").arg(band);
        // The width is read as a number and rounded, so 1234.6 becomes 1235.
        if (const auto v = ToWidth(ReadINI("ToolBar", key, QString::number(bar.bandWidth(band)), SettingsFile)))
            bar.setBandWidth(band, qRound(*v));
    }
    // Called once, after all five bands are set, rather than after each band.
    bar.refresh();
}

void ViewSettings::SaveBandLayout(const CoolBar& bar)
{
    // Writes the same keys that RestoreBandLayout reads, in the same text forms.
    for (int band = 1; band <= 5; ++band) {
        if (band > 1)
            WriteINI("ToolBar", QStringLiteral("NewRow%1").arg(band), BooleanText(bar.bandNewRow(band)), SettingsFile);
        WriteINI("ToolBar", QStringLiteral("Width%1").arg(band), QString::number(bar.bandWidth(band)), SettingsFile);
    }
}
