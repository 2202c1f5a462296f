#pragma once
// For menus that a control pops up itself (the band's buttons, the search engine
// menus): a test cannot reach such a menu before it is open, and the popup's own
// event loop holds the test until it closes.

#include <functional>

class QMenu;

namespace test_support {

// Once the next popup menu shows, runs action on it, then closes it if it is still
// open. Call it before whatever opens the menu.
void onNextMenu(std::function<void(QMenu*)> action);

} // namespace test_support
