/*
 * Emulates a platform tool bar control and combo box on Qt widgets, each driven by SendMessage on
 * a handle from the window table. The tool bar's window procedure turns tool bar messages into
 * changes to a QToolBar and its QToolButtons. A ToolbarControl for each bar holds the button
 * records in the order they were added, the image list and the extended style. It is found again
 * from its handle through a process-wide map that drops it when the bar is destroyed. Mouse and
 * key input on the buttons is caught by the control's event filter and reported to the
 * notification window as WM_NOTIFY instead of being handled by Qt. A combo box gets a focus
 * watcher that reports focus changes as WM_COMMAND, and its procedure replays key messages as Qt
 * key events.
 */
#include "shell/win/Toolbar.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace win {

namespace {

// One record per added button or separator, in the order TB_ADDBUTTONSW appended them.
// data.iString is always null here; the text lives in text, so nothing points into the caller's
// array.
struct Button {
    TBBUTTON data;
    QString text;
    QAction* action = nullptr;
    QWidget* widget = nullptr; // the tool button, or the spacer of a separator
};

// The state of one tool bar control, living as long as its tool bar.
class ToolbarControl : public QObject
{
public:
    // Parented to the bar, so Qt deletes the control together with its tool bar.
    ToolbarControl(QToolBar* bar, HWND hwnd, std::uint32_t style) : QObject(bar), bar(bar), hwnd(hwnd), style(style)
    {
        // Never shown: it only makes the tool buttons draw their drop-down arrow.
        arrowMenu = new QMenu(bar);
    }

    QToolBar* bar;
    HWND hwnd;
    std::uint32_t style;
    std::uint32_t exStyle = 0;
    // Owned by whoever sent TB_SETIMAGELIST; the control only reads it.
    ImageList* images = nullptr;
    QList<Button> buttons;
    QMenu* arrowMenu;

    // Sends code for the button at index to the notification window, with its command id, a copy
    // of its TBBUTTON and its rectangle. Nothing is sent when there is no notification window or
    // index is out of range.
    void notify(int code, int index)
    {
        const HWND to = NotifyWindowOf(hwnd);
        if (!to || index < 0 || index >= buttons.size())
            return;
        NMTOOLBAR nm;
        nm.hdr.hwndFrom = hwnd;
        nm.hdr.idFrom = 0;
        nm.hdr.code = code;
        nm.iItem = buttons[index].data.idCommand;
        nm.tbButton = buttons[index].data;
        nm.rcButton = rectOf(index);
        // SendMessage runs the receiver's procedure at once, so nm only has to live until it
        // returns.
        SendMessage(to, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    }

    // Lays the bar out even while it is hidden, so rectangles can be asked for
    // before the host shows the band.
    void ensureLayout()
    {
        // A hidden bar without CCS_NORESIZE is brought to exactly its size hint. The next step
        // only ever grows a bar, so a shown or CCS_NORESIZE bar keeps any extra room.
        if (!bar->isVisible() && bar->size() != bar->sizeHint() && !(style & CCS_NORESIZE))
            bar->resize(bar->sizeHint());
        if (bar->width() < bar->sizeHint().width() || bar->height() < bar->sizeHint().height())
            bar->resize(bar->size().expandedTo(bar->sizeHint()));
        // Activating the layout places the widgets now, so actionGeometry below is current without
        // waiting for a show or the event loop.
        bar->layout()->activate();
    }

    // Converts Qt's inclusive right and bottom to RECT's exclusive ones: QRect(0, 0, 24, 22) has
    // right() 23 and bottom() 21 and becomes {0, 0, 24, 22}. An index out of range gives the
    // all-zero rectangle.
    RECT rectOf(int index)
    {
        RECT r;
        if (index < 0 || index >= buttons.size())
            return r;
        ensureLayout();
        const QRect g = bar->actionGeometry(buttons[index].action);
        r.left = g.left();
        r.top = g.top();
        r.right = g.right() + 1;
        r.bottom = g.bottom() + 1;
        return r;
    }

    // Separators are skipped, so an id held only by a separator gives -1.
    int indexOfCommand(int id) const
    {
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i].data.idCommand == id && !(buttons[i].data.fsStyle & BTNS_SEP))
                return i;
        return -1;
    }

    void refreshIcons()
    {
        for (Button& b : buttons)
            if (auto* tb = qobject_cast<QToolButton*>(b.widget)) {
                // With no image list, or an iBitmap outside it, the button is left without an
                // icon.
                const bool has = images && b.data.iBitmap >= 0 && b.data.iBitmap < images->images.size();
                tb->setIcon(has ? images->images[b.data.iBitmap] : QIcon());
            }
    }

