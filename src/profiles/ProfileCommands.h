#pragma once
// The main program's ways into and out of URL profiles: open a profile file as
// browser windows, the Open Profiles and Save Profile As commands, and files
// dropped on the frame. The frame calls these and implements ProfileHost.

#include <QString>
#include <QStringList>
#include <Qt>

class CommonDialog;
class ProfileHost;
class QMimeData;
class QWidget;

// Opens the profile at path as browser windows, in the order URL1, URL2, ..., each in
// the normal window state, then cascades the frame's windows. The windows open in
// one go, letting the host's pending events run only every few dozen milliseconds. Returns true when the
// profile was opened.
// - A path that does not end in ".cvp" (in any letter case) returns false at once,
//   without a message.
// - No addresses counted (missing file, no count, a count of 0): "Error: No URL's In
//   Profile!" unless quiet; false.
// - A count that does not convert: the standard error message even when quiet; false.
// - A negative count opens nothing, still cascades and returns true.
// - The host closing (or its window deleted) while the profile opens: stops at
//   once without touching the host again; false.
// - A script address (javascript:) is not run: its window shows a local page that
//   says so ("Script address not run").
bool OpenProfile(const QString& path, bool quiet, ProfileHost& host);

// File filter and dialog titles of the profile dialogs, in the interface language.
QString ProfileFilter();
QString ProfileOpenTitle();
QString ProfileSaveTitle();

// Open Profiles: asks for a profile on dialog (starting in the profile folder) and
// opens it with OpenProfile. Returns OpenProfile's result, false when cancelled.
bool OpenProfiles(CommonDialog& dialog, QWidget* parent, ProfileHost& host);

// Save Profile As: with no browser window open (an empty list), beeps and stops.
// Otherwise asks for a file on dialog and writes addresses (the browser windows'
// addresses in window order) as a profile. An existing profile is replaced only by
// a completely written one; a failure shows the standard error message and leaves
// the old file as it was. Returns true when the profile was written.
bool SaveProfileAs(CommonDialog& dialog, QWidget* parent, const QStringList& addresses);

// Drag over the frame: Qt::CopyAction when the data carries files and the first one
// ends in ".cvp" (any letter case), Qt::IgnoreAction otherwise.
Qt::DropAction ProfileDragEffect(const QMimeData* data);

// What a drop on the frame did.
enum class ProfileDrop {
    Ignored, // no files, or the first entry is a folder: nothing happened
    Opened,  // the first file opened as a profile
    Refused, // OpenProfile refused the first file; the system beep has sounded
};
// Drop on the frame: runs OpenProfile (not quiet) on the first dropped file, and
// beeps through Sound::beep() when it refuses. Further files are ignored.
ProfileDrop DropProfile(const QMimeData* data, ProfileHost& host);
// What the frame answers the drop's source: the copy action for an opened profile,
// even when the user asked to move (the source must never delete the user's file);
// no action for a drop that was refused or ignored.
Qt::DropAction ProfileDropEffect(ProfileDrop result);
