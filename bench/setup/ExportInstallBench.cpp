// Writes 100,000 cells (texts and numbers in one format) through the
// spreadsheet export and through the same libxlsxwriter calls made
// directly, saving each workbook; prints both and their ratio. Then
// installs packages of 100 and 1,000 files and prints the time per file of
// the larger against the smaller (linear: 1x).
//
//   bench_export_install

#include "foundation/ApplicData.h"
#include "reports/XlsxWriter.h"
#include "setup_tools/Installer.h"
#include "setup_tools/InstallManifest.h"
#include "setup_tools/SetupIni.h"
#include "setup_tools/SetupToolsStart.h"
#include "bench/support/BenchFigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

#include <algorithm>

namespace {
// An odd count, so the sorted times have a middle one: median() takes index 3 / 2 = 1.
constexpr int Rounds = 3;
constexpr int Rows = 10000;
constexpr int Columns = 10;

// The median of a few rounds, in milliseconds.
template <typename F>
double timed(F run)
{
    // The rounds are kept in whole nanoseconds for median(), which sorts its own copy; dividing by
    // 1e6 turns the middle one into milliseconds. One slow round therefore does not move the
    // result.
    std::vector<qint64> rounds;
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        run();
        rounds.push_back(timer.nsecsElapsed());
    }
    return median(rounds) / 1e6;
}

// Both exports call this, so the cost of building the text falls on both sides of the ratio. Row
// and column count from 1, so the first text is "Item 1-1", and no two cells share a text.
QString cellText(int row, int col) { return QStringLiteral("Item %1-%2").arg(row).arg(col); }

void ours(const QString& file)
{
    XlsxWriter xl;
    xl.NewXlWorkBook();
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c) {
            // Odd columns hold text and even ones numbers, which makes 50,000 of each; the cell in
            // row 1, column 2 holds 1 * 0.25 + 2 = 2.25. raw() must keep the same split and
            // values, or the two times no longer compare.
            if (c % 2)
                xl.XlTextToCell(r, c, cellText(r, c), 10, false);
            else
                xl.XlNumberToCell(r, c, r * 0.25 + c);
        }
    // Saving belongs to the timed work, as workbook_close does in raw().
    if (!xl.SaveXlFile(file, false))
        qFatal("save failed: %s", qPrintable(xl.LastError()));
}

void raw(const QString& file)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* format = workbook_add_format(book);
    format_set_font_size(format, 10);
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c) {
            // libxlsxwriter counts rows and columns from 0, hence the - 1 on both. The UTF-8 bytes
            // are a temporary that lives until the call returns.
            if (c % 2)
                worksheet_write_string(sheet, r - 1, c - 1, cellText(r, c).toUtf8().constData(), format);
            else
                worksheet_write_number(sheet, r - 1, c - 1, r * 0.25 + c, nullptr);
        }
    // libxlsxwriter assembles the file here and frees the workbook with its sheet and format, so
    // book, sheet and format must not be used afterwards.
    if (workbook_close(book) != LXW_NO_ERROR)
        qFatal("raw save failed");
}

// A package of files kind-1 files in one location.
QString makePackage(const QString& folder, int files, const QString& guid)
{
    // The paths below are joined to folder without a separator, so folder has to end in a slash,
    // as "pkg100-0/" does.
    TSetupIni ini;
    ini.ApplicExeName = QStringLiteral("prog.bin");
    ini.ApplicFullName = QStringLiteral("Bench product");
    ini.GuidId = guid;
    ini.AddShortCut = false;
    QDir().mkpath(folder);
    WriteSetupIni(folder + QStringLiteral("setup.ini"), ini);
    QStringList names{QStringLiteral("prog.bin")};
    // The count starts at 1 because prog.bin is already in the list: for 100 files this adds
    // file1.dat to file99.dat.
    for (int i = 1; i < files; ++i)
        names.append(QStringLiteral("file%1.dat").arg(i));
    const QString applic = folder + QStringLiteral("FILES/INSTALLED APPLIC/");
    QDir().mkpath(applic);
    const QByteArray bytes(4096, 'x');
    // Three more files are written beside the listed ones but stay out of names, and so out of the
    // manifest: a package of 100 files has 103 in this folder. Each QFile closes at the end of its
    // turn, so the bytes are written out before the manifests and sums are made.
    for (const QString& name : names + QStringList{QStringLiteral("Uninstall"), QStringLiteral("U_DicFile.XML"), QStringLiteral("U_MsgFile.XML")}) {
        QFile file(applic + name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    WriteInstallManifests(folder + QStringLiteral("data/"),
                          {TManifestApplic{1, QStringLiteral("Bench"), InstalledApplic,
                                           {TManifestLocation{1, QStringLiteral("Bin"), 1, {}, names}}}});
    // Comes last, when setup.ini, the files and the manifests are all in the folder.
    WritePackageSums(folder);
    return folder;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QTextStream out(stdout);
    const double ourMs = timed([&] { ours(dir.filePath(QStringLiteral("ours.xlsx"))); });
    const double rawMs = timed([&] { raw(dir.filePath(QStringLiteral("raw.xlsx"))); });
    out << QStringLiteral("spreadsheet export, %1 cells: %2 ms, raw libxlsxwriter %3 ms, ratio %4x (goal 1.3x)")
               .arg(Rows * Columns).arg(ourMs, 0, 'f', 0).arg(rawMs, 0, 'f', 0).arg(ourMs / rawMs, 0, 'f', 2)
        << Qt::endl;

    // The installs go to a home of their own.
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    // An XDG folder inherited from the session would take precedence over HOME. With both unset,
    // the defaults .local/share and .config below the new home apply. This has to happen before
    // the setup tool starts.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    StartSetupTool(QStringLiteral("Install"), dir.path());
    double perFile[2] = {};
    int round = 0;
    for (int files : {100, 1000}) {
        std::vector<qint64> rounds;
        for (int r = 0; r < Rounds; ++r) {
            // The last group is files * 10 + r padded to 12 digits: 100 files in round 2 give
            // 000000001002, and 1000 files in round 0 give 000000010000. The six installs thus
            // have six different identifiers.
            const QString guid = QStringLiteral("{00000000-0000-0000-0000-%1}").arg(files * 10 + r, 12, 10, QLatin1Char('0'));
            // The package is made before the timer starts, so writing its files does not count as
            // installing.
            const QString package = makePackage(dir.filePath(QStringLiteral("pkg%1-%2/").arg(files).arg(r)), files, guid);
            QElapsedTimer timer;
            timer.start();
            InstallPackage(package, {false, {}});
            rounds.push_back(timer.nsecsElapsed());
            // What the round put under .local goes away after its time is taken, so the next round
            // does not find it there.
            QDir(dir.filePath(QStringLiteral("home/.local"))).removeRecursively();
        }
        const double ms = median(rounds) / 1e6;
        // Slot 0 is for 100 files and slot 1 for 1000. With 50 ms and 600 ms they would hold 0.5
        // and 0.6, and the ratio printed at the end would be 1.20.
        perFile[round++] = ms / files;
        out << QStringLiteral("install, %1 files: %2 ms, %3 ms per file").arg(files).arg(ms, 0, 'f', 0).arg(ms / files, 0, 'f', 3)
            << Qt::endl;
    }
    out << QStringLiteral("install, time per file at 1000 files against 100: ratio %1x (goal 1.2x at most: linear)")
               .arg(perFile[1] / perFile[0], 0, 'f', 2)
        << Qt::endl;
    EndSetupTool();
    return 0;
}
