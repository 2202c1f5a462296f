#pragma once
// What the frame's address bar suggests: the answers of several sources (the
// favourites, the addresses the bar remembers, and whatever else the frame adds,
// such as the history) merged into one list.
//
// Sources stand in the order they are trusted. The merged list puts the
// suggestions that fit the typed text best first (UrlSuggestionSource::matchRank;
// one a source found by its own rules counts after those), an earlier source's
// before a later one's among equals, each source's own order kept. An address
// shows once: where two sources know it, the first one's entry stays and takes
// the other's title when it had none.

#include "controls/UrlSuggestionSource.h"

#include <QList>

class AddressSuggestions : public UrlSuggestionSource
{
public:
    // Adds source at position (the end when out of range). The sources must
    // outlive this list or be removed first.
    void insertSource(int position, UrlSuggestionSource* source);
    void addSource(UrlSuggestionSource* source) { insertSource(-1, source); }
    void removeSource(UrlSuggestionSource* source);
    const QList<UrlSuggestionSource*>& sources() const { return m_sources; }

    QList<UrlSuggestion> suggestions(const QString& typed, int limit) override;

    // The form two addresses share when they name the same page: "http://a.org"
    // and "http://a.org/" are one.
    static QString addressKey(const QString& address);

private:
    QList<UrlSuggestionSource*> m_sources;
};
