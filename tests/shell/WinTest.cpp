// Window handles, procedures, properties and messages; the tool bar control and the
// combo box's notifications on Qt widgets.

#include "shell/win/Toolbar.h"
#include "support/Wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

using namespace win;

namespace {

// One record per message that reaches recordingProc; notifyCode and notifyItem stay 0 unless the
// message is WM_NOTIFY.
struct Received {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    int notifyCode;
    int notifyItem;
};

// A function-local static shared by every test in this file, so each test clears it before it
// counts entries.
std::vector<Received>& received()
{
    static std::vector<Received> r;
    return r;
}

// Records what reaches a window; answers 42 so a test can tell it ran.
LRESULT recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Received r{hwnd, msg, wParam, 0, 0};
    if (msg == WM_NOTIFY) {
        // For WM_NOTIFY, lParam is read as an NMTOOLBAR; the only notifications sent here come
        // from the toolbar, whose notifications carry one.
        const auto* nm = reinterpret_cast<const NMTOOLBAR*>(lParam);
        r.notifyCode = nm->hdr.code;
        r.notifyItem = nm->iItem;
    }
    received().push_back(r);
    return 42;
}

// Returns 7, so a test can tell it apart from recordingProc's 42.
LRESULT otherProc(HWND, UINT, WPARAM, LPARAM) { return 7; }

} // namespace

TEST(WinWindows, HandlesProceduresAndPropertiesLiveWithTheWidget)
{
    auto* w = new QWidget;
    // Registering with a procedure gives a nonzero handle; registering again without one returns
    // the same handle, and the procedure stays, as the 42 from SendMessage shows.
    const HWND h = RegisterWindow(w, &recordingProc);
    ASSERT_NE(h, 0);
    EXPECT_EQ(RegisterWindow(w), h);
    EXPECT_EQ(HandleOf(w), h);
    EXPECT_EQ(WidgetOf(h), w);
    EXPECT_TRUE(IsWindow(h));
    std::uint32_t pid = 0;
    // For a handle of this process, the call returns the process id and also stores it through the
    // pointer.
    EXPECT_EQ(GetWindowThreadProcessId(h, &pid), std::uint32_t(getpid()));
    EXPECT_EQ(pid, std::uint32_t(getpid()));

    received().clear();
    // SendMessage calls the procedure directly and returns its result, so the record exists as
    // soon as the call returns.
    EXPECT_EQ(SendMessage(h, 1234, 5, 6), 42);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].msg, 1234u);
    // SetWindowProc returns the procedure it replaces.
    EXPECT_EQ(SetWindowProc(h, &otherProc), &recordingProc);
    EXPECT_EQ(SendMessage(h, 1, 0, 0), 7);
    // A null procedure is refused: the call returns nullptr, and otherProc stays in place.
    EXPECT_EQ(SetWindowProc(h, nullptr), nullptr);
    EXPECT_EQ(GetWindowProc(h), &otherProc);

    // Properties hold integers under exact names; a name that is not set reads as 0.
    EXPECT_TRUE(SetProp(h, "1234#273C", 3));
    EXPECT_EQ(GetProp(h, "1234#273C"), 3);
    EXPECT_EQ(GetProp(h, "1234#273c"), 0); // names compare exactly
    EXPECT_EQ(RemoveProp(h, "1234#273C"), 3);
    EXPECT_EQ(GetProp(h, "1234#273C"), 0);
    EXPECT_EQ(RemoveProp(h, "missing"), 0);

    // The handle lives only as long as its widget; after the delete, every call on it fails or
    // returns 0.
    delete w;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(WidgetOf(h), nullptr);
    EXPECT_FALSE(SetProp(h, "x", 1));
    EXPECT_EQ(SendMessage(h, 1, 0, 0), 0);
    EXPECT_EQ(SetWindowProc(h, &otherProc), nullptr);
    // 0 and negative values are never window handles.
    EXPECT_FALSE(IsWindow(0));
    EXPECT_FALSE(IsWindow(-5));
    // A new widget never gets the handle of a destroyed one.
    QWidget again;
    EXPECT_NE(RegisterWindow(&again), h);
}

