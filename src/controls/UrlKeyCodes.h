#pragma once
// Key codes and shift states as the address box reports them to its hosts: the
// Windows virtual-key numbering (8 Backspace, 13 Enter, 46 Delete, 65..90 for the
// letters, 112.. for F1..) and the shift sum 1 Shift + 2 Ctrl + 4 Alt, because the
// hosts' key handling is written in those numbers.

#include <Qt>

class QKeyEvent;

class UrlKeyCodes
{
public:
    static constexpr int ShiftMask = 1;
    static constexpr int CtrlMask = 2;
    static constexpr int AltMask = 4;

    // The key code of a Qt key; keypad keys count as the numeric pad's own codes.
    // 0 for keys without one (letters of non-Latin layouts, for example).
    static int keyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static int keyCode(const QKeyEvent& event);

    // The shift sum of a modifier set.
    static int shiftState(Qt::KeyboardModifiers modifiers);

    // The character code of a typed key, as the key-press event carries it: the
    // first character of the event's text, control characters included (8
    // Backspace, 13 Enter, 27 Escape), or 0 when the key types nothing (Delete,
    // arrows, function keys).
    static int characterCode(const QKeyEvent& event);
};
