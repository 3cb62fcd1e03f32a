/*
 * Builds the pages that assign a financial category to each accounting role of the company, with
 * some number settings, the stock cost method and the account name separators. Tables of captions
 * and columns drive the constructor, and CategoryRow turns an entry into a list, a number box and
 * a picker over one column. Edits wait in cdsCompany and cdsBranches until btnSaveClick hands both
 * to CompanyWideConfig::Update, and state changes in either run SetBtns. The separators take their
 * own path: unbound boxes, filled by LoadSeparators and stored by their own button. The
 * constructor may lock the shared company dataset, and the destructor restores the flag it found.
 */
#include "configuration/ui/CompanyWideConfigFrame.h"

#include "configuration/CompanyWideConfig.h"
#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccSearchForm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <iterator>

namespace {
// One category setting. The column text is both the field name and the tail of the widget names,
// as in "dbluDIVIDEND" and "edDIVIDEND", so a change here also changes what MarkMissingSettings
// looks for.
struct CategoryBox {
    const char* caption;
    const char* column;
};

// In this and the following tables the order is the order on the page. The column texts must match
// the field names letter for letter: on an open dataset a mismatch raises no error, the row is
// just left off.
const CategoryBox TradeAccounts[] = {{"Vendor Part Sale Account", "VEND_PART_SALE_ACC"},
      {"Vendor Part Cost of Sale Account", "VEND_PART_SALE_COST_ACC"},
      {"Vendor Part Sale Return Financial (sale can be used instead)", "VEND_PART_SALE_RETURN"},
      {"Product Sale Account", "PROD_PART_SALE_ACC"},
      {"Product Cost of Sale Account", "PROD_PART_SALE_COST_ACC"},
      {"Product Sale Return Financial category (sale can be used instead)", "PROD_PART_SALE_RETURN"},
      {"Service Sale Account financial base", "SERVICE_SALE_ACC"},
      {"Service Cost Of Sale Account financial base", "SERVICE_SALE_COST_ACC"},
      {"Service Sale Return Financial (sale can be used instead)", "SERVICE_SALE_RETURN"}};
const CategoryBox GlAccounts[] = {{"Income Tax Expense Financial Category", "INCOME_TAX_ACC"},
      {"Income Tax payable Financial Category", "ACCRUED_INCOME_TAX_ACC"},
      {"Deferred Income Tax Asset", "DEFFERED_TAX_ASSET_FINAN"},
      {"Doubtful debt allowance", "DOUBTFUL_ACC_ALLOWANCE"},
      {"Cashier account category", "CASHIER_ACC_CAT"}};
// Open only with company-wide departments or divisions.
const CategoryBox GlRightPanel[] = {{"Income summary  account financial base", "INCOME_SUMMARY"},
      {"Retained earnings account base", "RETAINED_EARNINGS"},
      {"Dividend payable account base", "DIVIDEND"},
      {"Inter Department Transfer", "TRANSFER_FINAN_ID"},
      {"Inter department transfer gain/loss account", "TRANSFER_GAIN_LOSE_FINAN_ID"}};
const CategoryBox Inventory[] = {{"Vendor Part  Inventory Account", "VEND_PART_INVENTORY_ACC"},
      {"Product Part Inventory Account", "PROD_PART_INVENTORY_ACC"},
      {"Import tax expense financial category", "IMPORT_TAX_EXP_FIN"},
      {"Import tax payable financial category", "IMPORT_TAX_PAY_FIN"}};
// SERVICE_SALE_ACC and SERVICE_SALE_COST_ACC also stand on the Trade Accounts page. Both pages
// edit the same columns and their widgets share names, so a search by name finds two of each.
const CategoryBox JobCosting[] = {{"Work in process account financial base", "WORK_IN_PROCESS_ACC"},
      {"Service Sale Account financial base", "SERVICE_SALE_ACC"},
      {"Service Cost Of Sale Account financial base", "SERVICE_SALE_COST_ACC"},
      {"Factory overhead account financial base", "FACTORY_OVERHEAD_ACC"},
      {"Factory/service payroll account financial base", "JOBCOST_PAYROLL_ACC"}};
const CategoryBox Payroll[] = {{"Vacation expense account category", "VACATION_EXPENSE_CAT"},
      {"Vacation payable account category", "VACATION_PAYBLE_CAT"},
      {"Salary payable account financial base", "SALARIES_PAYABLE_ACC"},
      {"Salaries and wages expense account base", "SALARIES_AND_WAGES_ACC"},
      {"Employee commission financial category ", "EMP_COMMISION_FINAN_CAT"},
      {"Employee advance account financial base", "EMPLOYEE_ADVANCES_ACC"}};
const CategoryBox PosAccounts[] = {{"POS cash float transfer account", "POS_CASH_TRANSFER_ACC"},
      {"POS Teller cash account", "POS_CASH_TILL_ACC"},
      {"POS Teller check account", "POS_CHEQUE_TILL_ACC"},
      {"POS Teller credit card account", "POS_CRED_CARD_TILL_ACC"},
      {"POS Teller voucher account", "POS_VOUCHER_TILL_ACC"}};

const CategoryBox Miscellaneous[] = {{"Cash services account financial base", "CASH_SERVICES_ACC"},
      {"Tax 1 payable financial category", "TAX1_PAYABLE_FIN"},
      {"Tax 2 payable financial category", "TAX2_PAYABLE_FIN"},
      {"Tax 3 payable financial category", "TAX3_PAYABLE_FIN"},
      {"Employee travel expenses account base", "EMPLOYEE_TRAVEL_EXPENSES"},
      {"Employee reimbursement account base", "EMPLOYEE_REIMBURSEMENT"}};

// The number boxes of a page, each over a column of the company row, or of
// the branch row when onBranch.
struct NumberBox {
    const char* caption;
    const char* column;
    // Left out of an entry it means the company row, as in CarryOver; the Overheads entries set it
    // to true.
    bool onBranch = false;
};

const NumberBox Overheads[] = {{"Labor overhead estimation factor", "LABOR_OVERHEAD_FACTOR", true},
      {"Material overhead estimation factor", "MATERIAL_OVERHEAD_FACTOR", true},
      {"Overhead estimation based on", "OVERHEAD_BASED_ON", true}};
const NumberBox CarryOver[] = {{"Carry over limit (hourly)", "HOURLY_LEAVE_ALLOWED_TO_CARRY"},
      {"Carry over limit (salaried)", "SALARIED_LEAVE_ALLOWED_TO_CARRY"},
      {"Carry over limit (management)", "MNGMNT_LEAVE_ALLOWED_TO_CARRY"}};

QLabel* note(const char* text, QWidget* sheet)
{
    auto* label = new QLabel(QString::fromLatin1(text), sheet);
    label->setWordWrap(true);
    return label;
}

// The grid of the multipliers parts may refer to, with its explanation.
QLayout* pricingMultipliers(QWidget* sheet, DataSource* pricing)
{
    // Only the two columns added here are shown, and the grid and its notes share the width
    // equally.
    auto* grid = new DBGrid(sheet);
    grid->setObjectName(QStringLiteral("dbgPricingPct"));
    grid->setDataSource(pricing);
    grid->columns().add(QStringLiteral("CODE")).setTitle(QStringLiteral("CODE"));
    grid->columns().add(QStringLiteral("PERCENTAGE")).setTitle(QStringLiteral("Multiplier"));
    auto* notes = new QVBoxLayout;
    notes->addWidget(note("The multiplier if assigned to part is", sheet));
    notes->addWidget(note("used to set the price of new quantities", sheet));
    notes->addWidget(note("Zero is used to keep the last price", sheet));
    notes->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(grid, 1);
    row->addLayout(notes, 1);
    return row;
}

// Names for edSeparators by index, so there must be at least as many as there are boxes, in the
// same order.
const char* const SeparatorNames[] = {"edFinSeparator", "edDepSeparator", "edDivSeparator", "edFundSeparator", "edJobSeparator"};

// The method that values the stock: 1 average cost, 2 first in first out,
// 3 last in first out.
QWidget* costMethodBox(QWidget* sheet, DataSource* company)
{
    // The values are given explicitly because they start at 1, not at the button's position:
    // "First In First Out" is the second button and stores 2. MarkMissingSettings looks this box
    // up by its "rg" name.
    auto* method = new DBRadioGroup(sheet);
    method->setObjectName(QStringLiteral("rgCOST_CALC_METHOD"));
    method->setTitle(QStringLiteral("Inventory cost method"));
    method->setItems({QStringLiteral("Average cost"), QStringLiteral("First In First Out"), QStringLiteral("Last In First Out")});
    method->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    method->setDataSource(company);
    method->setDataField(QStringLiteral("COST_CALC_METHOD"));
    return method;
}

// A column the book does not have yet is left off the page.
bool hasColumn(const DataSource* source, const char* column)
{
    // A dataset that is not open counts as having the column, since it can't be asked. With a
    // closed company table the pages therefore show their full set of rows.
    const ClientDataSet* rows = source->dataSet();
    return !rows->active() || rows->findField(QString::fromLatin1(column));
}

// Adds a labelled box for each entry from begin up to, but not including, end. The column is
// looked for in the dataset the entry belongs to, so one missing in the branch row is skipped even
// if the company row has it.
void addNumberBoxes(QFormLayout* form, QWidget* sheet, const NumberBox* begin, const NumberBox* end, DataSource* company,
                    DataSource* branch)
{
    for (const NumberBox* box = begin; box != end; ++box) {
        DataSource* source = box->onBranch ? branch : company;
        if (!hasColumn(source, box->column))
            continue;
        auto* edit = new DBEdit(sheet);
        edit->setObjectName(QStringLiteral("ed") + QString::fromLatin1(box->column));
        edit->setDataSource(source);
        edit->setDataField(QString::fromLatin1(box->column));
        edit->setMaximumWidth(120);
        form->addRow(new QLabel(QString::fromLatin1(box->caption), sheet), edit);
    }
}

}

