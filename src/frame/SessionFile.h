#pragma once
// The session file: the browser windows open now, written often while the program
// runs, so that they can be opened again at the next start, after a normal end
// (when the user chose so) or after the program was killed or crashed (offered).
//
// The file also tells how the run that wrote it ended: "running" is set from the
// moment a run takes the file over until its normal end, so a file that still says
// running at the next start was left by a run that never ended normally; "crashes"
// counts such runs in a row, so that a session that keeps taking the program down
// is never opened again without asking.
//
// A versioned binary record (QDataStream), checked whole before anything of it is
// used: a damaged, cut, foreign or oversized file reads as no session at all.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

struct SessionWindow {
    enum State : quint8 { Normal = 0, Minimized = 1, Maximized = 2 };
    QString address;
    // The back and forward list in the engine's own stream (WebBrowser::SaveHistory);
    // empty when the window had none to keep.
    QByteArray history;
    State state = Normal;
    QRect geometry; // in the window area; the normal geometry of a maximised or minimised window
    double zoom = 1.0;
    // Place in the stacking order, 0 the bottom one.
    int stacking = 0;
    bool active = false;

    bool operator==(const SessionWindow&) const = default;
};

struct Session {
    bool running = false;
    int crashes = 0;
    QList<SessionWindow> windows; // in the order they were opened (the tab order)

    bool operator==(const Session&) const = default;
};

namespace SessionFile {

// Beyond these the file is not read: no real session comes near them, and a file
// that claims more is damaged or was put there.
inline constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
inline constexpr int kMaxWindows = 20000;

QByteArray encode(const Session& session);
// Nothing when the bytes are not a whole, valid session record.
std::optional<Session> decode(const QByteArray& bytes);

enum class ReadResult { Ok, Missing, Damaged };
// Reads path through the guarded reader (a regular file of at most kMaxBytes, never
// waited on). session is left empty unless Ok.
ReadResult read(const QString& path, Session* session);
// Writes path whole or not at all (a temporary file, flushed to disk, renamed over
// it), readable by the user only: the addresses are private.
bool write(const QString& path, const Session& session);

} // namespace SessionFile
