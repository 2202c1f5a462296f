#pragma once
// The favourites side bar: the user's Favorites folder as a tree of folders and
// links, with buttons to add the active page and to organise the folder. The frame
// docks it at its left edge and connects its signals: OpenLink opens an address in
// the active window or in a new one, ControlExit asks the frame to hide the bar.

#include <QHash>
#include <QRect>
#include <QSet>
#include <QString>
#include <QWidget>

class FavoritesHost;
class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class FavoritesBar : public QWidget
{
    Q_OBJECT
public:
    explicit FavoritesBar(QWidget* parent = nullptr);
    ~FavoritesBar() override;

    // The width the bar opens at, in twips.
    static constexpr int DesignWidthTwips = 2610;
    // The design width; the height is what the buttons and a few rows of the tree
    // take, the frame giving the bar its whole height anyway.
    QSize sizeHint() const override;

    // Where Add finds the active page. Without a host Add finds none.
    void setHost(FavoritesHost* host) { m_host = host; }

    // Adds the active page through the Add Favorite dialog; refreshes the tree
    // afterwards once the bar has been filled. Beeps when there is no page to add or
    // the shortcut cannot be written; does nothing without an active window.
    void Add();
    // Opens the Organize Favorites dialog on the Favorites folder over this bar.
    // The tree is not refreshed afterwards.
    void Organize();
    // Empties the tree and fills it again from the Favorites folder. Pending events
    // run while it reads; a Refresh started meanwhile takes over and this one stops.
    void Refresh();
    // Adds the nodes for everything below Path (the links matching SearchStr first,
    // then each subfolder with its contents). Path gets a trailing "/" when it has
    // none.
    void FindFavorites(QString& Path, const QString& SearchStr);

    // Takes the captions from the current language file (section "FavoritesBar").
    void ApplyLanguage();

    // True while a Refresh runs (the frame greys its Refresh command meanwhile).
    bool IsRefreshing() const { return m_refreshDepth > 0; }

    // False until the bar has been shown and filled once.
    bool bAlreadyRan = false;

    QPushButton* cmdAdd() const { return m_cmdAdd; }
    QPushButton* cmdOrganize() const { return m_cmdOrganize; }
    QPushButton* cmdExit() const { return m_cmdExit; }
    QTreeWidget* tvFavorites() const { return m_tvFavorites; }
    QMenu* mnuContext() const { return m_mnuContext; }
    QAction* mnuOpenLink() const { return m_mnuOpenLink; }
    QAction* mnuOpenNew() const { return m_mnuOpenNew; }
    QAction* mnuCancel() const { return m_mnuCancel; }

    // The node's address (empty for folders and links without one).
    static QString NodeAddress(const QTreeWidgetItem* node);
    // The node's key: the full path of its shortcut file, or of its folder with a
    // trailing "/".
    static QString NodeKey(const QTreeWidgetItem* node);

    // Positions of the controls, in twips, for a bar of the given size.
    struct Layout {
        QRect add, organize, exit, tree;
    };
    static Layout LayoutFor(int widthTwips, int heightTwips);

signals:
    // The user chose "Open Link" (newWindow false) or "Open Link in New Window".
    void OpenLink(const QString& url, bool newWindow);
    // The user clicked cmdExit.
    void ControlExit();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout();
    void nodeClicked(QTreeWidgetItem* node);
    // FindFavorites; false when the scan must stop (see pump).
    bool scan(QString& Path, const QString& SearchStr);
    // Adds one node; false when the scan must stop (see pump).
    bool addNode(const QString& Path, const QString& name, bool isFolder);
    // Lets pending events run; false when the scan must stop because this bar went
    // away or another Refresh began.
    bool pump(unsigned generation);

    FavoritesHost* m_host = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdOrganize = nullptr;
    QPushButton* m_cmdExit = nullptr;
    QTreeWidget* m_tvFavorites = nullptr;
    QMenu* m_mnuContext = nullptr;
    QAction* m_mnuOpenLink = nullptr;
    QAction* m_mnuOpenNew = nullptr;
    QAction* m_mnuCancel = nullptr;

    QString m_rootPath;                        // the Favorites folder with its "/"
    QHash<QString, QTreeWidgetItem*> m_nodes;  // by key
    QSet<QString> m_scanned;                   // folders read by this refresh, resolved
    QString m_walkRoot;                        // the folder FindFavorites was asked for
    QString m_contextAddress;                  // the link the pop-up menu is open for
    unsigned m_generation = 0;                 // one more for every Refresh
    int m_refreshDepth = 0;
};
