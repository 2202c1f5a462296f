// Message hooking: bookkeeping in window properties, the errors, dispatch order and
// the Handled rule.

#include "band/modSubclass.h"

#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace com;
using namespace win;

namespace {

// The function-local static lets ownProc and every Receiver append to one list in call order.
// SetUp empties it once the window is registered.
std::vector<std::string>& calls()
{
    static std::vector<std::string> c;
    return c;
}

// Answers 1000 plus the message, so 273 gives 1273 and 78 gives 1078. That keeps its answer apart
// from a receiver's 1, 2 or 3.
LRESULT ownProc(HWND, UINT msg, WPARAM, LPARAM)
{
    calls().push_back("own");
    return 1000 + LRESULT(msg);
}

// A receiver that records its calls, answers its number and sets Handled as told.
class Receiver final : public ISubclass
{
public:
    Receiver(std::string name, LRESULT answer, bool handles) : m_name(std::move(name)), m_answer(answer), m_handles(handles) {}
    HRESULT QueryInterface(const IID&, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // refs starts at 1, so a value of 1 after a dispatch shows that every reference taken for the
    // call was released.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    LRESULT WindowProc(HWND, UINT, WPARAM, LPARAM, bool& Handled) override
    {
        // Each receiver must see Handled false on entry. In the dispatch test a sets it true and b
        // still starts from false.
        EXPECT_FALSE(Handled);
        calls().push_back(m_name);
        Handled = m_handles;
        return m_answer;
    }
    ULONG refs = 1;

private:
    std::string m_name;
    LRESULT m_answer;
    bool m_handles;
};

// Property names start with the handle's decimal text. The bare name holds the own procedure and
// "C" plus the name holds the hook count over all messages. "#273C" holds the count for message
// 273, and "#273#1" onward hold its receivers in hook order.
std::string name(HWND h, const std::string& suffix = {}) { return std::to_string(h) + suffix; }

struct Hooked : ::testing::Test {
    void SetUp() override
    {
        h = RegisterWindow(&window, &ownProc);
        calls().clear();
    }
    QWidget window;
    HWND h = 0;
    Receiver a{"a", 1, true}, b{"b", 2, false}, c{"c", 3, false};
};

} // namespace

TEST_F(Hooked, ReportsTheFourErrors)
{
    QWidget gone;
    const HWND dead = RegisterWindow(new QWidget);
    delete WidgetOf(dead);
    // A handle whose widget was deleted is rejected with 0x8004331B.
    EXPECT_EQ(modSubclass::HookMessage(&a, dead, 273), HRESULT(0x8004331B));
    EXPECT_EQ(modSubclass::ErrorDescription(HRESULT(0x8004331B)), QStringLiteral("Invalid window"));

    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    // The handle is placed in another process's range, here a running sleep, so HookMessage
    // refuses it as external with 0x8004331C.
    const HWND foreign = HWND(other.processId()) * kHandleProcessStride + 0x10;
    EXPECT_EQ(modSubclass::HookMessage(&a, foreign, 273), HRESULT(0x8004331C));
    EXPECT_EQ(modSubclass::ErrorDescription(HRESULT(0x8004331C)), QStringLiteral("Can't modify external window"));
    other.kill();
    other.waitForFinished();

    ASSERT_EQ(modSubclass::HookMessage(&a, h, 273), S_OK);
    // Hooking the same receiver again fails with 0x8004331A, and both counts stay at 1.
    EXPECT_EQ(modSubclass::HookMessage(&a, h, 273), HRESULT(0x8004331A));
    EXPECT_EQ(modSubclass::ErrorDescription(HRESULT(0x8004331A)), QStringLiteral("Message already handled by another class"));
    EXPECT_EQ(GetProp(h, name(h, "#273C").c_str()), 1);
    EXPECT_EQ(GetProp(h, ("C" + name(h)).c_str()), 1);
    EXPECT_EQ(modSubclass::ErrorDescription(HRESULT(0x80043319)), QStringLiteral("Can't subclass window"));
    modSubclass::UnhookMessage(&a, h, 273);
}

TEST_F(Hooked, DispatchesInHookOrderAndOnlyTheLastReceiverDecides)
{
    ASSERT_EQ(modSubclass::HookMessage(&a, h, 273), S_OK);
    ASSERT_EQ(modSubclass::HookMessage(&b, h, 273), S_OK);
    EXPECT_EQ(GetWindowProc(h), &modSubclass::WindowProc);
    EXPECT_EQ(GetProp(h, name(h).c_str()), reinterpret_cast<std::intptr_t>(&ownProc));
    EXPECT_EQ(GetProp(h, (name(h, "#273#1")).c_str()), reinterpret_cast<std::intptr_t>(static_cast<ISubclass*>(&a)));

    // a handles, b does not: the own procedure still runs, and its answer counts.
    EXPECT_EQ(SendMessage(h, 273, 0, 0), 1273);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a", "b", "own"}));
    EXPECT_EQ(a.refs, 1u); // held only for the call

    // A message without receivers goes straight to the own procedure.
    calls().clear();
    EXPECT_EQ(SendMessage(h, 78, 0, 0), 1078);
    EXPECT_EQ(calls(), (std::vector<std::string>{"own"}));

    // The last receiver handles: the own procedure stays out, its answer counts.
    modSubclass::UnhookMessage(&b, h, 273);
    calls().clear();
    // With b gone, a is the last receiver and handles, so its 1 is returned and ownProc is never
    // called.
    EXPECT_EQ(SendMessage(h, 273, 0, 0), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a"}));
    modSubclass::UnhookMessage(&a, h, 273);
}

TEST_F(Hooked, UnhookingMovesLaterReceiversUpAndRestoresTheWindow)
{
    ASSERT_EQ(modSubclass::HookMessage(&a, h, 273), S_OK);
    ASSERT_EQ(modSubclass::HookMessage(&b, h, 273), S_OK);
    ASSERT_EQ(modSubclass::HookMessage(&c, h, 273), S_OK);
    ASSERT_EQ(modSubclass::HookMessage(&a, h, 78), S_OK);
    // The count is 4: three receivers for 273 plus one for 78.
    EXPECT_EQ(GetProp(h, ("C" + name(h)).c_str()), 4);

    Receiver never{"n", 0, false};
    modSubclass::UnhookMessage(&never, h, 273); // never hooked: nothing changes
    EXPECT_EQ(GetProp(h, name(h, "#273C").c_str()), 3);

    modSubclass::UnhookMessage(&a, h, 273);
    EXPECT_EQ(GetProp(h, name(h, "#273C").c_str()), 2);
    // Removing a from slot 1 shifts b to 1 and c to 2 and clears slot 3, so slots stay dense from
    // 1.
    EXPECT_EQ(GetProp(h, name(h, "#273#1").c_str()), reinterpret_cast<std::intptr_t>(static_cast<ISubclass*>(&b)));
    EXPECT_EQ(GetProp(h, name(h, "#273#2").c_str()), reinterpret_cast<std::intptr_t>(static_cast<ISubclass*>(&c)));
    EXPECT_EQ(GetProp(h, name(h, "#273#3").c_str()), 0);
    EXPECT_EQ(GetProp(h, ("C" + name(h)).c_str()), 3);

    modSubclass::UnhookMessage(&b, h, 273);
    modSubclass::UnhookMessage(&c, h, 273);
    // The window procedure is restored only when the window's last hook of any message goes, here
    // a's hook on 78.
    EXPECT_EQ(GetWindowProc(h), &modSubclass::WindowProc); // 78 still hooked
    modSubclass::UnhookMessage(&a, h, 78);
    EXPECT_EQ(GetWindowProc(h), &ownProc);
    EXPECT_EQ(GetProp(h, name(h).c_str()), 0);
    EXPECT_EQ(GetProp(h, ("C" + name(h)).c_str()), 0);
    // The counts stay, at 0; nothing else is left behind.
    EXPECT_EQ(PropCount(h), 2);
    calls().clear();
    EXPECT_EQ(SendMessage(h, 273, 0, 0), 1273);
    EXPECT_EQ(calls(), (std::vector<std::string>{"own"}));
}
