#pragma once
// The web engine profile that every browser window of the program shares: one
// cookie jar, one cache and one set of visited links, as users expect of one browser.

#include <QByteArray>

class QWebEngineProfile;

class BrowserProfile
{
public:
    // The shared profile. It keeps its data below the user's data folder, unless
    // off-the-record mode was chosen before the first call (tests do).
    static QWebEngineProfile* get();
    static void setOffTheRecord(bool offTheRecord);

    // The languages pages are asked for in: the interface locale's first, then
    // English. The shared profile follows each change of the interface language.
    static QByteArray acceptLanguage();
};
