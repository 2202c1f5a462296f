// The history with 100,000 visits: suggestions for typed text, the History window
// opened and filled, and what recording a visit costs the interface thread.
//
// The history holds 100,000 visits of 40,000 pages on 2,000 sites over a year,
// every page with a title of four words. The typed texts run from one letter
// (thousands of candidates: the best pages are read first) to a whole host (a few
// candidates, sorted), and title words. Each figure is the median of the
// repetitions.

#include "history/HistoryStore.h"
#include "history/frmHistory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTreeWidget>

#include <cmath>

#include <benchmark/benchmark.h>

namespace {

constexpr int kVisits = 100000;
constexpr int kPages = 40000;
constexpr int kSites = 2000;

const char* const kWords[] = {"news", "weather", "garden", "recipe", "travel", "music", "science", "football",
                              "history", "library", "market", "review", "camera", "bicycle", "kitchen", "python",
                              "europe", "winter", "summer", "forest", "river", "mountain", "school", "health"};
const char* const kSiteNames[] = {"wiki", "news", "shop", "blog", "docs", "mail", "maps", "video", "forum", "photo"};

class BigHistory
{
public:
    BigHistory()
    {
        m_store = std::make_unique<HistoryStore>(m_dir.filePath(QStringLiteral("History.db")));
        QRandomGenerator random(42);
        const QDateTime now = QDateTime::currentDateTime();
        QStringList pages;
        for (int i = 0; i < kPages; ++i) {
            const int site = int(random.bounded(kSites));
            const QString host = QStringLiteral("%1%2.example").arg(QLatin1String(kSiteNames[site % 10])).arg(site);
            pages << QStringLiteral("%1://%2%3/%4/page%5.html")
                         .arg(random.bounded(2) ? QStringLiteral("https") : QStringLiteral("http"),
                              random.bounded(3) ? QString() : QStringLiteral("www."), host,
                              QLatin1String(kWords[random.bounded(24)]))
                         .arg(i);
        }
        // A few pages are visited very often, most once or twice.
        for (int v = 0; v < kVisits; ++v) {
            const int p = v < kPages ? v : int(std::pow(random.generateDouble(), 3) * kPages);
            m_store->recordVisit(pages[p], now.addSecs(-qint64(random.bounded(365 * 86400))));
        }
        for (int i = 0; i < kPages; ++i) {
            QStringList title;
            for (int w = 0; w < 4; ++w)
                title << QString::fromLatin1(kWords[random.bounded(24)]);
            title[0][0] = title[0][0].toUpper();
            m_store->recordTitle(pages[i], title.join(QLatin1Char(' ')));
        }
        m_store->flush();
        m_pages = pages;
    }
    HistoryStore& store() { return *m_store; }
    const QStringList& pages() const { return m_pages; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<HistoryStore> m_store;
    QStringList m_pages;
};

BigHistory& history()
{
    static BigHistory h;
    return h;
}

void BM_Matches(benchmark::State& state, const char* typed)
{
    HistoryStore& store = history().store();
    const QString text = QString::fromLatin1(typed);
    int found = 0;
    for (auto _ : state) {
        const QList<HistoryMatch> m = store.matches(text, 10);
        found = int(m.size());
        benchmark::DoNotOptimize(m);
    }
    state.counters["found"] = found;
}

void BM_HistoryWindowOpenAndFill(benchmark::State& state)
{
    HistoryStore& store = history().store();
    int shown = 0;
    for (auto _ : state) {
        frmHistory window(&store);
        window.show();
        QCoreApplication::processEvents();
        shown = window.tvwHistory()->topLevelItemCount();
    }
    state.counters["days"] = shown;
}

void BM_HistoryWindowFilter(benchmark::State& state)
{
    HistoryStore& store = history().store();
    frmHistory window(&store);
    window.show();
    QCoreApplication::processEvents();
    const QStringList filters{QStringLiteral("garden"), QStringLiteral("wiki1"), QStringLiteral("page123")};
    int i = 0;
    for (auto _ : state) {
        window.txtFilter()->setText(filters[i++ % filters.size()]);
        window.reload();
    }
}

// What the frame does on every committed page: queue the visit. The writer thread
// writes meanwhile, as it would while browsing.
void BM_RecordVisitOnTheInterfaceThread(benchmark::State& state)
{
    HistoryStore& store = history().store();
    const QStringList& pages = history().pages();
    int i = 0;
    for (auto _ : state)
        store.recordVisit(pages[i++ % pages.size()]);
    store.flush();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const char* typed : {"w", "wi", "wiki", "wiki12", "wiki1230.example/", "www.news7", "https://shop5",
                              "garden", "gar", "garden river", "nothing-like-this"}) {
        benchmark::RegisterBenchmark((std::string("BM_Matches/\"") + typed + "\"").c_str(), BM_Matches, typed)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("BM_HistoryWindowOpenAndFill", BM_HistoryWindowOpenAndFill)
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_HistoryWindowFilter", BM_HistoryWindowFilter)
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    // Last, and a bounded number: every call adds a visit to the history.
    benchmark::RegisterBenchmark("BM_RecordVisitOnTheInterfaceThread", BM_RecordVisitOnTheInterfaceThread)
        ->Unit(benchmark::kMicrosecond)->Iterations(10000)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QElapsedTimer fill;
    fill.start();
    history();
    std::printf("History of %d visits of %d pages made in %.1f s\n", kVisits, kPages, fill.elapsed() / 1000.0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
