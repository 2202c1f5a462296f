// The favourites side bar over a real Favorites folder: the tree it shows, the
// clicks, first show, refreshes that overlap, the layout, Add and the menu items.

#include "FavoritesFixture.h"

#include "support/DialogDriver.h"
#include "support/Recorders.h"
#include "support/Wait.h"

#include "favorites/BookmarkFile.h"
#include "favorites/FavoritesBar.h"
#include "favorites/FavoritesHost.h"
#include "favorites/FavoritesTree.h"
#include "favorites/InternetShortcut.h"
#include "favorites/LinksToolbar.h"
#include "favorites/frmAddFavorite.h"
#include "favorites/frmOrganizeFavorites.h"
#include "platform/ShellFolders.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace test_support;

namespace {

// A host stub whose ActivePage hands back the address and caption fields and returns `active`. The
// Add test sets `active` to false, and clears `address`, to reach the branch with no window and
// the branch with no address.
class PageHost : public FavoritesHost
{
public:
    bool active = true;
    QString address = QStringLiteral("http://127.0.0.1/news.html");
    QString caption = QStringLiteral("Daily News");
    // Both out-parameters are written even when `active` is false. Only the return value tells the
    // caller whether there is a page.
    bool ActivePage(QString* a, QString* c) override
    {
        *a = address;
        *c = caption;
        return active;
    }
};

// The tree as lines of "indent + text", depth first in the order shown.
QStringList shape(const QTreeWidget* tree)
{
    QStringList out;
    // The lambda calls itself through the std::function it is stored in. Each level adds two
    // spaces, so a child of a top-level node reads "  c" and a grandchild reads "    long", which
    // is the form the expected lists use.
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
        out << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

// MatchRecursive searches the whole tree, not only top-level items. When a name occurs twice, the
// first hit is taken, so the tests keep node texts unique.
QTreeWidgetItem* find(const QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Scrolling comes first so that the item lies inside the viewport. The centre of its visual rect
// is then a point the click can actually hit.
void click(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Drops the last four characters, which covers ".url" and ".URL" alike, so "x.URL" gives "x".
QString base(const QString& fileName)
{
    return fileName.left(fileName.size() - 4);
}

} // namespace

class FavoritesBarTest : public FavoritesFixture
{
};

// FavoritesFolder is called with HOME pointing at a fresh temporary folder. XDG_DATA_HOME starts
// as the fixture's data home, which TearDown puts back.
TEST_F(FavoritesBarTest, FavoritesFolderIsMadeWithLinksWhereXdgSaysOrUnderHome)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The destructor restores HOME on every way out of the test, including an early return from a
    // failed ASSERT_TRUE.
    struct Restore {
        QByteArray home;
        ~Restore() { qputenv("HOME", home); }
    } restore{oldHome};
    qputenv("HOME", home.path().toUtf8());

    // The folder is removed first, so FavoritesFolder has to create it. Creating it is what is
    // expected to add the empty Links folder.
    const QString inData = dataHome() + QStringLiteral("/Corvane/Favorites");
    QDir(inData).removeRecursively();
    EXPECT_EQ(FavoritesFolder(), inData);
    EXPECT_TRUE(QFileInfo(inData + QStringLiteral("/Links")).isDir());
    EXPECT_TRUE(QDir(inData + QStringLiteral("/Links")).isEmpty());

    // An existing folder is taken as it is: no "Links" is added to it.
    QDir(inData + QStringLiteral("/Links")).removeRecursively();
    EXPECT_EQ(FavoritesFolder(), inData);
    EXPECT_FALSE(QFileInfo::exists(inData + QStringLiteral("/Links")));

    // A relative XDG_DATA_HOME is not valid: the folder goes below the home folder.
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(FavoritesFolder(), home.path() + QStringLiteral("/.local/share/Corvane/Favorites"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative")));

    // A file where the folder belongs gives no folder.
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    QDir(inData).removeRecursively();
    // A plain file sits at the folder's path, so the folder cannot be created there, and the
    // expected result is an empty string.
    QFile blocker(inData);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(FavoritesFolder(), QString());
}

TEST_F(FavoritesBarTest, TreeShowsLinksInListingOrderThenFoldersWithAddressesAsTags)
{
    link(QStringLiteral("b.url"), QStringLiteral("http://b.example/"));
    link(QStringLiteral("a.url"), QStringLiteral("http://a.example/"));
    link(QStringLiteral("F/c.url"), QStringLiteral("http://c.example/"));
    link(QStringLiteral("x.URL"), QStringLiteral("http://x.example/"));
    raw(QStringLiteral("Link.url"), "[InternetShortcut]\r\nIconIndex=0\r\n");
    raw(QStringLiteral("notes.txt"), "not a shortcut");
    // The URL is over 1500 characters long, and NodeAddress must return it in full.
    const QString longUrl = QStringLiteral("http://long.example/?q=") + QString(1500, QLatin1Char('q'));
    link(QStringLiteral("F/G/long.url"), longUrl);
    folder(QStringLiteral(".hidden"));

    FavoritesBar bar;
    bar.Refresh();
    QTreeWidget* tree = bar.tvFavorites();

    QStringList expected;
    // The expected order comes from an unsorted listing, so the test follows the order of the file
    // system rather than a fixed order. QDir name filters ignore case, so "x.URL" is included and
    // notes.txt is not. Hidden entries are also listed, so ".hidden" is expected as a folder node.
    for (const QString& f : listed(favorites(), {QStringLiteral("*.url")}, QDir::Files))
        expected << base(f);
    for (const QString& d : listed(favorites(), {}, QDir::Dirs)) {
        expected << d;
        // F holds one shortcut and one folder, so its children can be written out in a fixed
        // order: the link c first, then folder G with "long".
        if (d == QLatin1String("F"))
            expected << QStringLiteral("  c") << QStringLiteral("  G") << QStringLiteral("    long");
    }
    EXPECT_EQ(shape(tree), expected);

    EXPECT_EQ(FavoritesBar::NodeAddress(find(tree, QStringLiteral("x"))), QStringLiteral("http://x.example/"));
    // Link.url has no URL line, so its node is in the tree but has an empty address.
    EXPECT_EQ(FavoritesBar::NodeAddress(find(tree, QStringLiteral("Link"))), QString());
    EXPECT_EQ(FavoritesBar::NodeAddress(find(tree, QStringLiteral("long"))), longUrl) << "an address cut short";
    // A folder's key is its path with a trailing slash, while a shortcut's key is its full file
    // path.
    EXPECT_EQ(FavoritesBar::NodeKey(find(tree, QStringLiteral("F"))), fav(QStringLiteral("F/")));
    EXPECT_EQ(FavoritesBar::NodeKey(find(tree, QStringLiteral("c"))), fav(QStringLiteral("F/c.url")));
    EXPECT_EQ(find(tree, QStringLiteral("c"))->parent(), find(tree, QStringLiteral("F")));
    EXPECT_FALSE(bar.IsRefreshing());
}

TEST_F(FavoritesBarTest, FolderLinkedIntoItselfIsReadOnce)
{
    link(QStringLiteral("F/c.url"), QStringLiteral("http://c.example/"));
    // F/loop is a symbolic link back to the Favorites root itself.
    ASSERT_TRUE(QFile::link(favorites(), fav(QStringLiteral("F/loop"))));
    FavoritesBar bar;
    bar.Refresh();
    // The link shows as an empty folder; its target is the tree already shown.
    EXPECT_EQ(shape(bar.tvFavorites()), (QStringList{QStringLiteral("F"), QStringLiteral("  c"), QStringLiteral("  loop")}));
}

// QMenu runs modally inside the click, so each handler is registered before the click. It records
// the menu texts, picks the case's action and presses Return, and only then does the click return.
TEST_F(FavoritesBarTest, ClickOnLinkOffersTheMenuAndOpensWhereChosen)
{
    link(QStringLiteral("a.url"), QStringLiteral("http://a.example/"));
    link(QStringLiteral("F/c.url"), QStringLiteral("http://c.example/"));
    folder(QStringLiteral("Empty"));
    raw(QStringLiteral("Bare.url"), "[InternetShortcut]\r\n");

    FavoritesBar bar;
    bar.resize(300, 400);
    bar.show();
    QTreeWidget* tree = bar.tvFavorites();
    ASSERT_TRUE(waitUntil([&] { return find(tree, QStringLiteral("a")) != nullptr; }));
    QSignalSpy opened(&bar, &FavoritesBar::OpenLink);

    struct Case {
        QAction* choice;
        bool opens;
        bool newWindow;
    } cases[] = {{bar.mnuOpenLink(), true, false}, {bar.mnuOpenNew(), true, true}, {bar.mnuCancel(), false, false}};
    for (const Case& c : cases) {
        // The spy is cleared on each pass so that every case is counted on its own.
        opened.clear();
        QStringList shown;
        whenShown<QMenu>([&](QMenu* menu) {
            for (QAction* a : menu->actions())
                shown << a->text();
            menu->setActiveAction(c.choice);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        click(tree, find(tree, QStringLiteral("a")));
        // The separator action has empty text, which is why QString() appears in the expected
        // list.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Open Link"), QStringLiteral("Open Link in New Window"), QString(),
                                      QStringLiteral("&Cancel")}));
        ASSERT_EQ(opened.size(), c.opens ? 1 : 0) << c.choice->text().toStdString();
        if (c.opens) {
            EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("http://a.example/"));
            EXPECT_EQ(opened.at(0).at(1).toBool(), c.newWindow);
        }
    }

    // A folder with children toggles; an empty folder and a link without an address
    // do nothing. A menu would have kept the click from returning until it closed.
    bool menuShown = false;
    // This handler stays armed across all four clicks below. If a menu ever shows, it is closed at
    // once, so the test records the failure in menuShown instead of hanging. stopWaiting disarms
    // it afterwards.
    const QPointer<QTimer> watch = whenShown<QMenu>([&](QMenu* menu) {
        menuShown = true;
        menu->close();
    });
    QTreeWidgetItem* f = find(tree, QStringLiteral("F"));
    // The fill leaves folders collapsed, so the first click must expand F.
    ASSERT_FALSE(f->isExpanded());
    click(tree, f);
    EXPECT_TRUE(f->isExpanded());
    click(tree, f);
    EXPECT_FALSE(f->isExpanded());
    click(tree, find(tree, QStringLiteral("Empty")));
    click(tree, find(tree, QStringLiteral("Bare")));
    stopWaiting(watch);
    EXPECT_FALSE(menuShown);
    EXPECT_TRUE(opened.isEmpty());
}

// Constructing the bar reads nothing; the first show fills the tree and sets bAlreadyRan. A later
// hide and show does not read the folder again, so only an explicit Refresh picks up b.
TEST_F(FavoritesBarTest, FirstShowFillsOnceAndExitRaisesControlExit)
{
    link(QStringLiteral("a.url"), QStringLiteral("http://a.example/"));
    FavoritesBar bar;
    EXPECT_FALSE(bar.bAlreadyRan);
    EXPECT_EQ(bar.tvFavorites()->topLevelItemCount(), 0) << "read before it was shown";

    bar.show();
    EXPECT_TRUE(bar.bAlreadyRan);
    // One node for a, plus one for each folder. This assumes those folders are empty.
    EXPECT_EQ(shape(bar.tvFavorites()).size(), listed(favorites(), {}, QDir::Dirs).size() + 1);

    link(QStringLiteral("b.url"), QStringLiteral("http://b.example/"));
    bar.hide();
    bar.show();
    EXPECT_EQ(find(bar.tvFavorites(), QStringLiteral("b")), nullptr) << "showing again read the folder again";
    bar.Refresh();
    EXPECT_NE(find(bar.tvFavorites(), QStringLiteral("b")), nullptr);

    QSignalSpy exit(&bar, &FavoritesBar::ControlExit);
    QTest::mouseClick(bar.cmdExit(), Qt::LeftButton);
    EXPECT_EQ(exit.size(), 1);
}

// There are five folders of five links each, so a complete tree holds 5 + 25 = 30 nodes.
TEST_F(FavoritesBarTest, RefreshStartedDuringAScanTakesOverAndDeletionStopsIt)
{
    for (int f = 0; f < 5; ++f)
        for (int i = 0; i < 5; ++i)
            link(QStringLiteral("F%1/l%2.url").arg(f).arg(i), QStringLiteral("http://h%1.example/%2").arg(f).arg(i));

    FavoritesBar bar;
    int nested = 0;
    bool wasRefreshing = false;
    // Starts a second refresh from inside the first one's event pump, once.
    QTimer::singleShot(0, &bar, [&] {
        wasRefreshing = bar.IsRefreshing();
        ++nested;
        bar.Refresh();
    });
    bar.Refresh();
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(wasRefreshing);
    EXPECT_FALSE(bar.IsRefreshing());
    QStringList keys;
    for (QTreeWidgetItemIterator it(bar.tvFavorites()); *it; ++it)
        keys << FavoritesBar::NodeKey(*it);
    EXPECT_EQ(keys.size(), 5 * 6);
    // removeDuplicates returns how many entries it dropped, so zero means no key appears twice.
    EXPECT_EQ(keys.removeDuplicates(), 0) << "nodes of both scans";

    // The bar going away in the middle of a scan ends the scan quietly.
    auto* doomed = new FavoritesBar;
    QTimer::singleShot(0, [doomed] { delete doomed; });
    QPointer<FavoritesBar> watch(doomed);
    doomed->Refresh();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(FavoritesBarTest, LayoutSplitsTheWidthBetweenTheButtons)
{
    struct Case {
        // w is half of (width − 360), rounded half to even. Organize starts at w and Exit at 2w,
        // for example 3000 → 1320 and 2640. For 1081, half of 721 is 360.5, which becomes 360,
        // leaving Exit at 720. For 1083, 361.5 becomes 362, putting Exit at 724.
        int width, left2, w, exitLeft;
    } cases[] = {
        {1080, 360, 360, 720},
        {1081, 360, 360, 720}, // 360.5 goes to the even neighbour
        {1083, 362, 362, 724}, // 361.5 too
        {3000, 1320, 1320, 2640},
    };
    for (const Case& c : cases) {
        const FavoritesBar::Layout l = FavoritesBar::LayoutFor(c.width, 5000);
        EXPECT_EQ(l.add, QRect(0, 0, c.w, 360)) << c.width;
        EXPECT_EQ(l.organize, QRect(c.left2, 0, c.w, 360)) << c.width;
        EXPECT_EQ(l.exit, QRect(c.exitLeft, 0, 360, 360)) << c.width;
        // The tree takes the full width below the 360-high button row: 5000 − 360 = 4640.
        EXPECT_EQ(l.tree, QRect(0, 360, c.width, 4640)) << c.width;
    }
    // Too small for the buttons: nothing negative reaches the widgets.
    const FavoritesBar::Layout tiny = FavoritesBar::LayoutFor(100, 200);
    EXPECT_GE(tiny.add.width(), 0);
    EXPECT_GE(tiny.tree.height(), 0);

    FavoritesBar bar;
    // At 15 twips per pixel, the 360-twip button row is 24 pixels high and three 24-pixel buttons
    // fill 72. The tree gets 400 − 24 = 376.
    bar.resize(1080 / 15, 400); // 1080 twips at 96 dots per inch
    bar.show();
    EXPECT_EQ(bar.cmdAdd()->geometry(), QRect(0, 0, 24, 24));
    EXPECT_EQ(bar.cmdOrganize()->geometry(), QRect(24, 0, 24, 24));
    EXPECT_EQ(bar.cmdExit()->geometry(), QRect(48, 0, 24, 24));
    EXPECT_EQ(bar.tvFavorites()->geometry(), QRect(0, 24, 72, 376));
    EXPECT_EQ(bar.cmdAdd()->text(), QStringLiteral("&Add Favorite"));
    EXPECT_TRUE(bar.cmdExit()->font().bold());
}

TEST_F(FavoritesBarTest, TextsComeFromTheLanguageFile)
{
    // Each form reads its own section. Keys that are absent keep their built-in text, as
    // cmdOrganize shows.
    m_program.write(QStringLiteral("AppData/Languages/English.ini"),
                    "[FavoritesBar]\r\ncmdAdd=&Hinzufuegen\r\nmnuOpenNew=In neuem Fenster\r\n"
                    "[frmAddFavorite]\r\nCaption=Favorit\r\n");
    FavoritesBar bar;
    EXPECT_EQ(bar.cmdAdd()->text(), QStringLiteral("&Hinzufuegen"));
    EXPECT_EQ(bar.mnuOpenNew()->text(), QStringLiteral("In neuem Fenster"));
    EXPECT_EQ(bar.cmdOrganize()->text(), QStringLiteral("&Organize"));
    frmAddFavorite dialog(nullptr, favorites(), QStringLiteral("http://a.example/"), QStringLiteral("A"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Favorit"));
}

TEST_F(FavoritesBarTest, AddWritesTheShortcutWhereChosenAndRefreshes)
{
    folder(QStringLiteral("News"));
    PageHost page;
    FavoritesBar bar;
    // Add asks this host for the active page. The dialog is modal, so every check on it runs
    // inside a whenShown handler.
    bar.setHost(&page);
    bar.show();
    SoundRecorder sounds;

    // Into a new folder below "News", under a name typed over the caption.
    QString shownName;
    whenShown<frmAddFavorite>([&](frmAddFavorite* d) {
        shownName = d->txtName()->text();
        FavoritesTree* folders = d->tvFolders();
        folders->setCurrentItem(folders->ItemFor(fav(QStringLiteral("News"))));
        MessageBoxRecorder quiet;
        const QString made = folders->NewFolder();
        EXPECT_EQ(made, fav(QStringLiteral("News/New Folder")));
        // Renaming the item renames the folder on disk. The item is looked up again by its new
        // path only after the tree has reread the folder.
        folders->currentItem()->setText(0, QStringLiteral("Local"));
        // The tree shows the new name once it has read the folder again.
        EXPECT_TRUE(waitUntil([&] { return folders->ItemFor(fav(QStringLiteral("News/Local"))) != nullptr; }));
        EXPECT_TRUE(QFileInfo(fav(QStringLiteral("News/Local"))).isDir());
        folders->setCurrentItem(folders->ItemFor(fav(QStringLiteral("News/Local"))));
        d->txtName()->setText(QStringLiteral("Morning"));
        QTest::mouseClick(d->cmdOK(), Qt::LeftButton);
    });
    QTest::mouseClick(bar.cmdAdd(), Qt::LeftButton);
    // The name box starts out holding the page caption.
    EXPECT_EQ(shownName, QStringLiteral("Daily News"));
    EXPECT_EQ(InternetShortcut::ReadURL(fav(QStringLiteral("News/Local/Morning.url"))), page.address);
    EXPECT_EQ(FavoritesBar::NodeKey(find(bar.tvFavorites(), QStringLiteral("Morning"))),
              fav(QStringLiteral("News/Local/Morning.url")))
        << "the bar was not refreshed";
    EXPECT_EQ(sounds.beeps(), 0);

    // A name taken already: No goes back to the dialog, Yes replaces.
    link(QStringLiteral("Daily News.url"), QStringLiteral("http://old.example/"));
    // Two answers are queued in order. The first OK on an existing name gets No, so the dialog
    // stays open and the old file is kept. The second OK gets Yes and the file is replaced.
    MessageBoxRecorder boxes;
    boxes.queueAnswer(MessageBox::No);
    boxes.queueAnswer(MessageBox::Yes);
    QString afterNo;
    whenShown<frmAddFavorite>([&](frmAddFavorite* d) {
        QTest::mouseClick(d->cmdOK(), Qt::LeftButton);
        afterNo = InternetShortcut::ReadURL(fav(QStringLiteral("Daily News.url")));
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->cmdOK(), Qt::LeftButton);
    });
    bar.Add();
    EXPECT_EQ(afterNo, QStringLiteral("http://old.example/"));
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(InternetShortcut::ReadURL(fav(QStringLiteral("Daily News.url"))), page.address);

    // A caption that cannot be a file name is made safe; the name stays in the file.
    page.caption = QStringLiteral("A/B testing");
    whenShown<frmAddFavorite>([&](frmAddFavorite* d) { QTest::mouseClick(d->cmdOK(), Qt::LeftButton); });
    bar.Add();
    EXPECT_EQ(InternetShortcut::DisplayName(fav(QStringLiteral("A_B testing.url"))), QStringLiteral("A/B testing"));

    // No active window: no dialog, no beep. An active window without an address: a beep.
    bool dialogShown = false;
    // If Add showed the dialog anyway, the handler would reject it, so a wrong dialog shows up as
    // dialogShown rather than blocking the test.
    const QPointer<QTimer> watch = whenShown<frmAddFavorite>([&](frmAddFavorite* d) {
        dialogShown = true;
        d->reject();
    });
    page.active = false;
    bar.Add();
    stopWaiting(watch);
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(sounds.beeps(), 0);
    page.active = true;
    // With a window but no address, Add beeps once instead of opening the dialog.
    page.address.clear();
    bar.Add();
    EXPECT_EQ(sounds.beeps(), 1);
}

TEST_F(FavoritesBarTest, OrganizeOpensOverTheBarsWindowAndLeavesTheTreeAsItWas)
{
    link(QStringLiteral("a.url"), QStringLiteral("http://a.example/"));
    QWidget frame;
    // The bar is a child of frame, so showing frame shows the bar and triggers the first fill.
    auto* bar = new FavoritesBar(&frame);
    frame.show();
    ASSERT_TRUE(bar->bAlreadyRan);
    ASSERT_NE(find(bar->tvFavorites(), QStringLiteral("a")), nullptr);

    QWidget* owner = nullptr;
    whenShown<frmOrganizeFavorites>([&](frmOrganizeFavorites* d) {
        owner = d->parentWidget();
        FavoritesTree* tree = d->tvOrganize();
        tree->ItemFor(fav(QStringLiteral("a.url")))->setText(0, QStringLiteral("renamed"));
        // The result of this wait is not asserted; the file check after the dialog closes covers
        // it.
        waitUntil([&] { return tree->ItemFor(fav(QStringLiteral("renamed.url"))) != nullptr; });
        QTest::mouseClick(d->cmdClose(), Qt::LeftButton);
    });
    QTest::mouseClick(bar->cmdOrganize(), Qt::LeftButton);
    // The dialog is parented to the bar's window rather than to the bar itself.
    EXPECT_EQ(owner, &frame);
    EXPECT_TRUE(QFileInfo::exists(fav(QStringLiteral("renamed.url"))));
    // The change shows after the next refresh, not before.
    EXPECT_NE(find(bar->tvFavorites(), QStringLiteral("a")), nullptr);
    bar->Refresh();
    EXPECT_NE(find(bar->tvFavorites(), QStringLiteral("renamed")), nullptr);
}

TEST_F(FavoritesBarTest, FolderLinksLeadingOutOfTheFavoritesAreNotFollowed)
{
    // A folder elsewhere on the disk, linked into the Favorites folder (as a link to
    // "/" or to the home folder would be), and a link to a folder inside.
    QTemporaryDir elsewhere;
    {
        QFile f(elsewhere.path() + QStringLiteral("/Outside.url"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[InternetShortcut]\r\nURL=http://outside.example/\r\n");
    }
    link(QStringLiteral("Inner/In.url"), QStringLiteral("http://inner.example/"));
    // Away points outside the Favorites folder, while Deeper points back into Inner. The first
    // must be skipped and the second shown.
    ASSERT_TRUE(QFile::link(elsewhere.path(), fav(QStringLiteral("Away"))));
    ASSERT_TRUE(QFile::link(fav(QStringLiteral("Inner")), fav(QStringLiteral("Inner/Deeper"))));

    // The side bar.
    FavoritesBar bar;
    bar.Refresh();
    EXPECT_EQ(find(bar.tvFavorites(), QStringLiteral("Away")), nullptr);
    EXPECT_EQ(find(bar.tvFavorites(), QStringLiteral("Outside")), nullptr);
    EXPECT_NE(find(bar.tvFavorites(), QStringLiteral("In")), nullptr);
    EXPECT_NE(find(bar.tvFavorites(), QStringLiteral("Deeper")), nullptr) << "a link inside is shown";

    // Organize Favorites.
    FavoritesTree organize(FavoritesTree::Mode::Everything, QStringLiteral("frmOrganizeFavorites"));
    // The same rule is checked in the organize tree, in the bookmark export, and in the links tool
    // bar below.
    organize.Fill(favorites());
    for (QTreeWidgetItemIterator it(&organize); *it; ++it)
        EXPECT_NE((*it)->text(0), QStringLiteral("Outside"));
    EXPECT_EQ(organize.ItemFor(fav(QStringLiteral("Away"))), nullptr);

    // Export.
    QTemporaryDir out;
    ASSERT_TRUE(BookmarkFile::Export(favorites(), out.path() + QStringLiteral("/b.html")));
    QFile exported(out.path() + QStringLiteral("/b.html"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray html = exported.readAll();
    EXPECT_FALSE(html.contains("outside.example"));
    EXPECT_TRUE(html.contains("inner.example"));

    // The links tool bar, whose Links folder is such a link.
    QDir(fav(QStringLiteral("Links"))).removeRecursively();
    // Links is replaced by a link to the outside folder. The bar stays empty even though
    // Outside.url there has an address.
    ASSERT_TRUE(QFile::link(elsewhere.path(), fav(QStringLiteral("Links"))));
    QToolBar tbLinks;
    LinksToolbar links(&tbLinks);
    links.FillLinksToolbar(true);
    EXPECT_TRUE(tbLinks.actions().isEmpty());
}
