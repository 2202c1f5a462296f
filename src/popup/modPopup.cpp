#include "popup/modPopup.h"

#include "popup/PopupPattern.h"
#include "core/AppPaths.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace {
// The texts as loaded, and each compiled once so a popup's test does not parse the
// whole list again.
QStringList g_popupURLs;
std::vector<PopupPattern> g_compiled;
// The list is read at its first use, not at start-up: most runs never meet a popup.
bool g_loaded = false;

void ensureLoaded()
{
    if (!g_loaded)
        LoadPopupURLs();
}

void setList(QStringList list)
{
    g_loaded = true;
    g_popupURLs = std::move(list);
    g_compiled.clear();
    g_compiled.reserve(size_t(g_popupURLs.size()));
    for (const QString& p : std::as_const(g_popupURLs))
        g_compiled.emplace_back(p);
}
} // namespace

const QStringList& PopupURLs()
{
    ensureLoaded();
    return g_popupURLs;
}

void LoadPopupURLs()
{
    // Read once, before a popup's first address is looked at, on the interface
    // thread: whatever sits in the file's place (a named pipe, a link to a device,
    // a huge file) must not stop the program. Anything but a regular file of a
    // list's size counts as unreadable.
    QByteArray bytes;
    switch (ReadRegularFile(QFile::encodeName(PopupURLsPath()), kPopupListLimit, &bytes)) {
    case FileStatus::Missing:
        setList(QStringList{QString()});
        return;
    case FileStatus::Unreadable:
        setList({});
        return;
    case FileStatus::Ok:
        break;
    }
    const QString text = QString::fromUtf8(bytes);
    // Splitting the empty text would give one empty piece; the empty file is no list.
    setList(text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts));
}

void ClearPopupURLs()
{
    setList({});
}

void UnloadPopupURLs()
{
    g_popupURLs.clear();
    g_compiled.clear();
    g_loaded = false;
}

bool PopupURLAllowed(const QString& URL, bool& Cancel)
{
    ensureLoaded();
    for (const PopupPattern& p : g_compiled) {
        if (p.isEmpty())
            continue;
        switch (p.match(URL)) {
        case PopupPattern::Result::NoMatch: break;
        case PopupPattern::Result::Match: Cancel = true; return false;
        case PopupPattern::Result::Malformed: return false;
        }
    }
    return true;
}

bool SavePopupURLs(const QStringList& patterns, QString* error)
{
    const QString path = PopupURLsPath();
    QByteArray data;
    for (const QString& p : patterns) {
        if (p.isEmpty())
            continue;
        data += p.toUtf8();
        data += "\r\n";
    }

    QDir().mkpath(QFileInfo(path).path());
    QSaveFile f(path);
    // Unbuffered, so a short write (disk full, size limit) shows in write()'s count:
    // Qt 6.4's commit() ignores a failure of the final flush of a buffered save file
    // and would put a cut-off list in place of the old one.
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(data) == data.size() && f.commit())
        return true;
    if (error)
        *error = f.error() == QFileDevice::NoError ? QStringLiteral("the list was not written whole") : f.errorString();
    f.cancelWriting();
    return false;
}
