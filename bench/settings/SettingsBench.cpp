// Loads a settings file of many keys (the 20,000 keys of a long-used
// installation, and ten times that) and reads the same file's lines with
// no table behind them; prints both and their ratio. Loading keeps pace
// with the raw reading when it grows linearly with the keys.
//
//   bench_settings

#include "platform/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {
constexpr int Rounds = 3;
constexpr int KeysPerSection = 500;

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

// The best of a few rounds, in milliseconds.
template <typename F>
double best(F run)
{
    double fastest = 1e12;
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QTextStream out(stdout);
    std::vector<double> perKey;
    for (int keys : {20000, 200000}) {
        const QString path = dir.filePath(QStringLiteral("settings-%1.conf").arg(keys));
        writeFile(path, keys);
        int found = 0;
        const double ours = best([&] { found = int(SettingsStore(path).keys(QStringLiteral("GRID_0")).size()); });
        qsizetype lines = 0;
        const double raw = best([&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            lines = QString::fromUtf8(file.readAll()).split(u'\n').size();
        });
        if (found != std::min(keys, KeysPerSection) || lines < keys)
            qFatal("the file did not read back");
        out << QStringLiteral("settings load, %1 keys: %2 ms, raw lines %3 ms, ratio %4x")
                   .arg(keys).arg(ours, 0, 'f', 1).arg(raw, 0, 'f', 1).arg(ours / raw, 0, 'f', 2)
            << Qt::endl;
        perKey.push_back(ours / keys);
    }
    out << QStringLiteral("settings load, time per key at 200000 keys against 20000: ratio %1x (goal 1x: linear)")
               .arg(perKey[1] / perKey[0], 0, 'f', 2)
        << Qt::endl;
    return 0;
}
