#pragma once
// Runs one step of a sequence whose later steps must run whatever became of this
// one (start-up, shut-down). A failure is noted on standard error and passed over.

#include <QtGlobal>
#include <exception>

template <typename F>
void Guarded(F step)
{
    try {
        step();
    } catch (const std::exception& e) {
        qWarning("Corvane: a step failed and was passed over: %s", e.what());
    } catch (...) {
        qWarning("Corvane: a step failed and was passed over");
    }
}
