// Builds a sample company image of one language at build time: a copy of
// the seed image (the schema and the seed scripts, texts in both languages)
// keeps its language's half of every text, and the program's own data
// modules, logged in as the company's employees, then save and post the
// sample company's documents and vouchers in it as the program would, in
// that language.
//
//   make_sample_book --language english|arabic --bin <folder> [--backup <backup file>] [--time-file <file>]
//                    <seed image> <image>
//
// --time-file also writes the monthly time file of the sample's open pay
// period (see SamplePayroll::writeTimeFile).
//
// --bin names the build's Bin folder, whose data files the program reads
// (the translation dictionaries, the country and currency lists). --backup also writes a backup of the image (through the
// engine's service manager), from which a book is restored on a server.
//
// The program's folders and settings for the run live in a private
// temporary folder, so that two runs (one a language) never share a file
// and nothing of the user's is read or written. The image is made under a
// name of its own beside the target and renamed over it at the end: a
// failed build leaves the previous image untouched.

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbService.h"
#include "platform/settings/SettingsStore.h"
#include "resources/tools/sample/SampleCompany.h"
#include "resources/tools/sample/SampleLanguage.h"
#include "resources/tools/sample/SamplePayroll.h"
#include "startup/MisDm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {
// The files of the Bin folder the program reads while it works.
// The seed's pay period of the build's month, left open for its user.
constexpr qint64 OpenSamplePayPeriod = 1;

const char* const DataFiles[] = {"MsgFile.XML",        "DicFile.XML",        "CONT_CURR_DATA.XML",
                                 "ARB_CONT_CURR_DATA.XML", "ENG_CONT_NAMES.XML", "ARB_CONT_NAMES.XML"};

struct Options {
    SampleLanguage language = SampleLanguage::English;
    QString bin;
    QString backupFile;
    QString timeFile;
    QString seedImage;
    QString image;
};

bool parse(QStringList arguments, Options& options)
{
    while (arguments.size() >= 2 && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--language") && (value == QLatin1String("english") || value == QLatin1String("arabic")))
            options.language = value == QLatin1String("arabic") ? SampleLanguage::Arabic : SampleLanguage::English;
        else if (option == QLatin1String("--bin"))
            options.bin = value;
        else if (option == QLatin1String("--backup"))
            options.backupFile = value;
        else if (option == QLatin1String("--time-file"))
            options.timeFile = value;
        else
            return false;
    }
    if (arguments.size() != 2 || options.bin.isEmpty())
        return false;
    // Whole paths: the program's start moves the working folder.
    options.seedImage = QFileInfo(arguments.at(0)).absoluteFilePath();
    options.image = QFileInfo(arguments.at(1)).absoluteFilePath();
    options.bin = QFileInfo(options.bin).absoluteFilePath();
    if (!options.backupFile.isEmpty())
        options.backupFile = QFileInfo(options.backupFile).absoluteFilePath();
    if (!options.timeFile.isEmpty())
        options.timeFile = QFileInfo(options.timeFile).absoluteFilePath();
    return true;
}

void renameOver(const QString& work, const QString& target)
{
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(work);
        throw AppError(QStringLiteral("%1 could not be renamed to %2").arg(work, target));
    }
}

// The program's folders and settings inside folder: its home, data,
// configuration, cache and temporary folders, and a program path under it
// (so that its Bin folder is folder's too) holding the build's data files.
void startProgramIn(const QString& folder, const Options& options)
{
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"})
        qputenv(variable, QFile::encodeName(folder));
    QDir().mkpath(folder + QStringLiteral("/bin"));
    ApplicData::InitApplicData(folder + QStringLiteral("/bin/make_sample_book"));
    for (const char* name : DataFiles) {
        const QString file = QString::fromLatin1(name);
        if (!QFile::copy(options.bin + u'/' + file, ApplicData::BinFolder() + file))
            throw AppError(QStringLiteral("The data file %1 was not found in %2").arg(file, options.bin));
    }
    ApplicData::SettingsStore().writeString(QStringLiteral("APPLICATION"), QStringLiteral("ApplicLang"),
                                            options.language == SampleLanguage::Arabic ? QStringLiteral("1025")
                                                                                        : QStringLiteral("1033"));
    InitTranslate(QLocale(QLocale::English));
}

void buildImage(const Options& options, const QString& work)
{
    if (!QFile::copy(options.seedImage, work))
        throw AppError(QStringLiteral("The seed image %1 could not be copied to %2").arg(options.seedImage, work));
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    // The book's many commits need not wait for the disk while it is made;
    // the image ships with forced writes, as books are made.
    const DbServiceLogin administrator{{}, QStringLiteral("SYSDBA"), {}};
    DbService::setForcedWrites(administrator, work, false);
    {
        auto mis = std::make_unique<TdmMis>();
        dmMis = mis.get();
        mis->sqlConn.setLoginHook({});
        mis->sqlConn.setLogin(DbLogin{work, QStringLiteral("SYSDBA"), {}, {}});
        mis->sqlConn.connect();
        keepLanguageHalf(mis->sqlConn, options.language);
        buildSampleCompany();
        if (!options.timeFile.isEmpty())
            SamplePayroll::writeTimeFile(OpenSamplePayPeriod, options.timeFile);
        mis->sqlConn.disconnect();
        dmMis = nullptr;
    }
    DbService::setForcedWrites(administrator, work, true);
    if (!options.backupFile.isEmpty())
        DbService::backup(administrator, work, options.backupFile);
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments().mid(1), options)) {
        std::fprintf(stderr, "Usage: make_sample_book --language english|arabic --bin <folder> [--backup <backup file>]"
                             " [--time-file <file>] <seed image> <image>\n");
        return 2;
    }
    const QString work = QStringLiteral("%1.%2.tmp").arg(options.image, QString::number(QCoreApplication::applicationPid()));
    QTemporaryDir folder;
    try {
        if (!folder.isValid())
            throw AppError(QStringLiteral("No private folder for the program's files"));
        startProgramIn(folder.path(), options);
        QFile::remove(work);
        buildImage(options, work);
        renameOver(work, options.image);
    } catch (const AppError& error) {
        QFile::remove(work);
        std::fprintf(stderr, "make_sample_book: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
