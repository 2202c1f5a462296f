#pragma once
// The browser's internet settings: the engine switches a user expects to control
// (scripts, pictures, plug-ins, local storage, windows opened by scripts, default
// text size, spell checking of the pages' text fields) and the size of the disk
// cache. They live in Settings.ini, section "InternetOptions", and are applied to
// the shared profile that every browser window uses.

#include <QString>

class QWebEngineProfile;

struct InternetSettings {
    bool javaScript = true;
    bool loadImages = true;
    bool plugins = false;
    bool localStorage = true;
    bool scriptsOpenWindows = true; // let pages open windows without a click
    int defaultFontSize = 16;       // pixels
    int cacheSizeMB = 0;            // 0: the engine chooses
    bool spellCheck = true;         // in the interface language (see SpellChecking)

    // Bounds of the numbers; stored values outside them fall back to the defaults.
    static constexpr int kMinFontSize = 6;
    static constexpr int kMaxFontSize = 72;
    static constexpr int kMaxCacheSizeMB = 10000;

    bool operator==(const InternetSettings&) const = default;

    // The settings in SettingsFile; a missing or unreadable value gives its default.
    static InternetSettings load();
    // Writes every value ("1"/"0" for switches); false when the file cannot be written.
    bool save() const;
    // Puts the settings into effect on profile (the shared browser profile when null);
    // spell checking takes the dictionary of the current interface language.
    void applyTo(QWebEngineProfile* profile = nullptr) const;
    // Loads the stored settings and applies them to the shared profile: once at start-up.
    static void apply();

    // The home page: "Home-URL" in section "Settings", DefaultHomeURL when missing.
    static QString homePage();
    static bool setHomePage(const QString& url);
};
