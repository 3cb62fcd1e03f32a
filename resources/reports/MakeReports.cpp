// Checks report definition sources and installs them: make_reports SOURCE... FOLDER.
// A definition that does not read stops the build, naming the file and line.
#include "platform/core/AppError.h"
#include "platform/report/ReportDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: make_reports SOURCE... FOLDER\n");
        return 2;
    }
    const QString folder = arguments.last();
    QDir().mkpath(folder);
    for (const QString& source : arguments.mid(0, arguments.size() - 1)) {
        try {
            ReportDefinition::load(source);
        } catch (const AppError& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
        const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
        QFile::remove(target);
        if (!QFile::copy(source, target)) {
            std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(source), qPrintable(target));
            return 1;
        }
    }
    return 0;
}
