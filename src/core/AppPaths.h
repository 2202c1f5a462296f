#pragma once
// Where the suite keeps its files. Every program is installed side by side in one
// program folder; the data folder "AppData" and the profiles folder sit below it.
// Paths are built by appending to the program folder, as every program expects.

#include <QString>

// The folder of the running executable, or the folder set for tests.
QString ProgramFolder();
// Points every path below at another program folder (tests, side-by-side installs).
// An empty text returns to the executable's folder.
void SetProgramFolder(const QString& folder);

QString DataFolder();          // program folder + "/AppData"
QString SettingsPath();        // program folder + "/AppData/Settings.ini"
QString LanguagesFolder();     // program folder + "/AppData/Languages"
QString PopupURLsPath();       // program folder + "/AppData/PopupURLs.txt"
QString SearchEnginesPath();   // program folder + "/AppData/SearchEngines.ini"
QString StartSoundPath();      // program folder + "/AppData/Drums.wav"
QString LogoPath();            // program folder + "/AppData/Logo.jpg"
QString DonatePagePath();      // program folder + "/AppData/Donate.html"
QString StartPagePath();       // program folder + "/AppData/Start.html"
QString ProfilesFolder();      // program folder + "/Profiles/"
QString UpdaterProgramPath();  // program folder + "/CorvaneUpdater"
