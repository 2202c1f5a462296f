#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

namespace {

// Copies every file of the template folder that the user folder lacks. Existing
// files, changed or not, stay as the user has them.
void fillFrom(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        // The install's own record of what it shipped is no user data.
        if (QFileInfo::exists(target) || it.fileName() == QLatin1String(".shipped"))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFile::copy(source, target))
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    }
}

bool inGroup(gid_t gid)
{
    if (getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(size_t(count), 0);
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Whether the program folder is where this user's files go: the build tree or a
// portable copy, never an installed folder, which is the template that every
// user's data folder is filled from (root's as well).
bool usedInPlace(const QString& program)
{
    const QByteArray path = QFile::encodeName(program);
    // access() asks the question the way the kernel will answer it for this user.
    if (::access(path.constData(), W_OK) != 0)
        return false;
    if (QFileInfo::exists(program + QLatin1Char('/') + QLatin1String(kInstalledMark)))
        return false;
    if (geteuid() != 0)
        return true;
    // The kernel lets root write any folder, so for root access() tells nothing.
    // The folder's permission bits say what its owner meant: a folder that gives
    // the class root falls into (its owner, its group, anyone) no write permission
    // is not root's to fill either.
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
        return false;
    const mode_t bit = st.st_uid == geteuid() ? S_IWUSR : inGroup(st.st_gid) ? S_IWGRP : S_IWOTH;
    return (st.st_mode & bit) != 0;
}

} // namespace

QString UserFolder()
{
    const QString program = ProgramFolder();
    if (usedInPlace(program))
        return program;
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString user = base + QStringLiteral("/Corvane");
    // Once per program folder and run: the template is fixed while we run.
    static QString filledFor;
    if (filledFor != program) {
        fillFrom(program + QStringLiteral("/AppData"), user + QStringLiteral("/AppData"));
        fillFrom(program + QStringLiteral("/Profiles"), user + QStringLiteral("/Profiles"));
        QDir().mkpath(user + QStringLiteral("/Profiles"));
        filledFor = program;
    }
    return user;
}

QString DataFolder() { return UserFolder() + QStringLiteral("/AppData"); }
QString SettingsPath() { return DataFolder() + QStringLiteral("/Settings.ini"); }
QString LanguagesFolder() { return DataFolder() + QStringLiteral("/Languages"); }
QString PopupURLsPath() { return DataFolder() + QStringLiteral("/PopupURLs.txt"); }
QString HistoryPath() { return DataFolder() + QStringLiteral("/History.db"); }
QString SessionPath() { return DataFolder() + QStringLiteral("/Session.dat"); }
QString SiteZoomPath() { return DataFolder() + QStringLiteral("/Zoom.txt"); }
QString SearchEnginesPath() { return DataFolder() + QStringLiteral("/SearchEngines.ini"); }
QString StartSoundPath() { return DataFolder() + QStringLiteral("/Drums.wav"); }
QString LogoPath() { return DataFolder() + QStringLiteral("/Logo.jpg"); }
QString DonatePagePath() { return DataFolder() + QStringLiteral("/Donate.html"); }
QString StartPagePath() { return DataFolder() + QStringLiteral("/Start.html"); }
QString ProfilesFolder() { return UserFolder() + QStringLiteral("/Profiles/"); }
QString UpdaterProgramPath() { return ProgramFolder() + QStringLiteral("/CorvaneUpdater"); }
