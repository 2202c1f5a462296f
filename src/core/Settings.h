#pragma once
// The main program's settings file and the conversions its readers apply.
//
// Settings are text on disk. Readers convert them as booleans, numbers, whole
// numbers or widths; a text that does not convert is a failure the reader can tell
// apart (an empty optional), because several readers act on it: the start-up reads
// show the splash or ask the exit question, the view settings stop at that step.

#include <QString>
#include <optional>

// Full path of Settings.ini, set by start-up before anything reads a setting and
// emptied at shut-down. Every reader and writer of Settings.ini passes it.
extern QString SettingsFile;

// The maker's web address, shown as text by the splash and the about box. It lies
// under a reserved example domain that never resolves, so it is no page to open.
extern const QString DefaultHomeURL;

// The built-in home page: the start page shipped in the data folder, as a file
// URL, so that a first start shows something useful without a network.
QString StartPageURL();

// The home page: "Home-URL" in section "Settings" of SettingsFile, StartPageURL()
// when the key is missing (an empty value stays empty: it means "no page"). The one
// place that reads and writes it.
QString HomePage();
bool SetHomePage(const QString& url);

// "True"/"False" in any letter case, or a number (0 false, anything else true).
std::optional<bool> ToBoolean(const QString& text);
// A decimal number read as a real number: "1", "1.0" and "01" all equal 1.
std::optional<double> ToNumber(const QString& text);
// A decimal number rounded to a whole number (halves to even, as the readers expect).
std::optional<int> ToWholeNumber(const QString& text);
// A width in twips, as a single-precision real.
std::optional<float> ToWidth(const QString& text);

// True when the text reads as a number equal to `value`.
bool NumberEquals(const QString& text, double value);

// Settings.ini's booleans are written by the menu toggles as "True"/"False".
QString BooleanText(bool value);
