#include "profiles/ProfileCommands.h"

#include "controls/CommonDialog.h"
#include "core/AppPaths.h"
#include "core/ErrorText.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "platform/Sound.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>
#include <QWidget>

namespace {

const QString kLangSection = QStringLiteral("frmProfile");
// How long opening windows may keep the frame from answering the user.
constexpr int kOpenSliceMs = 25;
// How long, at most, the events that came meanwhile then run. A page's load is a
// chain of many short steps on this thread, each posted by the one before: given
// one turn of the loop between windows, the first pages would not reach their
// server until the last window is open; given a few milliseconds, they load while
// the rest of the windows open.
constexpr int kEventsSliceMs = 10;

bool hasProfileExtension(const QString& path)
{
    return path.endsWith(QStringLiteral(".cvp"), Qt::CaseInsensitive);
}

// The first dropped entry as a local path, or the empty text when the data carries
// no files.
QString firstDroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return QString();
    return urls.first().toLocalFile();
}

// A profile comes from anywhere (a download, a mail, a shared folder) and opens
// with a double-click, yet a script address in it would run its script in one of
// our windows, unasked. Such an entry opens as a local page that says it was not
// run; every other address (pages, files, data) opens as the profile asks. The
// test is the engine's own reading of the address, so no spelling of the scheme
// gets past it.
QString windowAddress(const QString& entry)
{
    if (QUrl::fromUserInput(entry).scheme().compare(QStringLiteral("javascript"), Qt::CaseInsensitive) != 0)
        return entry;
    const QString title = GetLangText(kLangSection, QStringLiteral("ScriptNotRun"), QStringLiteral("Script address not run"));
    const QString why = GetLangText(kLangSection, QStringLiteral("ScriptNotRunWhy"),
                                    QStringLiteral("The profile asked to run a script in this window. Scripts from a "
                                                   "profile are not run; its other addresses opened as usual."));
    // The start of the entry only, without control characters: it may be long.
    QString shown = entry.left(300);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar(0xfffd);
    if (entry.size() > shown.size())
        shown += QStringLiteral("...");
    const QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'\">"
                       "<title>%1</title><style>body{font-family:sans-serif;margin:3em;color:#222}"
                       "h1{font-size:1.4em}code{word-break:break-all}</style></head>"
                       "<body><h1>%1</h1><p>%2</p><p><code>%3</code></p></body></html>")
            .arg(title.toHtmlEscaped(), why.toHtmlEscaped(), shown.toHtmlEscaped());
    return QStringLiteral("data:text/html;charset=utf-8;base64,") + QString::fromLatin1(html.toUtf8().toBase64());
}

} // namespace

bool OpenProfile(const QString& path, bool quiet, ProfileHost& host)
{
    if (path.isEmpty() || !hasProfileExtension(path))
        return false;

    const ProfileFile profile(path);
    if (!profile.countConverts()) {
        MessageBox::showError(host.messageParent(), profile.errorNumber(), profile.errorDescription());
        return false;
    }
    if (profile.count() == 0) {
        if (!quiet)
            MessageBox::show(host.messageParent(), QStringLiteral("Error: No URL's In Profile!"),
                             MessageBox::Buttons::OK, MessageBox::Icon::Information);
        return false;
    }
    // The host's window: the events let run below may close and delete it (the
    // user's File > Exit, a termination signal), and then the host is gone too.
    const QPointer<QWidget> owner(host.messageParent());
    const bool hasOwner = owner;
    const auto hostGone = [&] { return (hasOwner && !owner) || host.closing(); };
    // The windows open in one go (their pages wait their turn at the host), but
    // a profile of hundreds takes long enough that the frame answers the user now
    // and then on the way.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // The host hears of the end of the run however it ends, unless it is gone.
    host.openingWindows(true);
    auto opened = qScopeGuard([&] {
        if (!hasOwner || owner)
            host.openingWindows(false);
    });
    for (const QString& address : profile.addresses()) {
        if (sinceEvents.elapsed() >= kOpenSliceMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, kEventsSliceMs);
            sinceEvents.restart();
        }
        if (hostGone())
            return false;
        host.openWindow(windowAddress(address));
    }
    QCoreApplication::processEvents();
    if (hostGone())
        return false;
    // The run's last window is made active as the run ends, and the cascade keeps
    // the active window on top.
    opened.dismiss();
    host.openingWindows(false);
    if (hostGone())
        return false;
    host.cascadeWindows();
    return true;
}

QString ProfileFilter()
{
    return GetLangText(kLangSection, QStringLiteral("Caption"), QStringLiteral("URL Profiles"))
           + QStringLiteral(" (*.cvp)|*.cvp");
}

QString ProfileOpenTitle()
{
    return GetLangText(kLangSection, QStringLiteral("FrameOpen"), QStringLiteral("Open A URL Profile"));
}

QString ProfileSaveTitle()
{
    // The designed save title reads like the open one; language files may differ.
    return GetLangText(kLangSection, QStringLiteral("FrameSave"), QStringLiteral("Open A URL Profile"));
}

bool OpenProfiles(CommonDialog& dialog, QWidget* parent, ProfileHost& host)
{
    dialog.setFilter(ProfileFilter());
    dialog.setInitDir(ProfilesFolder());
    dialog.setDialogTitle(ProfileOpenTitle());
    if (dialog.ShowOpen(parent, 1) != 1)
        return false;
    return OpenProfile(dialog.FileName(), false, host);
}

bool SaveProfileAs(CommonDialog& dialog, QWidget* parent, const QStringList& addresses)
{
    if (addresses.isEmpty()) {
        Sound::beep();
        return false;
    }
    dialog.setFilter(ProfileFilter());
    dialog.setInitDir(ProfilesFolder());
    dialog.setDialogTitle(ProfileSaveTitle());
    QCoreApplication::processEvents();
    const int result = dialog.ShowSave(parent, 1);
    QCoreApplication::processEvents();
    const QString path = dialog.FileName();
    if (path.isEmpty() || result != 1)
        return false;
    if (!ProfileFile::write(path, addresses, ProfileFile::EmptyAddresses::Write)) {
        MessageBox::showError(parent, ErrorNumbers::PathFileAccess, QStringLiteral("Path/File access error"));
        return false;
    }
    return true;
}

Qt::DropAction ProfileDragEffect(const QMimeData* data)
{
    return hasProfileExtension(firstDroppedFile(data)) ? Qt::CopyAction : Qt::IgnoreAction;
}

ProfileDrop DropProfile(const QMimeData* data, ProfileHost& host)
{
    const QString file = firstDroppedFile(data);
    if (file.isEmpty() || QFileInfo(file).isDir())
        return ProfileDrop::Ignored;
    if (OpenProfile(file, false, host))
        return ProfileDrop::Opened;
    Sound::beep();
    return ProfileDrop::Refused;
}

Qt::DropAction ProfileDropEffect(ProfileDrop result)
{
    return result == ProfileDrop::Opened ? Qt::CopyAction : Qt::IgnoreAction;
}
