/*
 * Fills a small value list in the caller's dataset, either from its file or from rows that a
 * callback appends, which are then saved for the next run. FindFileAnyCase can supply the path to
 * read, and AppendBilingualRows can do the callback's work. Nothing is kept between calls.
 */
#include "foundation/BilingualFiles.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QFileInfo>

QString LanguagePrefix(bool arabic)
{
    return arabic ? QStringLiteral("ARB_") : QStringLiteral("ENG_");
}

bool LoadOrBuildList(ClientDataSet& DataSet, const QString& FileName,
                     const std::function<void(ClientDataSet&)>& AppendRows)
{
    return LoadOrBuildList(DataSet, FileName, AppendRows, ListFileOptions{FileName});
}

bool LoadOrBuildList(ClientDataSet& DataSet, const QString& FileName,
                     const std::function<void(ClientDataSet&)>& AppendRows, const ListFileOptions& Options)
{
    DataSet.close();
    if (!Options.readFrom.isEmpty()) {
        try {
            DataSet.loadFromFile(Options.readFrom);
            // Only AppError leads to a rebuild; any other exception reaches the caller with
            // nothing written.
            return false;
        } catch (const AppError&) {
            // Missing, damaged or of another structure: built anew below.
        }
    }
    DataSet.createDataSet();
    // Must come before AppendRows, so that the built-in rows are not logged as changes.
    DataSet.setLogChanges(false);
    AppendRows(DataSet);
    // The save needs its folder, which may not exist yet; mkpath also succeeds when it does.
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    DataSet.saveToFile(FileName, Options.format);
    return true;
}

QString FindFileAnyCase(const QString& Folder, const QString& FileName)
{
    const QDir folder(Folder);
    if (QFileInfo::exists(folder.filePath(FileName)))
        return folder.filePath(FileName);
    // Reached only when the exact name is absent, as on a case-sensitive disk holding "eng_x.xml"
    // for "ENG_X.xml".
    for (const QString& entry : folder.entryList(QDir::Files)) {
        if (entry.compare(FileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return {};
}

void AppendBilingualRows(ClientDataSet& DataSet, std::span<const BilingualRow> Rows, bool Arabic)
{
    for (const BilingualRow& row : Rows) {
        const char* text = Arabic ? row.arabic : row.english;
        if (!text)
            continue;
        DataSet.append();
        DataSet.field(0).setAsInteger(row.code);
        DataSet.field(1).setAsString(QString::fromUtf8(text));
        DataSet.post();
    }
}
