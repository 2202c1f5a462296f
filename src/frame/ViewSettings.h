#pragma once
// What the settings file says of the frame's view and tool switches, and the
// layout of the cool bar's bands. The values are read in a fixed order and the
// reading stops at the first one that does not convert: that one and every later
// one are left out, and their items keep their design states.

#include <optional>

class CoolBar;

struct ViewSettings {
    std::optional<bool> killPopups;
    std::optional<bool> toolbar;
    std::optional<bool> favoriteLinks;
    std::optional<bool> tabStrip;
    std::optional<bool> addressBar;
    std::optional<bool> searchBar;
    std::optional<int> align; // 1 the top, 2 the bottom, anything else as it is
    std::optional<bool> addToHistory;
    std::optional<bool> addToCache;
    std::optional<bool> suppressScriptErrors;
    std::optional<bool> maximizeCatcher;
    std::optional<bool> smartPopupKiller;

    // killPopups: what Kill-Popups stands for when the file has no such value.
    static ViewSettings Read(bool killPopups);

    // The bands' rows and widths, as the file keeps them; a value that does not
    // convert leaves its band as it is.
    static void RestoreBandLayout(CoolBar& bar);
    static void SaveBandLayout(const CoolBar& bar);
};
