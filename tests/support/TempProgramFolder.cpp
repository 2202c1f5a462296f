/*
 * Makes the Profiles folder, and AppData unless told not to, in a temporary directory, and points
 * the program folder and SettingsFile at it until destruction clears both. write and read take
 * paths relative to that directory.
 */
#include "support/TempProgramFolder.h"

#include "core/AppPaths.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace test_support {

TempProgramFolder::TempProgramFolder(bool withAppData)
{
    if (withAppData)
        QDir(m_dir.path()).mkpath(QStringLiteral("AppData"));
    QDir(m_dir.path()).mkpath(QStringLiteral("Profiles"));
    SetProgramFolder(m_dir.path());
    // Read after SetProgramFolder, so the settings path is worked out inside the temporary folder.
    SettingsFile = SettingsPath();
}

TempProgramFolder::~TempProgramFolder()
{
    SetProgramFolder(QString());
    SettingsFile.clear();
}

void TempProgramFolder::write(const QString& relative, const QByteArray& content) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QByteArray TempProgramFolder::read(const QString& relative) const
{
    QFile f(file(relative));
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace test_support
