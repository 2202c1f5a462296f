/*
 * Keeps an ordered list of suggestion sources and merges what they find into one ranked,
 * deduplicated list.
 */
#include "frame/AddressSuggestions.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

void AddressSuggestions::insertSource(int position, UrlSuggestionSource* source)
{
    if (!source || m_sources.contains(source))
        return;
    // A negative or too large position appends; for example, with two sources, position 5 becomes
    // 2.
    if (position < 0 || position > m_sources.size())
        position = static_cast<int>(m_sources.size());
    m_sources.insert(position, source);
}

void AddressSuggestions::removeSource(UrlSuggestionSource* source)
{
    m_sources.removeAll(source);
}

QString AddressSuggestions::addressKey(const QString& address)
{
    const QUrl url(address);
    // Text that is not a URL with a scheme is its own key, exactly as typed.
    if (!url.isValid() || url.scheme().isEmpty())
        return address;
    QUrl key = url;
    if (!url.host().isEmpty() && url.path().isEmpty())
        key.setPath(QStringLiteral("/"));
    return key.toString(QUrl::NormalizePathSegments);
}

QList<UrlSuggestion> AddressSuggestions::suggestions(const QString& typed, int limit)
{
    struct Entry {
        int rank;
        UrlSuggestion suggestion;
    };
    QList<Entry> merged;
    QHash<QString, qsizetype> byKey;
    if (limit <= 0)
        return {};
    for (UrlSuggestionSource* source : m_sources) {
        // Each source is asked for the full limit, so enough survive the merge when others repeat
        // addresses.
        const QList<UrlSuggestion> found = source->suggestions(typed, limit);
        for (const UrlSuggestion& s : found) {
            if (s.address.isEmpty())
                continue;
            const QString key = addressKey(s.address);
            // A repeated address keeps the earlier source's entry; it only borrows the later title
            // when it had none.
            if (const auto it = byKey.constFind(key); it != byKey.constEnd()) {
                UrlSuggestion& kept = merged[*it].suggestion;
                if (kept.title.isEmpty())
                    kept.title = s.title;
                continue;
            }
            const int rank = matchRank(typed, s);
            byKey.insert(key, merged.size());
            // A negative rank becomes 3, which sorts after ranks 0 to 2.
            merged.append(Entry{rank < 0 ? 3 : rank, s});
        }
    }
    // stable_sort keeps the order of arrival among equal ranks, which is source order first and
    // then each source's own order.
    std::stable_sort(merged.begin(), merged.end(), [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
    QList<UrlSuggestion> result;
    for (const Entry& e : merged) {
        if (result.size() >= limit)
            break;
        result.append(e.suggestion);
    }
    return result;
}
