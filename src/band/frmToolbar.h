#pragma once
// The band's hidden window: it owns the menus of the two buttons, the search box and
// the connection to the hosting browser. It is never shown; the band object builds
// the visible tool bar as its child.

#include "band/SearchBox.h"
#include "shell/com/ShellInterfaces.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class CToolbar;
class QAction;
class QMenu;
class QMenuBar;

class frmToolbar : public QWidget
{
    Q_OBJECT
public:
    explicit frmToolbar(QWidget* parent = nullptr);
    ~frmToolbar() override;

    win::HWND hWnd() const { return m_hwnd; }

    // Connects the window to the browser (replacing any earlier one) and, the first
    // time only, loads the engines and the recent searches.
    void Init(com::IWebBrowser2* IE, CToolbar* Toolbar);
    bool HasFocus() const { return SearchBoxFocused; }
    // Searches the box's text with the engine of mnuSite item index.
    void RunSearch(int index);
    // What a click on mnuSite item index does (Enter runs it with SelectedEngine).
    void SiteClicked(int index);

    // The maker's web site: "Website" in section "Band" of the Settings.ini beside
    // the band, the suite's site when that is not set.
    QString MakerSite() const;

    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* mnuToolBar = nullptr;
    QAction* mnuToolbarPopupKillerActivated = nullptr;
    QAction* mnuToolbarBar0 = nullptr;
    QAction* mnuToolbarEngineListEditor = nullptr;
    QAction* mnuToolbarBar1 = nullptr;
    QAction* mnuToolbarAbout = nullptr;
    QAction* mnuToolbarQuorrel = nullptr;
    QMenu* mnuSearch = nullptr;
    // Indexed like the original control array: 0 Clear Searches, 1 the separator,
    // n + 1 engine n; null where an engine of the file was skipped.
    QList<QAction*> mnuSite;
    SearchBox* cboSearch = nullptr;

    QString EngineFile;
    int SelectedEngine = 1;
    bool SearchBoxFocused = false;
    bool ListsLoaded = false;

    // The folder of the band's server file.
    static QString ServerFolder();
    static QString Title();

    // The popup killer's answer to a page's new-window request.
    void NewWindow2(com::IUnknown** ppDisp, bool* Cancel);

private:
    void messageBox(const QString& text, int icon);
    void clearEngineItems();
    void onKeyDown(brwURL::KeyDownEvent& key);
    void onKeyPress(brwURL::KeyPressEvent& key);
    void about();
    void startEngineListEditor();
    void openMakerSite();
    void connectBrowser(com::IWebBrowser2* IE);

    win::HWND m_hwnd = 0;
    QMenuBar* m_menuBar = nullptr;
    com::ComPtr<com::IWebBrowser2> m_IE;
    com::DWORD m_cookie = 0;
    com::ComPtr<com::DWebBrowserEvents2> m_sink;
};
