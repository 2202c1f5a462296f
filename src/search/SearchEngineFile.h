#pragma once
// SearchEngines.ini: the search engines, the recent search terms and the engine
// last chosen. The search bar, the search band and the engine list editor share
// it; each reads and writes single keys through ReadINI/WriteINI at its own
// moments, and only the editor rewrites it whole.
//
//   [Engines]       Count=<n>, URL1..URL<n> = the engines' display names
//   [Engine URLs]   <display name> = address template with "<SearchString>"
//   [Data]          SearchSelection (written by the band), DefaultSelection (the bar)
//   [RecentSearches] Item0..Item9, "Item0" first
//
// The names are the keys of the addresses, so two names that differ only in
// letter case share one address.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class IniSnapshot;

struct SearchEngine {
    QString name;
    QString url;
    bool operator==(const SearchEngine&) const = default;
};

namespace SearchEngineFile {

inline const QString EnginesSection = QStringLiteral("Engines");
inline const QString EngineURLsSection = QStringLiteral("Engine URLs");
inline const QString DataSection = QStringLiteral("Data");
inline const QString RecentSection = QStringLiteral("RecentSearches");
inline const QString Placeholder = QStringLiteral("<SearchString>");
// How many recent terms the file keeps ("Item0" to "Item9").
constexpr int RecentCount = 10;

// The file in the current program folder's data folder.
QString path();

// Each reader below reads the file once, as one IniSnapshot, and has a twin that
// reads such a snapshot (of the file, or of text in memory): the same rules for both.

// "Count" of "Engines" as a whole number: 0 when it is missing, not a number or
// negative.
int count(const QString& file);
int count(const IniSnapshot& ini);

// The non-empty names "URL1" .. "URL<Count>" in number order, including names
// whose address is missing (the search bar lists those and complains on use).
QStringList names(const QString& file);
QStringList names(const IniSnapshot& ini);

// The address template stored under name; empty when there is none.
QString url(const QString& file, const QString& name);
QString url(const IniSnapshot& ini, const QString& name);

// The engines that have both a name and an address, in number order: what the
// editor and the band offer.
QList<SearchEngine> completeEngines(const QString& file);
QList<SearchEngine> completeEngines(const IniSnapshot& ini);

// The non-empty values of "Item0" .. "Item9", in key order.
QStringList recentSearches(const QString& file);
QStringList recentSearches(const IniSnapshot& ini);

// "SearchSelection" of "Data" as the search bar reads it: a 0-based index, "0"
// when the key is missing, nothing when the value is not a number.
std::optional<int> searchSelection(const QString& file);
std::optional<int> searchSelection(const IniSnapshot& ini);
bool writeDefaultSelection(const QString& file, int index);

// Rewrites the file whole: "Engines" (Count and one name per engine, numbered from
// 1 in list order), "Engine URLs" (one key per engine) and "RecentSearches"
// ("Item0" to "Item9", empty where the list ends). Everything else the file held,
// "Data" included, is gone afterwards.
// The new content is built key by key in a scratch file and replaces the old file
// in one step only once it is complete; on any failure the old file stays exactly
// as it was and false comes back.
bool save(const QString& file, const QList<SearchEngine>& engines, const QStringList& recent);

// The search address for term: every "<SearchString>" in urlTemplate (matched
// without regard to letter case) replaced by the term encoded as a URL query
// component: its UTF-8 bytes, every byte that is not an unreserved character
// (letters, digits, "-", ".", "_", "~") written as "%XX". So "a&b=c" becomes
// "a%26b%3Dc", "c++" "c%2B%2B" and a space "%20": the engine receives exactly the
// text the user typed.
QString searchAddress(const QString& urlTemplate, const QString& term);

} // namespace SearchEngineFile
