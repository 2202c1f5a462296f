// The Organize Favorites dialog over a real Favorites folder: rename in place,
// moves by dropping, the trash, new folders, and what it refuses.

#include "FavoritesFixture.h"

#include "support/Recorders.h"
#include "support/Wait.h"

#include "favorites/FavoritesTree.h"
#include "favorites/InternetShortcut.h"
#include "favorites/frmOrganizeFavorites.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

using namespace test_support;

namespace {

// Drags the items at paths onto target the way the view receives a drag: enter,
// move, drop, on its viewport, with the data the tree itself gives for them.
bool drop(FavoritesTree* tree, const QStringList& paths, QTreeWidgetItem* target)
{
    // indexes gathers the model index of each item, so that the tree's own model builds the drag
    // data just as a drag started in the view would.
    QModelIndexList indexes;
    // Clearing first keeps any earlier selection out of the drag. Each item is then added with
    // Select rather than replacing, so several paths end up selected together.
    tree->clearSelection();
    for (const QString& p : paths) {
        QTreeWidgetItem* item = tree->ItemFor(p);
        // A path with no item in the tree fails the whole drop before any event is sent.
        if (!item)
            return false;
        tree->setCurrentItem(item, 0, QItemSelectionModel::Select);
        indexes << tree->selectionModel()->currentIndex();
    }
    // The mime data is owned here and passed by raw pointer to all three events, so it must
    // outlive them; unique_ptr frees it when the function returns.
    std::unique_ptr<QMimeData> data(tree->model()->mimeData(indexes));
    // Scrolling first gives the target an on-screen rectangle. Every event lands at its centre, so
    // the view resolves the drop onto that item itself.
    tree->scrollToItem(target);
    const QPoint at = tree->visualItemRect(target).center();
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    // If the view refuses the data on enter, the move and drop are not sent and the call reports
    // false.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    QDropEvent dropped(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &dropped);
    // The result only says whether the view accepted the drop; callers check the folder on disk to
    // see what actually moved.
    return dropped.isAccepted();
}

} // namespace

class OrganizeTest : public FavoritesFixture
{
};

