#pragma once
// The web engine profile that every browser window of the program shares: one
// cookie jar, one cache and one set of visited links, as users expect of one browser.

class QWebEngineProfile;

class BrowserProfile
{
public:
    // The shared profile. It keeps its data below the user's data folder, unless
    // off-the-record mode was chosen before the first call (tests do).
    static QWebEngineProfile* get();
    static void setOffTheRecord(bool offTheRecord);
};
