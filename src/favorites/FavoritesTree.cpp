/*
 * Shows the Favorites folder as an editable tree under one root item and carries out new-folder,
 * rename, move and trash on the disk itself. Each item holds its file path and a folder flag. Fill
 * rebuilds everything from the disk, keeping expanded folders and the current item by path, and
 * NewFolder, Move and Trash follow each change with Refill and FavoritesChanged. In Folders mode
 * only folders are listed and dragging is off. In-place edits reach Rename through itemChanged and
 * itemRenamed, and drops reach Move through dropEvent, rather than the view moving rows itself.
 */
#include "favorites/FavoritesTree.h"

#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "favorites/FavoriteIcons.h"
#include "favorites/InternetShortcut.h"
#include "core/modINI.h"

#include <QCollator>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
// Deeper folders than this are not shown; no real favourites go that deep, and a
// tree built from a hostile one must not run out of stack.
constexpr int kMaxDepth = 200;

QString withoutExtension(const QString& fileName)
{
    return fileName.left(fileName.size() - InternetShortcut::kExtension.size());
}

bool isLinkFile(const QFileInfo& info)
{
    return info.isFile() && info.fileName().endsWith(InternetShortcut::kExtension, Qt::CaseInsensitive);
}

// True when path is folder or lies below it.
bool within(const QString& path, const QString& folder)
{
    // The added "/" keeps "/x/Fav2" from counting as inside "/x/Fav".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

FavoritesTree::FavoritesTree(Mode mode, const QString& section, QWidget* parent)
    : QTreeWidget(parent)
    , m_mode(mode)
    , m_section(section)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Renaming in place starts only from the edit key.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Moving entries about is organising; the folder chooser of Add only chooses.
    const bool organise = mode == Mode::Everything;
    setDragEnabled(organise);
    setAcceptDrops(organise);
    setDropIndicatorShown(organise);
    setDragDropMode(organise ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // An edited name arrives as itemChanged, which also fires for other changes; itemRenamed tells
    // them apart.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { itemRenamed(item); });
}

QString FavoritesTree::text(const char* key, const char* fallback) const
{
    return GetLangText(m_section, QString::fromLatin1(key), QString::fromUtf8(fallback));
}

void FavoritesTree::complain(const QString& message)
{
    MessageBox::show(window(), message, MessageBox::Buttons::OK, MessageBox::Icon::Exclamation);
}

QString FavoritesTree::PathOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kPathRole).toString() : QString();
}

bool FavoritesTree::IsFolder(const QTreeWidgetItem* item)
{
    return item && item->data(0, kFolderRole).toBool();
}

QTreeWidgetItem* FavoritesTree::ItemFor(const QString& path) const
{
    // A linear walk over every item; the first item with exactly this path wins.
    QTreeWidgetItemIterator it(const_cast<FavoritesTree*>(this));
    for (; *it; ++it) {
        if (PathOf(*it) == path)
            return *it;
    }
    return nullptr;
}

void FavoritesTree::Fill(const QString& root)
{
    QSet<QString> expanded;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(PathOf(*it));
    }
    const QString current = PathOf(currentItem());

    // Adding items and setting their data emits itemChanged, and m_filling keeps itemRenamed from
    // taking those signals for renames.
    m_filling = true;
    clear();
    // Cleaning turns "/x/Favorites/" into "/x/Favorites", the form that the cleaned paths in Move
    // and draggedPaths are compared with.
    m_root = QDir::cleanPath(root);
    auto* top = new QTreeWidgetItem;
    top->setText(0, text("Favorites", "Favorites"));
    top->setIcon(0, FavoriteIcons::folder());
    top->setData(0, kPathRole, m_root);
    top->setData(0, kFolderRole, true);
    // The root is the folder itself: it can take drops but not be renamed or moved.
    top->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    addTopLevelItem(top);
    addChildren(top, m_root, 0);
    top->setExpanded(true);
    // Expansion and the current item come back by path. An entry renamed or moved meanwhile loses
    // them, and the current item then falls back to the root.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (expanded.contains(PathOf(*it)))
            (*it)->setExpanded(true);
    }
    QTreeWidgetItem* again = current.isEmpty() ? nullptr : ItemFor(current);
    setCurrentItem(again ? again : top);
    m_filling = false;
}

