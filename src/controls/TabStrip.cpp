#include "controls/TabStrip.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int kSpacing = 1;
constexpr QSize kIconSize(16, 16);
} // namespace

TabStrip::TabStrip(QWidget* parent)
    : QWidget(parent)
    , m_more(new QToolButton(this))
    , m_moreMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("tbWindows"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContextMenuPolicy(Qt::PreventContextMenu);

    m_more->setObjectName(QStringLiteral("tbWindowsMore"));
    m_more->setAutoRaise(true);
    m_more->setIconSize(kIconSize);
    m_more->setIcon(style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, this));
    m_more->setFocusPolicy(Qt::NoFocus);
    m_more->hide();
    connect(m_moreMenu, &QMenu::aboutToShow, this, &TabStrip::fillMoreMenu);
    // Opened by hand rather than as the button's menu, which would draw a second
    // arrow beside the button's own.
    connect(m_more, &QToolButton::clicked, this, [this] {
        m_moreMenu->popup(m_more->mapToGlobal(QPoint(0, m_more->height())));
    });
}

void TabStrip::AddButton(const QString& key, const QString& caption, const QIcon& icon)
{
    RemoveButton(key);
    auto* action = new QAction(icon, caption, this);
    // Buttons show the icon text, which Qt derives by dropping a trailing "...".
    action->setIconText(caption);
    action->setObjectName(key);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, key] {
        // A click never releases the pressed button: the strip keeps one pressed.
        Press(key);
        emit ButtonClick(key);
    });
    m_buttons.insert(key, action);
    m_order << action;
    // A button past the ones shown changes only the "more" menu, which is filled
    // when it opens; the first one past them may bring the "more" button.
    if (m_order.size() - 1 <= m_shown)
        scheduleLayout();
}

void TabStrip::SetButton(const QString& key, const QString& caption, const QString& toolTip)
{
    QAction* a = m_buttons.value(key);
    if (!a)
        return;
    const bool changed = a->text() != caption;
    a->setText(caption);
    a->setIconText(caption);
    a->setToolTip(toolTip);
    // A shown button may now be wider or narrower.
    if (changed && std::find(m_order.cbegin(), m_order.cbegin() + m_shown, a) != m_order.cbegin() + m_shown)
        scheduleLayout();
}

void TabStrip::SetIcon(const QString& key, const QIcon& icon)
{
    if (QAction* a = m_buttons.value(key))
        a->setIcon(icon);
}

void TabStrip::RemoveButton(const QString& key)
{
    QAction* a = m_buttons.take(key);
    if (!a)
        return;
    const qsizetype at = m_order.indexOf(a);
    m_order.removeAt(at);
    if (m_pressed == a)
        m_pressed = nullptr;
    if (at < m_shown) {
        // Its button must not show a deleted action until the next layout.
        QToolButton* button = m_widgets.at(at);
        button->hide();
        button->setDefaultAction(nullptr);
        m_widgets.move(at, m_widgets.size() - 1);
        --m_shown;
        scheduleLayout();
    } else if (m_shown >= m_order.size()) {
        // The last one of the "more" menu: the "more" button goes.
        scheduleLayout();
    }
    a->deleteLater();
}

bool TabStrip::Pressed(const QString& key) const
{
    const QAction* a = m_buttons.value(key);
    return a && a->isChecked();
}

void TabStrip::Press(const QString& key)
{
    QAction* a = m_buttons.value(key);
    if (!a)
        return;
    if (m_pressed && m_pressed != a)
        m_pressed->setChecked(false);
    a->setChecked(true);
    m_pressed = a;
}

void TabStrip::Release(const QString& key)
{
    QAction* a = m_buttons.value(key);
    if (!a)
        return;
    a->setChecked(false);
    if (m_pressed == a)
        m_pressed = nullptr;
}

QStringList TabStrip::Keys() const
{
    QStringList keys;
    keys.reserve(m_order.size());
    for (QAction* a : m_order)
        keys << a->objectName();
    return keys;
}

int TabStrip::ShownCount()
{
    if (m_layoutPosted)
        layoutButtons();
    return m_shown;
}

