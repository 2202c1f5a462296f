/*
 * Shows the user's Favorites folder as a tree under a row of three buttons, placed from twip
 * positions converted to pixels, and fills the tree at the first show. Refresh clears the tree and
 * walks the folder through FindFavorites, scan and addNode, which let pending events run after
 * each node through pump. Each Refresh and the destructor raise m_generation, so a walk that finds
 * a newer number stops, and a QPointer tells it when the bar itself is gone. m_nodes finds a
 * node's parent by key, m_scanned holds the canonical folders already read, and m_contextAddress
 * carries a clicked link to the pop-up menu's actions.
 */
#include "favorites/FavoritesBar.h"

#include "core/modSpecialFunctions.h"
#include "core/Twips.h"
#include "dialogs/TextRoom.h"
#include "favorites/FavoriteIcons.h"
#include "favorites/FavoritesHost.h"
#include "favorites/InternetShortcut.h"
#include "favorites/frmAddFavorite.h"
#include "favorites/frmOrganizeFavorites.h"
#include "platform/ShellFolders.h"
#include "platform/Sound.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>

namespace {

const QString kSection = QStringLiteral("FavoritesBar");
constexpr int kKeyRole = Qt::UserRole;
constexpr int kAddressRole = Qt::UserRole + 1;
// Height of the button row and side of the square close box: 360 twips is a quarter inch, 24
// pixels at 96 dpi.
constexpr int kButtonTwips = 360;

} // namespace

FavoritesBar::FavoritesBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FavoritesBar"));

    m_cmdAdd = new QPushButton(this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdOrganize = new QPushButton(this);
    m_cmdOrganize->setObjectName(QStringLiteral("cmdOrganize"));
    m_cmdExit = new QPushButton(this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    m_cmdExit->setFont(bold);

    m_tvFavorites = new QTreeWidget(this);
    m_tvFavorites->setObjectName(QStringLiteral("tvFavorites"));
    m_tvFavorites->setHeaderHidden(true);
    m_tvFavorites->setColumnCount(1);
    // Nodes stay in the order addNode inserts them: a folder's links, then its subfolders, each as
    // the directory listing gave them.
    m_tvFavorites->setSortingEnabled(false);
    m_tvFavorites->setUniformRowHeights(true);
    // A click toggles a folder already; a double click must not toggle it back.
    m_tvFavorites->setExpandsOnDoubleClick(false);

    m_mnuContext = new QMenu(this);
    m_mnuContext->setObjectName(QStringLiteral("mnuContext"));
    m_mnuOpenLink = m_mnuContext->addAction(QString());
    m_mnuOpenLink->setObjectName(QStringLiteral("mnuOpenLink"));
    m_mnuOpenNew = m_mnuContext->addAction(QString());
    m_mnuOpenNew->setObjectName(QStringLiteral("mnuOpenNew"));
    m_mnuContext->addSeparator()->setObjectName(QStringLiteral("mnuContextBar0"));
    m_mnuCancel = m_mnuContext->addAction(QString());
    m_mnuCancel->setObjectName(QStringLiteral("mnuCancel"));

    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { Add(); });
    connect(m_cmdOrganize, &QPushButton::clicked, this, [this] { Organize(); });
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { emit ControlExit(); });
    connect(m_tvFavorites, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { nodeClicked(node); });
    // m_contextAddress is set only while nodeClicked holds the menu open, so a trigger at any
    // other time emits nothing.
    connect(m_mnuOpenLink, &QAction::triggered, this, [this] {
        if (!m_contextAddress.isEmpty())
            emit OpenLink(m_contextAddress, false);
    });
    connect(m_mnuOpenNew, &QAction::triggered, this, [this] {
        if (!m_contextAddress.isEmpty())
            emit OpenLink(m_contextAddress, true);
    });

    // Captions come first because applyLayout sizes the two left buttons by their caption widths.
    ApplyLanguage();
    applyLayout();
}

FavoritesBar::~FavoritesBar()
{
    // A scan still running below us sees the generation move on and stops.
    ++m_generation;
}

