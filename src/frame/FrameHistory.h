#pragma once
// The visited pages (History.db of the data folder) as the frame keeps them: the
// store, opened at first use, what the browser windows visit recorded in it, and
// the History window of Tools > History > Show History.

#include "history/frmHistory.h"

#include <QObject>
#include <QPointer>

#include <functional>

class frmBrowser;
class HistoryStore;
class QWidget;

class FrameHistory : public QObject
{
    Q_OBJECT
public:
    // frame: the parent of the store, of the History window and of the message
    // about a history file that could not be used.
    explicit FrameHistory(QWidget* frame);

    // The store, opened at first use; a file it could not use is reported once,
    // right after.
    HistoryStore* Store();
    // The same, or null once the frame closes: nothing is recorded or opened then.
    HistoryStore* Live() { return m_closed ? nullptr : Store(); }
    // The frame closes: the visits of the last moments reach the file.
    void Close();

    // Records the window's visits, their titles and their icons while recording()
    // says so (Tools > Add Pages To History).
    void Watch(frmBrowser* window, std::function<bool()> recording);

    // Shows the History window, made at first use.
    void Show();
    frmHistory* Window() const { return m_window; }

signals:
    // The History window asks for address, in a window of its own or the active one.
    void OpenAddress(const QString& address, bool newWindow);

private:
    QWidget* m_frame;
    HistoryStore* m_store = nullptr;
    QPointer<frmHistory> m_window;
    bool m_closed = false;
};
