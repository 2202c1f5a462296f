// How long the popup list takes: 1,000 patterns against 10,000 addresses, both the
// bare matcher and the list test a popup's first navigation goes through.

#include "popup/PopupPattern.h"
#include "popup/modPopup.h"
#include "core/AppPaths.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace {

QString word(QRandomGenerator& rng, int minLen, int maxLen)
{
    QString s;
    const int len = minLen + rng.bounded(maxLen - minLen + 1);
    for (int i = 0; i < len; ++i)
        s += QChar(u'a' + rng.bounded(26));
    return s;
}

// Addresses as pages open them: scheme, host, a few path parts, often a query.
QStringList makeAddresses(int count)
{
    QRandomGenerator rng(7);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        QString a = QStringLiteral("http://") + word(rng, 3, 10) + QLatin1Char('.') + word(rng, 4, 12)
                    + QStringLiteral(".com");
        const int parts = 1 + rng.bounded(6);
        for (int p = 0; p < parts; ++p)
            a += QLatin1Char('/') + word(rng, 2, 12);
        if (rng.bounded(2))
            a += QStringLiteral("?id=") + QString::number(rng.bounded(100000)) + QStringLiteral("&ref=") + word(rng, 5, 20);
        out << a;
    }
    return out;
}

// A mix of the shapes people block: site prefixes, any-host paths, digit runs,
// bracket lists, and a few with many asterisks, the hardest case for a matcher.
QStringList makePatterns(int count)
{
    QRandomGenerator rng(11);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        switch (i % 5) {
        case 0: out << QStringLiteral("http://") + word(rng, 3, 10) + QStringLiteral(".*"); break;
        case 1: out << QStringLiteral("*/") + word(rng, 3, 8) + QStringLiteral("/*"); break;
        case 2: out << QStringLiteral("*?id=###*"); break;
        case 3: out << QStringLiteral("http://[a-m]") + word(rng, 2, 4) + QStringLiteral("*.com/[!x]*"); break;
        case 4: out << QStringLiteral("*a*e*i*o*u*") + word(rng, 2, 3) + QStringLiteral("*z"); break;
        }
    }
    return out;
}

void BM_MatchEveryPatternEveryAddress(benchmark::State& state)
{
    const QStringList addresses = makeAddresses(10000);
    std::vector<PopupPattern> patterns;
    for (const QString& p : makePatterns(1000))
        patterns.emplace_back(p);
    for (auto _ : state) {
        int matched = 0;
        for (const QString& a : addresses) {
            for (const PopupPattern& p : patterns)
                matched += p.match(a) != PopupPattern::Result::NoMatch;
        }
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matches/s"] =
        benchmark::Counter(double(addresses.size()) * double(patterns.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MatchEveryPatternEveryAddress)->Unit(benchmark::kMillisecond);

// The list test stops at the first match, as a popup's first navigation does.
void BM_PopupURLAllowed(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("AppData"));
    SetProgramFolder(dir.path());
    QFile f(PopupURLsPath());
    if (f.open(QIODevice::WriteOnly))
        f.write(makePatterns(1000).join(QStringLiteral("\r\n")).toUtf8());
    f.close();
    LoadPopupURLs();
    const QStringList addresses = makeAddresses(10000);
    for (auto _ : state) {
        int blocked = 0;
        for (const QString& a : addresses) {
            bool cancel = false;
            blocked += !PopupURLAllowed(a, cancel);
        }
        benchmark::DoNotOptimize(blocked);
    }
    ClearPopupURLs();
    SetProgramFolder(QString());
}
BENCHMARK(BM_PopupURLAllowed)->Unit(benchmark::kMillisecond);

// Addresses of a's that almost match: every asterisk has to be retried along the
// whole address. A backtracking matcher would take exponential time here.
void BM_ManyAsterisksLongAddress(benchmark::State& state)
{
    const QString address = QString(int(state.range(0)), QLatin1Char('a'));
    const PopupPattern pattern(QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b*"));
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern.match(address));
}
BENCHMARK(BM_ManyAsterisksLongAddress)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_LongRunAfterAsteriskLongAddress(benchmark::State& state)
{
    const QString address = QString(int(state.range(0)), QLatin1Char('a'));
    const PopupPattern pattern(QStringLiteral("*aaaaaaaaaaaaaaaaaaab*"));
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern.match(address));
}
BENCHMARK(BM_LongRunAfterAsteriskLongAddress)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The hostile case: a page builds an address of a megabyte against a blocked pattern
// of 10,000 characters that almost fits everywhere. Argument: address length.
void BM_TenThousandCharacterPatternPlain(benchmark::State& state)
{
    const QString address = QString(int(state.range(0)), QLatin1Char('a'));
    const PopupPattern pattern(QLatin1Char('*') + QString(9998, QLatin1Char('a')) + QStringLiteral("b*"));
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern.match(address));
}
BENCHMARK(BM_TenThousandCharacterPatternPlain)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_TenThousandCharacterPatternWildcards(benchmark::State& state)
{
    const QString address = QString(int(state.range(0)), QLatin1Char('a'));
    QString piece;
    while (piece.size() < 9998)
        piece += QStringLiteral("?a");
    const PopupPattern pattern(QLatin1Char('*') + piece + QStringLiteral("b*"));
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern.match(address));
}
BENCHMARK(BM_TenThousandCharacterPatternWildcards)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
