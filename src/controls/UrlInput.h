#pragma once
// What Enter in the address box means for the text that stands in it: an address
// to open, or words to search for.

#include <QString>
#include <QStringList>

class UrlInput
{
public:
    // True when text is words to search for rather than an address: it has a space
    // (and no scheme such as "http://" or "file:" in front), or it is one word
    // without a dot, colon or slash that names no known host. Known hosts are
    // "localhost" and the hosts of knownAddresses (the bar's list), so a machine of
    // the local network that was opened once ("http://intranet/") opens again when
    // its bare name is typed. Blank text is not a search.
    static bool isSearchText(const QString& text, const QStringList& knownAddresses);

    // The host of address, lower case; empty when it has none.
    static QString hostOf(const QString& address);
};