TEST(WinWindows, HandlesOfOtherProcessesNameTheirMaker)
{
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    // A handle of another process is its process id times kHandleProcessStride plus an offset, so
    // IsWindow and GetWindowThreadProcessId can read the process id out of it.
    const HWND foreign = HWND(other.processId()) * kHandleProcessStride + 0x10;
    EXPECT_TRUE(IsWindow(foreign));
    std::uint32_t pid = 0;
    GetWindowThreadProcessId(foreign, &pid);
    EXPECT_EQ(pid, std::uint32_t(other.processId()));
    EXPECT_FALSE(SetProp(foreign, "x", 1)); // nothing of ours to change there
    other.kill();
    other.waitForFinished();
    // Once the process has exited, the same number no longer counts as a window.
    EXPECT_FALSE(IsWindow(foreign));
}

TEST(WinToolbar, AnswersTheToolbarMessagesAndNotifiesItsWindow)
{
    QWidget parent;
    const HWND hidden = RegisterWindow(&parent, &recordingProc);
    // The toolbar widget becomes a child of parent, and its notifications go to the handle it was
    // created with.
    const HWND bar = CreateToolbarWindow(hidden, TBSTYLE_LIST | TBSTYLE_FLAT | CCS_NORESIZE, 0);
    ASSERT_TRUE(IsWindow(bar));
    EXPECT_EQ(WidgetOf(bar)->parentWidget(), &parent);
    EXPECT_EQ(NotifyWindowOf(bar), hidden);

    ImageList images;
    QPixmap red(16, 16), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    images.images = {QIcon(red), QIcon(blue)};
    // The image list supplies image 0 in red and image 1 in blue, which the buttons' first field
    // selects.
    EXPECT_EQ(SendMessage(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)), 0);
    EXPECT_EQ(SendMessage(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS), 0);
    // TB_SETEXTENDEDSTYLE returns the previous extended style: 0 the first time, and the drop-down
    // style the second time.
    EXPECT_EQ(SendMessage(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS), LRESULT(TBSTYLE_EX_DRAWDDARROWS));

    const char16_t first[] = u" &Toolbar";
    const char16_t second[] = u" &Search";
    // The fields are image, command id, state, style, data and text; for the separator, the first
    // field, 185, is its width.
    TBBUTTON buttons[3];
    buttons[0] = {0, 1, TBSTATE_ENABLED, BTNS_DROPDOWN | BTNS_AUTOSIZE, 0, first};
    buttons[1] = {185, 0, 0, BTNS_SEP, 0, nullptr};
    buttons[2] = {1, 2, TBSTATE_ENABLED, BTNS_DROPDOWN | BTNS_AUTOSIZE, 0, second};
    // wParam is the number of buttons in the array, and the result 1 reports success.
    EXPECT_EQ(SendMessage(bar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons)), 1);
    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 3);

    TBBUTTON got;
    // TB_GETBUTTON counts by position: 2 is the Search button, and 3 is past the end, so it
    // returns 0.
    ASSERT_EQ(SendMessage(bar, TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&got)), 1);
    EXPECT_EQ(got.idCommand, 2);
    EXPECT_EQ(QString::fromUtf16(got.iString), QStringLiteral(" &Search"));
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTON, 3, reinterpret_cast<LPARAM>(&got)), 0);

    // Rectangles by command id and by position, the separator as wide as asked.
    RECT one, two, sep, byIndex;
    // TB_GETRECT takes a command id and TB_GETITEMRECT a position; command 2 and position 2 are
    // the same button, so both rectangles start at the same left edge.
    ASSERT_EQ(SendMessage(bar, TB_GETRECT, 1, reinterpret_cast<LPARAM>(&one)), 1);
    ASSERT_EQ(SendMessage(bar, TB_GETRECT, 2, reinterpret_cast<LPARAM>(&two)), 1);
    ASSERT_EQ(SendMessage(bar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&sep)), 1);
    ASSERT_EQ(SendMessage(bar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&byIndex)), 1);
    EXPECT_EQ(sep.right - sep.left, 185);
    EXPECT_GT(one.right, one.left);
    EXPECT_GE(two.left, one.right + 185);
    EXPECT_EQ(byIndex.left, two.left);
    // A command id that no button has gives 0.
    EXPECT_EQ(SendMessage(bar, TB_GETRECT, 99, reinterpret_cast<LPARAM>(&one)), 0);

    // The rectangle lies in the toolbar widget's coordinates, so a point just inside it finds the
    // button's widget.
    auto* secondButton = qobject_cast<QToolButton*>(WidgetOf(bar)->childAt(QPoint(two.left + 3, two.top + 3)));
    ASSERT_NE(secondButton, nullptr);
    EXPECT_EQ(secondButton->text(), QStringLiteral(" &Search"));
    // TB_PRESSBUTTON takes a command id; lParam 1 holds the button down, and 0 releases it.
    EXPECT_EQ(SendMessage(bar, TB_PRESSBUTTON, 2, 1), 1);
    EXPECT_TRUE(secondButton->isDown());
    SendMessage(bar, TB_PRESSBUTTON, 2, 0);
    EXPECT_FALSE(secondButton->isDown());

    // A press on a button tells the notification window through WM_NOTIFY.
    parent.show();
    received().clear();
    // One click gives exactly one WM_NOTIFY at the hidden handle, with TBN_BEGINDRAG and the
    // command id 2 as the item.
    QTest::mousePress(secondButton, Qt::LeftButton);
    QTest::mouseRelease(secondButton, Qt::LeftButton);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].hwnd, hidden);
    EXPECT_EQ(received()[0].msg, WM_NOTIFY);
    EXPECT_EQ(received()[0].notifyCode, TBN_BEGINDRAG);
    EXPECT_EQ(received()[0].notifyItem, 2);
    received().clear();
    // The space key on a drop-down button gives TBN_DROPDOWN for the same item.
    QTest::keyClick(secondButton, Qt::Key_Space);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].notifyCode, TBN_DROPDOWN);
    EXPECT_EQ(received()[0].notifyItem, 2);
}

