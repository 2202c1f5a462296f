// Cost of one keystroke's suggestions in the frame's address bar: the favourites
// (read once into memory) and the bar's own list, merged. Both are scanned whole
// for every keystroke, so the cost grows with their sizes; the folder itself is
// read only at the first keystroke and after it changes (BM_FavoritesRead).

#include "support/WidgetBenchmark.h"
#include "controls/UrlListSuggestions.h"
#include "controls/brwURL.h"
#include "favorites/FavoriteSuggestions.h"
#include "frame/AddressSuggestions.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QStringList addresses(int count, const char* kind)
{
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("http://www.%1%2.example/path/page%3.html").arg(QLatin1String(kind)).arg(i).arg(i % 97);
    return list;
}

// A Favorites folder of count shortcuts, ten to a subfolder.
void writeFavorites(const QString& root, int count)
{
    const QStringList list = addresses(count, "fav");
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/Folder %1").arg(i / 10);
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/Page %1.url").arg(i));
        if (f.open(QIODevice::WriteOnly))
            f.write("[InternetShortcut]\r\nURL=" + list.at(i).toUtf8() + "\r\n");
    }
}

// One keystroke: favourites and list of the given sizes, a text that fits a few
// entries of each (a word of the addresses) and one that fits none.
void BM_Keystroke(benchmark::State& state)
{
    const int favourites = static_cast<int>(state.range(0));
    const int entries = static_cast<int>(state.range(1));
    QTemporaryDir dir;
    writeFavorites(dir.path(), favourites);
    FavoriteSuggestions favs(dir.path());
    favs.favorites();
    brwURL bar;
    bar.comboBox()->addItems(addresses(entries, "seen"));
    UrlListSuggestions own(&bar);
    AddressSuggestions merged;
    merged.addSource(&favs);
    merged.addSource(&own);
    const QString text = state.range(2) ? QStringLiteral("page9") : QStringLiteral("nowhere");
    for (auto _ : state)
        benchmark::DoNotOptimize(merged.suggestions(text, brwURL::SuggestionLimit));
}
BENCHMARK(BM_Keystroke)
    ->Args({100, 100, 1})
    ->Args({1000, 1000, 1})
    ->Args({1000, 1000, 0})
    ->Args({10000, 10000, 1})
    ->Unit(benchmark::kMicrosecond);

// Reading the folder, as at the first keystroke and after a change.
void BM_FavoritesRead(benchmark::State& state)
{
    QTemporaryDir dir;
    writeFavorites(dir.path(), static_cast<int>(state.range(0)));
    FavoriteSuggestions favs(dir.path());
    for (auto _ : state)
        favs.reload();
}
BENCHMARK(BM_FavoritesRead)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
