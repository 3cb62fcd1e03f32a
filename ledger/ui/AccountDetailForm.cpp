/*
 * Lays out the data-bound boxes of one general-ledger account on a record panel and gives that
 * panel its hooks for changed data, for the check before a save and for the lists after it. The
 * boxes write to the dataset through the panel's data source, so the builder serves the dialog and
 * the workbook's frame alike and keeps no state of its own. The dialog builds the same panel first
 * and then rearranges its category row to make room for two buttons. Both buttons end in one
 * setter that puts the chosen category into the current record, and saving stays with the panel.
 */
#include "ledger/ui/AccountDetailForm.h"

#include "foundation/Translate.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccSearchForm.h"
#include "ledger/ui/ChartRecordPanel.h"
#include "ledger/ui/ChartUi.h"
#include "ledger/ui/FinanceDetailForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// A read-only text of the record's field, as a row of the form.
void addText(QFormLayout* form, DataSource* record, const char* caption, const char* field)
{
    // The field name becomes part of the object name, so ACCOUNT_NAME gives dbtACCOUNT_NAME; a
    // field added twice to one form would give two widgets of the same name.
    auto* text = new DBText(form->parentWidget());
    text->setObjectName(QStringLiteral("dbt") + QString::fromLatin1(field));
    text->setDataSource(record);
    text->setDataField(QString::fromLatin1(field));
    form->addRow(new QLabel(QString::fromLatin1(caption), form->parentWidget()), text);
}
}

// Expects panel.form to be installed on a widget already, as the boxes take their parent from it.
// The order of the calls below is the order of the rows on screen.
void BuildAccountPanel(TChartRecordPanel& panel, AccountPanelKind kind)
{
    DataSource* record = panel.source();
    QFormLayout* form = panel.form;
    if (kind == AccountPanelKind::Dialog) {
        ChartUi::addEdit(form, record, "Account ID", "ACCOUNT_NAME", true);
    } else {
        ChartUi::addEdit(form, record, "Account no", "ACCOUNT_ID", true);
    }
    addText(form, record, "Short name", "ACCOUNT_NAME");
    if (kind == AccountPanelKind::Frame)
        ChartUi::addEdit(form, record, "Financial id", "FINANCIAL_ID");
    // Bound to FINANCIAL_ID like the frame's number box above, so both edit one value: the number
    // can be typed there or the category chosen here by its description.
    DBLookupComboBox* category =
        ChartUi::addLookup(form, record, "Financial", "FINANCIAL_ID", dmReport->cdsFinanLu, "FINANCIAL_ID", "DESCRIPTION");
    ChartUi::SearchOnSpace(category, dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION;CLASS"), dmReport->cdsAccClasses);
    ChartUi::addLookup(form, record, "Branch", "BRANCH_ID", dmReport->cdsBranchLu, "BRANCH_ID", "NAME");
    // The two strings are joined only to be searched for digits, so a component gets its box if
    // either source names it, and just one box if both do. For example "1" and "13" join to "113",
    // which shows Department and Fund once each and leaves Division out.
    const QString components = dmMis->CalculatedCompAccComponents + AccountChart::CompanyStructure();
    if (components.contains(u'1')) {
        DBLookupComboBox* department =
            ChartUi::addLookup(form, record, "Department", "DEPARTMENT_ID", dmReport->cdsDepLu, "DEPARTMENT_ID", "DESCRIPTION");
        ChartUi::SearchOnSpace(department, dmReport->cdsDepLu, QStringLiteral("DEPARTMENTS;DESCRIPTION"));
    }
    if (components.contains(u'2'))
        ChartUi::addLookup(form, record, "Division", "DIVISION_ID", dmReport->cdsDivLu, "DIVISION_ID", "DESCRIPTION");
    if (components.contains(u'3'))
        ChartUi::addLookup(form, record, "Fund", "FUND_ID", dmReport->cdsFundLu, "FUND_ID", "DESCRIPTION");
    // Job and Cost need two things: a dataset from job costing and their digit in the components.
    // A null dataset leaves the row out even when the digit is there.
    if (ClientDataSet* jobs = JobCostingJobs(); jobs && components.contains(u'4'))
        ChartUi::addLookup(form, record, "Job", "JOB_ID", jobs, "JOB_ID", "DESCRIPTION");
    if (ClientDataSet* costs = JobCostingCosts(); costs && components.contains(u'5'))
        ChartUi::addLookup(form, record, "Cost", "COST_ID", costs, "COST_ID", "DESCRIPTION");
    auto* suspended = new DBCheckBox(form->parentWidget());
    suspended->setObjectName(QStringLiteral("dbcbSuspended"));
    suspended->setText(QStringLiteral("Suspended"));
    suspended->setValueChecked(QStringLiteral("1"));
    suspended->setValueUnchecked(QStringLiteral("0"));
    suspended->setDataSource(record);
    suspended->setDataField(QStringLiteral("SUSPENDED"));
    form->addRow(suspended);
    if (kind == AccountPanelKind::Frame) {
        addText(form, record, "Account class", "strClass");
        addText(form, record, "Account is normally", "strNormal");
        addText(form, record, "Account signature", "ACCOUNT_SIGNATURE");
    }
    auto* fullName = new QLabel(form->parentWidget());
    fullName->setObjectName(QStringLiteral("lblFullName"));
    form->addRow(new QLabel(QStringLiteral("Full name"), form->parentWidget()), fullName);
    auto* structure = new QLabel(form->parentWidget());
    structure->setObjectName(QStringLiteral("lblStructure"));
    form->addRow(new QLabel(QStringLiteral("(NAMING STRUCTURE SHOULD BE PRESERVED)"), form->parentWidget()), structure);
    // The lambda holds the panel by reference and is stored in that same panel, so the reference
    // lives as long as the hook. A null field skips the category step but still renews both texts,
    // so only a change of FINANCIAL_ID itself recalculates what depends on the category.
    panel.DataChanged = [&panel, fullName, structure](const Field* field) {
        ClientDataSet& rows = panel.rows();
        if (field && field->fieldName() == QLatin1String("FINANCIAL_ID"))
            AccountChart::ShowCategoryOfNewAccount(rows);
        structure->setText(dmMain->GetAccNameFormat());
        // With the dataset closed or empty there is no account to name, and the label keeps its
        // former text.
        if (rows.active() && !rows.isEmpty())
            fullName->setText(dmMain->GetAccountFullName(rows.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt()));
    };
    panel.BeforeSave = [](ClientDataSet& rows) { AccountChart::PrepareAccountForSave(rows); };
    // The lookups are touched for an inserted account only. Its id is passed on when the name list
    // and the number list are both open; if either is closed, 0 goes instead.
    panel.AfterSave = [](ClientDataSet& rows, bool inserted) {
        // The new account joins the account lists (made whole when they
        // were not made yet).
        if (inserted && dmReport)
            dmReport->UpdateGlAccountLookup(dmReport->cdsAccNameLu->active() && dmReport->cdsAccNmbrLu->active()
                                                ? rows.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt()
                                                : 0);
        // Runs after edits as well as inserts, since a changed description or status must show
        // there too; a closed dataset stays closed.
        if (dmMain->cdsGlAccounts->active())
            dmMain->cdsGlAccounts->refresh();
    };
}

TfmAccountDetail::TfmAccountDetail(QWidget* parent)
    : TChartRecordDialog(*dmMain->cdsAccounts, AccountChart::ChartTable::Account, "fmAccountDetail", "Account name", parent)
{
    BuildAccountPanel(*Panel, AccountPanelKind::Dialog);
    // The category box and its two buttons share the row.
    QFormLayout* form = Panel->form;
    // Found by object name, which must stay in step with the name the lookup helper gives the box.
    auto* category = Panel->findChild<DBLookupComboBox*>(QStringLiteral("dbluFINANCIAL_ID"));
    int row = -1;
    QFormLayout::ItemRole role{};
    // The position has to be read before the box is taken out, because afterwards the form no
    // longer knows its row. removeWidget leaves the row and its label in place with an empty field
    // cell, and the line widget then fills that cell.
    form->getWidgetPosition(category, &row, &role);
    auto* line = new QWidget(Panel);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    form->removeWidget(category);
    // Stretch 1 gives the box the spare width, while the buttons keep their natural size.
    layout->addWidget(category, 1);
    btnPickCategory = new QPushButton(QStringLiteral("..."), line);
    btnPickCategory->setObjectName(QStringLiteral("btnPickCategory"));
    btnNewCategory = new QPushButton(QStringLiteral("Create Financial category"), line);
    btnNewCategory->setObjectName(QStringLiteral("btnNewCategory"));
    layout->addWidget(btnPickCategory);
    layout->addWidget(btnNewCategory);
    form->setWidget(row, QFormLayout::FieldRole, line);
    connect(btnPickCategory, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPickCategoryClick(); }); });
    connect(btnNewCategory, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewCategoryClick(); }); });
}

