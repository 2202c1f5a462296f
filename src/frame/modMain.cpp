#include "frame/modMain.h"

#include "engine/BrowserProfile.h"
#include "engine/EngineDrawing.h"
#include "engine/InternetSettings.h"
#include "engine/SpellChecking.h"
#include "core/AppPaths.h"
#include "core/Guarded.h"
#include "core/InterfaceLanguage.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "frame/frmMain.h"
#include "options/frmOptions.h"
#include "platform/UnixSignals.h"

#include <QApplication>
#include <QSessionManager>

static void loadFrame(const QString& commandLine);

namespace {
bool g_systemClose = false;

// A system close: any message box dismissed, every event loop ended (a dialog's
// too). The frame itself closes in EndProgram, once main has the control back:
// closing it here, deep inside whatever let this event run, would delete windows
// under code that is still using them. Until then the frame reports closing(), so
// nothing opens any more.
void closeProgram()
{
    g_systemClose = true;
    MessageBox::dismissAll();
    QCoreApplication::exit(0);
}
} // namespace

void EndProgram()
{
    // The frame's only owner (see loadFrame): closed without a question (one that
    // closed already stays as it is), then deleted, its own destructor taking its
    // pages first. Every page is gone before the engine.
    if (QPointer<frmMain> f = frmMain::instance()) {
        f->SystemClose();
        delete f.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
    // Qt's dialogs follow the language; the engine takes its locale as it starts,
    // which is in loadFrame below.
    Guarded([] { ApplyInterfaceLanguage(); });
    Guarded([&] { loadFrame(commandLine); });
    // The options dialog runs this again after it stored a new language.
    Guarded([] { frmOptions::SetMainProcedure([] { Main(); }); });
    Guarded([] {
        if (frmMain* f = frmMain::instance())
            f->ApplyLanguage();
    });
    // The pages' text fields are checked in the interface language.
    Guarded([] {
        if (frmMain::instance())
            SpellChecking::FollowLanguage(BrowserProfile::get(), CurrentLanguage);
    });
}

void loadFrame(const QString& commandLine)
{
    if (!frmMain::instance() && !g_systemClose && !UnixSignals::received()) {
        // How the pages reach the screen is settled before the first of them exists.
        Guarded([] { EngineDrawing::choose(); });
        // The engine settings the user chose in Internet Options. The engine starts
        // here, and resets the termination signals as it does.
        UnixSignals::keepDuring([] { InternetSettings::apply(); });
        // The engine has started by now and put the termination signals back to
        // their defaults: take them again at once.
        UnixSignals::install([](int) { closeProgram(); });
        // Not deleted as it closes: EndProgram deletes it, once no handler of its own
        // is still running. A close that comes while one of its commands lets events
        // run (File > Exit typed while Close All or a profile's opening goes on) would
        // otherwise delete the frame, menus and all, under the menu code that is still
        // activating the command, and that code then writes into the deleted menu.
        auto* frame = new frmMain;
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
