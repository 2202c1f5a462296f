/*
 * Shows the history as a tree: reload() asks the store for the days matching the applied filter
 * and makes one item per day, and fillDay() adds a day's pages only when that day is expanded,
 * using the same filter. The filter box, the tree's activation and keys, and the context menu all
 * act on the tree's current item through openCurrent() and deleteCurrent(). After each deletion,
 * and on the store's changed signal while the window is visible, the tree is rebuilt, with
 * reload() carrying over which days were open and which entry was chosen.
 */
#include "history/frmHistory.h"

#include "history/HistoryKeys.h"
#include "history/HistoryStore.h"
#include "core/modSpecialFunctions.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// What an item of the tree holds: a day's date, or a page's address.
constexpr int kDayRole = Qt::UserRole;
constexpr int kAddressRole = Qt::UserRole + 1;
// Set on a day once its pages are added, so expanding it again does not add them twice; reload()
// makes new, unfilled items.
constexpr int kFilledRole = Qt::UserRole + 2;

} // namespace

frmHistory::frmHistory(HistoryStore* store, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_store(store)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(GetLangText(QStringLiteral("frmHistory"), QStringLiteral("History"), QStringLiteral("History")));
    resize(640, 480);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txtFilter"));
    m_filter->setPlaceholderText(GetLangText(QStringLiteral("frmHistory"), QStringLiteral("SearchHistory"), QStringLiteral("Search the history")));
    m_filter->setAccessibleName(m_filter->placeholderText());
    m_filter->setClearButtonEnabled(true);
    m_filter->installEventFilter(this);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvwHistory"));
    m_tree->setAccessibleName(GetLangText(QStringLiteral("frmHistory"), QStringLiteral("VisitedPages"), QStringLiteral("Visited pages")));
    m_tree->setHeaderLabels({GetLangText(QStringLiteral("frmHistory"), QStringLiteral("Title"), QStringLiteral("Title")),
                             GetLangText(QStringLiteral("frmHistory"), QStringLiteral("Address"), QStringLiteral("Address")),
                             GetLangText(QStringLiteral("frmHistory"), QStringLiteral("Visited"), QStringLiteral("Visited"))});
    m_tree->setUniformRowHeights(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->header()->resizeSection(0, 260);
    m_tree->header()->resizeSection(1, 260);
    m_tree->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_tree, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuHistory"));
    m_open = m_menu->addAction(GetLangText(QStringLiteral("frmHistory"), QStringLiteral("mnuHistoryOpen"), QStringLiteral("&Open")));
    m_open->setObjectName(QStringLiteral("mnuHistoryOpen"));
    m_openNew = m_menu->addAction(GetLangText(QStringLiteral("frmHistory"), QStringLiteral("mnuHistoryOpenNewWindow"), QStringLiteral("Open in &New Window")));
    m_openNew->setObjectName(QStringLiteral("mnuHistoryOpenNewWindow"));
    m_menu->addSeparator();
    m_delete = m_menu->addAction(GetLangText(QStringLiteral("frmHistory"), QStringLiteral("mnuHistoryDelete"), QStringLiteral("&Delete")));
    m_delete->setObjectName(QStringLiteral("mnuHistoryDelete"));
    connect(m_open, &QAction::triggered, this, [this] { openCurrent(false); });
    connect(m_openNew, &QAction::triggered, this, [this] { openCurrent(true); });
    connect(m_delete, &QAction::triggered, this, &frmHistory::deleteCurrent);

    m_filterTimer = new QTimer(this);
    m_filterTimer->setSingleShot(true);
    m_filterTimer->setInterval(kFilterDelayMs);
    connect(m_filterTimer, &QTimer::timeout, this, &frmHistory::reload);
    // Each keystroke restarts the single-shot timer, so reload() runs only after typing pauses for
    // kFilterDelayMs.
    connect(m_filter, &QLineEdit::textChanged, m_filterTimer, qOverload<>(&QTimer::start));
    connect(m_tree, &QTreeWidget::itemExpanded, this, &frmHistory::fillDay);
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // Day items hold no address, so activating one opens nothing here. The signal carries no
        // modifiers, so Shift is read from the application's current keyboard state.
        if (item && !item->data(0, kAddressRole).isNull())
            openCurrent(QApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, &frmHistory::showMenu);
    // Visits of pages loading meanwhile show as they reach the file.
    connect(m_store, &HistoryStore::changed, this, [this] {
        // A hidden window ignores the signal, so its tree keeps the state of its last reading.
        if (isVisible())
            reload();
    });

    m_store->flush();
    reload();
}

QString frmHistory::dayText(const QDate& day) const
{
    const QDate today = QDate::currentDate();
    if (day == today)
        return GetLangText(QStringLiteral("frmHistory"), QStringLiteral("Today"), QStringLiteral("Today"));
    if (day == today.addDays(-1))
        return GetLangText(QStringLiteral("frmHistory"), QStringLiteral("Yesterday"), QStringLiteral("Yesterday"));
    return QLocale().toString(day, QLocale::LongFormat);
}

void frmHistory::reload()
{
    // Stopping the timer keeps a pending filter change from causing a second reading, and
    // m_applied fixes the filter that fillDay() will later use for days expanded by hand.
    m_filterTimer->stop();
    m_applied = m_filter->text().trimmed();
    // What the user had open and chosen stays so across the reading.
    QSet<QDate> open;
    QDate currentDay;
    QString currentAddress;
    // An empty tree counts as the first reading, including after a reading that found no days.
    const bool first = m_tree->topLevelItemCount() == 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->isExpanded())
            open.insert(m_tree->topLevelItem(i)->data(0, kDayRole).toDate());
    if (QTreeWidgetItem* current = m_tree->currentItem()) {
        currentAddress = current->data(0, kAddressRole).toString();
        currentDay = (current->parent() ? current->parent() : current)->data(0, kDayRole).toDate();
    }

    m_tree->clear();
    int shown = 0;
    const QList<QDate> days = m_store->days(m_applied);
    for (const QDate& day : days) {
        auto* item = new QTreeWidgetItem(m_tree, {dayText(day)});
        item->setData(0, kDayRole, day);
        item->setFirstColumnSpanned(true);
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // At first the latest day is open; after a filter, the days with matches
        // until a screenful shows.
        const bool expand = !m_applied.isEmpty() ? shown < kFilteredPagesShown
                            : first           ? m_tree->topLevelItemCount() == 1
                                              : open.contains(day);
        // With a filter and days of 150, 80 and 30 matching pages, the first opens (shown 150),
        // the second too since 150 < 200 (shown 230), and the third stays closed. Expanding emits
        // itemExpanded, which runs fillDay() at once, so childCount() already holds the day's
        // pages.
        if (expand) {
            item->setExpanded(true);
            shown += item->childCount();
        }
        // If the chosen page is gone or its day stayed closed, no child matches and the day itself
        // becomes current. A day that was current has an empty address, so its day is chosen.
        if (day == currentDay) {
            QTreeWidgetItem* chosen = item;
            for (int i = 0; i < item->childCount(); ++i)
                if (item->child(i)->data(0, kAddressRole).toString() == currentAddress)
                    chosen = item->child(i);
            m_tree->setCurrentItem(chosen);
        }
    }
    // When the chosen entry's day is no longer listed, the first day takes the selection.
    if (!m_tree->currentItem() && m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void frmHistory::fillDay(QTreeWidgetItem* day)
{
    // Pages, null items and days already filled are left alone.
    if (!day || day->parent() || day->data(0, kFilledRole).toBool())
        return;
    day->setData(0, kFilledRole, true);
    const QLocale locale;
    QList<QTreeWidgetItem*> pages;
    // A day holds many pages of few sites: each site's icon is read once.
    QHash<QString, QIcon> icons;
    // Uses m_applied rather than the box's text, so a day's pages match the filter its day was
    // listed under.
    for (const HistoryEntry& e : m_store->pagesOfDay(day->data(0, kDayRole).toDate(), m_applied)) {
        // A page without a title shows its address in the title column.
        auto* item = new QTreeWidgetItem({e.title.isEmpty() ? e.address : e.title, e.address,
                                          locale.toString(e.lastVisit.time(), QLocale::ShortFormat)});
        const QString site = HistoryKeys::iconSite(e.address);
        if (!site.isEmpty()) {
            auto icon = icons.find(site);
            if (icon == icons.end()) {
                const QImage image = m_store->icon(e.address);
                // A missing icon is stored as a null QIcon, so other pages of the same site do not
                // read the store again.
                icon = icons.insert(site, image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
            }
            if (!icon->isNull())
                item->setIcon(0, *icon);
        }
        item->setData(0, kAddressRole, e.address);
        item->setToolTip(0, e.address);
        pages << item;
    }
    day->addChildren(pages);
    // A day with no matching pages loses its expand arrow instead of opening onto nothing.
    if (pages.isEmpty())
        day->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void frmHistory::openCurrent(bool newWindow)
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    const QString address = item->data(0, kAddressRole).toString();
    // Only pages carry an address; on a day, nothing is emitted.
    if (!address.isEmpty())
        emit OpenAddress(address, newWindow);
}

void frmHistory::deleteCurrent()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    // The neighbour takes the selection, so Delete can be pressed again and again.
    QTreeWidgetItem* next = m_tree->itemBelow(item);
    // Deleting day D whose open pages p1 and p2 come before day E: itemBelow gives p1, the loop
    // skips p1 and p2, and E becomes current.
    if (!item->parent()) {
        // Skip the day's own pages: they go with it.
        while (next && next->parent() == item)
            next = m_tree->itemBelow(next);
    }
    if (!next)
        next = m_tree->itemAbove(item);
    if (next && next->parent() == item)
        next = nullptr;
    // The neighbour is made current before the removal, so the reload() below finds it by day and
    // address and keeps it selected.
    if (next)
        m_tree->setCurrentItem(next);
    // A page is removed by its address and a day by its date. Only the current item is affected,
    // never a multiple selection.
    if (item->parent())
        m_store->removePage(item->data(0, kAddressRole).toString());
    else
        m_store->removeDay(item->data(0, kDayRole).toDate());
    reload();
}

void frmHistory::showMenu(const QPoint& at)
{
    // From the keyboard (the menu key, Shift+F10) the menu is about the chosen
    // entry, wherever the place Qt reports; from the mouse, about the one clicked.
    QTreeWidgetItem* item = QGuiApplication::mouseButtons() == Qt::NoButton ? m_tree->currentItem() : nullptr;
    if (!item)
        item = m_tree->itemAt(at);
    if (!item)
        item = m_tree->currentItem();
    if (!item)
        return;
    // The menu's actions work on the current item, so the entry the menu is about is made current
    // first.
    m_tree->setCurrentItem(item);
    const bool page = item->parent() != nullptr;
    // Opening makes sense only for pages; on a day, only Delete is offered.
    m_open->setVisible(page);
    m_openNew->setVisible(page);
    // The menu appears at the centre of the entry, not at the reported point, so one opened from
    // the keyboard shows next to the entry it acts on.
    m_menu->popup(m_tree->viewport()->mapToGlobal(m_tree->visualItemRect(item).center()));
}

bool frmHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_tree) {
            if (key->key() == Qt::Key_Delete) {
                deleteCurrent();
                return true;
            }
            // Enter on a day is not taken here, so the tree's own handling of it goes on.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_tree->currentItem()
                && m_tree->currentItem()->parent()) {
                openCurrent(key->modifiers() & Qt::ShiftModifier);
                return true;
            }
        } else if (watched == m_filter) {
            // From the search box down into the list, and Enter opens the first match.
            if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // A filter still waiting on its timer is applied now, so the list matches the text
                // just typed.
                if (m_filterTimer->isActive())
                    reload();
                m_tree->setFocus();
                QTreeWidgetItem* first = m_tree->topLevelItemCount() ? m_tree->topLevelItem(0) : nullptr;
                // The first page is chosen only when the first day is open; otherwise the day
                // itself is.
                if (first && first->childCount() && first->isExpanded())
                    first = first->child(0);
                if (first)
                    m_tree->setCurrentItem(first);
                // Down only moves into the list; Enter also opens the entry when it is a page.
                if (key->key() != Qt::Key_Down && first && first->parent())
                    openCurrent(key->modifiers() & Qt::ShiftModifier);
                return true;
            }
        }
        // Escape reaches here from either the tree or the box and closes the window.
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
