#pragma once
// The frame's commands: every menu item and tool button that acts on the active
// browser window, on the address bar, or opens another part of the program, with
// the rules that enable and check items when their menu opens.

#include "engine/EngineCommands.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CommandHost;
class frmAbout;

class CommandSet : public QObject
{
    Q_OBJECT
public:
    CommandSet(CommandHost* host, QObject* parent);

    // Runs a page command (OLECMDID) on the active window; nothing without one.
    void PageCommand(OLECMDID cmd);

    enum class EditCommand { Undo, Cut, Copy, Paste, Find, SelectAll, SelectNone };
    // Routes an edit command to the page or the address bar.
    void Edit(EditCommand command);

    // True while the address bar has the focus.
    bool AddressBarFocused() const { return m_addressBarFocused; }

    // The View > Search Bar toggle and Favorites > Show Favorites, which mirror
    // each other: at most one side bar shows.
    void ToggleSearchBar();
    void ToggleFavorites();

    void CheckForUpdate();

    // Help > About: shows the one About box, or brings the open one to the front.
    void ShowAbout();
    // The open About box, or null.
    frmAbout* AboutBox() const;

private:
    void connectFileMenu();
    void connectEditMenu();
    void connectViewMenu();
    void connectNavigationMenu();
    void connectToolsMenu();
    void connectHelpMenu();
    void connectToolbars();
    void connectAddressBar();
    void setCoolBarAlignment(bool bottom);

    CommandHost* m_host;
    bool m_addressBarFocused = false;
    QPointer<frmAbout> m_about;
};
