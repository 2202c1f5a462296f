// How long ReadINI takes on a large settings file: the first read parses the file,
// later reads of the unchanged file reuse it. A write is measured for comparison.

#include "core/modINI.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace {

// A settings file of about `bytes` bytes: the usual sections and one large one.
QString makeFile(const QTemporaryDir& dir, qint64 bytes)
{
    const QString path = dir.filePath(QStringLiteral("Settings.ini"));
    QByteArray text = "[Options]\r\nLanguage=English\r\n[Settings]\r\nHome-URL=http://127.0.0.1/\r\n[Filler]\r\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += "Key" + QByteArray::number(i) + '=' + QByteArray(40, 'v') + "\r\n";
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

// Puts the file's modification time `secondsAgo` into the past, as for a file
// written in an earlier run; a new time also counts as a change of the file.
void setAge(const QString& path, int secondsAgo)
{
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// Every read meets a file that changed since the one before, so it parses it.
void BM_ReadINI10MBFirstRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, 10 * 1024 * 1024);
    int age = 3600;
    for (auto _ : state) {
        state.PauseTiming();
        setAge(path, ++age);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadINI(QStringLiteral("Settings"), QStringLiteral("Home-URL"), QString(), path));
    }
}
BENCHMARK(BM_ReadINI10MBFirstRead)->Unit(benchmark::kMillisecond);

// The start-up pattern: many keys read one after another from an unchanged file.
void BM_ReadINI10MBRepeatedRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, 10 * 1024 * 1024);
    setAge(path, 3600);
    ReadINI(QStringLiteral("Settings"), QStringLiteral("Home-URL"), QString(), path);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ReadINI(QStringLiteral("Filler"), QStringLiteral("Key%1").arg(i++ % 1000), QString(), path));
    }
}
BENCHMARK(BM_ReadINI10MBRepeatedRead)->Unit(benchmark::kMicrosecond);

void BM_WriteINI10MB(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, 10 * 1024 * 1024);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WriteINI(QStringLiteral("Settings"), QStringLiteral("AskOnExit"), QString::number(i++ % 2), path));
}
BENCHMARK(BM_WriteINI10MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
