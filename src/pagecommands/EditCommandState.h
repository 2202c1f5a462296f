#pragma once
// Whether Cut, Copy, Paste and Undo can run on a page now, answered at once.
//
// The engine's own edit actions do not tell: Paste and Undo stay enabled on any
// page, and Cut is enabled for a selection of plain page text that cannot be cut.
// So the state is asked of the page itself (the focused element editable? a
// selection? undo possible?) whenever it may have changed: the selection changed,
// a load finished, the keyboard focus moved, or a key or click reached the page;
// and, for a page's own scripts that move the focus, now and then while the page
// has the keyboard focus. The answer arrives a moment later and is kept for the
// synchronous getters.

#include "engine/EngineCommands.h"

#include <QObject>
#include <QPointer>

class QTimer;

class QWebEnginePage;

class EditCommandState : public QObject
{
    Q_OBJECT
public:
    // Follows page for as long as both live; parent defaults to the page.
    explicit EditCommandState(QWebEnginePage* page, QObject* parent = nullptr);

    bool canCut() const { return m_editable && m_selection; }
    bool canCopy() const { return m_selection; }
    bool canPaste() const { return m_editable; }
    bool canUndo() const { return m_editable && m_undo; }
    // The focused element takes typed text.
    bool editableFocused() const { return m_editable; }

    // The OLECMDF bits for OLECMDID_CUT, _COPY, _PASTE and _UNDO: 3 (supported and
    // enabled) when the command can run now, 1 when not; 0 for other commands.
    int status(OLECMDID cmd) const;

    // Asks the page again now; changed() follows when the answer differs.
    void refresh();

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchView();
    bool viewHasFocus() const;
    void apply(bool editable, bool selection, bool undo);

    QPointer<QWebEnginePage> m_page;
    QPointer<QObject> m_watched;
    QTimer* m_poll = nullptr;
    quint64 m_generation = 0;
    bool m_pending = false;
    bool m_again = false;
    bool m_editable = false;
    bool m_selection = false;
    bool m_undo = false;
};
