#include "core/AppPaths.h"

#include <QCoreApplication>

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString& folder)
{
    overrideFolder() = folder;
}

QString DataFolder() { return ProgramFolder() + QStringLiteral("/AppData"); }
QString SettingsPath() { return ProgramFolder() + QStringLiteral("/AppData/Settings.ini"); }
QString LanguagesFolder() { return ProgramFolder() + QStringLiteral("/AppData/Languages"); }
QString PopupURLsPath() { return ProgramFolder() + QStringLiteral("/AppData/PopupURLs.txt"); }
QString SearchEnginesPath() { return ProgramFolder() + QStringLiteral("/AppData/SearchEngines.ini"); }
QString StartSoundPath() { return ProgramFolder() + QStringLiteral("/AppData/Drums.wav"); }
QString LogoPath() { return ProgramFolder() + QStringLiteral("/AppData/Logo.jpg"); }
QString DonatePagePath() { return ProgramFolder() + QStringLiteral("/AppData/Donate.html"); }
QString StartPagePath() { return ProgramFolder() + QStringLiteral("/AppData/Start.html"); }
QString ProfilesFolder() { return ProgramFolder() + QStringLiteral("/Profiles/"); }
QString UpdaterProgramPath() { return ProgramFolder() + QStringLiteral("/CorvaneUpdater"); }