    void refreshArrows()
    {
        for (Button& b : buttons)
            if (auto* tb = qobject_cast<QToolButton*>(b.widget)) {
                // The arrow needs both the button's BTNS_DROPDOWN style and the bar's
                // TBSTYLE_EX_DRAWDDARROWS, so a change to either calls for this refresh.
                const bool arrow = (b.data.fsStyle & BTNS_DROPDOWN) && (exStyle & TBSTYLE_EX_DRAWDDARROWS);
                tb->setMenu(arrow ? arrowMenu : nullptr);
                tb->setPopupMode(QToolButton::InstantPopup);
            }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only events of this control's button widgets are handled; any other object's events pass
        // on untouched.
        int index = -1;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i].widget == watched)
                index = i;
        if (index < 0)
            return false;
        const auto& data = buttons[index].data;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && (data.fsState & TBSTATE_ENABLED)) {
                notify(TBN_BEGINDRAG, index);
                return true; // the notification's receiver decides what a press does
            }
            return false;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Left releases and double clicks are swallowed too, so the tool button never
            // completes a click of its own once its press was taken.
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Only a drop-down button reacts to these keys; on any other button they reach the
            // tool button as usual.
            if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)
                && (data.fsStyle & BTNS_DROPDOWN)) {
                notify(TBN_DROPDOWN, index);
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }
};

// Maps each tool bar handle to its control. The QPointer turns null if the control is deleted
// before the bar's destroyed signal removes the entry.
QHash<HWND, QPointer<ToolbarControl>>& toolbars()
{
    static QHash<HWND, QPointer<ToolbarControl>> map;
    return map;
}

ToolbarControl* controlOf(HWND hwnd)
{
    auto it = toolbars().find(hwnd);
    return it == toolbars().end() ? nullptr : it->data();
}

// The iString handed out points into the control's stored text, not into memory the caller owns.
void copyOut(const Button& b, TBBUTTON* out)
{
    *out = b.data;
    out->iString = reinterpret_cast<const char16_t*>(b.text.utf16());
}

LRESULT ToolbarWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A handle with no control gets the default answer of 0 for every message.
    ToolbarControl* c = controlOf(hwnd);
    if (!c)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    // The structure size is ignored; every array is read as TBBUTTON.
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
        // lParam packs the width in the low word and the height in the high word: 0x00100018 gives
        // 24 by 16. TB_SETBUTTONSIZE is accepted but changes nothing, and a zero width or height
        // leaves the icon size alone.
        const int w = int(lParam & 0xFFFF);
        const int h = int((lParam >> 16) & 0xFFFF);
        if (msg == TB_SETBITMAPSIZE && w > 0 && h > 0)
            c->bar->setIconSize(QSize(w, h));
        return 1;
    }
    case TB_SETIMAGELIST: {
        ImageList* previous = c->images;
        // lParam is the new list or null. The icon size follows the list's width and height, the
        // previous list goes back to the caller, and a null list clears every icon.
        c->images = reinterpret_cast<ImageList*>(lParam);
        if (c->images)
            c->bar->setIconSize(QSize(c->images->width, c->images->height));
        c->refreshIcons();
        return reinterpret_cast<LRESULT>(previous);
    }
    case TB_SETEXTENDEDSTYLE: {
        const std::uint32_t previous = c->exStyle;
        // The whole extended style is replaced by lParam; wParam is not used as a mask.
        c->exStyle = std::uint32_t(lParam);
        c->refreshArrows();
        return LRESULT(previous);
    }
    case TB_GETEXTENDEDSTYLE:
        return LRESULT(c->exStyle);
    case TB_ADDBUTTONSW: {
        const auto* in = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!in)
            return 0;
        // wParam is the count of TBBUTTON structures at lParam, and new buttons go after the
        // existing ones. A count of 0 still answers 1.
        for (WPARAM i = 0; i < wParam; ++i) {
            Button b;
            b.data = in[i];
            // The text is copied and iString cleared, so the caller's strings need not outlive
            // this message.
            if (in[i].iString)
                b.text = QString::fromUtf16(in[i].iString);
            b.data.iString = nullptr;
            if (b.data.fsStyle & BTNS_SEP) {
                auto* spacer = new QWidget(c->bar);
                // For a separator, iBitmap is its width in pixels; a negative width becomes 0.
                spacer->setFixedWidth(qMax(0, b.data.iBitmap));
                b.widget = spacer;
                b.action = c->bar->addWidget(spacer);
            } else {
                auto* tb = new QToolButton(c->bar);
                tb->setText(b.text);
                tb->setToolButtonStyle((c->style & TBSTYLE_LIST) ? Qt::ToolButtonTextBesideIcon
                                                                 : Qt::ToolButtonTextUnderIcon);
                tb->setAutoRaise(c->style & TBSTYLE_FLAT);
                tb->setEnabled(b.data.fsState & TBSTATE_ENABLED);
                // The control filters this button's input, so presses and keys become
                // notifications instead of clicks.
                tb->installEventFilter(c);
                b.widget = tb;
                b.action = c->bar->addWidget(tb);
            }
            c->buttons.append(b);
        }
        // Both refreshes walk every button, so earlier ones also pick up the current image list
        // and extended style.
        c->refreshIcons();
        c->refreshArrows();
        return 1;
    }
    case TB_BUTTONCOUNT:
        return c->buttons.size();
    case TB_GETBUTTON: {
        // TB_GETBUTTON takes a position in the bar, not a command id.
        const int index = int(wParam);
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        if (!out || index < 0 || index >= c->buttons.size())
            return 0;
        copyOut(c->buttons[index], out);
        return 1;
    }
    case TB_GETITEMRECT:
    case TB_GETRECT: {
        // TB_GETRECT finds the button by command id and TB_GETITEMRECT by position. Both fill the
        // RECT at lParam and answer 0 when no button matches.
        const int index = msg == TB_GETRECT ? c->indexOfCommand(int(wParam)) : int(wParam);
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out || index < 0 || index >= c->buttons.size())
            return 0;
        *out = c->rectOf(index);
        return 1;
    }
    case TB_PRESSBUTTON: {
        const int index = c->indexOfCommand(int(wParam));
        if (index < 0)
            return 0;
        // A non-zero lParam shows the button held down, and zero releases it; only the look
        // changes, with no click or notification.
        if (auto* tb = qobject_cast<QToolButton*>(c->buttons[index].widget))
            tb->setDown(lParam != 0);
        return 1;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- Combo box -------------------------------------------------------------------

class ComboFocusWatcher : public QObject
{
public:
    // Parented to the combo box, so it is deleted with it. m_hwnd is the box's own handle, sent as
    // lParam in the notifications.
    ComboFocusWatcher(QComboBox* combo, HWND hwnd) : QObject(combo), m_hwnd(hwnd) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const bool in = event->type() == QEvent::FocusIn;
            // Focus moving between the box and its own edit field is no change.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::PopupFocusReason)
                return false;
            // m_focused keeps a second FocusIn or FocusOut in a row from being reported again,
            // since this watcher sits on both the box and its edit field.
            if (in != m_focused) {
                m_focused = in;
                if (HWND to = NotifyWindowOf(m_hwnd))
                    SendMessage(to, WM_COMMAND, MAKEWPARAM(0, in ? CBN_SETFOCUS : CBN_KILLFOCUS), m_hwnd);
            }
        }
        return false;
    }

