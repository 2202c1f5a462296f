#pragma once
// The main of every test executable: a QApplication on the offscreen platform, so
// widgets (and, in the suites that link it, the web engine) work without a display,
// then GoogleTest. A test binary started with "--child-role=NAME" runs that
// registered role instead (tests use it to get real child processes of their own code).

namespace test_support {

// beforeApplication runs just before the QApplication is made (the engine reads
// its URL schemes then), afterApplication just after it (the drawing of pages is
// chosen then, as the program does); either may be null.
int RunTestMain(int argc, char** argv, void (*beforeApplication)(), void (*afterApplication)() = nullptr);

} // namespace test_support