// The data sources come first because CategoryRow binds to them while the pages are built. Rights,
// marks and callbacks come last, when the widgets exist.
TfrCompanyWideConfig::TfrCompanyWideConfig(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frCompanyWideConfig"));
    ClientDataSet& company = *dmMis->cdsCompany;
    m_company = new DataSource(&company, this);
    m_branches = new DataSource(dmMis->cdsBranches, this);
    m_categories = new DataSource(dmMain->cdsFinancial, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Returns the form so that the caller can add further rows below those of the table.
    const auto addPage = [this](const char* title, const CategoryBox* begin, const CategoryBox* end) {
        auto* sheet = new QWidget(PageControl1);
        auto* form = new QFormLayout(sheet);
        for (const CategoryBox* box = begin; box != end; ++box) {
            // A null row means the column is absent; its label is then not created either.
            if (QWidget* row = CategoryRow(sheet, box->column))
                form->addRow(new QLabel(QString::fromLatin1(box->caption), sheet), row);
        }
        PageControl1->addTab(sheet, QString::fromLatin1(title));
        return form;
    };
    addPage("Trade Accounts", std::begin(TradeAccounts), std::end(TradeAccounts));

    QFormLayout* gl = addPage("GL Accounts", std::begin(GlAccounts), std::end(GlAccounts));
    // A second table inside the GL page, put in a group box so that its rows can be disabled
    // together.
    auto* rightPanel = new QGroupBox(gl->parentWidget());
    rightPanel->setObjectName(QStringLiteral("pnlCompanyWideUnits"));
    auto* right = new QFormLayout(rightPanel);
    for (const CategoryBox& box : GlRightPanel) {
        if (QWidget* row = CategoryRow(rightPanel, box.column))
            right->addRow(new QLabel(QString::fromLatin1(box.caption), rightPanel), row);
    }
    gl->addRow(rightPanel);
    // Accepts a null dataset as well as a closed or empty one. The panel is enabled by one
    // department or one division row, tested once while the page is built.
    const auto hasRows = [](ClientDataSet* rows) { return rows && rows->active() && !rows->isEmpty(); };
    rightPanel->setEnabled(hasRows(dmMis->cdsDepartments) || hasRows(dmMis->cdsDivisions));

    QFormLayout* inventory = addPage("Inventory", std::begin(Inventory), std::end(Inventory));
    inventory->addRow(costMethodBox(inventory->parentWidget(), m_company));
    // The pricing multipliers, where the lookup lists are loaded.
    if (dmReport && dmReport->cdsPricingPct)
        inventory->addRow(pricingMultipliers(inventory->parentWidget(), new DataSource(dmReport->cdsPricingPct, this)));

    QFormLayout* jobCosting = addPage("Job Costing", std::begin(JobCosting), std::end(JobCosting));
    // These boxes write to the branch row, so an edit here shows up through m_branches rather than
    // m_company.
    addNumberBoxes(jobCosting, jobCosting->parentWidget(), std::begin(Overheads), std::end(Overheads), m_company, m_branches);

    QFormLayout* payroll = addPage("Payroll", std::begin(Payroll), std::end(Payroll));
    payroll->addRow(note("(null implies advances are not allowed)", payroll->parentWidget()));
    payroll->addRow(note("For hourly paid percentage of worked hours. For salaried and management employees, the number of hours "
                         "per year",
                         payroll->parentWidget()));
    payroll->addRow(note("(This number will be divided on the number of pay periods. So employees can have different pay periods)",
                         payroll->parentWidget()));
    addNumberBoxes(payroll, payroll->parentWidget(), std::begin(CarryOver), std::end(CarryOver), m_company, m_branches);
    // Follows the same rule as the other settings: no column, no check box and no label.
    if (hasColumn(m_company, "VACATION_WEEKEND_REQ_1_WORK_DAY")) {
        auto* oneDay = new DBCheckBox(payroll->parentWidget());
        oneDay->setObjectName(QStringLiteral("cbVACATION_WEEKEND_REQ_1_WORK_DAY"));
        oneDay->setText(QStringLiteral("At least one day should be worked"));
        oneDay->setDataSource(m_company);
        oneDay->setDataField(QStringLiteral("VACATION_WEEKEND_REQ_1_WORK_DAY"));
        payroll->addRow(new QLabel(QStringLiteral("To remove first weekend from "), payroll->parentWidget()), oneDay);
    }

    addPage("POS Accounts", std::begin(PosAccounts), std::end(PosAccounts));

    QFormLayout* misc = addPage("miscellaneous", std::begin(Miscellaneous), std::end(Miscellaneous));
    // For display only; LoadSeparators fills it from dmMain.
    edAccNameFormat = new QLineEdit(misc->parentWidget());
    edAccNameFormat->setObjectName(QStringLiteral("edAccNameFormat"));
    edAccNameFormat->setReadOnly(true);
    MarkTextAsData(edAccNameFormat);
    misc->addRow(new QLabel(QStringLiteral("Account name format"), misc->parentWidget()), edAccNameFormat);
    auto* separators = new QHBoxLayout;
    for (size_t i = 0; i < edSeparators.size(); ++i) {
        auto* box = new QLineEdit(misc->parentWidget());
        box->setObjectName(QString::fromLatin1(SeparatorNames[i]));
        // A separator is a single character, and an empty box is possible too.
        box->setMaxLength(1);
        box->setMaximumWidth(32);
        box->setAlignment(Qt::AlignCenter);
        MarkTextAsData(box);
        separators->addWidget(box);
        edSeparators[i] = box;
    }
    btnSaveSeparators = new QPushButton(QStringLiteral("Save changes"), misc->parentWidget());
    btnSaveSeparators->setObjectName(QStringLiteral("btnSaveSeparators"));
    separators->addWidget(btnSaveSeparators);
    separators->addStretch();
    misc->addRow(new QLabel(QStringLiteral("Account name field separator"), misc->parentWidget()), separators);

    btnSave = new QPushButton(QStringLiteral("&Update"), this);
    btnSave->setObjectName(QStringLiteral("btnUpdate"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnBack = new QPushButton(QStringLiteral("&Back"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnBack);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // Leaves the page only after a successful save, so a failed one keeps the user with the
    // unsaved data. Cancel below leaves in every case.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (btnSaveClick())
            btnBackClick();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        btnCancelClick();
        btnBackClick();
    });
    connect(btnBack, &QPushButton::clicked, this, &TfrCompanyWideConfig::btnBackClick);
    connect(btnSaveSeparators, &QPushButton::clicked, this, &TfrCompanyWideConfig::btnSaveSeparatorsClick);

    // May move the company dataset to its first row, so it runs before the rights are applied and
    // the missing settings are marked.
    LoadSeparators();
    // The page opens on index 1, GL Accounts, not on the first tab.
    PageControl1->setCurrentIndex(1);
    EditingIsAllowed = CompanyWideConfig::CurrentUserMayEdit();
    // Read before the lock below can change it, because the destructor puts this value back.
    m_companyWasReadOnly = company.readOnly();
    if (!EditingIsAllowed) {
        // A user without the right gets the row as stored: an edit under way is dropped before the
        // dataset is locked.
        if (company.state() != DataSetState::Browse)
            company.cancel();
        company.setReadOnly(true);
        // On the branch side only this frame's source stops starting edits; the dataset's own
        // read-only flag is left alone.
        m_branches->setAutoEdit(false);
    }
    // Needs the finished pages, since it finds the boxes by name.
    MarkMissingSettings();
    // Attached last, so that building the page does not run SetBtns on buttons that don't exist
    // yet. The call after it sets their first state.
    m_company->onStateChange = [this](DataSource&) { SetBtns(); };
    m_branches->onStateChange = [this](DataSource&) { SetBtns(); };
    SetBtns();
}

TfrCompanyWideConfig::~TfrCompanyWideConfig()
{
    // Restores the flag as it was found, which may be read only, rather than just unlocking the
    // dataset.
    dmMis->cdsCompany->setReadOnly(m_companyWasReadOnly);
}

// Puts three ways to set one column in a row. The list shows DESCRIPTION but stores FINANCIAL_ID,
// so for a category 120 the list shows its description and the edit beside it shows 120. The
// picker button writes the same column.
QWidget* TfrCompanyWideConfig::CategoryRow(QWidget* sheet, const char* name)
{
    if (!hasColumn(m_company, name))
        return nullptr;
    const QString column = QString::fromLatin1(name);
    auto* byName = new DBLookupComboBox(sheet);
    byName->setObjectName(QStringLiteral("dblu") + column);
    byName->setListSource(m_categories);
    byName->setKeyField(QStringLiteral("FINANCIAL_ID"));
    byName->setListField(QStringLiteral("DESCRIPTION"));
    byName->setDataSource(m_company);
    byName->setDataField(column);
    // Only the lists are filtered, so Enter keeps its usual effect in the number boxes.
    byName->installEventFilter(this);
    auto* byNumber = new DBEdit(sheet);
    byNumber->setObjectName(QStringLiteral("ed") + column);
    byNumber->setDataSource(m_company);
    byNumber->setDataField(column);
    byNumber->setMaximumWidth(80);
    auto* pick = new QPushButton(QStringLiteral("..."), sheet);
    pick->setObjectName(QStringLiteral("btnPick") + column);
    pick->setMaximumWidth(32);
    // The column is captured by value, so the connection has its own copy long after this call has
    // returned.
    connect(pick, &QPushButton::clicked, this, [this, column] { PickCategory(column); });
    // activated fires only when the user picks an entry, not when the box follows the dataset, so
    // showing a row does not create accounts.
    if (CompanyWideConfig::CreatesAccountsOnRequest(column))
        connect(byName, &QComboBox::activated, this, [this, column] { CategoryChosen(column); });
    auto* row = new QWidget(sheet);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(byName, 1);
    layout->addWidget(byNumber);
    layout->addWidget(pick);
    return row;
}

// Enter closes a category list and goes no further.
bool TfrCompanyWideConfig::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first because the cast to QKeyEvent is valid only for key events.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad; both are needed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* box = qobject_cast<QComboBox*>(watched))
                box->hidePopup();
            // Reported as handled, so the key does not reach the list or, from there, its parents.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrCompanyWideConfig::LoadSeparators()
{
    ClientDataSet& company = *dmMis->cdsCompany;
    // A row the host put into edit or insert stays where it is.
    if (company.active() && !company.isEmpty() && company.state() == DataSetState::Browse)
        company.first();
    // Without an open, filled dataset an empty text is passed on, so the boxes are still reset.
    const QString stored = company.active() && !company.isEmpty()
                               ? company.fieldByName(QStringLiteral("COMPONENT_SEPERATOR")).asString()
                               : QString();
    const CompanyWideConfig::Separators read = CompanyWideConfig::ReadSeparators(stored);
    // Hidden boxes are filled as well, because btnSaveSeparatorsClick reads them all. With
    // read.shown at 3, boxes 0 to 2 are visible and the later ones hidden.
    for (int i = 0; i < CompanyWideConfig::SeparatorCount; ++i) {
        edSeparators[size_t(i)]->setText(read.boxes[size_t(i)]);
        edSeparators[size_t(i)]->setVisible(i < read.shown);
    }
    // The format is shown whatever components are in use.
    try {
        // Without a company row the format is blank. An error in reading it is shown, but the
        // separator boxes are already filled by then.
        edAccNameFormat->setText(company.active() && !company.isEmpty() ? dmMain->GetAccNameFormat() : QString());
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
}

void TfrCompanyWideConfig::MarkMissingSettings()
{
    // Called once, from the constructor, so the red boxes show what was missing when the page
    // opened.
    MissingColumns = CompanyWideConfig::MissingSettings(*dmMis->cdsCompany);
    for (const QString& column : MissingColumns) {
        // The cost method is a radio group with the prefix "rg"; the others are category lists, so
        // INCOME_TAX_ACC leads to "dbluINCOME_TAX_ACC".
        const QString name = column == QLatin1String("COST_CALC_METHOD") ? QStringLiteral("rgCOST_CALC_METHOD")
                                                                         : QStringLiteral("dblu") + column;
        // Searches for all matches because a column may stand on two pages. A column left off the
        // pages finds nothing and is passed over.
        for (QWidget* box : findChildren<QWidget*>(name))
            box->setStyleSheet(QStringLiteral("background-color: #ff8080;"));
    }
}

void TfrCompanyWideConfig::SetBtns()
{
    // Both datasets count, so a change to the branch row alone also turns Update and Cancel on and
    // Back off.
    const bool pending = CompanyWideConfig::Pending(*dmMis->cdsCompany, *dmMis->cdsBranches);
    btnSave->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnBack->setEnabled(!pending);
    // The separators are stored by their own button, so this depends on the right to edit and not
    // on pending changes.
    btnSaveSeparators->setEnabled(EditingIsAllowed);
}

void TfrCompanyWideConfig::PickCategory(const QString& column)
{
    ClientDataSet& company = *dmMis->cdsCompany;
    // Without the right, a company row or the lookup list there is nothing to pick or nowhere to
    // put it, so the click has no effect.
    if (!EditingIsAllowed || !company.active() || company.isEmpty() || !dmReport || !dmReport->cdsFinanLu)
        return;
    TfmAccSearch& picker = AccSearch();
    // Any result but 1 leaves the column as it was; key32 is read only after a choice.
    if (picker.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION")) != 1)
        return;
    // A field can be written only in edit or insert. A row already in one of these keeps its state
    // and the values typed so far.
    if (company.state() == DataSetState::Browse)
        company.edit();
    company.fieldByName(column).setAsInteger(picker.key32);
    // Called by hand because writing the field from code does not fire the list's activated
    // signal.
    CategoryChosen(column);
}

void TfrCompanyWideConfig::CategoryChosen(const QString& column)
{
    // The list is connected only for such columns, but PickCategory calls this for every column,
    // so the test is needed here too.
    if (!CompanyWideConfig::CreatesAccountsOnRequest(column))
        return;
    const Field& chosen = dmMis->cdsCompany->fieldByName(column);
    // An emptied setting names no category to create accounts for.
    if (chosen.isNull())
        return;
    try {
        // Runs as soon as the category is chosen, not when the row is saved. If it fails, the
        // message is shown and the choice stays in the row.
        CompanyWideConfig::CreateMissingAccounts(chosen.asInteger());
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
}

bool TfrCompanyWideConfig::btnSaveClick()
{
    // Stays false when Update throws, which keeps the frame open from the button and makes
    // OkToClose return 2.
    bool saved = false;
    try {
        saved = CompanyWideConfig::Update(dmMis->sqlConn, *dmMis->cdsCompany, *dmMis->cdsBranches);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    // Runs after success and failure alike, so the buttons show what is still pending.
    SetBtns();
    return saved;
}

void TfrCompanyWideConfig::btnCancelClick()
{
    // Drops the changes of both rows together, matching what Update would have saved.
    CompanyWideConfig::Cancel(*dmMis->cdsCompany, *dmMis->cdsBranches);
    SetBtns();
}

void TfrCompanyWideConfig::btnBackClick()
{
    SetBtns();
    // Command 1 is the one TfrCompanyDetail sends to the main window. Handling the posted message
    // may remove this frame, so nothing of it is used after processEvents.
    postFrameMessage(window(), HANDLE_FRAME_COMMAND, 1);
    QApplication::processEvents();
}

void TfrCompanyWideConfig::btnSaveSeparatorsClick()
{
    // Takes the text of hidden boxes too, so the positions stay the same as those LoadSeparators
    // filled.
    CompanyWideConfig::SeparatorBoxes boxes;
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = edSeparators[i]->text();
    try {
        CompanyWideConfig::SaveSeparators(*dmMis->cdsCompany, boxes);
        // Reads the stored text back, so the boxes and the name format show what was saved. If
        // saving throws, this is skipped and the typed text remains.
        LoadSeparators();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    SetBtns();
}

// Returns -1 when nothing was changed, 0 when the changes were dropped, 1 when they were saved and
// 2 when they are still pending. Callers have to tell the numbers apart, since -1 and 2 would both
// count as true.
int TfrCompanyWideConfig::OkToClose(bool Save)
{
    if (!CompanyWideConfig::Changed(*dmMis->cdsCompany, *dmMis->cdsBranches))
        return -1;
    // With Save set the user is not asked and the changes go straight to btnSaveClick.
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
    // A failed save gives the same 2 as Cancel in the question.
    return btnSaveClick() ? 1 : 2;
}
