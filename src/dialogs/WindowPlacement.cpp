#include "dialogs/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

QRect PlacedOver(QSize size, const QRect& anchor, const QRect& available, int caption)
{
    const QRect room = available.adjusted(0, qMax(0, caption), 0, 0);
    if (room.isEmpty())
        return QRect(available.topLeft(), size);
    QRect placed(QPoint(0, 0), size.boundedTo(room.size()));
    placed.moveCenter(anchor.isValid() ? anchor.center() : room.center());
    // Into the room: right and bottom edges first, so that the top-left wins when
    // the window only just fits.
    if (placed.right() > room.right())
        placed.moveRight(room.right());
    if (placed.bottom() > room.bottom())
        placed.moveBottom(room.bottom());
    if (placed.left() < room.left())
        placed.moveLeft(room.left());
    if (placed.top() < room.top())
        placed.moveTop(room.top());
    return placed;
}

void PlaceOver(QWidget* window, const QWidget* anchor)
{
    if (!window)
        return;
    if (!anchor || anchor->window() == window)
        anchor = QApplication::activeWindow();
    if (anchor == window)
        anchor = nullptr;
    if (anchor)
        anchor = anchor->window();
    QScreen* screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect over = anchor && anchor->isVisible() ? anchor->frameGeometry() : QRect();
    const int caption = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    window->setGeometry(PlacedOver(window->size(), over, screen->availableGeometry(), caption));
}

bool WhollyOnScreen(const QWidget* window)
{
    const QRect g = window->geometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(g))
            return true;
    return false;
}

namespace {
class OnScreenFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->screen())
            return false;
        const QRect screen = dialog->screen()->availableGeometry();
        const QRect frame = dialog->frameGeometry();
        if (frame.width() > screen.width() || frame.height() > screen.height() || screen.contains(frame))
            return false;
        QRect placed = frame;
        if (placed.right() > screen.right())
            placed.moveRight(screen.right());
        if (placed.bottom() > screen.bottom())
            placed.moveBottom(screen.bottom());
        if (placed.left() < screen.left())
            placed.moveLeft(screen.left());
        if (placed.top() < screen.top())
            placed.moveTop(screen.top());
        dialog->move(placed.topLeft());
        return false;
    }
};
} // namespace

void KeepDialogsOnScreen()
{
    static OnScreenFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new OnScreenFilter(qApp);
    qApp->installEventFilter(filter);
}
