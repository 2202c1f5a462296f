#pragma once
// The history as one of the address bar's suggestion sources: the pages visited
// most often and most lately that fit the typed text, with their titles. The
// store is asked through a getter, because the frame opens it at first use.

#include "controls/UrlSuggestionSource.h"

#include <functional>

class HistoryStore;

class HistorySuggestions : public UrlSuggestionSource
{
public:
    explicit HistorySuggestions(std::function<HistoryStore*()> store);
    QList<UrlSuggestion> suggestions(const QString& typed, int limit) override;

private:
    std::function<HistoryStore*()> m_store;
};