// Each caption is looked up by its object name, with the English text as fallback. Nothing is laid
// out again here, so new caption widths take effect at the next resize.
void FavoritesBar::ApplyLanguage()
{
    m_cmdAdd->setText(GetLangText(kSection, QStringLiteral("cmdAdd"), QStringLiteral("&Add Favorite")));
    m_cmdOrganize->setText(GetLangText(kSection, QStringLiteral("cmdOrganize"), QStringLiteral("&Organize")));
    m_cmdExit->setText(GetLangText(kSection, QStringLiteral("cmdExit"), QStringLiteral("X")));
    m_mnuContext->setTitle(GetLangText(kSection, QStringLiteral("mnuContext"), QStringLiteral("&Context Menu")));
    m_mnuOpenLink->setText(GetLangText(kSection, QStringLiteral("mnuOpenLink"), QStringLiteral("Open Link")));
    m_mnuOpenNew->setText(
        GetLangText(kSection, QStringLiteral("mnuOpenNew"), QStringLiteral("Open Link in New Window")));
    m_mnuCancel->setText(GetLangText(kSection, QStringLiteral("mnuCancel"), QStringLiteral("&Cancel")));
}

QSize FavoritesBar::sizeHint() const
{
    // The designed width, or more when the two buttons, which share the width
    // beside the close box, need more for their captions together.
    QSize size = Twips::toPixels(DesignWidthTwips, 4 * kButtonTwips, this);
    if (!m_cmdAdd || !m_cmdOrganize)
        return size;
    // At 96 dpi, captions needing 90 and 80 pixels plus the 24-pixel close box give 194, which
    // beats the designed 174 (2610 twips).
    const int captions = CaptionWidth(m_cmdAdd) + CaptionWidth(m_cmdOrganize) + Twips::toPixelsX(kButtonTwips, this);
    size.setWidth(qMax(size.width(), captions));
    return size;
}

// For 2610 twips, w = 1125: Add spans 0 to 1125, Organize 1125 to 2250 and the close box 2250 to
// 2610. A width of 2613 twips gives 1126.5, rounded to 1126. Below 360 twips w turns negative, so
// the widths are held at zero.
FavoritesBar::Layout FavoritesBar::LayoutFor(int widthTwips, int heightTwips)
{
    // The two buttons share what the exit button leaves, halves going to the even
    // neighbour as the designed layout has them.
    const int w = static_cast<int>(std::nearbyint((widthTwips - kButtonTwips) / 2.0));
    Layout l;
    l.add = QRect(0, 0, qMax(0, w), kButtonTwips);
    l.organize = QRect(w, 0, qMax(0, w), kButtonTwips);
    l.exit = QRect(2 * w, 0, kButtonTwips, kButtonTwips);
    l.tree = QRect(0, kButtonTwips, qMax(0, widthTwips), qMax(0, heightTwips - kButtonTwips));
    return l;
}

void FavoritesBar::applyLayout()
{
    // Pixels per inch on each axis. With a zero the conversion below would divide by zero, so the
    // layout waits for a later resize.
    const int dpiX = Twips::toPixelsX(1440, this);
    const int dpiY = Twips::toPixelsY(1440, this);
    if (dpiX <= 0 || dpiY <= 0)
        return;
    // At 96 dpi a bar 174 pixels wide is 174 * 1440 / 96 = 2610 twips.
    const Layout l = LayoutFor(width() * 1440 / dpiX, height() * 1440 / dpiY);
    auto place = [this](QWidget* w, const QRect& r) {
        // A bar narrower than the close box gives LayoutFor negative positions, hence the clamp on
        // x.
        w->setGeometry(Twips::toPixels(qMax(0, r.x()), r.y(), r.width(), r.height(), this));
    };
    place(m_cmdAdd, l.add);
    place(m_cmdOrganize, l.organize);
    // The designed halves hold the designed captions. A longer one (another
    // language, font or scale) takes what the other button can spare.
    QRect add = m_cmdAdd->geometry(), organize = m_cmdOrganize->geometry();
    const int needAdd = CaptionWidth(m_cmdAdd), needOrganize = CaptionWidth(m_cmdOrganize);
    const int both = add.width() + organize.width();
    int addWidth = add.width();
    // With halves of 112 pixels, Add needing 130 and Organize 80: 224 - 130 = 94 still holds
    // Organize, so Add gets 130 and Organize 94. When neither can grow without squeezing the other
    // below its caption, the halves stay.
    if (needAdd > add.width() && both - needAdd >= needOrganize)
        addWidth = needAdd;
    else if (needOrganize > organize.width() && both - needOrganize >= needAdd)
        addWidth = both - needOrganize;
    if (addWidth != add.width()) {
        add.setWidth(addWidth);
        // Organize keeps its right edge, so the pair covers the same span as before.
        organize.setLeft(add.right() + 1);
        m_cmdAdd->setGeometry(add);
        m_cmdOrganize->setGeometry(organize);
    }
    place(m_cmdExit, l.exit);
    // The tree takes every pixel below the buttons, whatever the rounding gave them.
    const int top = Twips::toPixelsY(kButtonTwips, this);
    m_tvFavorites->setGeometry(0, top, width(), qMax(0, height() - top));
}

void FavoritesBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void FavoritesBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is set before Refresh, so a show event run by Refresh's pumping does not start a
    // second fill. Later shows keep the tree as it is.
    if (!bAlreadyRan) {
        bAlreadyRan = true;
        Refresh();
    }
}

QString FavoritesBar::NodeAddress(const QTreeWidgetItem* node)
{
    // Folder nodes carry no address, so they give an empty string, as does a null node.
    return node ? node->data(0, kAddressRole).toString() : QString();
}

QString FavoritesBar::NodeKey(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

bool FavoritesBar::pump(unsigned generation)
{
    // The pointer is taken before the events run because one of them may delete this bar, and
    // m_generation is read only while the bar still exists. A Refresh run by one of those events
    // raises the generation and so ends the older walk.
    QPointer<FavoritesBar> self(this);
    QCoreApplication::processEvents();
    return self && m_generation == generation;
}

void FavoritesBar::Refresh()
{
    // A Refresh started by an event pumped during another one nests inside it. m_refreshDepth
    // counts the nesting, so IsRefreshing stays true until the outermost call returns.
    const unsigned generation = ++m_generation;
    ++m_refreshDepth;
    QPointer<FavoritesBar> self(this);

    m_tvFavorites->clear();
    // m_nodes points into the tree, so it is emptied together with it.
    m_nodes.clear();
    m_scanned.clear();
    m_contextAddress.clear();

    QString path = FavoritesFolder();
    if (!path.isEmpty()) {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        m_rootPath = path;
        FindFavorites(path, InternetShortcut::kPattern);
    }
    // Only a Refresh that no newer one has replaced clears m_rootPath. Nothing is touched when the
    // bar went away during the walk.
    if (self && generation == m_generation)
        m_rootPath.clear();
    if (self)
        --m_refreshDepth;
}

// Path becomes the bound that folder links must stay inside (InternetShortcut::Inside in scan).
void FavoritesBar::FindFavorites(QString& Path, const QString& SearchStr)
{
    m_walkRoot = Path;
    scan(Path, SearchStr);
}

bool FavoritesBar::scan(QString& Path, const QString& SearchStr)
{
    // Taken on entry, so a Refresh begun during this folder's pumping is noticed.
    const unsigned generation = m_generation;
    if (!Path.endsWith(QLatin1Char('/')))
        Path += QLatin1Char('/');

    // A folder reached a second time through a symbolic link would make the scan
    // go round for ever.
    const QString resolved = QFileInfo(Path).canonicalFilePath();
    // A folder that no longer resolves, deleted meanwhile for instance, counts as read, and the
    // walk goes on with its siblings.
    if (resolved.isEmpty() || m_scanned.contains(resolved))
        return true;
    m_scanned.insert(resolved);

    QStringList folders;
    {
        QDirIterator it(Path, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            folders << it.fileName();
        }
    }
    QStringList links;
    {
        QDirIterator it(Path, QStringList{SearchStr}, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            links << it.fileName();
        }
    }
    for (const QString& name : std::as_const(links)) {
        // False means the bar is gone or replaced, so every level of the walk returns at once.
        if (!addNode(Path, name, false))
            return false;
    }
    if (folders.isEmpty())
        return true;
    if (!pump(generation))
        return false;
    for (const QString& name : std::as_const(folders)) {
        QString sub = Path + name + QLatin1Char('/');
        // A folder link that leads out of the Favorites folder is left out: one to
        // "/" would have the bar read the whole disk.
        if (!InternetShortcut::Inside(sub, m_walkRoot))
            continue;
        // The folder's node goes in first because its key, Path + name + "/", equals sub, which
        // its children look up as their parent in addNode.
        if (!addNode(Path, name, true))
            return false;
        // After false this bar may be gone: nothing of it is touched any more.
        if (!scan(sub, SearchStr))
            return false;
    }
    return true;
}

bool FavoritesBar::addNode(const QString& Path, const QString& name, bool isFolder)
{
    const unsigned generation = m_generation;
    // In "/x/Favorites/News/", a link file L gets the key "/x/Favorites/News/L" and a folder T
    // gets "/x/Favorites/News/T/". Nodes whose Path is the root go to the top level.
    const QString key = Path + name + (isFolder ? QStringLiteral("/") : QString());
    QTreeWidgetItem* parent = nullptr;
    const bool atRoot = Path == m_rootPath;
    if (!atRoot)
        parent = m_nodes.value(Path);
    // A node whose parent is missing or whose key is taken is left out.
    if ((atRoot || parent) && !m_nodes.contains(key)) {
        auto* node = new QTreeWidgetItem;
        node->setData(0, kKeyRole, key);
        if (isFolder) {
            node->setText(0, name);
            node->setIcon(0, FavoriteIcons::folder());
        } else {
            // The shown name drops the last kExtension.size() characters, the shortcut's
            // extension.
            node->setText(0, name.left(name.size() - InternetShortcut::kExtension.size()));
            node->setIcon(0, FavoriteIcons::link());
            // The address is read once, here, so a shortcut changed later shows its new address
            // only after the next Refresh.
            node->setData(0, kAddressRole, InternetShortcut::ReadURL(key));
        }
        if (parent)
            parent->addChild(node);
        else
            m_tvFavorites->addTopLevelItem(node);
        m_nodes.insert(key, node);
    }
    // Events run after every name, added or not, so a large folder keeps the window responsive.
    return pump(generation);
}

void FavoritesBar::nodeClicked(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString address = NodeAddress(node);
    // A link opens the pop-up menu at the pointer, and its address is held only while the modal
    // menu runs.
    if (!address.isEmpty()) {
        m_contextAddress = address;
        m_mnuContext->exec(QCursor::pos());
        m_contextAddress.clear();
        return;
    }
    // A folder toggles on one click; a folder without children does nothing.
    if (node->childCount() > 0)
        node->setExpanded(!node->isExpanded());
}

void FavoritesBar::Add()
{
    QString address, caption;
    if (!m_host || !m_host->ActivePage(&address, &caption))
        return;
    // The modal dialog runs its own event loop, during which this bar may be deleted.
    QPointer<FavoritesBar> self(this);
    // An empty address, no Favorites folder or a failed write each end in the beep at the end.
    bool failed = address.isEmpty();
    const QString folder = FavoritesFolder();
    failed = failed || folder.isEmpty();
    if (!failed) {
        frmAddFavorite dialog(window(), folder, address, caption);
        dialog.exec();
        failed = dialog.WriteFailed();
    }
    if (!self)
        return;
    // A bar not yet filled reads the folder at its first show anyway.
    if (bAlreadyRan)
        Refresh();
    if (failed)
        Sound::beep();
}

void FavoritesBar::Organize()
{
    const QString folder = FavoritesFolder();
    if (folder.isEmpty()) {
        Sound::beep();
        return;
    }
    frmOrganizeFavorites dialog(window(), folder);
    dialog.exec();
}
