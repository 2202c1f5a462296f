// Settings files: every read and a write of a file of any bytes.
#include "FuzzFiles.h"

#include "core/modINI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::writeInput("Settings.ini", data, size);
    for (const char* section : {"Settings", "View", "ToolBar", ""}) {
        ReadINI(QString::fromLatin1(section), QStringLiteral("Home-URL"), QStringLiteral("default"), file);
        QString whole;
        ReadINIWhole(QString::fromLatin1(section), QStringLiteral("Width1"), file, &whole);
    }
    WriteINI(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("Deutsch"), file);
    WriteINI(QStringLiteral("New Section"), QStringLiteral("Key"), QStringLiteral("value"), file);
    if (ReadINI(QStringLiteral("New Section"), QStringLiteral("Key"), QString(), file) != QLatin1String("value")) {
        // A write that reported success must read back, unless the file was refused as a whole.
        QFile f(file);
        if (f.size() <= 16 * 1024 * 1024 && QFileInfo(file).isFile())
            __builtin_trap();
    }
    return 0;
}
