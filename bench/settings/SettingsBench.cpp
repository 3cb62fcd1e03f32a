// Loads a settings file of many keys (the 20,000 keys of a long-used
// installation, and ten times that) and, as the raw path, reads the same
// file, decodes it and splits its lines into keys and values kept as views
// in a vector, with no table behind them. Prints the median of three runs of
// each, their ratio, and the time per key at 200,000 keys against 20,000:
// loading grows linearly with the keys when that ratio is 1. Each run reads
// 200,000 keys in all (the small file ten times), so that both sizes are
// measured over as long a time and a busy machine's pauses weigh the same.
//
//   bench_settings

#include "platform/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <malloc.h>
#include <array>
#include <utility>
#include <vector>

namespace {
constexpr int KeysPerSection = 500;
constexpr int KeysPerRun = 200000;

void writeFile(const QString& path, int keys)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    for (int k = 0; k < keys; ++k) {
        if (k % KeysPerSection == 0)
            out << "[GRID_" << k / KeysPerSection << "]\n";
        out << "Column" << k << "Width=" << (k % 300) << "\n";
    }
}

// The file's key and value pieces; returns how many keys it holds.
qsizetype rawKeys(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const QString text = QStringDecoder(QStringDecoder::Utf8).decode(file.readAll());
    std::vector<std::pair<QStringView, QStringView>> pieces;
    QStringView rest(text);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf(u'\n');
        const QStringView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QStringView() : rest.sliced(end + 1);
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            pieces.emplace_back(line.first(equals), line.sliced(equals + 1));
    }
    return qsizetype(pieces.size());
}

// The median of three runs of `reads` reads, in milliseconds a read.
template <typename F>
double median(int reads, F read)
{
    std::array<double, 3> times{};
    for (double& t : times) {
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < reads; ++r)
            read();
        t = timer.nsecsElapsed() / 1e6 / reads;
    }
    std::sort(times.begin(), times.end());
    return times[1];
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The allocator keeps what a run frees for the next. By itself it gives
    // back only large blocks and a large free top of the heap: the large file
    // would then pay for new pages from the system in every run, and the
    // small one in none, so that the ratio measured the system's page faults.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QTemporaryDir dir;
    QTextStream out(stdout);
    std::vector<double> oursPerKey;
    std::vector<double> rawPerKey;
    for (int keys : {20000, 200000}) {
        const QString path = dir.filePath(QStringLiteral("settings-%1.conf").arg(keys));
        writeFile(path, keys);
        const int reads = KeysPerRun / keys;
        qsizetype found = 0;
        const double ours = median(reads, [&] { found = SettingsStore(path).keys(QStringLiteral("GRID_0")).size(); });
        qsizetype pieces = 0;
        const double raw = median(reads, [&] { pieces = rawKeys(path); });
        if (found != std::min(keys, KeysPerSection) || pieces != keys)
            qFatal("the file did not read back");
        out << QStringLiteral("settings load, %1 keys: %2 ms, raw %3 ms, ratio %4x")
                   .arg(keys).arg(ours, 0, 'f', 1).arg(raw, 0, 'f', 1).arg(ours / raw, 0, 'f', 2)
            << Qt::endl;
        oursPerKey.push_back(ours / keys);
        rawPerKey.push_back(raw / keys);
    }
    out << QStringLiteral("settings load, time per key at 200,000 against 20,000: ratio %1x (goal 1x), raw %2x")
               .arg(oursPerKey[1] / oursPerKey[0], 0, 'f', 2).arg(rawPerKey[1] / rawPerKey[0], 0, 'f', 2)
        << Qt::endl;
    return 0;
}
