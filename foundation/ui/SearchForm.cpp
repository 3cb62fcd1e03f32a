/*
 * Prepares the shared search window for one dataset of the caller and runs it modally. Select
 * splits the table description into the names that the searches use, then attaches criteria and
 * list before it fills the search fields. Choosing a criterion replaces the list in the grid by a
 * query result.
 */
#include "foundation/ui/SearchForm.h"

#include "foundation/RecordSearch.h"
#include "foundation/ui/ListLookupCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfmSearch::TfmSearch(DbConnection& connection, QWidget* parent) : SearchWindow(connection, 438, parent)
{
    setObjectName(QStringLiteral("fmSearch"));
}

TfmSearch::~TfmSearch() = default;

qint64 TfmSearch::Select(ClientDataSet& aCds, const QString& TblInfo, DataSource* aCriteriaData)
{
    cds = &aCds;
    const RecordSearch::TTblInfo info = RecordSearch::ParseTblInfo(TblInfo);
    TableName = info.TableName;
    TxtSrchFieldName = info.TxtSrchFieldName;
    CritFieldName = info.Third;
    const bool criteria = attachCriteria(aCriteriaData);
    comboCriteria->setVisible(criteria);
    lblCriteria->setVisible(criteria);
    setList(cds);
    // Needs the list set above: it moves the list to the code still standing in the box from an
    // earlier use.
    edKeyChange();
    setWindowTitle(captionText(QStringLiteral("Select record")));
    prepareSearchFields();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TfmSearch::comboCriteriaClick()
{
    showSearchResult(RecordSearch::CriterionSql(m_connection, TableName, CritFieldName),
                     {{RecordSearch::CriterionParam, comboCriteria->keyValue().toLongLong()}});
    btnSqlSearch->setEnabled(false);
    edSqlSearch->clear();
    // Without the block, clearing a box would run its change handler, whose showList would put the
    // list back in place of the result just opened.
    edKey->blockSignals(true);
    edTitle->blockSignals(true);
    edKey->clear();
    edTitle->clear();
    edKey->blockSignals(false);
    edTitle->blockSignals(false);
}