void FavoritesTree::addChildren(QTreeWidgetItem* parent, const QString& folder, int depth)
{
    // A folder at kMaxDepth is still listed but stays empty.
    if (depth >= kMaxDepth)
        return;
    QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Folders come first, then names in numeric, case-insensitive order, so "Item 2" comes before
    // "item 10". The listing itself is unsorted.
    std::stable_sort(entries.begin(), entries.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        if (a.isDir() != b.isDir())
            return a.isDir();
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });
    for (const QFileInfo& info : std::as_const(entries)) {
        const bool folderEntry = info.isDir();
        // Folders mode skips every file; otherwise only shortcuts are kept.
        if (!folderEntry && (m_mode == Mode::Folders || !isLinkFile(info)))
            continue;
        // A link back to a folder above would repeat the tree for ever.
        if (folderEntry && info.isSymLink())
            continue;
        auto* item = new QTreeWidgetItem(parent);
        item->setData(0, kPathRole, info.filePath());
        item->setData(0, kFolderRole, folderEntry);
        // Every item below the root can be renamed and dragged, and folders also take drops.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                       (folderEntry ? Qt::ItemIsDropEnabled : Qt::NoItemFlags));
        if (folderEntry) {
            item->setText(0, info.fileName());
            item->setIcon(0, FavoriteIcons::folder());
            addChildren(item, info.filePath(), depth + 1);
        } else {
            item->setText(0, withoutExtension(info.fileName()));
            item->setIcon(0, FavoriteIcons::link());
            item->setToolTip(0, InternetShortcut::ReadURL(info.filePath()));
        }
    }
}

QString FavoritesTree::CurrentFolder() const
{
    const QTreeWidgetItem* item = currentItem();
    // With no current item the root is used; a link stands for its own folder.
    if (!item)
        return m_root;
    if (IsFolder(item))
        return PathOf(item);
    return QFileInfo(PathOf(item)).path();
}

QString FavoritesTree::NewFolder()
{
    const QString parent = CurrentFolder();
    const QString path =
        InternetShortcut::FreePath(parent, text("sNewFolder", "New Folder"), QString());
    // On failure nothing is refilled or emitted, and the empty string tells the caller.
    if (!QDir().mkdir(path)) {
        complain(text("sCannotCreate", "The folder \"%1\" could not be created.").arg(QFileInfo(path).fileName()));
        return QString();
    }
    Refill();
    emit FavoritesChanged();
    if (QTreeWidgetItem* item = ItemFor(path)) {
        setCurrentItem(item);
        scrollToItem(item);
        // Editing starts at once, and the name typed comes back through itemRenamed.
        editItem(item);
    }
    return path;
}

QString FavoritesTree::Rename(const QString& path, const QString& name)
{
    const QFileInfo info(path);
    // The root is never renamed, and a dangling symbolic link still counts as present.
    if (path == m_root || !(info.exists() || info.isSymLink()))
        return QString();
    const bool link = !info.isDir();
    const QString typed = name.trimmed();
    // A name made only of spaces leaves the entry as it is and returns empty, with no message.
    if (typed.isEmpty())
        return QString();
    const QString safe = InternetShortcut::SafeFileName(typed);
    const QString target = info.path() + QLatin1Char('/') + safe + (link ? InternetShortcut::kExtension : QString());
    if (target == path)
        return path;
    // Renaming "news" to "News" on a case-insensitive disk finds the entry itself, and the
    // case-insensitive compare below lets that through.
    const QFileInfo there(target);
    // Only a change of letter case may find the entry itself under the new name.
    if ((there.exists() || there.isSymLink()) && target.compare(path, Qt::CaseInsensitive) != 0) {
        complain(text("sExists", "There is already a favorite named \"%1\" in this folder.").arg(typed));
        return QString();
    }
    // Folders are renamed through QDir, files through QFile.
    const bool ok = link ? QFile::rename(path, target) : QDir().rename(path, target);
    if (!ok) {
        complain(text("sCannotRename", "\"%1\" could not be renamed.").arg(info.fileName()));
        return QString();
    }
    // The name the user typed is the visible one from now on; a name kept from an
    // earlier import must not come back on export.
    const QString title = safe != typed ? typed : QString();
    if (link) {
        // A link's title is written into its own shortcut file when there is a new title or an old
        // one to replace; an empty title goes in as two quotes.
        if (!title.isEmpty() || !ReadINI(QStringLiteral("Corvane"), QStringLiteral("Title"), QString(), target).isEmpty())
            WriteINI(QStringLiteral("Corvane"), QStringLiteral("Title"), QLatin1Char('"') + title + QLatin1Char('"'),
                     target);
    } else if (!title.isEmpty() || InternetShortcut::FolderDisplayName(target) != safe) {
        // A folder's title is kept when SafeFileName changed the name, or when the folder's
        // display name differs from its new file name.
        InternetShortcut::KeepFolderTitle(target, title);
    }
    return target;
}

