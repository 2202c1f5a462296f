/*
 * Hands the address bar the history store's matches for the typed text, as addresses with titles.
 */
#include "frame/HistorySuggestions.h"

#include "history/HistoryStore.h"

HistorySuggestions::HistorySuggestions(std::function<HistoryStore*()> store)
    : m_store(std::move(store))
{
}

QList<UrlSuggestion> HistorySuggestions::suggestions(const QString& typed, int limit)
{
    QList<UrlSuggestion> out;
    HistoryStore* store = m_store ? m_store() : nullptr;
    // No store, or only blanks typed: an empty list, and the store is never asked.
    if (!store || typed.trimmed().isEmpty())
        return out;
    const QList<HistoryMatch> found = store->matches(typed, limit);
    out.reserve(found.size());
    for (const HistoryMatch& m : found)
        out.append({m.address, m.title});
    return out;
}
