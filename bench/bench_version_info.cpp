// Reading a program's version record from its file: the updater does it once per
// check and the About box once per program run, so this mostly guards against the
// reader ever scanning a whole (large, debug-info laden) program file.

#include "platform/VersionInfo.h"

#include <benchmark/benchmark.h>

static void ReadOwnRecord(benchmark::State& state)
{
    for (auto _ : state) {
        auto info = VersionInfo::readFile(QStringLiteral("/proc/self/exe"));
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(ReadOwnRecord);

static void ParseRecord(benchmark::State& state)
{
    const QByteArray record = "CORVANE-VERSION-RECORD 1\nFileVersion=1.7.0.0\nProductName=Corvane\n"
                              "FileDescription=Corvane - The Internet Web Browser\n"
                              "LegalCopyright=Copyright (C) 2026 The Corvane Developers\n";
    for (auto _ : state) {
        auto info = VersionInfo::parseRecord(record);
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(ParseRecord);

BENCHMARK_MAIN();
