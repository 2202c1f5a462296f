#include "controls/TabStrip.h"

#include <QActionGroup>
#include <QMouseEvent>
#include <QToolButton>

TabStrip::TabStrip(QWidget* parent)
    : QToolBar(parent)
    , m_group(new QActionGroup(this))
{
    setObjectName(QStringLiteral("tbWindows"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TabStrip::AddButton(const QString& key, const QString& caption, const QIcon& icon)
{
    RemoveButton(key);
    auto* action = new QAction(icon, caption, this);
    // Buttons show the icon text, which Qt derives by dropping a trailing "...".
    action->setIconText(caption);
    action->setObjectName(key);
    action->setCheckable(true);
    m_group->addAction(action);
    addAction(action);
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
        button->installEventFilter(this);
    connect(action, &QAction::triggered, this, [this, key] {
        // A click never releases the pressed button: the group keeps one pressed.
        Press(key);
        emit ButtonClick(key);
    });
    m_buttons.insert(key, action);
}

void TabStrip::SetButton(const QString& key, const QString& caption, const QString& toolTip)
{
    if (QAction* a = m_buttons.value(key)) {
        a->setText(caption);
        a->setIconText(caption);
        a->setToolTip(toolTip);
    }
}

void TabStrip::RemoveButton(const QString& key)
{
    if (QAction* a = m_buttons.take(key)) {
        m_group->removeAction(a);
        removeAction(a);
        a->deleteLater();
    }
}

bool TabStrip::Pressed(const QString& key) const
{
    const QAction* a = m_buttons.value(key);
    return a && a->isChecked();
}

void TabStrip::Press(const QString& key)
{
    if (QAction* a = m_buttons.value(key))
        a->setChecked(true);
}

void TabStrip::Release(const QString& key)
{
    if (QAction* a = m_buttons.value(key))
        a->setChecked(false);
}

QStringList TabStrip::Keys() const
{
    QStringList keys;
    for (QAction* a : actions())
        if (m_buttons.contains(a->objectName()))
            keys << a->objectName();
    return keys;
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        emit RightMouseDown(event->globalPosition().toPoint());
    QToolBar::mousePressEvent(event);
}

bool TabStrip::eventFilter(QObject* watched, QEvent* event)
{
    // A right click on a button is a right click on the strip.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            emit RightMouseDown(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}
