#pragma once
// The keys the history is searched by, made the same way for what is stored and
// for what the user types, so that both sides compare alike.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace HistoryKeys {

// The address as the user thinks of it: lower case, without the scheme ("https://")
// and without a leading "www.". "https://www.Example.org/a" gives "example.org/a".
QString strippedAddress(const QString& address);

// The words of a title or of typed text, lower case, each once, in order: runs of
// letters and digits.
QStringList words(const QString& text);

// The smallest text above every text that begins with prefix, for an index range
// "key >= prefix AND key < upperBound(prefix)" (texts compare by code point).
QString upperBound(const QString& prefix);

// Only pages of the web and local files are history; the program's own pages,
// scripts typed as addresses and inline documents are not.
bool isRecorded(const QString& address);

// The site a page's icon is kept for: the host with its port, lower case
// ("example.org", "127.0.0.1:8080"); empty for an address without a host (a local
// file), whose pages have no icon of their own.
QString iconSite(const QString& address);

// A visit's day as the user's calendar shows it, as a number yyyymmdd.
int dayNumber(const QDateTime& when);
QDate dayDate(int day);

// The order of often and recently visited pages, kept as one number per page so an
// index can sort by it: ln(sum over the visits of e^((t - t0) / tau)), t in days.
// Every score decays by the same factor as time passes, so the order never needs a
// recomputation and the number fits a double for any date (log-sum-exp).
double visitScore(qint64 msecsSinceEpoch);
double addScores(double a, double b);
// The score of a page that has no visit yet: below every real score.
constexpr double kNoScore = -1e300;

} // namespace HistoryKeys
