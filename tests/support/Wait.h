#pragma once
// Runs the event loop (nested dialogs and the web engine's callbacks included)
// until done() holds. Returns false when timeoutMs passed first.

#include <functional>

namespace test_support {

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

} // namespace test_support
