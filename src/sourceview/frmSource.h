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
class QCloseEvent;
class QMenu;
class txtHTML;

class frmSource : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmSource(QWidget* parent = nullptr);
    ~frmSource() override;

    // Opens a new viewer on text: shows the window (not modal), colours the text,
    // shows its top, gives the window the focus and lets pending events run. A long
    // text is coloured with the program's events running meanwhile and the progress
    // in the window's title, and shows as soon as its top is laid out; the rest is
    // laid out in the background. The viewer deletes itself when closed; the
    // returned pointer turns null then.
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CommonDialog& Dialog();
    void applyLanguage();
    void showWork(bool busy);

    std::unique_ptr<CommonDialog> m_dialog;
    QString m_caption;
    bool m_closeWhenDone = false;
};
