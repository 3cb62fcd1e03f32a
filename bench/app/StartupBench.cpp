// The program's start as a user meets it, on a configured workstation with
// a demo company book: from the start to the login dialog, and from the
// login's OK click to the main window, in CPU seconds of the program's
// process (all its threads) and in wall seconds, offscreen; what the
// program does while the dialog waits for the user to type (0.2 s here) is
// printed apart. Measured against a bare Qt program that shows one dialog,
// in the same run. The program is timed from the inside by a plugin
// (StartupTimerPlugin.cpp) that also logs in.
#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/DemoBook.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <map>

namespace {
const QString Password = QStringLiteral("Bench-pass-3391");
constexpr int Runs = 5;

QString besideBench(const char* relative)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QString::fromUtf8(relative));
}

struct Times {
    qint64 cpuMs = -1;
    qint64 wallMs = -1;
};

// Runs a program with the timer plugin until the window last shows; the
// CPU and wall milliseconds at which each window showed.
std::map<QString, Times> timedRun(const QString& program, const QString& last, const QString& folder)
{
    const QString log = folder + QStringLiteral("/timer.log");
    QFile::remove(log);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), besideBench(ORBLEK_TIMER_PLUGIN_DIR));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("orblektimer"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ORBLEK_TIMER_LOG"), log);
    environment.insert(QStringLiteral("ORBLEK_TIMER_LOGIN"), QStringLiteral("ADMIN\t") + Password);
    environment.insert(QStringLiteral("ORBLEK_TIMER_LAST"), last);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    process.start(program, {});
    if (!process.waitForFinished(120000))
        qFatal("%s did not end", qPrintable(program));
    std::map<QString, Times> shown;
    QFile file(log);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() == 3 && !shown.count(QString::fromUtf8(parts[0])))
                shown[QString::fromUtf8(parts[0])] = {parts[1].toLongLong(), parts[2].toLongLong() - started};
        }
    }
    if (!shown.count(last))
        qFatal("%s never showed %s", qPrintable(program), qPrintable(last));
    return shown;
}

// A configured workstation: the demo book that the settings name.
void configureWorkstation(const QString& folder)
{
    const QString book = CreateDemoBook(besideBench(ORBLEK_EMPTY_DB_IMAGE), folder + QStringLiteral("/books/DEMO"),
                                        QStringLiteral("ADMIN"), Password);
    SettingsStore settings(SettingsStore::defaultPath(QStringLiteral("ORBLEK")));
    settings.writeString(QStringLiteral("APPLICATION"), QStringLiteral("DatabaseName"), book);
    settings.writeString(QStringLiteral("APPLICATION"), QStringLiteral("DbAdminLoginId"), QStringLiteral("SYSDBA"));
    settings.writeString(QStringLiteral("INITIALIZE"), QStringLiteral("FirstTimeToRun"), QStringLiteral("0"));
    settings.writeString(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"), QStringLiteral("0"));
}

QString secondsText(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}
}

// "--prepare <folder>": only makes the configured workstation in folder
// (its HOME), for a profiler to run the program there.
int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--prepare") == 0) {
        UsePrivateHome(QString::fromLocal8Bit(argv[2]));
        QCoreApplication app(argc, argv);
        configureWorkstation(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    QTemporaryDir folder;
    UsePrivateHome(folder.path());
    QCoreApplication app(argc, argv);
    configureWorkstation(folder.path());

    std::vector<qint64> loginCpu, loginWall, waitCpu, mainCpu, mainWall, bareCpu, bareWall;
    for (int run = 0; run < Runs; ++run) {
        const auto program = timedRun(besideBench(ORBLEK_PROGRAM), QStringLiteral("fmJcMain"), folder.path());
        if (!program.count(QStringLiteral("fmUserLogin")))
            qFatal("The program showed no login dialog");
        if (!program.count(QStringLiteral("loginOk")))
            qFatal("The login dialog was not answered");
        const Times login = program.at(QStringLiteral("fmUserLogin"));
        const Times clicked = program.at(QStringLiteral("loginOk"));
        const Times main = program.at(QStringLiteral("fmJcMain"));
        loginCpu.push_back(login.cpuMs);
        loginWall.push_back(login.wallMs);
        waitCpu.push_back(clicked.cpuMs - login.cpuMs);
        mainCpu.push_back(main.cpuMs - clicked.cpuMs);
        mainWall.push_back(main.wallMs - clicked.wallMs);
        const Times bare = timedRun(besideBench(ORBLEK_BARE_DIALOG), QStringLiteral("bareDialog"), folder.path())
                               .at(QStringLiteral("bareDialog"));
        bareCpu.push_back(bare.cpuMs);
        bareWall.push_back(bare.wallMs);
    }
    QTextStream out(stdout);
    out << "start to login dialog, demo book, offscreen: cpu " << secondsText(median(loginCpu)) << " s, wall "
        << secondsText(median(loginWall)) << " s (last turn: cpu 2.15 s); a bare Qt dialog: cpu "
        << secondsText(median(bareCpu)) << " s, wall " << secondsText(median(bareWall)) << " s; ratio "
        << ratio(median(loginCpu), median(bareCpu)) << "x (goal: under 0.3 s)\n";
    out << "login to main window (from the OK click), demo book, offscreen: cpu " << secondsText(median(mainCpu))
        << " s, wall " << secondsText(median(mainWall)) << " s (last turn: cpu 1.4 s); ratio to the bare dialog's start "
        << ratio(median(mainCpu), median(bareCpu)) << "x (goal: under 0.3 s); while the login dialog waited for the user: cpu "
        << secondsText(median(waitCpu)) << " s\n";
    return 0;
}
