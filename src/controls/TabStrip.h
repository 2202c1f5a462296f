#pragma once
// The tab strip tbWindows: one button per browser window, keyed "X" + the window's
// number. At most one button is pressed (none while the active window's button was
// released for a window being opened). The strip keeps that itself: an action
// group would look up, among all its actions, which one sent each change.
//
// A profile can open hundreds of windows, and the strip shows only the few that
// fit. So every window has an action, but only the actions that fit have a button
// widget; the rest sit behind a "more" button whose menu is filled when it opens.
// Laying the strip out, adding a window and renaming one then cost what the user
// can see, not what the profile holds (a tool bar relaid all its buttons and
// rebuilt its overflow menu on every change).

#include <QHash>
#include <QList>
#include <QWidget>

class QAction;
class QIcon;
class QMenu;
class QToolButton;

class TabStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    void AddButton(const QString& key, const QString& caption, const QIcon& icon);
    void SetButton(const QString& key, const QString& caption, const QString& toolTip);
    // The icon beside the caption (a button's width does not depend on it).
    void SetIcon(const QString& key, const QIcon& icon);
    void RemoveButton(const QString& key);
    bool Pressed(const QString& key) const;
    void Press(const QString& key);
    void Release(const QString& key);

    QAction* Button(const QString& key) const { return m_buttons.value(key); }
    QStringList Keys() const; // in strip order
    int Count() const { return static_cast<int>(m_order.size()); }

    // How many buttons the strip shows, from the first (the others are in the
    // "more" menu); the layout of the last change is applied first.
    int ShownCount();
    // The widget showing key's button, or null when it is in the "more" menu.
    QToolButton* ButtonWidget(const QString& key);
    QToolButton* MoreButton() const { return m_more; }
    QMenu* MoreMenu() const { return m_moreMenu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void ButtonClick(const QString& key);
    // The middle button went up over key's button (told once the click is through).
    void MiddleClick(const QString& key);
    void RightMouseDown(const QPoint& globalPos);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays the strip out on the next turn of the event loop: a profile adds its
    // windows in one go, and one layout after them is enough.
    void scheduleLayout();
    void layoutButtons();
    QToolButton* newButton();
    int buttonHeight() const;
    void fillMoreMenu();

    QHash<QString, QAction*> m_buttons;
    QList<QAction*> m_order;       // strip order
    QAction* m_pressed = nullptr;
    QList<QToolButton*> m_widgets; // the first m_shown show m_order's first actions
    int m_shown = 0;
    QToolButton* m_more;
    QMenu* m_moreMenu;
    bool m_layoutPosted = false;
    mutable int m_buttonHeight = 0; // 0: not measured since the last font or style
};