TEST_F(OrganizeTest, RenameMoveNewFolderAndTrashChangeTheFolder)
{
    link(QStringLiteral("News.url"), QStringLiteral("http://news.example/"));
    link(QStringLiteral("Work/Mail.url"), QStringLiteral("http://mail.example/"));
    link(QStringLiteral("Work/Wiki.url"), QStringLiteral("http://wiki.example/"));
    folder(QStringLiteral("Archive"));

    frmOrganizeFavorites dialog(nullptr, favorites());
    dialog.show();
    FavoritesTree* tree = dialog.tvOrganize();
    // expandAll opens every folder, so nested entries such as Work/Mail.url are shown as items.
    tree->expandAll();

    // Rename in place: a link keeps its extension and its address.
    tree->ItemFor(fav(QStringLiteral("News.url")))->setText(0, QStringLiteral("Headlines"));
    // The test does not rely on the rename being done when setText returns. It polls until the
    // tree has an item at the new path, and stops here if none appears, because later steps look
    // up Headlines.url.
    ASSERT_TRUE(waitUntil([&] { return tree->ItemFor(fav(QStringLiteral("Headlines.url"))) != nullptr; }));
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("News.url"))));
    EXPECT_EQ(InternetShortcut::ReadURL(fav(QStringLiteral("Headlines.url"))), QStringLiteral("http://news.example/"));

    // A name that cannot be a file name is made safe and kept for export; renaming
    // again to a plain name forgets it.
    tree->ItemFor(fav(QStringLiteral("Headlines.url")))->setText(0, QStringLiteral("In/Out"));
    // The slash in In/Out turns into an underscore in the file name In_Out.url, while DisplayName
    // still returns the text as typed.
    ASSERT_TRUE(waitUntil([&] { return tree->ItemFor(fav(QStringLiteral("In_Out.url"))) != nullptr; }));
    EXPECT_EQ(InternetShortcut::DisplayName(fav(QStringLiteral("In_Out.url"))), QStringLiteral("In/Out"));
    tree->ItemFor(fav(QStringLiteral("In_Out.url")))->setText(0, QStringLiteral("Headlines"));
    ASSERT_TRUE(waitUntil([&] { return tree->ItemFor(fav(QStringLiteral("Headlines.url"))) != nullptr; }));
    EXPECT_EQ(InternetShortcut::DisplayName(fav(QStringLiteral("Headlines.url"))), QStringLiteral("Headlines"));

    // Drop a link and a folder onto another folder.
    ASSERT_TRUE(drop(tree, {fav(QStringLiteral("Headlines.url")), fav(QStringLiteral("Work"))},
                     tree->ItemFor(fav(QStringLiteral("Archive")))));
    // One drop moves both a link and a whole folder: the link keeps its URL and the folder arrives
    // with its contents.
    EXPECT_EQ(InternetShortcut::ReadURL(fav(QStringLiteral("Archive/Headlines.url"))), QStringLiteral("http://news.example/"));
    EXPECT_EQ(InternetShortcut::ReadURL(fav(QStringLiteral("Archive/Work/Wiki.url"))), QStringLiteral("http://wiki.example/"));
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("Work"))));
    // Mail.url is looked up in the tree, not on disk, so this fails if the view still shows the
    // old layout after the drop.
    ASSERT_NE(tree->ItemFor(fav(QStringLiteral("Archive/Work/Mail.url"))), nullptr) << "the tree was not read again";

    // A new folder in the current folder, named in place.
    tree->setCurrentItem(tree->ItemFor(fav(QStringLiteral("Archive"))));
    // The button creates the folder inside the current item, so Archive is made current first. The
    // folder starts out as New Folder and is renamed through the current item, which is expected
    // to be the new folder.
    QTest::mouseClick(dialog.cmdNewFolder(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(fav(QStringLiteral("Archive/New Folder"))).isDir());
    tree->currentItem()->setText(0, QStringLiteral("2025"));
    ASSERT_TRUE(waitUntil([&] { return tree->ItemFor(fav(QStringLiteral("Archive/2025"))) != nullptr; }));

    // Delete goes to the desktop's trash, not away.
    tree->clearSelection();
    // With the selection cleared, Delete acts on Mail.url alone.
    tree->setCurrentItem(tree->ItemFor(fav(QStringLiteral("Archive/Work/Mail.url"))));
    ASSERT_TRUE(dialog.cmdDelete()->isEnabled());
    QTest::mouseClick(dialog.cmdDelete(), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("Archive/Work/Mail.url"))));
    // dataHome() locates the desktop trash; the file keeps the name Mail.url inside it.
    EXPECT_TRUE(QFileInfo::exists(dataHome() + QStringLiteral("/Trash/files/Mail.url")));
    EXPECT_EQ(tree->ItemFor(fav(QStringLiteral("Archive/Work/Mail.url"))), nullptr);

    // The folder itself is neither renamed, moved nor deleted.
    tree->clearSelection();
    // RootItem stands for the Favorites folder itself. Both buttons are off for it, and calling
    // Rename and Trash directly gets past the buttons to show that the tree refuses too, with an
    // empty string and false.
    tree->setCurrentItem(tree->RootItem());
    EXPECT_FALSE(dialog.cmdDelete()->isEnabled());
    EXPECT_FALSE(dialog.cmdRename()->isEnabled());
    EXPECT_EQ(tree->Rename(favorites(), QStringLiteral("Other")), QString());
    EXPECT_FALSE(tree->Trash(favorites()));
    EXPECT_TRUE(QFileInfo(favorites()).isDir());
}