// Runs after the base handler so that the buttons copy the editing right as the panel holds it by
// then, and does so again at each show.
void TfmAccountDetail::showEvent(QShowEvent* event)
{
    TChartRecordDialog::showEvent(event);
    for (QPushButton* button : {btnPickCategory, btnNewCategory})
        button->setEnabled(Panel->EditingIsAllowed);
}

// A row being inserted or edited already takes values, so edit() is called from Browse only.
// Nothing is posted here: the category stays an unsaved change that the user can still cancel.
void TfmAccountDetail::setCategory(int category)
{
    ClientDataSet& rows = Panel->rows();
    if (rows.state() == DataSetState::Browse)
        rows.edit();
    rows.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(category);
}

// Checks the right again because the method is public and can be called without the button. The
// account changes only if the picker returns 1 with a positive key; a result of 1 with key 0
// leaves the category alone.
void TfmAccountDetail::btnPickCategoryClick()
{
    if (!Panel->EditingIsAllowed)
        return;
    TfmAccSearch& picker = AccSearch();
    if (picker.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION")) == 1 && picker.key32 > 0)
        setCategory(picker.key32);
}

void TfmAccountDetail::btnNewCategoryClick()
{
    if (!Panel->EditingIsAllowed)
        return;
    ClientDataSet& categories = *dmMain->cdsFinancial;
    if (!categories.active())
        categories.open();
    // The empty row is appended before the dialog is built, so the dialog opens on a new category
    // and not on whichever one was current.
    categories.append();
    TfmFinanceDetail dialog(this);
    int made = 0;
    const auto afterSave = dialog.Panel->AfterSave;
    // Wraps the hook the dialog set up and still calls it first; replacing it outright would lose
    // that work. The new id is taken here, while the saved row is at hand. made is captured by
    // reference, which holds because exec() returns before this method ends.
    dialog.Panel->AfterSave = [&made, afterSave](ClientDataSet& rows, bool inserted) {
        if (afterSave)
            afterSave(rows, inserted);
        if (inserted)
            made = rows.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger();
    };
    dialog.exec();
    // Clears what a cancelled dialog leaves pending in the shared category dataset. In that case
    // made is still 0 and the account keeps its category.
    ChartUi::Drop(categories);
    if (made > 0)
        setCategory(made);
}
