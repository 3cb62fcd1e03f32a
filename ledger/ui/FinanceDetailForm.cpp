/*
 * Fills a record panel with the boxes of a financial category and hooks the category's rules into
 * the panel's callbacks. DataChanged locks the number box as rows change, BeforeSave can refuse a
 * new category by throwing, and AfterSave updates the lookup that other screens use. The dialog
 * only supplies the dataset and calls the builder, so dmMain and dmReport must exist before it is
 * created.
 */
#include "ledger/ui/FinanceDetailForm.h"

#include "foundation/Translate.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "ledger/ui/ChartRecordPanel.h"
#include "ledger/ui/ChartUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

// Sets three callbacks and leaves Done alone, because the dialog's constructor has already set it
// to close the window.
void BuildCategoryPanel(TChartRecordPanel& panel)
{
    DataSource* record = panel.source();
    QFormLayout* form = panel.form;
    ChartUi::addEdit(form, record, "Financial id", "FINANCIAL_ID");
    ChartUi::addEdit(form, record, "Description", "DESCRIPTION");
    ChartUi::addLookup(form, record, "Account class", "CLASS", dmReport->cdsAccClasses, "CODE", "DESCRIPTION");
    ChartUi::addLookup(form, record, "Account group", "GROUP", dmReport->cdsFinanCatGroups, "CODE", "DESCRIPTION");
    ChartUi::addLookup(form, record, "Account normal type", "NORMAL", dmReport->cdsFinanCatTypes, "CODE", "DESCRIPTION");
    auto* notes = new DBMemo(form->parentWidget());
    notes->setObjectName(QStringLiteral("dbmNotes"));
    notes->setDataSource(record);
    notes->setDataField(QStringLiteral("NOTES"));
    form->addRow(new QLabel(QStringLiteral("Note"), form->parentWidget()), notes);
    form->addRow(new QLabel(QStringLiteral("Financial categories from 8000 and up are reserved for "), form->parentWidget()));
    form->addRow(new QLabel(QStringLiteral("the system created financial categories."), form->parentWidget()));
    // Relies on the object name addEdit makes from the field, so this must come after that row is
    // added.
    auto* number = form->parentWidget()->findChild<QLineEdit*>(QStringLiteral("edFINANCIAL_ID"));
    panel.DataChanged = [&panel, number](const Field*) {
        ClientDataSet& rows = panel.rows();
        // A row being inserted is never locked, otherwise its number could not be typed. With no
        // active dataset or no row the test stops before reading the field.
        const bool reserved = rows.active() && !rows.isEmpty() && rows.state() != DataSetState::Insert
                              && AccountChart::IsReservedCategory(rows.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger());
        if (number)
            number->setReadOnly(reserved);
    };
    // Only new rows are checked, so an existing category can be changed without meeting the check
    // on its number.
    panel.BeforeSave = [](ClientDataSet& rows) {
        if (rows.state() == DataSetState::Insert)
            AccountChart::CheckNewCategory(rows.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger(),
                                           rows.fieldByName(QStringLiteral("CLASS")).asInteger());
    };
    panel.AfterSave = [](ClientDataSet&, bool) {
        if (dmReport)
            dmReport->UpdateFinancialLookup();
    };
}

TfmFinanceDetail::TfmFinanceDetail(QWidget* parent)
    : TChartRecordDialog(*dmMain->cdsFinancial, AccountChart::ChartTable::Category, "fmFinanceDetail", "Account Financial Detail Form", parent)
{
    BuildCategoryPanel(*Panel);
}