TEST(WinCombo, TellsFocusChangesAndTakesKeys)
{
    QWidget parent;
    const HWND hidden = RegisterWindow(&parent, &recordingProc);
    auto* combo = new QComboBox(&parent);
    combo->setEditable(true);
    auto* other = new QLineEdit(&parent);
    other->move(0, 40);
    // The combo box reports its focus changes to hidden as WM_COMMAND.
    const HWND box = RegisterComboWindow(combo, hidden, 0);
    parent.show();
    // Focus events arrive only while the window is active, so the test waits for that first.
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));

    // The line edit takes focus first, so that focusing the combo box is a real change.
    other->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test_support::waitUntil([&] { return other->hasFocus(); }));
    received().clear();
    combo->setFocus(Qt::MouseFocusReason);
    // Focus changes arrive through the event loop, so the test waits instead of checking at once.
    ASSERT_TRUE(test_support::waitUntil([] { return !received().empty(); }));
    EXPECT_EQ(received()[0].msg, WM_COMMAND);
    // The notification code is in the high word of wParam.
    EXPECT_EQ(int(received()[0].wParam >> 16), CBN_SETFOCUS);
    other->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test_support::waitUntil([] { return received().size() >= 2; }));
    // Exactly two records arrive: one gain and one loss, with nothing duplicated by the combo
    // box's inner editor.
    EXPECT_EQ(received().size(), 2u);
    EXPECT_EQ(int(received()[1].wParam >> 16), CBN_KILLFOCUS);

    combo->setFocus(Qt::MouseFocusReason);
    combo->setEditText(QStringLiteral("abc"));
    // WM_CHAR 8 acts as Backspace and removes the last character, and a printable character is
    // inserted at the cursor.
    SendMessage(box, WM_CHAR, 8, 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("ab"));
    SendMessage(box, WM_CHAR, 'x', 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("abx"));
    // Left moves the cursor before the x, and Delete then removes it.
    SendMessage(box, WM_KEYDOWN, 37, 0); // Left
    SendMessage(box, WM_KEYDOWN, 46, 0); // Delete
    EXPECT_EQ(combo->currentText(), QStringLiteral("ab"));
}
