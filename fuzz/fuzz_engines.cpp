// The search engine list file, as the search bar, the editor and the band read it.
#include "FuzzFiles.h"

#include "search/SearchEngineFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::writeInput("SearchEngines.ini", data, size);
    const QStringList names = SearchEngineFile::names(file);
    for (const SearchEngine& engine : SearchEngineFile::completeEngines(file)) {
        if (engine.name.isEmpty() || engine.url.isEmpty())
            __builtin_trap(); // complete engines have both
        SearchEngineFile::searchAddress(engine.url, QStringLiteral("a&b=c c++ C# ü"));
    }
    SearchEngineFile::recentSearches(file);
    SearchEngineFile::searchSelection(file);
    (void)names;
    return 0;
}
