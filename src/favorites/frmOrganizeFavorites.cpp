/*
 * Builds the Organize Favorites dialog around a FavoritesTree filled from the given folder, with
 * buttons for a new folder, renaming, deleting and closing. The button handlers and the key
 * handler pass their work to the tree (NewFolder, editItem, Trash, Move). updateButtons runs after
 * each change of the current item or selection, so Rename and Delete are enabled only while
 * something other than the root is concerned. Ctrl+X stores the selected paths in m_cut, and a
 * later Ctrl+V hands them to the tree, which empties the list.
 */
#include "favorites/frmOrganizeFavorites.h"

#include "core/modSpecialFunctions.h"
#include "core/Twips.h"
#include "favorites/FavoritesTree.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {
const QString kSection = QStringLiteral("frmOrganizeFavorites");
}

// Looks the text up under this dialog's section, with the key as given and the built-in English
// (UTF-8) as the fallback.
QString frmOrganizeFavorites::text(const char* key, const char* fallback) const
{
    return GetLangText(kSection, QString::fromLatin1(key), QString::fromUtf8(fallback));
}

frmOrganizeFavorites::frmOrganizeFavorites(QWidget* parent, const QString& favoritesFolder)
    : QDialog(parent)
{
    // The name starts with "frm", which is what lets CommandSet::CloseAll find and close this
    // dialog along with the frame's other windows.
    setObjectName(kSection);
    setWindowTitle(text("Caption", "Organize Favorites"));

    // The tree gets the same section, so its own texts are looked up beside the dialog's.
    m_tvOrganize = new FavoritesTree(FavoritesTree::Mode::Everything, kSection);
    m_tvOrganize->setObjectName(QStringLiteral("tvOrganize"));
    m_tvOrganize->Fill(favoritesFolder);
    m_tvOrganize->setToolTip(text("tvOrganizeTip", "Drag entries onto a folder, or press Ctrl+X and then Ctrl+V on the "
                                                   "folder, to move them; F2 renames, Del deletes"));

    m_cmdNewFolder = new QPushButton(text("cmdNewFolder", "&New Folder"));
    m_cmdNewFolder->setObjectName(QStringLiteral("cmdNewFolder"));
    m_cmdRename = new QPushButton(text("cmdRename", "&Rename"));
    m_cmdRename->setObjectName(QStringLiteral("cmdRename"));
    m_cmdDelete = new QPushButton(text("cmdDelete", "&Delete"));
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    m_cmdClose = new QPushButton(text("cmdClose", "&Close"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter that nothing else takes closes the dialog.
    m_cmdClose->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdNewFolder);
    buttons->addWidget(m_cmdRename);
    buttons->addWidget(m_cmdDelete);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tvOrganize, 1);
    layout->addLayout(buttons);
    // 7000 by 6000 twips, turned into pixels for this widget's screen.
    resize(Twips::toPixels(7000, 6000, this));

    connect(m_cmdNewFolder, &QPushButton::clicked, this, [this] { m_tvOrganize->NewFolder(); });
    connect(m_cmdRename, &QPushButton::clicked, this, [this] {
        // The root stands for the Favorites folder itself and cannot be renamed; editItem opens
        // the in-place editor, as F2 does.
        if (QTreeWidgetItem* item = m_tvOrganize->currentItem(); item && item != m_tvOrganize->RootItem())
            m_tvOrganize->editItem(item);
    });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // The current item and the selection can change apart from each other, so both signals refresh
    // the buttons.
    connect(m_tvOrganize, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(m_tvOrganize, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    updateButtons();
}

void frmOrganizeFavorites::updateButtons()
{
    QTreeWidgetItem* item = m_tvOrganize->currentItem();
    // Rename follows the current item; Delete, below, is enabled when any selected item is not the
    // root.
    const bool entry = item && item != m_tvOrganize->RootItem();
    m_cmdRename->setEnabled(entry);
    bool anySelected = false;
    for (QTreeWidgetItem* s : m_tvOrganize->selectedItems())
        anySelected = anySelected || s != m_tvOrganize->RootItem();
    m_cmdDelete->setEnabled(anySelected);
}

void frmOrganizeFavorites::DeleteSelected()
{
    QStringList paths;
    for (QTreeWidgetItem* item : m_tvOrganize->selectedItems()) {
        if (item != m_tvOrganize->RootItem())
            paths << FavoritesTree::PathOf(item);
    }
    // A folder that goes takes its contents along; entries inside it need no turn.
    std::sort(paths.begin(), paths.end());
    QString last;
    for (const QString& p : std::as_const(paths)) {
        // Sorting puts a folder's path ahead of the paths inside it. With "News" and "News/Daily"
        // selected, "News" is trashed, and "News/Daily" starts with "News/" and is skipped.
        if (!last.isEmpty() && p.startsWith(last + QLatin1Char('/')))
            continue;
        m_tvOrganize->Trash(p);
        last = p;
    }
    // The trashed items have left the tree, so the buttons are worked out again.
    updateButtons();
}

void frmOrganizeFavorites::keyPressEvent(QKeyEvent* event)
{
    // While an item is being renamed, Del, Ctrl+X and Ctrl+V stay with the editor as text keys.
    if (m_tvOrganize->hasFocus() && !m_tvOrganize->IsEditing()) {
        if (event->key() == Qt::Key_Delete) {
            DeleteSelected();
            return;
        }
        // Moving without a mouse: cut the selected entries, then paste them on the
        // folder (or on an entry of the folder) they go to.
        if (event->matches(QKeySequence::Cut)) {
            // A new cut replaces any earlier one that was never pasted; the root is never taken.
            m_cut.clear();
            for (QTreeWidgetItem* item : m_tvOrganize->selectedItems())
                if (item != m_tvOrganize->RootItem())
                    m_cut << FavoritesTree::PathOf(item);
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            // std::exchange hands the list to Move and leaves m_cut empty, so a second Ctrl+V does
            // nothing.
            if (!m_cut.isEmpty())
                m_tvOrganize->Move(std::exchange(m_cut, {}), m_tvOrganize->CurrentFolder());
            updateButtons();
            return;
        }
    }
    // Other keys, and these keys anywhere else, get the dialog's usual handling, such as Escape
    // closing it.
    QDialog::keyPressEvent(event);
}
