/*
 * Runs a modal one-column pick list over a dataset, in two ways. DoSelect works on a private copy
 * and leaves the chosen row's first field in a result member; Selected works on the caller's
 * dataset and leaves it on the chosen row. Both sort by the listed field, attach the dataset to
 * DataSource1, set the column through showColumn, block in exec() and detach the dataset before
 * they return.
 */
#include "foundation/ui/SelectRecordForm.h"

#include "foundation/ui/FormControls.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QScopeGuard>
#include <QVBoxLayout>

TfmSelectRecord::TfmSelectRecord(QWidget* parent)
    : LanguageDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      DataSource1(new DataSource(this)),
      DBGrid1(new DBGrid)
{
    setObjectName(QStringLiteral("fmSelectRecord"));
    setWindowTitle(QStringLiteral("Select Record Form"));
    resetGrids = true;
    resize(308, 285);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid::Option::Titles | DBGrid::Option::RowSelect);
    DBGrid1->onDblClick = [this](DBGrid&) { accept(); };
    // The one column takes the list's whole width: a long row shows whole.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(DBGrid1);
    layout->addWidget(closingButtons(this, "Select", "btnSelect", "Cancel"));
}

TfmSelectRecord::~TfmSelectRecord() = default;

void TfmSelectRecord::showColumn(const QString& fieldName, const QString& title)
{
    GridColumns& columns = DBGrid1->columns();
    // Columns go from the end until one is left, and that one is reused, so repeated calls for
    // different fields do not pile up columns.
    while (columns.count() > 1)
        columns.remove(columns.count() - 1);
    GridColumn& column = columns.count() == 1 ? columns[0] : columns.add();
    column.setFieldName(fieldName);
    column.setTitle(title.isEmpty() ? fieldName : title);
    column.setTitleBold(true);
}

bool TfmSelectRecord::DoSelect(ClientDataSet& aCds, int ResType, int aFld)
{
    const QString fieldName = aCds.field(aFld).fieldName();
    ClientDataSet copy;
    copy.setData(aCds.data());
    copy.setIndexFieldNames(fieldName);
    copy.first();
    DataSource1->setDataSet(&copy);
    // Declared after copy and so destroyed before it: the data source lets go of the copy while it
    // still exists, on every way out.
    const auto detach = qScopeGuard([this] { DataSource1->setDataSet(nullptr); });
    showColumn(fieldName);
    if (exec() != QDialog::Accepted)
        return false;
    // The key is field 0 whatever aFld is: with aFld 1 the user picks by the second field and the
    // first is stored. Accepting an empty list stores 0.
    storeResult(copy.isEmpty() ? 0 : copy.field(0).asLargeInt(), ResType);
    return true;
}

bool TfmSelectRecord::Selected(ClientDataSet& aCds, int aFld, const QString& title)
{
    const QString fieldName = aCds.field(aFld).fieldName();
    const QString order = aCds.indexFieldNames();
    // Detaches first, so the grid is no longer on the dataset when its order is put back.
    const auto restore = qScopeGuard([&] {
        DataSource1->setDataSet(nullptr);
        aCds.setIndexFieldNames(order);
    });
    aCds.setIndexFieldNames(fieldName);
    DataSource1->setDataSet(&aCds);
    showColumn(fieldName, title);
    return exec() == QDialog::Accepted;
}

void TfmSelectRecord::storeResult(qint64 key, int ResType)
{
    switch (ResType) {
    case 8:
        // Only the low bits are kept: a key of 300 becomes 44 here.
        ResInt8 = qint8(key);
        break;
    case 16:
        ResInt16 = qint16(key);
        break;
    case 32:
        ResInt32 = qint32(key);
        break;
    case 64:
        Resint64 = key;
        break;
    default:
        break;
    }
}
