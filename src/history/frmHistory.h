#pragma once
// The History window: the visited pages grouped by day (Today, Yesterday, then the
// dates), filtered as the user types. Enter or a double click opens a page in the
// active window, Shift+Enter in a new one; Delete removes a page from the history,
// or on a day every visit of that day. The context menu offers the same.
//
// A day's pages are read when the day is opened, so a long history shows at once.

#include <QDate>
#include <QWidget>

class HistoryStore;
class QAction;
class QLineEdit;
class QMenu;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class frmHistory : public QWidget
{
    Q_OBJECT
public:
    explicit frmHistory(HistoryStore* store, QWidget* parent = nullptr);

    QLineEdit* txtFilter() const { return m_filter; }
    QTreeWidget* tvwHistory() const { return m_tree; }
    // The context menu and its items.
    QMenu* mnuHistory() const { return m_menu; }
    QAction* mnuHistoryOpen() const { return m_open; }
    QAction* mnuHistoryOpenNewWindow() const { return m_openNew; }
    QAction* mnuHistoryDelete() const { return m_delete; }

    // Reads the history again (after visits or deletions), keeping the open days
    // and the selected page.
    void reload();
    // The filter as typed is applied after this pause, so fast typing reads once.
    static constexpr int kFilterDelayMs = 150;
    // Opened after a filter, the days with matches until this many pages show.
    static constexpr int kFilteredPagesShown = 200;

signals:
    // The user chose a page: open it in the active window, or in a new one.
    void OpenAddress(const QString& address, bool newWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillDay(QTreeWidgetItem* day);
    void openCurrent(bool newWindow);
    void deleteCurrent();
    void showMenu(const QPoint& at);
    QString dayText(const QDate& day) const;

    HistoryStore* m_store;
    QString m_applied; // the filter the tree shows
    QLineEdit* m_filter = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTimer* m_filterTimer = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_open = nullptr;
    QAction* m_openNew = nullptr;
    QAction* m_delete = nullptr;
};
