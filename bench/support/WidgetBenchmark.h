#pragma once
// The main of a benchmark program whose cases need widgets: a QApplication on
// the offscreen platform unless QT_QPA_PLATFORM names another, then the
// registered cases. afterRun runs once they are through (a report of its own).

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <functional>

inline int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& afterRun = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun)
        afterRun();
    return 0;
}
