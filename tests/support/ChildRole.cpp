/*
 * Keeps named child roles registered from static initialisers and runs the one a child process
 * names.
 */
#include "support/ChildRole.h"

#include <cstdio>
#include <map>
#include <string>

namespace test_support {

namespace {
std::map<std::string, ChildRoleFn>& roles()
{
    // A function-local static, so registrations made from other files' static initialisers find
    // the map already built.
    static std::map<std::string, ChildRoleFn> r;
    return r;
}
} // namespace

bool RegisterChildRole(const char* name, ChildRoleFn fn)
{
    roles()[name] = std::move(fn);
    return true;
}

int RunChildRole(const char* name, int argc, char** argv)
{
    const auto it = roles().find(name);
    if (it == roles().end()) {
        std::fprintf(stderr, "unknown child role %s\n", name);
        return 125;
    }
    QStringList args;
    // Starts at 1 to skip the program name; the role switch is dropped wherever it stands.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (!a.startsWith(QLatin1String("--child-role=")))
            args << a;
    }
    return it->second(args);
}

} // namespace test_support
