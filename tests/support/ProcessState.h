#pragma once
// What one test leaves in the process must not reach the next: under ctest every
// test has a process of its own, but a suite run by hand runs all its tests in one.
// Before every test the test main puts back the state the process started with:
// every scripted answer (the message box answer goes back to failing the test),
// the sound and language-text recorders, the interface language (and Qt's texts
// and locale with it), the program folder and settings file, and the environment.
// The test mains add what lies above the shared support: the popup list, and in
// the suites of the engine the page services' remembered answers, the Save As
// folder, the options' main procedure, the off-the-record switch and the
// downloads list.

#include <functional>

namespace test_support {

// Adds a reset of state kept above the shared support (the engine's main adds its own).
void addStateReset(std::function<void()> reset);

// Puts the process back as it started; the test main's listener calls it before
// every test.
void resetProcessState();

// Takes the environment as it is now as the one to put back, and runs
// resetProcessState before every test from now on. The test main calls it once.
void installProcessStateReset();

} // namespace test_support
