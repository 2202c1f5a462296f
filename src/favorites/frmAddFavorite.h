#pragma once
// Add Favorite: the name of the new shortcut (the page's caption to begin with),
// the folder to put it in, and a button for a new folder there. OK writes the
// shortcut; an existing one of the same name is replaced only when the user agrees.

#include <QDialog>
#include <QString>

class FavoritesTree;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAddFavorite : public QDialog
{
    Q_OBJECT
public:
    frmAddFavorite(QWidget* parent, const QString& favoritesFolder, const QString& address, const QString& caption);

    QLabel* lblName() const { return m_lblName; }
    QLineEdit* txtName() const { return m_txtName; }
    QLabel* lblAddress() const { return m_lblAddress; }
    QLabel* lblURL() const { return m_lblURL; }
    QLabel* lblFolder() const { return m_lblFolder; }
    FavoritesTree* tvFolders() const { return m_tvFolders; }
    QPushButton* cmdNewFolder() const { return m_cmdNewFolder; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

    // The shortcut written by OK, or the empty text.
    QString WrittenPath() const { return m_written; }
    // True when OK could not write the shortcut (a message has said so).
    bool WriteFailed() const { return m_failed; }

private:
    void save();
    QString text(const char* key, const char* fallback) const;

    QString m_address;
    QString m_written;
    bool m_failed = false;
    QLabel* m_lblName = nullptr;
    QLineEdit* m_txtName = nullptr;
    QLabel* m_lblAddress = nullptr;
    QLabel* m_lblURL = nullptr;
    QLabel* m_lblFolder = nullptr;
    FavoritesTree* m_tvFolders = nullptr;
    QPushButton* m_cmdNewFolder = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
