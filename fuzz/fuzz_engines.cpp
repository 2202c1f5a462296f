// The search engine list file, as the search bar, the editor and the band read it:
// every reader on the text in memory, and the file reader once on a real file of the
// same bytes, which must give the same engines.
#include "FuzzSupport.h"

#include "core/modINI.h"
#include "search/SearchEngineFile.h"

int FuzzOne(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const IniSnapshot ini = IniSnapshot::fromText(bytes);
    const QStringList names = SearchEngineFile::names(ini);
    const QList<SearchEngine> engines = SearchEngineFile::completeEngines(ini);
    for (const SearchEngine& engine : engines) {
        if (engine.name.isEmpty() || engine.url.isEmpty() || !names.contains(engine.name))
            __builtin_trap(); // complete engines have both, and are listed
        SearchEngineFile::searchAddress(engine.url, QStringLiteral("a&b=c c++ C# ü"));
    }
    SearchEngineFile::recentSearches(ini);
    SearchEngineFile::searchSelection(ini);

    const QString file = fuzz::writeInput("SearchEngines.ini", data, size);
    if (SearchEngineFile::completeEngines(file) != engines)
        __builtin_trap();
    return 0;
}
