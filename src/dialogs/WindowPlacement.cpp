/*
 * Places top-level windows on screen: PlacedOver computes the rectangle, PlaceOver picks the
 * anchor and screen and applies it, and a once-installed application event filter moves each
 * dialog that shows partly off its screen back inside.
 */
#include "dialogs/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {
// The rectangle moved (not resized) into room: right and bottom edges first, so
// that the top-left wins when it only just fits.
QRect movedInto(QRect r, const QRect& room)
{
    if (r.right() > room.right())
        r.moveRight(room.right());
    if (r.bottom() > room.bottom())
        r.moveBottom(room.bottom());
    if (r.left() < room.left())
        r.moveLeft(room.left());
    if (r.top() < room.top())
        r.moveTop(room.top());
    return r;
}
} // namespace

QRect PlacedOver(QSize size, const QRect& anchor, const QRect& available, int caption)
{
    // The caption height comes off the top so the window manager's title bar stays on screen; a
    // negative metric counts as zero.
    const QRect room = available.adjusted(0, qMax(0, caption), 0, 0);
    // When the caption leaves no room, the window goes at the available area's corner, unshrunk.
    if (room.isEmpty())
        return QRect(available.topLeft(), size);
    // A 1200×900 window in 1000×700 of room becomes 1000×700 before centring.
    QRect placed(QPoint(0, 0), size.boundedTo(room.size()));
    placed.moveCenter(anchor.isValid() ? anchor.center() : room.center());
    return movedInto(placed, room);
}

void PlaceOver(QWidget* window, const QWidget* anchor)
{
    if (!window)
        return;
    // A missing anchor, or one inside the window itself, falls back to the active window; if that
    // is the window itself, there is no anchor.
    if (!anchor || anchor->window() == window)
        anchor = QApplication::activeWindow();
    if (anchor == window)
        anchor = nullptr;
    if (anchor)
        anchor = anchor->window();
    QScreen* screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A hidden or missing anchor gives an invalid rectangle, so PlacedOver centres the window in
    // the screen's room.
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
        // Dialogs larger than their screen stay where they are, as do those already wholly inside
        // it.
        if (frame.width() > screen.width() || frame.height() > screen.height() || screen.contains(frame))
            return false;
        dialog->move(movedInto(frame, screen).topLeft());
        return false;
    }
};
} // namespace

void KeepDialogsOnScreen()
{
    static OnScreenFilter* filter = nullptr;
    // The static pointer makes later calls return; without a QApplication there is nothing to
    // filter.
    if (filter || !qApp)
        return;
    filter = new OnScreenFilter(qApp);
    qApp->installEventFilter(filter);
}
