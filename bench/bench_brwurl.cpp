// Cost of the address bar's inline completion and of AddItem against list size.
//
// Completion runs on every keystroke; its worst case is a text that no entry
// begins with, which scans the list twice (the text, then "http://" + text).
// AddItem scans for an equal entry and lets pending events run after every entry
// it passes, so its worst case is an item at the bottom of the list.

#include "support/WidgetBenchmark.h"
#include "controls/UrlCompleter.h"
#include "controls/brwURL.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

namespace {

QStringList addresses(int count)
{
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("http://www.host%1.example/path/page%2.html").arg(i).arg(i % 97);
    return list;
}

// The completion rule alone, on text and caret: every entry scanned twice.
void BM_CompleteNoMatch(benchmark::State& state)
{
    const QStringList list = addresses(static_cast<int>(state.range(0)));
    const QString text = QStringLiteral("nowhere.example");
    for (auto _ : state)
        benchmark::DoNotOptimize(UrlCompleter::complete(list, text, static_cast<int>(text.size())));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CompleteNoMatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Typing a host name that the last entry holds: the direct search fails, the
// "http://" one finds it at the bottom.
void BM_CompleteLastEntry(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QStringList list = addresses(count);
    const QString text = QStringLiteral("www.host%1.").arg(count - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(UrlCompleter::complete(list, text, static_cast<int>(text.size())));
}
BENCHMARK(BM_CompleteLastEntry)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One completion as the control runs it: setting the text of the real widget,
// with the line edit rewritten and the remainder selected.
void BM_ControlSetTextCompletes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    brwURL bar;
    bar.comboBox()->addItems(addresses(count));
    const QString text = QStringLiteral("www.host%1.").arg(count - 1);
    for (auto _ : state) {
        bar.SetText(text);
        if (bar.SelLength() == 0)
            state.SkipWithError("did not complete");
    }
}
BENCHMARK(BM_ControlSetTextCompletes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// AddItem of the bottom entry: a full scan with the event pump after every entry,
// then the move to the top. The list keeps its size, so each round costs the same.
void BM_AddItemBottomEntry(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    brwURL bar;
    bar.comboBox()->addItems(addresses(count));
    for (auto _ : state)
        bar.AddItem(bar.List(count - 1), false);
    if (bar.ListCount() != count)
        state.SkipWithError("list size changed");
}
BENCHMARK(BM_AddItemBottomEntry)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// AddItem of an entry already on top: no scan, the cost of the move alone.
void BM_AddItemTopEntry(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    brwURL bar;
    bar.comboBox()->addItems(addresses(count));
    for (auto _ : state)
        bar.AddItem(bar.List(0), false);
}
BENCHMARK(BM_AddItemTopEntry)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One turn of the event pump with nothing pending: what AddItem pays per entry.
void BM_EventPumpTurn(benchmark::State& state)
{
    for (auto _ : state)
        QCoreApplication::processEvents();
}
BENCHMARK(BM_EventPumpTurn)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
