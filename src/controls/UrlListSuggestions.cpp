/*
 * Every entry of the bar's list gets a rank from matchRank, and entries that do not fit are
 * dropped. The rest are sorted by rank and cut to limit, each with an empty title.
 */
#include "controls/UrlListSuggestions.h"

#include "controls/brwURL.h"

#include <algorithm>

UrlListSuggestions::UrlListSuggestions(const brwURL* bar)
    : m_bar(bar)
{
}

QList<UrlSuggestion> UrlListSuggestions::suggestions(const QString& typed, int limit)
{
    QList<UrlSuggestion> result;
    if (!m_bar || limit <= 0)
        return result;
    QList<std::pair<int, UrlSuggestion>> ranked;
    const int count = m_bar->ListCount();
    for (int i = 0; i < count; ++i) {
        UrlSuggestion s{m_bar->List(i), QString()};
        const int rank = matchRank(typed, s);
        if (rank >= 0)
            ranked.append({rank, std::move(s)});
    }
    // stable_sort keeps list order within one rank, so of two rank-0 entries the one higher in the
    // list comes first.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [rank, s] : ranked) {
        if (result.size() >= limit)
            break;
        result.append(std::move(s));
    }
    return result;
}