// Each path is tried on its own. The root, anything outside it, missing entries and entries
// already in the destination are skipped silently. A move into itself, a name clash or a failed
// rename is reported, and the rest are still moved. Returns how many entries moved.
int FavoritesTree::Move(const QStringList& paths, const QString& folder)
{
    const QString destination = QDir::cleanPath(folder);
    int moved = 0;
    for (const QString& p : paths) {
        const QString path = QDir::cleanPath(p);
        const QFileInfo info(path);
        if (path == m_root || !within(path, m_root) || !(info.exists() || info.isSymLink()))
            continue;
        if (info.path() == destination)
            continue; // already there
        // Moving "/x/F/A" into "/x/F/A/B" is refused, since the destination lies within the folder
        // being moved.
        if (info.isDir() && within(destination, path)) {
            complain(text("sIntoItself", "The folder \"%1\" cannot be moved into itself.").arg(info.fileName()));
            continue;
        }
        const QString target = destination + QLatin1Char('/') + info.fileName();
        const QFileInfo there(target);
        // An entry already in the destination is never overwritten.
        if (there.exists() || there.isSymLink()) {
            complain(text("sExists", "There is already a favorite named \"%1\" in this folder.")
                         .arg(info.isDir() ? info.fileName() : withoutExtension(info.fileName())));
            continue;
        }
        const bool ok = info.isDir() ? QDir().rename(path, target) : QFile::rename(path, target);
        if (!ok) {
            complain(text("sCannotMove", "\"%1\" could not be moved.").arg(info.fileName()));
            continue;
        }
        ++moved;
    }
    // One refill covers the whole batch, and it happens only when something moved.
    if (moved) {
        Refill();
        emit FavoritesChanged();
    }
    return moved;
}

bool FavoritesTree::Trash(const QString& path)
{
    // The root and paths outside it return false with no message.
    if (path == m_root || !within(path, m_root))
        return false;
    if (!QFile::moveToTrash(path)) {
        complain(text("sCannotDelete", "\"%1\" could not be moved to the trash.").arg(QFileInfo(path).fileName()));
        return false;
    }
    Refill();
    emit FavoritesChanged();
    return true;
}

void FavoritesTree::itemRenamed(QTreeWidgetItem* item)
{
    // Changes made while filling, changes on the root, or a null item are not renames.
    if (m_filling || !item || item == RootItem())
        return;
    const QString path = PathOf(item);
    const QString fileName = QFileInfo(path).fileName();
    const QString shown = IsFolder(item) ? fileName : withoutExtension(fileName);
    if (item->text(0) == shown)
        return; // an icon or data change, not a new name
    // The disk is renamed at once; on failure Rename has already complained and returned empty.
    const QString renamed = Rename(path, item->text(0));
    // The tree shows what is on disk, whether the rename went through or not. The
    // refill waits for the editor that sent this change to close.
    QMetaObject::invokeMethod(
        this,
        [this, renamed] {
            Refill();
            if (QTreeWidgetItem* again = renamed.isEmpty() ? nullptr : ItemFor(renamed))
                setCurrentItem(again);
            if (!renamed.isEmpty())
                emit FavoritesChanged();
        },
        Qt::QueuedConnection);
}

QStringList FavoritesTree::mimeTypes() const
{
    // Only file URLs are offered, so a drag carries the entries' paths.
    return {QStringLiteral("text/uri-list")};
}

QMimeData* FavoritesTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    QList<QUrl> urls;
    for (const QTreeWidgetItem* item : items) {
        // The root cannot be dragged.
        if (item != RootItem())
            urls << QUrl::fromLocalFile(PathOf(item));
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

Qt::DropActions FavoritesTree::supportedDropActions() const
{
    // Copy is accepted too, because dropEvent reports every drop as a copy.
    return Qt::MoveAction | Qt::CopyAction;
}

QStringList FavoritesTree::draggedPaths(const QMimeData* data) const
{
    // Returns cleaned local paths strictly inside the root; an empty list means the drag is
    // refused.
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    // Only entries of this Favorites folder move; files dragged in from elsewhere
    // stay where they are.
    for (const QUrl& url : data->urls()) {
        const QString path = QDir::cleanPath(url.toLocalFile());
        // Non-local URLs are left out, and the root itself never moves.
        if (url.isLocalFile() && path != m_root && within(path, m_root))
            paths << path;
    }
    return paths;
}

void FavoritesTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (draggedPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    QTreeWidget::dragEnterEvent(event);
    // Whatever the view chose, an accepted drag shows as a move.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void FavoritesTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (draggedPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void FavoritesTree::dropEvent(QDropEvent* event)
{
    const QStringList paths = draggedPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // A drop on a folder goes into it, a drop on a link goes into the link's folder, and a drop on
    // empty space goes into the root.
    QString folder = m_root;
    if (target)
        folder = IsFolder(target) ? PathOf(target) : QFileInfo(PathOf(target)).path();
    // Reported as a copy, so that the view does not take the dragged rows out by
    // itself: the tree is read again from the folder instead.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The view's drag state ends before Move, which may show message boxes and refill the tree.
    setState(QAbstractItemView::NoState);
    Move(paths, folder);
}
