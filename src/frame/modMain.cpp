#include "frame/modMain.h"

#include "engine/InternetSettings.h"
#include "core/AppPaths.h"
#include "core/Guarded.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "frame/frmMain.h"
#include "options/frmOptions.h"
#include "platform/UnixSignals.h"

#include <QApplication>
#include <QSessionManager>

static void loadFrame(const QString& commandLine);


void Main(const QString& commandLine)
{
    Guarded([] { SettingsFile = SettingsPath(); });
    Guarded([] { CurrentLanguage = ReadINI("Options", "Language", "English", SettingsFile); });
    Guarded([&] { loadFrame(commandLine); });
    // The options dialog runs this again after it stored a new language.
    Guarded([] { frmOptions::SetMainProcedure([] { Main(); }); });
    Guarded([] {
        if (frmMain* f = frmMain::instance())
            f->ApplyLanguage();
    });
}

void loadFrame(const QString& commandLine)
{
    if (!frmMain::instance()) {
        // The engine settings the user chose in Internet Options.
        InternetSettings::apply();
        auto* frame = new frmMain;
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // The desktop session ending and the termination signals close the frame
        // without a question; the band layout is still saved.
        UnixSignals::install([](int) {
            if (frmMain* f = frmMain::instance())
                f->SystemClose();
            else
                QCoreApplication::quit();
        });
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, frame, [](QSessionManager&) {
            if (frmMain* f = frmMain::instance())
                f->SystemClose();
        });
        frame->Load(commandLine);
    }
}
