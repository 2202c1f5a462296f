// The links bar while its folder is flooded: a file manager (here, another thread)
// writes 10,000 shortcuts into the Links folder as fast as it can, and the bar,
// following the folder, must end up showing them all without holding the event
// loop up for long.
//
// Reported per run: the time until the bar shows every shortcut, the number of
// refills the burst cost, and the longest time the event loop went without
// running a 5 ms timer (what a user of the frame would feel as a freeze), against
// the time one fill of the full bar takes on its own.

#include "support/WidgetBenchmark.h"
#include "favorites/LinksToolbar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLinks = 10000;

void writeLinks(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile f(folder + QStringLiteral("/Flooded link number %1.url").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[InternetShortcut]\r\nURL=http://host%1.example/\r\n").arg(i).toUtf8());
    }
}

int buttons(const QToolBar& bar)
{
    return int(bar.actions().size() / 2);
}

void BM_BurstWhileFollowing(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        const QString links = home.path() + QStringLiteral("/Corvane/Favorites/Links");
        QDir().mkpath(links);
        QToolBar bar;
        LinksToolbar follower(&bar);
        follower.FillLinksToolbar(true);
        int refills = 0;
        QObject::connect(&follower, &LinksToolbar::LinksRefreshed, [&] { ++refills; });

        QElapsedTimer total, sinceTick;
        qint64 longestStall = 0;
        QTimer tick;
        tick.setInterval(5);
        int ticks = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestStall = qMax(longestStall, sinceTick.restart());
            ++ticks;
        });
        total.start();
        sinceTick.start();
        tick.start();
        QThread* writer = QThread::create([&] { writeLinks(links, kLinks); });
        writer->start();
        while (buttons(bar) < kLinks || !writer->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        writer->wait();
        delete writer;
        state.SetIterationTime(double(total.elapsed()) / 1000.0);
        // The stall of the last refill shows at the tick after it.
        const int seen = ticks;
        while (ticks == seen)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.counters["refills"] = refills;
        state.counters["longest_stall_ms"] = double(longestStall);
    }
}
BENCHMARK(BM_BurstWhileFollowing)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

// One fill of a bar of 10,000 shortcuts, for comparison: onto an empty bar (the
// bar at start-up), and again over the full bar (a refill after one change).
void BM_Fill(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString links = home.path() + QStringLiteral("/Corvane/Favorites/Links");
    QDir().mkpath(links);
    writeLinks(links, kLinks);
    for (auto _ : state) {
        state.PauseTiming();
        auto bar = std::make_unique<QToolBar>();
        LinksToolbar follower(bar.get());
        if (state.range(0) == 1)
            follower.FillLinksToolbar(true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        follower.FillLinksToolbar(true);
        state.PauseTiming();
        bar.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Fill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
