#pragma once
// Where the suite keeps its files. Every program is installed side by side in one
// program folder. The data folder "AppData" and the profiles folder "Profiles" sit
// below the user folder: the program folder itself when the user may write it and
// it is no installed folder (the build tree, a portable copy), otherwise
// $XDG_DATA_HOME/Corvane, filled from the program folder's own AppData and Profiles
// (the installed template) with every file the user does not have yet. A user's
// file is never replaced.
//
// An installed folder is one that holds kInstalledMark, which the install step
// writes, or, for root (whom the kernel lets write anywhere), one whose permission
// bits give root's class (owner, group, others) no write permission.

#include <QString>

// The file the install step leaves in the program folder it installs.
inline constexpr char kInstalledMark[] = ".installed";

// The folder of the running executable, or the folder set for tests.
QString ProgramFolder();
// Points every path below at another program folder (tests, side-by-side installs).
// An empty text returns to the executable's folder.
void SetProgramFolder(const QString& folder);

// The folder holding AppData and Profiles (see above). Made and filled on first use.
QString UserFolder();

QString DataFolder();          // user folder + "/AppData"
QString SettingsPath();        // user folder + "/AppData/Settings.ini"
QString LanguagesFolder();     // user folder + "/AppData/Languages"
QString PopupURLsPath();       // user folder + "/AppData/PopupURLs.txt"
QString HistoryPath();         // user folder + "/AppData/History.db" (SQLite)
QString SessionPath();         // user folder + "/AppData/Session.dat" (the open windows)
QString SiteZoomPath();        // user folder + "/AppData/Zoom.txt" (the zoom of each site)
QString SearchEnginesPath();   // user folder + "/AppData/SearchEngines.ini"
QString StartSoundPath();      // user folder + "/AppData/Drums.wav"
QString LogoPath();            // user folder + "/AppData/Logo.jpg"
QString DonatePagePath();      // user folder + "/AppData/Donate.html"
QString StartPagePath();       // user folder + "/AppData/Start.html"
QString ProfilesFolder();      // user folder + "/Profiles/"
QString UpdaterProgramPath();  // program folder + "/CorvaneUpdater"