TEST_F(OrganizeTest, NothingIsOverwrittenOrMovedIntoItself)
{
    link(QStringLiteral("Same.url"), QStringLiteral("http://one.example/"));
    link(QStringLiteral("F/Same.url"), QStringLiteral("http://two.example/"));
    link(QStringLiteral("Other.url"), QStringLiteral("http://three.example/"));
    folder(QStringLiteral("F/G"));

    frmOrganizeFavorites dialog(nullptr, favorites());
    dialog.show();
    FavoritesTree* tree = dialog.tvOrganize();
    tree->expandAll();
    // The recorder captures message boxes, so each refusal can be counted without waiting on a
    // user.
    MessageBoxRecorder boxes;

    // Each case is an action that must be refused with exactly one message and must leave every
    // file and folder as it was set up.
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"move onto a taken name", [&] { drop(tree, {fav(QStringLiteral("Same.url"))}, tree->ItemFor(fav(QStringLiteral("F")))); }},
        {"rename onto a taken name",
         [&] {
             // Renaming Other.url to Same would need Same.url, which is taken. The wait ends once
             // the item is back at Other.url with the text Other, meaning the edit was undone in
             // the tree.
             tree->ItemFor(fav(QStringLiteral("Other.url")))->setText(0, QStringLiteral("Same"));
             waitUntil([&] { return tree->ItemFor(fav(QStringLiteral("Other.url"))) &&
                                    tree->ItemFor(fav(QStringLiteral("Other.url")))->text(0) == QLatin1String("Other"); });
         }},
        {"folder into its own subfolder", [&] { drop(tree, {fav(QStringLiteral("F"))}, tree->ItemFor(fav(QStringLiteral("F/G")))); }},
    };
    // boxes is cleared for each case so that the count of 1 belongs to that case alone. The three
    // URLs all differ, so any overwrite shows up as a changed address.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        c.act();
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(InternetShortcut::ReadURL(fav(QStringLiteral("Same.url"))), QStringLiteral("http://one.example/"));
        EXPECT_EQ(InternetShortcut::ReadURL(fav(QStringLiteral("F/Same.url"))), QStringLiteral("http://two.example/"));
        EXPECT_EQ(InternetShortcut::ReadURL(fav(QStringLiteral("Other.url"))), QStringLiteral("http://three.example/"));
        // F/G still being a folder shows that F was not moved into its own subfolder.
        EXPECT_TRUE(QFileInfo(fav(QStringLiteral("F/G"))).isDir());
    }

    // Files dragged in from outside the Favorites folder are not taken.
    QTemporaryDir outside;
    // A file in a temporary folder outside Favorites, created empty just by opening it for
    // writing.
    const QString stranger = outside.filePath(QStringLiteral("x.url"));
    QFile(stranger).open(QIODevice::WriteOnly);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(stranger)});
    // Only the enter event is sent: the tree must refuse already at enter, and the file must stay
    // where it is.
    QDragEnterEvent enter(tree->visualItemRect(tree->ItemFor(fav(QStringLiteral("F")))).center(), Qt::MoveAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_TRUE(QFileInfo::exists(stranger));
}

TEST_F(OrganizeTest, CutAndPasteMoveEntriesWithoutAMouse)
{
    link(QStringLiteral("News.url"), QStringLiteral("http://news.example/"));
    folder(QStringLiteral("Archive"));

    frmOrganizeFavorites dialog(nullptr, favorites());
    dialog.show();
    dialog.activateWindow();
    // Key clicks go to the tree, which needs keyboard focus in an active window; the test stops
    // early if activation never happens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    FavoritesTree* tree = dialog.tvOrganize();
    tree->expandAll();
    tree->setFocus(Qt::TabFocusReason);

    // The folders come first: the root, Archive, then the link.
    QTest::keyClick(tree, Qt::Key_End);
    // End moves to the last row. With folders sorted before links, that row is News.url.
    ASSERT_EQ(tree->currentItem(), tree->ItemFor(fav(QStringLiteral("News.url"))));
    QTest::keyClick(tree, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(fav(QStringLiteral("News.url")))) << "cutting alone moves nothing";
    QTest::keyClick(tree, Qt::Key_Up);
    ASSERT_EQ(tree->currentItem(), tree->ItemFor(fav(QStringLiteral("Archive"))));
    // Ctrl+X only marked News.url; Ctrl+V with Archive current performs the move.
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("News.url"))));
    EXPECT_EQ(InternetShortcut::ReadURL(fav(QStringLiteral("Archive/News.url"))), QStringLiteral("http://news.example/"));

    // What was pasted is not pasted again.
    tree->setCurrentItem(tree->RootItem());
    // A second paste at the root finds nothing left to paste, so Archive/News.url stays put.
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(fav(QStringLiteral("Archive/News.url"))));
}
