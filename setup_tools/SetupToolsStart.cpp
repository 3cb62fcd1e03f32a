/*
 * Brackets the run of a setup tool and writes the checksum list of a package. EndSetupTool takes
 * down translation and application data in the reverse order of their start. WritePackageSums
 * needs neither call.
 */
#include "setup_tools/SetupToolsStart.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "setup_tools/Installer.h"
#include "setup_tools/InstallRoots.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>

void StartSetupTool(const QString& name, const QString& toolFolder)
{
    ApplicData::InitApplicData(InstallRoots::Prefix() + QStringLiteral("bin/") + name);
    QDir::setCurrent(toolFolder);
    InitTranslate(QLocale::system());
}

void EndSetupTool()
{
    FinalizeTranslate();
    ApplicData::FinalizeApplicData();
}

void WritePackageSums(const QString& packageFolder)
{
    const QDir package(packageFolder);
    QStringList files;
    QDirIterator it(packageFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = package.relativeFilePath(it.next());
        // The list cannot hold its own hash. Only the one at the top is left out; a file of that
        // name in a sub-folder is listed.
        if (relative != u"SHA256SUMS")
            files.append(relative);
    }
    // QDirIterator promises no order, so sorting keeps the list the same from run to run.
    files.sort();
    QByteArray text;
    for (const QString& relative : files)
        text += FileSha256(package.filePath(relative)).toLatin1() + "  " + relative.toUtf8() + '\n';
    QFile sums(package.filePath(QStringLiteral("SHA256SUMS")));
    if (sums.open(QIODevice::WriteOnly | QIODevice::Truncate))
        sums.write(text);
}