private:
    HWND m_hwnd;
    bool m_focused = false;
};

// Maps the virtual-key codes listed. Digits and capital letters keep their value because Qt's key
// codes for them are the same ASCII values; anything else gives Qt::Key_unknown.
Qt::Key keyOfVirtualKey(WPARAM vk)
{
    switch (vk) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 46: return Qt::Key_Delete;
    default:
        if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
            return Qt::Key(vk);
        return Qt::Key_unknown;
    }
}

LRESULT ComboWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* combo = qobject_cast<QComboBox*>(WidgetOf(hwnd));
    if (!combo)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // An editable box takes keys in its line edit; any other box takes them itself.
    QWidget* target = combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : combo;
    if (msg == WM_CHAR) {
        const char16_t ch = char16_t(wParam);
        // Backspace and carriage return get a key code so the line edit acts on them. Any other
        // character goes as text with Qt::Key_unknown, which inserts it. Only a press is sent,
        // never a release.
        const Qt::Key key = ch == 8 ? Qt::Key_Backspace : ch == 13 ? Qt::Key_Return : Qt::Key_unknown;
        const QString text = QString(QChar(ch));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        return 0;
    }
    if (msg == WM_KEYDOWN || msg == WM_KEYUP) {
        // Key messages carry no text, so they only move, delete or confirm; the key is sent with
        // no modifiers.
        QKeyEvent ev(msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, keyOfVirtualKey(wParam), Qt::NoModifier);
        QCoreApplication::sendEvent(target, &ev);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

HWND CreateToolbarWindow(HWND parent, std::uint32_t style, int id)
{
    // A parent handle that names no widget fails with 0; a parent of 0 makes a top-level bar.
    QWidget* p = WidgetOf(parent);
    if (parent && !p)
        return 0;
    auto* bar = new QToolBar(p);
    bar->setMovable(false);
    bar->setFloatable(false);
    const HWND hwnd = RegisterWindow(bar, &ToolbarWindowProc, parent, id);
    // The map entry lets ToolbarWindowProc find the control, and is dropped when the bar is
    // destroyed so a stale handle finds nothing.
    toolbars().insert(hwnd, new ToolbarControl(bar, hwnd, style));
    QObject::connect(bar, &QObject::destroyed, [hwnd] { toolbars().remove(hwnd); });
    return hwnd;
}

HWND RegisterComboWindow(QComboBox* combo, HWND notify, int id)
{
    if (!combo)
        return 0;
    // A box already registered keeps its handle, procedure, notification window and id, and gets
    // no second watcher.
    if (HWND existing = HandleOf(combo))
        return existing;
    const HWND hwnd = RegisterWindow(combo, &ComboWindowProc, notify, id);
    auto* watcher = new ComboFocusWatcher(combo, hwnd);
    combo->installEventFilter(watcher);
    // An editable box's edit field takes the focus itself, so it is watched too.
    if (combo->lineEdit())
        combo->lineEdit()->installEventFilter(watcher);
    return hwnd;
}

} // namespace win
