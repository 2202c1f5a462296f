#include "favorites/InternetShortcut.h"

#include "core/modINI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace InternetShortcut {

namespace {

const QString kSection = QStringLiteral("InternetShortcut");
const QString kKey = QStringLiteral("URL");
// Our own section for the visible name; other programs ignore sections they do
// not know.
const QString kTitleSection = QStringLiteral("Corvane");
const QString kTitleKey = QStringLiteral("Title");
const QString kFolderTitleFile = QStringLiteral("/.Corvane-Folder.ini");

// Room left in a 255-byte name for ".url" and a " (9999)" that makes it unique.
constexpr int kNameBytes = 255 - 16;

// Text that goes on one INI line: line breaks and NULs would start new lines or end
// the file early.
QString oneLine(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.remove(QChar(0));
    return text.trimmed();
}

QByteArray content(const QString& url, const QString& title)
{
    QByteArray out = "[InternetShortcut]\r\nURL=" + oneLine(url).toUtf8() + "\r\n";
    const QString t = oneLine(title);
    if (!t.isEmpty()) {
        // The quotes keep blanks and quotes at the ends of the name through a read.
        out += "[" + kTitleSection.toUtf8() + "]\r\n" + kTitleKey.toUtf8() + "=\"" + t.toUtf8() + "\"\r\n";
    }
    return out;
}

// True when fileBase is what a name made safe as safe became: the safe form itself or
// that form with a " (N)" added to make it unique.
bool carries(const QString& fileBase, const QString& safe)
{
    if (fileBase == safe)
        return true;
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\(\\d+\\)$"));
    const QRegularExpressionMatch m = numbered.match(fileBase);
    return m.hasMatch() && m.captured(1) == safe;
}

QString keptTitle(const QString& file, const QString& fileBase)
{
    const QString title = ReadINI(kTitleSection, kTitleKey, QString(), file);
    if (!title.isEmpty() && title != fileBase && carries(fileBase, SafeFileName(title)))
        return title;
    return fileBase;
}

} // namespace

QString ReadURL(const QString& path)
{
    QString url;
    if (!ReadINIWhole(kSection, kKey, path, &url))
        return QString();
    return url;
}

QString DisplayName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return keptTitle(path, name.left(name.size() - kExtension.size()));
}

bool CreateNew(const QString& path, const QString& url, const QString& title)
{
    QFile f(path);
    // NewOnly fails when anything is there already, in one step with the creation,
    // so a shortcut that appeared meanwhile is not replaced either.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray data = content(url, title);
    if (f.write(data) != data.size() || !f.flush()) {
        f.close();
        f.remove();
        return false;
    }
    return true;
}

bool Replace(const QString& path, const QString& url, const QString& title)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(content(url, title));
    return f.commit();
}

QString SafeFileName(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const ushort u = c.unicode();
        safe += (u == '/' || u < 0x20 || u == 0x7f) ? QLatin1Char('_') : c;
    }
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QString(safe.size() + (safe.isEmpty() ? 1 : 0), QLatin1Char('_'));
    // Cut whole characters until the UTF-8 form fits.
    while (safe.toUtf8().size() > kNameBytes) {
        int cut = 1;
        if (safe.size() >= 2 && safe.at(safe.size() - 1).isLowSurrogate() && safe.at(safe.size() - 2).isHighSurrogate())
            cut = 2;
        safe.chop(cut);
    }
    return safe;
}

QString FreePath(const QString& folder, const QString& base, const QString& extension)
{
    auto taken = [](const QString& p) {
        const QFileInfo info(p);
        return info.exists() || info.isSymLink();
    };
    QString path = folder + QLatin1Char('/') + base + extension;
    for (int n = 2; taken(path); ++n)
        path = folder + QLatin1Char('/') + base + QStringLiteral(" (%1)").arg(n) + extension;
    return path;
}

QDateTime AddedTime(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime born = info.birthTime();
    const QDateTime changed = info.lastModified();
    if (born.isValid() && changed.isValid())
        return qMin(born, changed);
    return born.isValid() ? born : changed;
}

QString FolderDisplayName(const QString& path)
{
    QString folder = path;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return keptTitle(folder + kFolderTitleFile, QFileInfo(folder).fileName());
}

bool Inside(const QString& path, const QString& folder)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (resolved.isEmpty() || root.isEmpty())
        return false;
    return resolved == root || resolved.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

bool KeepFolderTitle(const QString& path, const QString& title)
{
    return WriteINI(kTitleSection, kTitleKey, QLatin1Char('"') + oneLine(title) + QLatin1Char('"'),
                    path + kFolderTitleFile);
}

} // namespace InternetShortcut
