/*
 * Finds the help page of a window. PageFor reads the map file afresh, tries the context number,
 * then the window names in order, then key "0", and turns the page name into a path in the
 * language's folder. A missing map file gives an empty map and so an empty result.
 */
#include "shell/HelpPages.h"

#include "foundation/ApplicData.h"

#include <QFile>
#include <QHash>

namespace {
QHash<QString, QString> readMap()
{
    QHash<QString, QString> map;
    QFile file(ApplicData::BinFolder() + QStringLiteral("Help/HelpPages.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return map;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype tab = line.indexOf(u'\t');
        if (line.startsWith(u'#') || tab <= 0)
            continue;
        // A key given twice keeps its last page.
        map.insert(line.left(tab).trimmed(), line.mid(tab + 1).trimmed());
    }
    return map;
}

QString existing(const QString& path)
{
    return QFile::exists(path) ? path : QString();
}
}

namespace HelpPages {

QString HelpFolder(bool arabic)
{
    return ApplicData::BinFolder() + (arabic ? QStringLiteral("Help/ARB/") : QStringLiteral("Help/ENG/"));
}

QString PageFor(bool arabic, int context, const QString& windowName)
{
    return PageFor(arabic, context, QStringList{windowName});
}

QString PageFor(bool arabic, int context, const QStringList& windowNames)
{
    const QHash<QString, QString> map = readMap();
    // Context 0 is left out here so that the window names are tried before the contents page.
    QString page = context != 0 ? map.value(QString::number(context)) : QString();
    for (const QString& name : windowNames) {
        if (page.isEmpty())
            page = map.value(name);
    }
    if (page.isEmpty())
        page = map.value(QStringLiteral("0"));
    // A mapped page whose file is missing gives an empty path, with no further fallback.
    return page.isEmpty() ? QString() : existing(HelpFolder(arabic) + page);
}

QString ContentsPage(bool arabic)
{
    return PageFor(arabic, 0, QStringList());
}

}
