#pragma once
// Where the address bar's list of suggestions comes from. The bar asks its source
// on every change the user makes to the text and shows what comes back under the
// box; the host decides what stands behind it (the addresses the bar remembers,
// the favourites, the history), so the bar itself knows none of them.
//
// A source answers from memory: it is asked once per keystroke, on the interface
// thread, and must not read files or walk folders while it answers.

#include <QList>
#include <QString>

struct UrlSuggestion
{
    QString address;
    // What the page called itself; empty when unknown.
    QString title;

    bool operator==(const UrlSuggestion&) const = default;
};

class UrlSuggestionSource
{
public:
    virtual ~UrlSuggestionSource() = default;

    // At most limit suggestions for the text the user typed, best first.
    virtual QList<UrlSuggestion> suggestions(const QString& typed, int limit) = 0;

    // How well suggestion fits typed, for sources that rank by the text alone and
    // for hosts that merge several sources: 0 when the address begins with typed
    // (with or without its scheme and a "www."), 1 when a word of the address or
    // the title does, 2 when typed stands anywhere in either; -1 when it does not
    // fit at all. Letter case is ignored; an empty or blank typed text fits nothing.
    static int matchRank(const QString& typed, const UrlSuggestion& suggestion);
};
