#include "frame/ViewSettings.h"

#include "core/Settings.h"
#include "core/modINI.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// Each value in the order it is read: one that does not convert leaves it and
// every later one out, and every earlier one is read.
TEST(ViewSettingsRead, StopsAtTheFirstValueThatDoesNotConvert)
{
    const struct {
        const char* section;
        const char* key;
        std::optional<bool> ViewSettings::*flag; // null for Align
    } order[] = {{"Settings", "Kill-Popups", &ViewSettings::killPopups},
                 {"View", "Toolbar", &ViewSettings::toolbar},
                 {"View", "FavoriteLinks", &ViewSettings::favoriteLinks},
                 {"View", "TabStrip", &ViewSettings::tabStrip},
                 {"View", "AddressBar", &ViewSettings::addressBar},
                 {"View", "SearchBar", &ViewSettings::searchBar},
                 {"ToolBar", "Align", nullptr},
                 {"Settings", "AddToHistory", &ViewSettings::addToHistory},
                 {"Settings", "AddToCache", &ViewSettings::addToCache},
                 {"Settings", "Suppress-Script-Errors", &ViewSettings::suppressScriptErrors},
                 {"Settings", "Maximize-Catcher", &ViewSettings::maximizeCatcher},
                 {"Settings", "SmartPopupKiller", &ViewSettings::smartPopupKiller}};
    const int count = int(std::size(order));
    for (int bad = 0; bad < count; ++bad) {
        test_support::TempProgramFolder folder;
        // False for every switch and the bottom for the cool bar: read values show.
        for (int i = 0; i < count; ++i)
            WriteINI(order[i].section, order[i].key, i == bad ? "maybe" : order[i].flag ? "False" : "2", SettingsFile);
        const ViewSettings s = ViewSettings::Read(true);
        for (int i = 0; i < count; ++i) {
            const bool read = order[i].flag ? (s.*order[i].flag).has_value() : s.align.has_value();
            EXPECT_EQ(read, i < bad) << order[i].key << " with " << order[bad].key << " unreadable";
            if (read && order[i].flag)
                EXPECT_FALSE(*(s.*order[i].flag)) << order[i].key;
        }
        if (bad > 6)
            EXPECT_EQ(s.align, 2);
    }
}

} // namespace
