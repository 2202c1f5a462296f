// Settings files: reads and writes of text of any bytes. The parser and the editor
// run on the text in memory, as often as the callers would; the file reader and the
// file writer, which go through the same code, run once on a real file of the same
// bytes and must agree with them.
#include "FuzzSupport.h"

#include "core/modINI.h"

namespace {

const QString kSettings = QStringLiteral("Settings");

} // namespace

int FuzzOne(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const IniSnapshot ini = IniSnapshot::fromText(bytes);
    for (const char* section : {"Settings", "View", "ToolBar", ""}) {
        ini.read(QString::fromLatin1(section), QStringLiteral("Home-URL"), QStringLiteral("default"));
        QString whole;
        ini.readWhole(QString::fromLatin1(section), QStringLiteral("Width1"), &whole);
    }

    const QString file = fuzz::writeInput("Settings.ini", data, size);
    if (ReadINI(kSettings, QStringLiteral("Home-URL"), QStringLiteral("default"), file)
        != ini.read(kSettings, QStringLiteral("Home-URL"), QStringLiteral("default")))
        __builtin_trap(); // the file reads as its text does

    const QByteArray once = INIWithKey(bytes, kSettings, QStringLiteral("Language"), QStringLiteral("Deutsch"));
    if (!WriteINI(kSettings, QStringLiteral("Language"), QStringLiteral("Deutsch"), file) || fuzz::readBack(file) != once)
        __builtin_trap(); // the file is written as its text is edited
    if (IniSnapshot::fromText(once).read(kSettings, QStringLiteral("Language"), QString()) != QLatin1String("Deutsch"))
        __builtin_trap(); // a written value reads back

    const QByteArray twice = INIWithKey(once, QStringLiteral("New Section"), QStringLiteral("Key"), QStringLiteral("value"));
    const IniSnapshot after = IniSnapshot::fromText(twice);
    if (after.read(QStringLiteral("New Section"), QStringLiteral("Key"), QString()) != QLatin1String("value")
        || after.read(kSettings, QStringLiteral("Language"), QString()) != QLatin1String("Deutsch"))
        __builtin_trap(); // and a second key leaves the first as it was
    return 0;
}
