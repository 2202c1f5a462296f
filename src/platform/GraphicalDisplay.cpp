/*
 * Judges from the environment alone, without connecting to anything, whether a graphical program
 * can start; require() pairs that test with missingText and ends the process when it fails.
 */
#include "platform/GraphicalDisplay.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace GraphicalDisplay {

bool available()
{
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM").trimmed();
    if (chosen.isEmpty())
        return x11 || wayland;
    // A list such as "wayland;xcb" is tried in order: one usable entry is enough.
    for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Options after a colon are dropped and case is ignored: "wayland-egl:opt" becomes
        // "wayland-egl", which the wayland prefix matches.
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
        if (name == QLatin1String("xcb")) {
            if (x11)
                return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (wayland)
                return true;
        } else if (!name.isEmpty()) {
            // offscreen, minimal, vnc, linuxfb, eglfs, ...: no display server needed.
            return true;
        }
    }
    // Example: "xcb" with only WAYLAND_DISPLAY set ends here, as does a list of blank entries such
    // as "; ;".
    return false;
}

QString missingText(const QString& program)
{
    return program
           + QStringLiteral(" needs a graphical display, and none was found (neither DISPLAY nor WAYLAND_DISPLAY "
                            "is set). Start it from a desktop session.");
}

void require(const char* program)
{
    if (available())
        return;
    // Local encoding so the terminal shows the text right.
    std::fprintf(stderr, "%s\n", missingText(QString::fromUtf8(program)).toLocal8Bit().constData());
    std::exit(1);
}

} // namespace GraphicalDisplay
