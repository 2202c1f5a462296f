#pragma once
// "Source Code Viewer": one txtHTML filling the window, with File, Edit and Help
// menus. Each viewer is a window of its own, independent of the frame and of the
// other viewers; it is deleted when closed.

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class CommonDialog;
class QAction;
class QMenu;
class txtHTML;

class frmSource : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmSource(QWidget* parent = nullptr);
    ~frmSource() override;

    // Opens a new viewer on text: colours it, shows its top, shows the window
    // (not modal) with the focus and lets pending events run. The viewer deletes
    // itself when closed; the returned pointer turns null then.
    static QPointer<frmSource> ShowSource(const QString& text);
    // Every viewer now open.
    static QList<frmSource*> Viewers();
    // Closes every open viewer (the program is shutting down, or the user asked to
    // close all windows).
    static void CloseAll();

    // Asks for a file and loads it; asks for a file and saves to it.
    void OpenSource();
    void SaveSource();

    txtHTML* txtHTML1;

    QMenu* mnuFile;
    QAction* mnuFileOpen;
    QAction* mnuFileSave;
    QAction* mnuFileExit;
    QMenu* mnuEdit;
    QAction* mnuEditUndo;
    QAction* mnuEditCut;
    QAction* mnuEditCopy;
    QAction* mnuEditPaste;
    QAction* mnuEditSelectAll;
    QMenu* mnuHelp;
    QAction* mnuHelpAbout;

private:
    CommonDialog& Dialog();
    void applyLanguage();

    std::unique_ptr<CommonDialog> m_dialog;
};
