#pragma once
// Roles a test binary can play as a child process of itself: a test registers a
// role by name and starts its own executable with "--child-role=NAME".

#include <QString>
#include <QStringList>
#include <functional>

namespace test_support {

using ChildRoleFn = std::function<int(const QStringList& args)>;

// Registers a role; returns true so that it can initialise a static.
bool RegisterChildRole(const char* name, ChildRoleFn fn);
int RunChildRole(const char* name, int argc, char** argv);

} // namespace test_support

#define CORVANE_CHILD_ROLE(name, fn) \
    static const bool corvane_child_role_##name = ::test_support::RegisterChildRole(#name, fn)
