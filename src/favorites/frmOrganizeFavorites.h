#pragma once
// Organize Favorites: the Favorites folder with its folders and shortcuts, where
// the user renames (in place, F2 or Rename), moves (drag and drop onto a folder,
// or Ctrl+X and then Ctrl+V on the folder), deletes (to the desktop's trash, Del)
// and makes new folders.

#include <QDialog>
#include <QString>
#include <QStringList>

class FavoritesTree;
class QPushButton;

class frmOrganizeFavorites : public QDialog
{
    Q_OBJECT
public:
    frmOrganizeFavorites(QWidget* parent, const QString& favoritesFolder);

    FavoritesTree* tvOrganize() const { return m_tvOrganize; }
    QPushButton* cmdNewFolder() const { return m_cmdNewFolder; }
    QPushButton* cmdRename() const { return m_cmdRename; }
    QPushButton* cmdDelete() const { return m_cmdDelete; }
    QPushButton* cmdClose() const { return m_cmdClose; }

    // Moves every selected entry (not the folder itself) to the trash.
    void DeleteSelected();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateButtons();
    QString text(const char* key, const char* fallback) const;

    FavoritesTree* m_tvOrganize = nullptr;
    QPushButton* m_cmdNewFolder = nullptr;
    QPushButton* m_cmdRename = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdClose = nullptr;
    // The entries cut with Ctrl+X, waiting for Ctrl+V on their new folder.
    QStringList m_cut;
};
