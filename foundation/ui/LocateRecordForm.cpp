/*
 * Shows a dataset in a grid and a combo box at once and leaves it on the row the user picks. Both
 * controls share DataSource1, so the dataset's current record is the result, and LocateSelected
 * returns just whether the dialog was accepted.
 */
#include "foundation/ui/LocateRecordForm.h"

#include "foundation/ui/FormControls.h"
#include "foundation/ui/ListLookupCombo.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

TfmLocateRecord::TfmLocateRecord(QWidget* parent)
    : LanguageDialog(parent),
      DataSource1(new DataSource(this)),
      DBGrid1(new DBGrid),
      DBLookupComboBox1(new ListLookupCombo)
{
    setObjectName(QStringLiteral("fmLocateRecord"));
    setWindowTitle(QStringLiteral("Select Record Form"));
    resetGrids = true;
    resize(366, 157);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->onDblClick = [this](DBGrid&) { accept(); };
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMovesList(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBLookupComboBox1, 1);
    bottom->addWidget(closingButtons(this, "Select", "btnSelect", "Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addLayout(bottom);
}

TfmLocateRecord::~TfmLocateRecord() = default;

bool TfmLocateRecord::LocateSelected(ClientDataSet& aCds, const QString& LstFld)
{
    // The guard is set before anything is attached and runs on each way out, an exception
    // included, so the form keeps no pointer to a dataset that its caller may destroy.
    const auto release = qScopeGuard([this] {
        DBLookupComboBox1->setListSource(nullptr);
        DataSource1->setDataSet(nullptr);
    });
    DataSource1->setDataSet(&aCds);
    DBLookupComboBox1->setListSource(DataSource1);
    DBLookupComboBox1->setKeyField(aCds.field(0).fieldName());
    DBLookupComboBox1->setListField(LstFld);
    // Record numbers start at 1 and combo rows at 0, so record 3 selects row 2.
    DBLookupComboBox1->setCurrentIndex(aCds.recNo() - 1);
    return exec() == QDialog::Accepted;
}
