#pragma once
// Runs the event loop (nested dialogs and the web engine's callbacks included)
// until done() holds. Returns false when timeoutMs passed first.

#include <functional>

namespace test_support {

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// The same in a real event loop that never sleeps between events: the web engine
// posts its work one task at a time, and a loop that naps between passes starves
// it once many pages are open.
bool runUntil(const std::function<bool()>& done, int timeoutMs = 20000);

} // namespace test_support
