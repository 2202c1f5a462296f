#pragma once
// The Engine List Editor's one window: the search engines (a name and an address
// template each) and the recent search terms of SearchEngines.ini. The user adds
// and removes entries, reorders the terms by dragging, copies an engine's name or
// address, and writes everything back with Save; nothing is written before that.
// Every command has its key: the menus' mnemonics, "." to remove, Ctrl+Up and
// Ctrl+Down to move a term, the context-menu key for the copy commands, Esc to leave.

#include "search/SearchEngineFile.h"

#include <QMainWindow>

class QAction;
class QGroupBox;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;

class frmEngineListEditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmEngineListEditor(QWidget* parent = nullptr);
    ~frmEngineListEditor() override;

    // Save Changes: rewrites the file from the lists. Returns true when the new file
    // is in place; on failure the old file stays as it was and the user is told.
    bool SaveChanges();

    // The lists as they stand on screen, in list order.
    QList<SearchEngine> Engines() const;
    QStringList RecentSearches() const;
    QString EngineFile() const { return m_file; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadFile();
    void applyTexts();
    void updateEditMenu();
    void addSearchEngine();
    void removeSelectedEngine();
    void addSearchTerm();
    void removeSelectedSearchTerm();
    void copySelected(int column);
    void recentReleased();
    // Moves the selected recent term one place up (-1) or down (1): the keys' way
    // of dragging it.
    void moveSelectedTerm(int step);
    QString text(const QString& key, const QString& designed) const;

    QGroupBox* fraSearchEngines;
    QTreeWidget* lvSearchEngines;
    QGroupBox* fraRecentSearches;
    QListWidget* lstRecentSearches;
    QPushButton* cmdSaveChanges;
    QPushButton* cmdCancel;

    QMenu* mnuFile;
    QAction* mnuFileSaveChanges;
    QAction* mnuFileExit;
    QMenu* mnuEdit;
    QAction* mnuEditAddSearchEngine;
    QAction* mnuEditRemoveSelectedEngine;
    QAction* mnuEditAddSearchTerm;
    QAction* mnuEditRemoveSelectedSearchTerm;
    QMenu* mnuContext;
    QAction* mnuContextCopyName;
    QAction* mnuContextCopyURL;

    QString m_file;
    // The term selected when the mouse went down on the recent list, -1 for none.
    int m_dragFrom = -1;
    bool m_leftPress = false;
};
