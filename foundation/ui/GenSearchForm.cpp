/*
 * Runs a modal search over a table named at call time. Select splits the table information, loads
 * the rows and hands them to the base window; closing then reads the extra field from the current
 * row before the dataset is closed.
 */
#include "foundation/ui/GenSearchForm.h"

#include "foundation/QueryDataSet.h"
#include "foundation/RecordSearch.h"
#include "platform/dataset/ClientDataSet.h"
#include "foundation/ui/ListLookupCombo.h"

#include <QLineEdit>

TfmGenSearch::TfmGenSearch(DbConnection& connection, QWidget* parent)
    : SearchWindow(connection, 618, parent), m_search(new QueryDataSet(connection, QStringLiteral("Search"), this))
{
    setObjectName(QStringLiteral("fmGenSearch"));
}

TfmGenSearch::~TfmGenSearch() = default;

ClientDataSet* TfmGenSearch::cdsSearch() const
{
    return m_search->cds();
}

qint64 TfmGenSearch::Select(const QString& TblInfo, const QString& LookupFld, DataSource* aCriteriaData)
{
    LookupF = LookupFld;
    const RecordSearch::TTblInfo info = RecordSearch::ParseTblInfo(TblInfo);
    TableName = info.TableName;
    TxtSrchFieldName = info.TxtSrchFieldName;
    RecordReducing = info.Third;
    comboCriteria->setEnabled(attachCriteria(aCriteriaData));
    // Detaches the window from the dataset while the query is opened for another table.
    setList(nullptr);
    m_search->open(RecordSearch::ListSql(m_connection, TableName, RecordReducing));
    setList(m_search->cds());
    edKeyChange();
    setWindowTitle(captionText(QStringLiteral("Select record")));
    prepareSearchFields();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TfmGenSearch::closing()
{
    const ClientDataSet* rows = shownRows();
    // Stays 0 when no field was asked for or there is no open list with a row, so no value of an
    // earlier search remains.
    LookupKey = 0;
    if (!LookupF.isEmpty() && rows && rows->active() && !rows->isEmpty())
        LookupKey = rows->fieldByName(LookupF).asLargeInt();
    setList(nullptr);
    m_search->close();
}
