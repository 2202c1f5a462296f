#pragma once
// The plain values the history hands out: to the address bar's suggestions and to
// the History window. No database type shows through.

#include <QDateTime>
#include <QString>

// One suggestion for typed text.
struct HistoryMatch {
    QString address;
    QString title;
    // The address (without scheme and "www.") begins with the typed text, so the
    // bar may complete it inline; otherwise the typed words begin words of the title.
    bool addressMatch = false;
};

// One page of the history: over the whole history (HistoryStore::page), or over
// one day (HistoryStore::pagesOfDay: the visits and the last visit of that day).
struct HistoryEntry {
    QString address;
    QString title;
    QDateTime lastVisit;
    int visitCount = 0;
};
