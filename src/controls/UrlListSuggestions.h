#pragma once
// The addresses an address bar remembers (its drop-down list) as suggestions for
// that same bar: those that fit what was typed, best fit first, the most recent
// first among equals. The list knows no titles.

#include "controls/UrlSuggestionSource.h"

#include <QPointer>

class brwURL;

class UrlListSuggestions : public UrlSuggestionSource
{
public:
    explicit UrlListSuggestions(const brwURL* bar);

    QList<UrlSuggestion> suggestions(const QString& typed, int limit) override;

private:
    QPointer<const brwURL> m_bar;
};
