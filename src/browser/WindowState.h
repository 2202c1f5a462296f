#pragma once
// The state a new browser window opens in. A leaf header: the frame's commands and
// the browser windows both name it without seeing each other.
//
// A scoped type, so that a state cannot be passed for a plain number (or a
// number for a state); its values keep the numbers they have always had.

enum class WindowState { Normal = 0, Maximized = 2 };
