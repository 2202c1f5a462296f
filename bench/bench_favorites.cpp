// Filling the favourites bar's tree from a large Favorites folder, against the
// least any reader must spend: listing the same folders and reading the same files.
//
// The folder holds 10,000 shortcuts in 500 folders (20 folders of 24 subfolders
// each, 20 shortcuts in every folder). The bar lets pending events run after every
// node, reads every shortcut through the INI reader and builds the tree widget;
// the floors list the folders recursively and read each file, once as raw bytes and
// once through the same INI lookup. Export and import of the same tree show what the
// exchange file costs.
//
// Import of large exchange files: 10,000 and 100,000 entries of distinct names in
// one folder, and 1,000 to 20,000 entries all named "same" (real files hold many
// "Home", "Index" and untitled entries). The time per entry must stay flat as the
// count grows; peak memory is the process's maximum resident size after the run.

#include "support/WidgetBenchmark.h"
#include "favorites/BookmarkFile.h"
#include "favorites/FavoritesBar.h"
#include "favorites/InternetShortcut.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kTopFolders = 20;
constexpr int kSubFolders = 24;
constexpr int kLinksPerFolder = 20;

class BigFavorites
{
public:
    BigFavorites()
    {
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        m_root = m_home.path() + QStringLiteral("/Corvane/Favorites");
        int made = 0;
        auto fill = [&](const QString& folder) {
            QDir().mkpath(folder);
            for (int i = 0; i < kLinksPerFolder; ++i) {
                QFile f(folder + QStringLiteral("/Page number %1 of the favourites.url").arg(i));
                f.open(QIODevice::WriteOnly);
                f.write(QStringLiteral("[InternetShortcut]\r\nURL=http://www.host%1.example/path/page%2.html\r\n")
                            .arg(made++)
                            .arg(i)
                            .toUtf8());
            }
        };
        for (int t = 0; t < kTopFolders; ++t) {
            const QString top = m_root + QStringLiteral("/Folder %1").arg(t);
            fill(top);
            for (int s = 0; s < kSubFolders; ++s)
                fill(top + QStringLiteral("/Subfolder %1").arg(s));
        }
        m_links = made;
    }
    QString root() const { return m_root; }
    QString scratch() const { return m_home.path(); }
    int links() const { return m_links; }

private:
    QTemporaryDir m_home;
    QString m_root;
    int m_links = 0;
};

BigFavorites& favorites()
{
    static BigFavorites f;
    return f;
}

void BM_FavoritesBarRefresh(benchmark::State& state)
{
    BigFavorites& f = favorites();
    FavoritesBar bar;
    int nodes = 0;
    for (auto _ : state) {
        bar.Refresh();
        nodes = bar.tvFavorites()->topLevelItemCount();
    }
    if (nodes != kTopFolders)
        state.SkipWithError("the tree is not complete");
    state.counters["links"] = f.links();
}
BENCHMARK(BM_FavoritesBarRefresh)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Floor 1: list every folder and read every shortcut's bytes.
void BM_FloorListAndReadBytes(benchmark::State& state)
{
    BigFavorites& f = favorites();
    for (auto _ : state) {
        qint64 bytes = 0;
        QDirIterator it(f.root(), {QStringLiteral("*.url")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FloorListAndReadBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Floor 2: the same listing with each address read through the INI lookup the
// bar uses.
void BM_FloorListAndReadURL(benchmark::State& state)
{
    BigFavorites& f = favorites();
    for (auto _ : state) {
        int found = 0;
        QDirIterator it(f.root(), {QStringLiteral("*.url")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found += InternetShortcut::ReadURL(it.next()).isEmpty() ? 0 : 1;
        if (found != f.links())
            state.SkipWithError("an address is missing");
    }
}
BENCHMARK(BM_FloorListAndReadURL)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ExportAll(benchmark::State& state)
{
    BigFavorites& f = favorites();
    const QString file = f.scratch() + QStringLiteral("/export.html");
    for (auto _ : state)
        BookmarkFile::Export(f.root(), file);
}
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond);

// Import of the exported tree into an empty folder (emptying it is not timed).
void BM_ImportAll(benchmark::State& state)
{
    BigFavorites& f = favorites();
    const QString file = f.scratch() + QStringLiteral("/export.html");
    BookmarkFile::Export(f.root(), file);
    const QString target = f.scratch() + QStringLiteral("/Imported");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        const BookmarkFile::ImportResult r = BookmarkFile::Import(file, target);
        if (r.links != f.links())
            state.SkipWithError("not every link came back");
    }
}
BENCHMARK(BM_ImportAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// An exchange file of count links in one folder, named "Page N" or all "same".
QString exchangeFile(int count, bool sameName)
{
    const QString file = favorites().scratch() + QStringLiteral("/import-%1-%2.html").arg(count).arg(sameName);
    if (QFileInfo::exists(file))
        return file;
    QByteArray html = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n<DL><p>\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        html += "    <DT><A HREF=\"http://www.host" + n + ".example/path/page.html\" ADD_DATE=\"1600000000\">" +
                (sameName ? QByteArray("same") : "Page " + n) + "</A>\n";
    }
    html += "</DL><p>\n";
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(html);
    return file;
}

void importInto(benchmark::State& state, bool sameName)
{
    const int count = int(state.range(0));
    const QString file = exchangeFile(count, sameName);
    const QString target = favorites().scratch() + QStringLiteral("/Big");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        const BookmarkFile::ImportResult r = BookmarkFile::Import(file, target);
        if (r.links != count)
            state.SkipWithError("not every link was imported");
    }
    state.counters["entries"] = count;
    state.counters["time_per_entry"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    QDir(target).removeRecursively();
}

void BM_ImportDistinctNames(benchmark::State& state) { importInto(state, false); }
BENCHMARK(BM_ImportDistinctNames)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportEqualNames(benchmark::State& state) { importInto(state, true); }
BENCHMARK(BM_ImportEqualNames)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv, [] {
        // The most memory the process held at once (the 100,000 entry import sets it).
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    std::printf("peak resident memory: %s\n", line.mid(6).trimmed().constData());
        }
    });
}
