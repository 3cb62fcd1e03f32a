#include "configuration/ui/CompanyWideConfigFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <iterator>

namespace {
struct CategoryBox {
    const char* caption;
    const char* column;
};

const CategoryBox TradeAccounts[] = {{"Vendor Part Sale Account", "VEND_PART_SALE_ACC"},
      {"Vendor Part Cost of Sale Account", "VEND_PART_SALE_COST_ACC"},
      {"Vendor Part Sale Return Financial (sale can be used instead)", "VEND_PART_SALE_RETURN"},
      {"Product Sale Account", "PROD_PART_SALE_ACC"},
      {"Product Cost of Sale Account", "PROD_PART_SALE_COST_ACC"},
      {"Product Sale Return Financial catagory (sale can be used instead)", "PROD_PART_SALE_RETURN"},
      {"Service Sale Account financial base", "SERVICE_SALE_ACC"},
      {"Service Cost Of Sale Account financial base", "SERVICE_SALE_COST_ACC"},
      {"Service Sale Return Ffinancial (sale can be used instead)", "SERVICE_SALE_RETURN"}};
const CategoryBox GlAccounts[] = {{"Income Tax Expense Financial Catagory", "INCOME_TAX_ACC"},
      {"Income Tax payable Financial Catagory", "ACCRUED_INCOME_TAX_ACC"},
      {"Deffered Income Tax Asset", "DEFFERED_TAX_ASSET_FINAN"},
      {"Doubtful debt allowance", "DOUBTFUL_ACC_ALLOWANCE"},
      {"Cashier account catagory", "CASHIER_ACC_CAT"},
      {"Income summary  account financial base", "INCOME_SUMMARY"},
      {"Retained earnings account base", "RETAINED_EARNINGS"},
      {"Divident payable account base", "DIVIDEND"},
      {"Inter Department Transfer", "TRANSFER_FINAN_ID"},
      {"Inter department transfer gain/lose account", "TRANSFER_GAIN_LOSE_FINAN_ID"}};
const CategoryBox Inventory[] = {{"Vendor Part  Inventory Account", "VEND_PART_INVENTORY_ACC"},
      {"Product Part Inventory Account", "PROD_PART_INVENTORY_ACC"},
      {"Import tax expense financial catagory", "IMPORT_TAX_EXP_FIN"},
      {"Import tax payable financial catagory", "IMPORT_TAX_PAY_FIN"}};
const CategoryBox JobCosting[] = {{"Work in process account financial base", "WORK_IN_PROCESS_ACC"},
      {"Factory overhead account financial base", "FACTORY_OVERHEAD_ACC"},
      {"Factory/service payroll account financial base", "JOBCOST_PAYROLL_ACC"}};
const CategoryBox Payroll[] = {{"Vacation expense account catagory", "VACATION_EXPENSE_CAT"},
      {"Vacation payable account catagory", "VACATION_PAYBLE_CAT"},
      {"Salary payable account financial base", "SALARIES_PAYABLE_ACC"},
      {"Salaries and wages expense account base", "SALARIES_AND_WAGES_ACC"},
      {"Employee commision financail catagory ", "EMP_COMMISION_FINAN_CAT"},
      {"Employee advance account financial base", "EMPLOYEE_ADVANCES_ACC"}};
const CategoryBox PosAccounts[] = {{"POS cash float transfer account", "POS_CASH_TRANSFER_ACC"},
      {"POS Teller cash account", "POS_CASH_TILL_ACC"},
      {"POS Teller check account", "POS_CHEQUE_TILL_ACC"},
      {"POS Teller credit card account", "POS_CRED_CARD_TILL_ACC"},
      {"POS Teller voucher account", "POS_VOUCHER_TILL_ACC"}};

const CategoryBox Miscellaneous[] = {{"Cash services account financial base", "CASH_SERVICES_ACC"},
      {"Tax 1 payable financial catagory", "TAX1_PAYABLE_FIN"},
      {"Tax 2 payable financial catagory", "TAX2_PAYABLE_FIN"},
      {"Tax 3 payable financial catagory", "TAX3_PAYABLE_FIN"},
      {"Employee travel expenses account base", "EMPLOYEE_TRAVEL_EXPENSES"},
      {"Employee reimbursement account base", "EMPLOYEE_REIMBURSEMENT"}};

struct Page {
    const char* title;
    const CategoryBox* begin;
    const CategoryBox* end;
    bool costMethod = false;
};

const Page Pages[] = {
    {"Trade Accounts", std::begin(TradeAccounts), std::end(TradeAccounts)},
    {"GL Accounts", std::begin(GlAccounts), std::end(GlAccounts)},
    {"Inventory", std::begin(Inventory), std::end(Inventory), true},
    {"Job Costing", std::begin(JobCosting), std::end(JobCosting)},
    {"Payroll", std::begin(Payroll), std::end(Payroll)},
    {"POS Accounts", std::begin(PosAccounts), std::end(PosAccounts)},
    {"miscellaneous", std::begin(Miscellaneous), std::end(Miscellaneous)},
};

// The method that values the stock: 1 average cost, 2 first in first out,
// 3 last in first out.
QWidget* costMethodBox(QWidget* sheet, DataSource* company)
{
    auto* method = new DBRadioGroup(sheet);
    method->setObjectName(QStringLiteral("rgCOST_CALC_METHOD"));
    method->setTitle(QStringLiteral("Inventory cost method"));
    method->setItems({QStringLiteral("Average cost"), QStringLiteral("First In First Out"), QStringLiteral("Last In First Out")});
    method->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    method->setDataSource(company);
    method->setDataField(QStringLiteral("COST_CALC_METHOD"));
    return method;
}

bool changed(const ClientDataSet& company)
{
    return company.state() == DataSetState::Edit || company.state() == DataSetState::Insert || company.changeCount() > 0;
}
}

