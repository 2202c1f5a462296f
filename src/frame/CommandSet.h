#pragma once
// The frame's commands: every menu item and tool button of the frame, and the
// keys that move the focus to the address bar, with the rules that enable and
// check items when their menu opens. The frame only holds the windows; what the
// user asks of them arrives here.

#include "frame/ClosedWindowsMenu.h"

#include "engine/EngineCommands.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CommandHost;
class frmAbout;
class QAction;
struct ViewSettings;

class CommandSet : public QObject
{
    Q_OBJECT
public:
    CommandSet(CommandHost* host, QObject* parent);

    // File > New > Window and Window > New Window: a window on the active
    // window's address (private when that one is), or the home page maximised.
    void NewWindowOnActive();

    // Window > Close All: every browser window, then the program's other windows.
    void CloseAll();

    // Window > Reopen Closed Window and Recently Closed (see ClosedWindowsMenu).
    const ClosedWindows& RecentlyClosed() const { return m_closedWindows->Windows(); }
    ClosedWindowsMenu* ClosedWindowList() const { return m_closedWindows; }

    // Puts the menu items, the cool bar and the side bars in the states the
    // settings give; the items of values left out keep their states.
    void ApplyViewSettings(const ViewSettings& settings);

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
    void connectWindowMenu();
    void connectFavoritesMenu();
    void connectFileMenu();
    void connectEditMenu();
    void connectViewMenu();
    void connectNavigationMenu();
    void connectToolsMenu();
    void connectHelpMenu();
    void connectToolbars();
    void connectAddressBar();
    void setCoolBarAlignment(bool bottom);
    void fillOpenBrowsers();

    CommandHost* m_host;
    bool m_addressBarFocused = false;
    QPointer<frmAbout> m_about;
    ClosedWindowsMenu* m_closedWindows;
    // Alt+D, Ctrl+L and F6, as in other browsers: the keyboard's way out of a page
    // into the address box.
    QAction* m_focusAddress = nullptr;
};
