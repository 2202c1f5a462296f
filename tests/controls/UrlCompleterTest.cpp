/*
 * Tests the completion logic and key-code mapping behind the address box, with no widget.
 * findPrefix and complete are static and are checked against case tables. A UrlCompleter instance
 * keeps a delete flag and a busy flag between calls, so those tests call keyDown first and then
 * textChanged, which passes any computed edit to an apply callback. UrlKeyCodes turns Qt keys and
 * modifiers into host key codes, shift-state bits and character codes.
 */
#include "controls/UrlCompleter.h"
#include "controls/UrlKeyCodes.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Builds a QStringList from UTF-8 literals so the case tables stay short.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

TEST(UrlCompleter, FindsFirstEntryBeginningWithTextIgnoringCase)
{
    const QStringList entries = list({"http://b/", "http://A/long", "http://a/", "Site.org"});
    const struct {
        const char* prefix;
        int expected;
    } cases[] = {
        {"http://a/", 1}, {"HTTP://A/", 1}, {"http://a/l", 1}, {"http://a/x", -1},
        {"s", 3},         {"SITE.ORG", 3},  {"site.org/", -1}, {"h", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlCompleter::findPrefix(entries, QString::fromUtf8(c.prefix)), c.expected) << c.prefix;
    // An empty list never matches.
    EXPECT_EQ(UrlCompleter::findPrefix({}, u"a"), -1);
}

TEST(UrlCompleter, CompletesTextAndSelectsTheRemainder)
{
    const struct {
        QStringList entries;
        const char* text;
        int caret;
        const char* expectedText; // nullptr: nothing completes
        int selStart;
        int selLength;
    } cases[] = {
        // "http://" + text is tried when nothing begins with the text; the caret
        // moves right past it.
        {list({"http://site/a"}), "s", 1, "http://site/a", 8, 5},
        {list({"http://site/a"}), "http://si", 9, "http://site/a", 9, 4},
        {list({"http://site/a"}), "SI", 2, "http://site/a", 9, 4},
        // The typed part takes the entry's letter case.
        {list({"Http://Site/"}), "http://si", 9, "Http://Site/", 9, 3},
        // The direct form wins even over an "http://" entry higher up.
        {list({"http://sx/", "site.org"}), "s", 1, "site.org", 1, 7},
        // The first matching entry from the top, even a longer one.
        {list({"http://a/long", "http://a/"}), "http://a/", 9, "http://a/long", 9, 4},
        // An exact entry completes to itself with nothing selected.
        {list({"http://a/"}), "http://a/", 9, "http://a/", 9, 0},
        // The selection starts at the caret, wherever it stands.
        {list({"abcdef"}), "abc", 1, "abcdef", 1, 5},
        {list({"abcdef"}), "abc", 99, "abcdef", 3, 3},
        {list({"http://site/a"}), "x", 1, nullptr, 0, 0},
        {list({"http://site/a"}), "", 0, nullptr, 0, 0},
        {list({"http://site/a"}), "site/a/b", 8, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        const auto result = UrlCompleter::complete(c.entries, QString::fromUtf8(c.text), c.caret);
        // A null expected text means complete must return no value.
        if (!c.expectedText) {
            EXPECT_FALSE(result.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(result.has_value()) << c.text;
        EXPECT_EQ(*result, (UrlEdit{QString::fromUtf8(c.expectedText), c.selStart, c.selLength})) << c.text;
    }
}

TEST(UrlCompleter, DeleteFlagFollowsKeysAndStopsCompletion)
{
    UrlCompleter completer;
    const QStringList entries = list({"http://site/a"});
    int applied = 0;
    auto apply = [&](const UrlEdit&) { ++applied; };

    EXPECT_FALSE(completer.deleteFlag());
    // Key 65 clears the flag before each eraser sets it. While the flag is set, textChanged
    // returns false and never calls apply.
    for (int key : {UrlCompleter::KeyBack, UrlCompleter::KeyDelete}) {
        completer.keyDown(65);
        EXPECT_FALSE(completer.deleteFlag());
        completer.keyDown(key);
        EXPECT_TRUE(completer.deleteFlag()) << key;
        EXPECT_FALSE(completer.textChanged(entries, "http://s", 8, apply));
    }
    EXPECT_EQ(applied, 0);
    completer.keyDown(37); // any other key, an arrow too, clears it
    // Once the flag is clear, the same text completes and apply runs exactly once.
    EXPECT_TRUE(completer.textChanged(entries, "http://s", 8, apply));
    EXPECT_EQ(applied, 1);

    completer.setDeleteFlag(true); // a host may set it itself
    // A flag set by the host blocks completion just as an erasing key does.
    EXPECT_FALSE(completer.textChanged(entries, "http://s", 8, apply));
    EXPECT_EQ(applied, 1);
}

TEST(UrlCompleter, RewriteDoesNotStartASecondCompletion)
{
    UrlCompleter completer;
    const QStringList entries = list({"http://site/a", "abc"});
    QList<UrlEdit> applied;
    bool nestedRan = true;
    // apply calls textChanged again from inside the outer call, as the box does when its text is
    // rewritten. busy() must already be true at that point.
    std::function<void(const UrlEdit&)> apply = [&](const UrlEdit& edit) {
        applied << edit;
        EXPECT_TRUE(completer.busy());
        // The box reports the rewrite as a change of its own; that must not complete.
        nestedRan = completer.textChanged(entries, "a", 1, apply);
    };
    EXPECT_TRUE(completer.textChanged(entries, "s", 1, apply));
    EXPECT_FALSE(nestedRan);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.at(0).text, "http://site/a");
    // busy is cleared only after the outer textChanged returns.
    EXPECT_FALSE(completer.busy());
    // and the flag is down again for the next change
    EXPECT_TRUE(completer.textChanged(entries, "a", 1, [](const UrlEdit&) {}));
}

// Letter, digit and function keys map to fixed host codes, and the numeric keypad changes the
// digit codes. A key outside the mapping, such as Key_Launch0, gives 0.
TEST(UrlKeyCodes, MapsQtKeysToHostKeyCodes)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    } cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, 8}, {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_Return, Qt::NoModifier, 13},   {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_A, Qt::NoModifier, 65},        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_0, Qt::NoModifier, 48},        {Qt::Key_7, Qt::KeypadModifier, 103},
        {Qt::Key_F1, Qt::NoModifier, 112},      {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_Up, Qt::NoModifier, 38},       {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Escape, Qt::NoModifier, 27},   {Qt::Key_Shift, Qt::ShiftModifier, 16},
        {Qt::Key_Period, Qt::NoModifier, 190},  {Qt::Key_Slash, Qt::NoModifier, 191},
        {Qt::Key_Colon, Qt::ShiftModifier, 186}, {Qt::Key_Launch0, Qt::NoModifier, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlKeyCodes::keyCode(c.key, c.modifiers), c.expected) << std::hex << c.key;

    // Shift, Control and Alt are bits 1, 2 and 4, so Shift|Alt gives 5. The keypad modifier adds
    // no bit: all four modifiers together still give 7.
    EXPECT_EQ(UrlKeyCodes::shiftState(Qt::NoModifier), 0);
    EXPECT_EQ(UrlKeyCodes::shiftState(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(UrlKeyCodes::shiftState(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier), 7);

    // Delete gives 0 even though its event carries text. A key with no text also gives 0, while
    // Return and a shifted A give the codes of their text.
    EXPECT_EQ(UrlKeyCodes::characterCode(QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, "\x7f")), 0);
    EXPECT_EQ(UrlKeyCodes::characterCode(QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier)), 0);
    EXPECT_EQ(UrlKeyCodes::characterCode(QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r")), 13);
    EXPECT_EQ(UrlKeyCodes::characterCode(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A")), 65);
}

} // namespace