TfrCompanyWideConfig::TfrCompanyWideConfig(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frCompanyWideConfig"));
    ClientDataSet& company = *dmMis->cdsCompany;
    m_company = new DataSource(&company, this);
    m_categories = new DataSource(dmMain->cdsFinancial, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (const Page& page : Pages) {
        auto* sheet = new QWidget(PageControl1);
        auto* form = new QFormLayout(sheet);
        for (const CategoryBox* box = page.begin; box != page.end; ++box) {
            const QString column = QString::fromLatin1(box->column);
            // A column the book does not have yet is left off the page.
            if (company.active() && !company.findField(column))
                continue;
            auto* byName = new DBLookupComboBox(sheet);
            byName->setObjectName(QStringLiteral("dblu") + column);
            byName->setListSource(m_categories);
            byName->setKeyField(QStringLiteral("FINANCIAL_ID"));
            byName->setListField(QStringLiteral("DESCRIPTION"));
            byName->setDataSource(m_company);
            byName->setDataField(column);
            auto* byNumber = new DBEdit(sheet);
            byNumber->setObjectName(QStringLiteral("ed") + column);
            byNumber->setDataSource(m_company);
            byNumber->setDataField(column);
            byNumber->setMaximumWidth(80);
            auto* row = new QHBoxLayout;
            row->addWidget(byName, 1);
            row->addWidget(byNumber);
            form->addRow(new QLabel(QString::fromLatin1(box->caption), sheet), row);
        }
        if (page.costMethod)
            form->addRow(costMethodBox(sheet, m_company));
        PageControl1->addTab(sheet, QString::fromLatin1(page.title));
    }
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TfrCompanyWideConfig::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrCompanyWideConfig::btnCancelClick);
    m_company->onStateChange = [this](DataSource&) { SetBtns(); };
    SetBtns();
}

TfrCompanyWideConfig::~TfrCompanyWideConfig() = default;

void TfrCompanyWideConfig::SetBtns()
{
    const bool pending = changed(*dmMis->cdsCompany);
    btnSave->setEnabled(pending);
    btnCancel->setEnabled(pending);
}

bool TfrCompanyWideConfig::btnSaveClick()
{
    ClientDataSet& company = *dmMis->cdsCompany;
    try {
        company.checkBrowseMode();
        if (company.changeCount() > 0 && company.applyUpdates(0) > 0)
            return false;
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        return false;
    }
    SetBtns();
    return true;
}

void TfrCompanyWideConfig::btnCancelClick()
{
    ClientDataSet& company = *dmMis->cdsCompany;
    if (company.state() == DataSetState::Edit || company.state() == DataSetState::Insert)
        company.cancel();
    company.cancelUpdates();
    SetBtns();
}

int TfrCompanyWideConfig::OkToClose(bool Save)
{
    if (!changed(*dmMis->cdsCompany))
        return -1;
    if (!Save) {
        const DialogAnswer answer =
            Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Changes are not saved, Save changes?")));
        if (answer == DialogAnswer::Cancel)
            return 2;
        if (answer == DialogAnswer::No) {
            btnCancelClick();
            return 0;
        }
    }
    return btnSaveClick() ? 1 : 2;
}
