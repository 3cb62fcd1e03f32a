#include "ledger/ui/AccountDetailForm.h"

#include "foundation/Translate.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "ledger/ui/ChartRecordPanel.h"
#include "ledger/ui/ChartUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QLabel>

void BuildAccountPanel(TChartRecordPanel& panel)
{
    DataSource* record = panel.source();
    QFormLayout* form = panel.form;
    ChartUi::addEdit(form, record, "Account ID", "ACCOUNT_NAME", true);
    DBLookupComboBox* category =
        ChartUi::addLookup(form, record, "Financial", "FINANCIAL_ID", dmReport->cdsFinanLu, "FINANCIAL_ID", "DESCRIPTION");
    ChartUi::SearchOnSpace(category, dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION;CLASS"), dmReport->cdsAccClasses);
    ChartUi::addLookup(form, record, "Branch", "BRANCH_ID", dmReport->cdsBranchLu, "BRANCH_ID", "NAME");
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
    auto* fullName = new QLabel(form->parentWidget());
    fullName->setObjectName(QStringLiteral("lblFullName"));
    form->addRow(new QLabel(QStringLiteral("Full name"), form->parentWidget()), fullName);
    auto* structure = new QLabel(form->parentWidget());
    structure->setObjectName(QStringLiteral("lblStructure"));
    form->addRow(new QLabel(QStringLiteral("(NAMING STRUCTURE SHOULD BE PRESERVED)"), form->parentWidget()), structure);
    panel.DataChanged = [&panel, fullName, structure] {
        ClientDataSet& rows = panel.rows();
        structure->setText(dmMain->GetAccNameFormat());
        if (rows.active() && !rows.isEmpty())
            fullName->setText(dmMain->GetAccountFullName(rows.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt()));
    };
    panel.BeforeSave = [](ClientDataSet& rows) { AccountChart::PrepareAccountForSave(rows); };
    panel.AfterSave = [](ClientDataSet& rows, bool inserted) {
        // The new account joins the account lists (made whole when they
        // were not made yet).
        if (inserted && dmReport)
            dmReport->UpdateGlAccountLookup(dmReport->cdsAccNameLu->active() && dmReport->cdsAccNmbrLu->active()
                                                ? rows.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt()
                                                : 0);
        if (dmMain->cdsGlAccounts->active())
            dmMain->cdsGlAccounts->refresh();
    };
}

TfmAccountDetail::TfmAccountDetail(QWidget* parent)
    : TChartRecordDialog(*dmMain->cdsAccounts, AccountChart::ChartTable::Account, "fmAccountDetail", "Account name", parent)
{
    BuildAccountPanel(*Panel);
}
