#pragma once
// The Favorites folder as an editable tree, for the Add Favorite and Organize
// dialogs: a root item for the folder itself, its subfolders and (when asked for)
// its shortcuts, sorted like a file manager shows them. Renaming an item in place
// renames its file, dropping items on a folder moves their files there, and deleting
// moves them to the desktop's trash. Nothing is ever replaced: an operation that
// would overwrite another entry is refused with a message.

#include <QString>
#include <QStringList>
#include <QTreeWidget>

class FavoritesTree : public QTreeWidget
{
    Q_OBJECT
public:
    enum class Mode { Folders, Everything };

    // section: the language file section of the dialog that shows the tree, for the
    // root's caption and the messages.
    FavoritesTree(Mode mode, const QString& section, QWidget* parent = nullptr);

    // Reads root (the Favorites folder) again; expanded folders and the current
    // item stay as they were where they still exist.
    void Fill(const QString& root);
    void Refill() { Fill(m_root); }

    QString RootPath() const { return m_root; }
    QTreeWidgetItem* RootItem() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
    QTreeWidgetItem* ItemFor(const QString& path) const;
    static QString PathOf(const QTreeWidgetItem* item);
    static bool IsFolder(const QTreeWidgetItem* item);

    // True while a name is being edited in place.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    // The current item's folder: the folder itself, a link's folder, or the root.
    QString CurrentFolder() const;

    // Creates "New Folder" (or "New Folder (2)", ...) in CurrentFolder, makes it the
    // current item and opens its name for editing. Returns its path, or the empty
    // text when it could not be created (a message has said why).
    QString NewFolder();
    // Renames the entry at path to name (a link keeps its ".url"). A name that
    // cannot be a file name is made safe, and a link keeps the name as typed for
    // export. Returns the new path, or the empty text when refused or failed.
    QString Rename(const QString& path, const QString& name);
    // Moves the entries at paths into folder. Entries already there, entries whose
    // name is taken there and folders dropped into themselves are refused. Returns
    // how many moved.
    int Move(const QStringList& paths, const QString& folder);
    // Moves the entry at path to the desktop's trash. Returns true when it went.
    bool Trash(const QString& path);

signals:
    // Something in the folder changed through this tree.
    void FavoritesChanged();

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void addChildren(QTreeWidgetItem* parent, const QString& folder, int depth);
    void itemRenamed(QTreeWidgetItem* item);
    QStringList draggedPaths(const QMimeData* data) const;
    QString text(const char* key, const char* fallback) const;
    void complain(const QString& message);

    Mode m_mode;
    QString m_section;
    QString m_root;
    bool m_filling = false;
};
