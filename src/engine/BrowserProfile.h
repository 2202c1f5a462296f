#pragma once
// The web engine profile that every browser window of the program shares: one
// cookie jar, one cache and one set of visited links, as users expect of one browser.

#include <QByteArray>

#include <memory>

class QWebEngineProfile;

class BrowserProfile
{
public:
    // The shared profile. It keeps its data below the user's data folder, unless
    // off-the-record mode was chosen before the first call (tests do).
    static QWebEngineProfile* get();
    static void setOffTheRecord(bool offTheRecord);
    static bool offTheRecord();

    // The profile of the private windows: off the record (cookies, cache and
    // visited links in memory only), made when the first private page asks for it
    // and shared by every private page from then on, with the shared profile's
    // page settings. Each page keeps a share; the profile is deleted (a moment
    // later, never under a signal of its own) once the last share has gone.
    static std::shared_ptr<QWebEngineProfile> privateProfile();
    // The private profile while private pages use it; null otherwise (none is made).
    static std::shared_ptr<QWebEngineProfile> openPrivateProfile();
    // The last private window was closed: the next private page starts a profile
    // of its own, knowing nothing of this one, even while the closed windows'
    // pages (and with them this profile) are still on their way out.
    static void endPrivateSession();

    // The languages pages are asked for in: the interface locale's first, then
    // English. The shared profile follows each change of the interface language.
    static QByteArray acceptLanguage();
};
