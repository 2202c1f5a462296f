#include "frame/modMain.h"

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "frame/frmMain.h"

void Main(const QString& commandLine)
{
    SettingsFile = SettingsPath();
    CurrentLanguage = ReadINI("Options", "Language", "English", SettingsFile);
    if (!frmMain::instance()) {
        auto* frame = new frmMain;
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->Load(commandLine);
    }
    frmMain::instance()->ApplyLanguage();
}
