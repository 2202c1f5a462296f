#include "frame/modMain.h"

#include "engine/InternetSettings.h"
#include "core/AppPaths.h"
#include "core/Guarded.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "frame/frmMain.h"
#include "platform/UnixSignals.h"

#include <QApplication>
#include <QSessionManager>

static void loadFrame(const QString& commandLine);

namespace {
bool g_systemClose = false;

// A system close: no question, any message box dismissed, every event loop ended
// (a dialog's too). Before the main loop runs, main sees ProgramClosing() instead.
void closeProgram()
{
    g_systemClose = true;
    MessageBox::dismissAll();
    if (frmMain* f = frmMain::instance())
        f->SystemClose();
    QCoreApplication::exit(0);
}
} // namespace

bool ProgramClosing()
{
    if (g_systemClose || UnixSignals::received())
        return true;
    const frmMain* f = frmMain::instance();
    return !f || f->closing();
}


void Main(const QString& commandLine)
{
    Guarded([] { SettingsFile = SettingsPath(); });
    Guarded([] { CurrentLanguage = ReadINI("Options", "Language", "English", SettingsFile); });
    Guarded([&] { loadFrame(commandLine); });
    Guarded([] {
        if (frmMain* f = frmMain::instance())
            f->ApplyLanguage();
    });
}

void loadFrame(const QString& commandLine)
{
    if (!frmMain::instance() && !g_systemClose && !UnixSignals::received()) {
        // The engine settings the user chose in Internet Options.
        InternetSettings::apply();
        auto* frame = new frmMain;
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // The desktop session ending and the termination signals close the frame
        // without a question; the band layout is still saved.
        UnixSignals::install([](int) { closeProgram(); });
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, frame, [](QSessionManager&) {
            if (frmMain* f = frmMain::instance())
                f->SystemClose();
        });
        frame->Load(commandLine);
    }
}
