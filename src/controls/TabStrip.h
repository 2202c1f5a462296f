#pragma once
// The tab strip tbWindows: one button per browser window, keyed "X" + the window's
// number. The buttons form a group in which at most one is pressed (none while the
// active window's button was released for a window being opened).

#include <QHash>
#include <QToolBar>

class QActionGroup;

class TabStrip : public QToolBar
{
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    void AddButton(const QString& key, const QString& caption, const QIcon& icon);
    void SetButton(const QString& key, const QString& caption, const QString& toolTip);
    void RemoveButton(const QString& key);
    bool Pressed(const QString& key) const;
    void Press(const QString& key);
    void Release(const QString& key);

    QAction* Button(const QString& key) const { return m_buttons.value(key); }
    QStringList Keys() const; // in strip order
    int Count() const { return static_cast<int>(m_buttons.size()); }

signals:
    void ButtonClick(const QString& key);
    void RightMouseDown(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QActionGroup* m_group;
    QHash<QString, QAction*> m_buttons;
};
