// Reading URL profiles: the file is read once whatever its length, so the time per
// address stays flat from 10 to 100,000 addresses.

#include "core/modINI.h"
#include "profiles/ProfileCommands.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileHost.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString makeProfile(const QTemporaryDir& dir, int addresses)
{
    QStringList list;
    for (int i = 0; i < addresses; ++i)
        list << QStringLiteral("http://127.0.0.1:8080/page/%1?q=profile").arg(i);
    const QString path = dir.filePath(QStringLiteral("p%1.cvp").arg(addresses));
    ProfileFile::write(path, list, ProfileFile::EmptyAddresses::Write);
    return path;
}

class CountingHost : public ProfileHost
{
public:
    void openWindow(const QString&) override { ++windows; }
    void cascadeWindows() override {}
    QWidget* messageParent() override { return nullptr; }
    int windows = 0;
};

void BM_ReadProfile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeProfile(dir, int(state.range(0)));
    for (auto _ : state) {
        const ProfileFile profile(path);
        benchmark::DoNotOptimize(profile.addresses().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadProfile)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// For comparison: asking ReadINI for every address reads the whole file each time,
// which grows with the square of the address count.
void BM_ReadINIPerAddress(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeProfile(dir, int(state.range(0)));
    for (auto _ : state) {
        const int count = ReadINI(QStringLiteral("URL_Count"), QStringLiteral("Count"), QStringLiteral("0"), path).toInt();
        int found = 0;
        for (int k = 1; k <= count; ++k)
            found += !ReadINI(QStringLiteral("Profile_URLS"), QStringLiteral("URL") + QString::number(k), QString(), path)
                          .isEmpty();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadINIPerAddress)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The whole open, with a host that only counts the windows: the reading plus letting
// pending events run between windows.
void BM_OpenProfile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeProfile(dir, int(state.range(0)));
    for (auto _ : state) {
        CountingHost host;
        OpenProfile(path, true, host);
        benchmark::DoNotOptimize(host.windows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenProfile)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
