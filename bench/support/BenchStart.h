#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

// A temporary folder that is this run's HOME and XDG folders from the moment
// it is made (UsePrivateHome), so that the application made after it reads
// and writes nothing of the user's.
class BenchFolder : public QTemporaryDir {
public:
    BenchFolder();
};

// Finds the program's data folders from the bench's own path, as the
// program does from its own.
void InitBenchData();

// What a benchmark over the program's data makes first, in the order the
// steps need: the private folder, then the application (Application: a
// QGuiApplication or QApplication for the benches that draw), the output
// stream and the data folders. main binds the three by name:
//     auto&& [folder, app, out] = BenchStart(argc, argv);
template <class Application = QCoreApplication>
class BenchStart {
public:
    BenchStart(int& argc, char** argv)
        : app(argc, argv)
    {
        InitBenchData();
    }

    BenchFolder folder;
    Application app;
    QTextStream out{stdout};
};
