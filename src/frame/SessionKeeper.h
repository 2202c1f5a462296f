#pragma once
// The session: the open browser windows, kept in the session file of the data
// folder while the program runs (see SessionFile), to be opened again at the next
// start: after a normal end when Tools > Options says so, after a run that never
// ended normally when the user says so. Only one Corvane on a data folder keeps
// it (a lock beside the file); another one neither opens nor records a session.

#include "frame/SessionFile.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class FileLock;
class frmBrowser;
class ProfileHost;
class QMdiArea;
class QTimer;
class QWidget;

class SessionKeeper : public QObject
{
    Q_OBJECT
public:
    // area: the window area whose browser windows make the session.
    SessionKeeper(QMdiArea* area, QObject* parent);
    ~SessionKeeper() override;

    // What the last run left, as start-up finds it.
    enum class Start { None, Restore, Offer };
    // Takes the session file over (unless another Corvane has it) and marks it as
    // this run's, then says what to do with the windows the last run left. Once:
    // later calls find it settled.
    Start Begin();
    // The question after a run that never ended normally: true when the user
    // wants its windows again. (Touches nothing of this object once the question
    // is up: the frame may go while it waits.)
    bool AskToRestore(QWidget* parent) const;
    // The windows the last run left.
    const QList<SessionWindow>& LastWindows() const { return m_last.windows; }

    // Opens windows again as a profile opens its own: in one go, the frame
    // answering the user now and then on the way, and every step may find it
    // closed (host). open adds one window and shows it (null when it could not);
    // the windows then lie stacked as they were, the active one active again.
    void Reopen(const QList<SessionWindow>& windows, ProfileHost& host,
                const std::function<QPointer<frmBrowser>(const SessionWindow&)>& open);
    // What window takes of s before it shows: its zoom, its place.
    static void Prepare(frmBrowser* window, const SessionWindow& s);

    // Start-up has opened the windows it was going to (the session's included):
    // until then the file keeps what the last run left.
    void Settle();
    // Writes the file a moment from now, once for a burst of changes.
    void Schedule();
    // Writes the file now.
    void Save();
    // The program's normal end: the windows as they are now, and the file says the
    // run ended normally. Nothing is written any more after it.
    void End();

    // The windows as the file records them now.
    QList<SessionWindow> Windows() const;

    // How soon after a change the file is written.
    static constexpr int kSaveDelayMs = 500;
    // On a browser window: the geometry it goes back to from maximised or
    // minimised, which the window area keeps to itself.
    static constexpr char kNormalGeometry[] = "sessionNormalGeometry";

private:
    // ended: the program's normal end (the file then says so).
    void write(bool ended);

    QMdiArea* m_area;
    QTimer* m_timer;
    std::unique_ptr<FileLock> m_lock; // held while the file is this run's
    QString m_path;
    Session m_last;      // as the last run left it
    int m_crashes = 0;   // runs in a row, up to this one, that never ended normally
    bool m_settled = false;
};
