/*
 * Answers the record utilities' windows from a script and sets up the two data modules on a test
 * book. The constructor puts the scripted screens in place before it makes the report module; the
 * destructor takes them down in the opposite order and puts back the screens it found.
 */
#include "tests/startup/ListsBook.h"

#include "foundation/ApplicData.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

QString text(ClientDataSet* dataSet, const char* field)
{
    return dataSet->fieldByName(QString::fromLatin1(field)).asString();
}

// Walks from the first row and leaves the dataset at its end, so a caller that needs a current
// record has to position it again.
QStringList column(ClientDataSet* dataSet, const char* field)
{
    QStringList values;
    for (dataSet->first(); !dataSet->eof(); dataSet->next())
        values.append(text(dataSet, field));
    return values;
}

void ScriptedRecordScreens::showGrid(ClientDataSet& records, const QString& caption, const QString& panelText, int height)
{
    grids.append({caption, panelText, height, records.recordCount()});
    if (chosenRecord > 0)
        records.setRecNo(chosenRecord);
}

std::optional<QStringList> ScriptedRecordScreens::arrangeList(const QStringList& items, const QString&)
{
    arranged = items;
    return arrangement;
}

void ScriptedRecordScreens::progressStart(int steps)
{
    progressSteps = steps;
    progressOpen = true;
}

ListsBook::ListsBook(TestDatabase::Where where) : fixture(where)
{
    auto scripted = std::make_unique<ScriptedRecordScreens>();
    // The raw pointer is taken before install gets the ownership, so tests can still reach the
    // script.
    screens = scripted.get();
    m_previous = RecordScreens::install(std::move(scripted));
    m_report = std::make_unique<TdmReport>();
    dmReport = m_report.get();
}

ListsBook::~ListsBook()
{
    // The report module goes first, while dmReport still points at it and the fixture, a member
    // destroyed after this body, still lives.
    m_report.reset();
    dmReport = nullptr;
    RecordScreens::install(std::move(m_previous));
}

DbConnection& ListsBook::conn()
{
    return mis().sqlConn;
}

QString ListsBook::dataFolder() const
{
    return ApplicData::DataFolder();
}

void ListsBook::execute(const QStringList& statements)
{
    for (const QString& sql : statements)
        conn().execute(sql);
}