QToolButton* TabStrip::ButtonWidget(const QString& key)
{
    const qsizetype at = m_order.indexOf(m_buttons.value(key));
    return at >= 0 && at < ShownCount() ? m_widgets.at(at) : nullptr;
}

int TabStrip::buttonHeight() const
{
    if (m_buttonHeight > 0)
        return m_buttonHeight;
    // Every button has the same height: the icon or a line of text, whichever is
    // taller, in a tool button's frame.
    QToolButton probe;
    probe.setAutoRaise(true);
    probe.setIconSize(kIconSize);
    probe.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    probe.setFont(font());
    probe.setText(QStringLiteral("X"));
    probe.setIcon(m_more->icon());
    m_buttonHeight = probe.sizeHint().height();
    return m_buttonHeight;
}

QSize TabStrip::sizeHint() const
{
    return QSize(m_more->sizeHint().width() * 4, buttonHeight());
}

QSize TabStrip::minimumSizeHint() const
{
    return QSize(m_more->sizeHint().width(), buttonHeight());
}

QToolButton* TabStrip::newButton()
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIconSize(kIconSize);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::NoFocus);
    button->installEventFilter(this);
    m_widgets << button;
    return button;
}

void TabStrip::scheduleLayout()
{
    if (m_layoutPosted)
        return;
    m_layoutPosted = true;
    QMetaObject::invokeMethod(this, [this] {
        if (m_layoutPosted)
            layoutButtons();
    }, Qt::QueuedConnection);
}

void TabStrip::layoutButtons()
{
    m_layoutPosted = false;
    const int height = this->height();
    const int moreWidth = m_more->sizeHint().width();
    int x = 0;
    int shown = 0;
    // Buttons in strip order while they fit; room for the "more" button is kept
    // unless the last one fits too. Only the buttons looked at here are measured.
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        QToolButton* button = i < m_widgets.size() ? m_widgets.at(i) : newButton();
        if (button->defaultAction() != m_order.at(i))
            button->setDefaultAction(m_order.at(i));
        int width = button->sizeHint().width();
        const bool last = i == m_order.size() - 1;
        const int room = this->width() - (last ? 0 : moreWidth + kSpacing);
        if (x + width > room) {
            // The first button always shows, cut to the room there is: a window
            // with a very long title must not empty the strip.
            if (i > 0)
                break;
            width = qMax(0, room);
        }
        button->setGeometry(x, 0, width, height);
        button->show();
        x += width + kSpacing;
        ++shown;
    }
    m_shown = shown;
    // Spare buttons are kept hidden for the next layout, a few of them at most.
    for (qsizetype i = shown; i < m_widgets.size(); ++i) {
        QToolButton* button = m_widgets.at(i);
        button->hide();
        button->setDefaultAction(nullptr);
    }
    while (m_widgets.size() > shown + 4)
        m_widgets.takeLast()->deleteLater();
    const bool more = shown < m_order.size();
    if (more)
        m_more->setGeometry(qMin(x, this->width() - moreWidth), 0, moreWidth, height);
    m_more->setVisible(more);
}

void TabStrip::fillMoreMenu()
{
    ShownCount();
    m_moreMenu->clear();
    for (qsizetype i = m_shown; i < m_order.size(); ++i)
        m_moreMenu->addAction(m_order.at(i));
}

bool TabStrip::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        m_buttonHeight = 0;
        updateGeometry();
        scheduleLayout();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Laid out at once: the strip shows the right buttons in the frame it is drawn.
    layoutButtons();
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        emit RightMouseDown(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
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
    // A middle click on a button is its window's close. It is told after the
    // button's own event: closing the window takes the button's action away.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* button = qobject_cast<QToolButton*>(watched);
        if (mouse->button() == Qt::MiddleButton && button && button->defaultAction()
            && button->rect().contains(mouse->position().toPoint())) {
            const QString key = button->defaultAction()->objectName();
            QMetaObject::invokeMethod(this, [this, key] { emit MiddleClick(key); }, Qt::QueuedConnection);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
