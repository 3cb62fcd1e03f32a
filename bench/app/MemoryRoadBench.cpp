// The program's memory over a long session: the real program on a fresh
// first run of the sample company (offscreen), walked by the road driver
// as the road tests walk it, round after round of its main roads, its
// memory read after each round (tests/app/DriverSteps.h, "memory"):
// resident (its own and of files), the live heap (what the allocator
// handed out and has not had back), the free heap it keeps for reuse
// (KeepFreedMemoryForReuse), and its objects by class.
//
// A round: the workbook opened with a journal voucher entered, saved and
// printed into a file; the customer invoices, payments, purchase orders,
// cheques and inventory items each with a new record cancelled and the
// first one opened and left; twenty-five lists shown; the workbook
// closed; the report book's account details previewed and printed; the
// payroll portal's frames and the job-cost portal's screens opened and
// the portals closed; the interface switched to Arabic and back.
//
// The first round makes what the program keeps for the rest of the run
// (the windows it keeps, the lists' data, the dictionaries); the growth
// of the live heap per round is read from the second round on, at two
// sizes (over the first `small` rounds and over all `large`), against a
// raw path walked in the same run after them: the main window's Options
// menu opened and closed as many times, the floor of what a round of
// input and reading costs. Memory that stays flat grows by about the raw
// path per round; a leak grows by the same amount at both sizes; a cache
// filling to its bound grows by less at the larger size once it is full
// (Qt's shared picture cache, 10 MB, takes hundreds of rounds).
//
//   bench_memory_roads [small] [large] [road...]   defaults: 10 20, every road
//   roads: voucher documents lists report portals language
//
// The program may be walked under a heap profiler (ORBLEK_ROAD_WRAPPER,
// scripts/heaptrack-exec.sh; docs/memory.md).
#include "tests/app/Road.h"
#include "tests/app/RoadRounds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
QString label(const char* path, int round)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(path)).arg(round);
}

double kb(qint64 bytes)
{
    return double(bytes) / 1024.0;
}

double mb(qint64 kilobytes)
{
    return double(kilobytes) / 1024.0;
}

// Rounds over which the least live heap is taken.
constexpr int Span = 4;

// The live heap's growth per round over rounds 2 to `to`, in KB: from the
// least heap after rounds 2 to 5 to the least after the last four, as the
// heap after a round moves by a MB or so from one round to the next and
// back a few rounds later (caches of pictures that start over when full,
// the lists' data the data modules hold when a round ends).
double growthPerRound(const Road& road, const char* path, int to)
{
    const auto least = [&road, path](int from) {
        qint64 heap = road.memoryAt(label(path, from)).liveHeap;
        for (int round = from + 1; round < from + Span; ++round)
            heap = std::min(heap, road.memoryAt(label(path, round)).liveHeap);
        return kb(heap);
    };
    return (least(to - Span + 1) - least(2)) / double(to - Span - 1);
}

void printState(const char* when, const Road::Memory& memory)
{
    std::printf("%s: resident %.1f MB (its own %.1f MB, files %.1f MB), live heap %.1f MB, free heap kept %.1f MB, objects %d\n",
                when, mb(memory.residentKb), mb(memory.ownKb), mb(memory.filesKb), kb(memory.liveHeap) / 1024.0,
                kb(memory.keptFreeHeap) / 1024.0, memory.objects);
}

// Against the raw path's growth, 1 KB a round at least (the raw path's own
// is about none).
double ratio(double ours, double raw)
{
    return ours / std::max(raw, 1.0);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int small = std::max(Span + 3, args.value(1, QStringLiteral("10")).toInt());
    const int large = std::max(small + 1, args.value(2, QStringLiteral("20")).toInt());
    QStringList walked = args.mid(3);
    if (walked.isEmpty())
        walked = RoadRounds::names();
    for (const QString& name : walked) {
        if (!RoadRounds::names().contains(name)) {
            std::fprintf(stderr, "no road %s\n", qPrintable(name));
            return 2;
        }
    }

    Road road(Road::Language::English);
    road.startAsSampleManager();
    road.readMemory(QStringLiteral("start"));
    for (int round = 1; round <= large; ++round) {
        for (const QString& name : walked)
            RoadRounds::walk(road, name);
        road.readMemory(label("roads", round));
    }
    for (int round = 1; round <= large; ++round) {
        RoadRounds::menu(road);
        road.readMemory(label("raw", round));
    }
    QElapsedTimer clock;
    clock.start();
    if (!road.walk(900000)) {
        std::fprintf(stderr, "%s\n", qPrintable(road.failure()));
        return 1;
    }

    std::printf("bench_memory_roads: %d rounds of %s, a fresh first run of the sample company, embedded, offscreen (%.0f s)\n",
                large, qPrintable(walked.join(u' ')), double(clock.elapsed()) / 1000.0);
    printState("at the main window", road.memoryAt(QStringLiteral("start")));
    for (int round = 1; round <= large; ++round) {
        const Road::Memory after = road.memoryAt(label("roads", round));
        std::printf("  round %2d: resident %.1f MB, live heap %.1f MB, free heap kept %.1f MB, objects %d\n", round,
                    mb(after.residentKb), kb(after.liveHeap) / 1024.0, kb(after.keptFreeHeap) / 1024.0, after.objects);
    }
    const Road::Memory first = road.memoryAt(label("roads", 1));
    const Road::Memory last = road.memoryAt(label("roads", large));
    printState("after the first round", first);
    printState(qPrintable(QStringLiteral("after round %1").arg(large)), last);
    for (const int to : {small, large}) {
        const double ours = growthPerRound(road, "roads", to);
        const double raw = growthPerRound(road, "raw", to);
        std::printf("memory roads, live heap growth per round over rounds 2 to %d: %.1f KB, raw %.1f KB, ratio %.2fx"
                    " (against 1 KB at least)\n",
                    to,
                    ours, raw, ratio(ours, raw));
    }
    std::printf("memory roads, resident growth per round over rounds 2 to %d: %.1f KB (its own %.1f KB)\n", large,
                double(last.residentKb - first.residentKb) / double(large - 1),
                double(last.ownKb - first.ownKb) / double(large - 1));
    std::printf("memory roads, objects after the first round %d, after round %d %d\n", first.objects, large, last.objects);
    for (auto it = last.classes.cbegin(); it != last.classes.cend(); ++it) {
        if (it.value() != first.classes.value(it.key()))
            std::printf("  %s: %d -> %d\n", qPrintable(it.key()), first.classes.value(it.key()), it.value());
    }
    for (auto it = first.classes.cbegin(); it != first.classes.cend(); ++it) {
        if (!last.classes.contains(it.key()))
            std::printf("  %s: %d -> 0\n", qPrintable(it.key()), it.value());
    }
    return 0;
}
