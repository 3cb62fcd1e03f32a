/*
 * Edits one branch's accounting and payroll settings straight in the shared dataset
 * dmMis->cdsBranches, through controls bound to it by DataSource1. The constructor builds the
 * pages once; the show event runs FormShow, which saves the dataset's scroll handler and read-only
 * state, puts the form's own in their place and applies the main-branch and access rules. Dataset
 * events then arrive through DataSource1 and BranchesAfterScroll, which keep the buttons current
 * through SetBtns. Update and Cancel close without a question, while reject() asks first in
 * FormCloseQuery. FormClose gives the dataset its own handler and state back.
 */
#include "configuration/ui/BranchAccSettingsForm.h"

#include "configuration/BranchAccSettings.h"
#include "configuration/BranchRecords.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "ledger/ui/AccDesignForm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

// Its existence marks the dataset as borrowed: FormShow creates it, showEvent and FormClose test
// it, and FormClose drops it once both values are restored.
struct TfmBranchAccSettings::Shown {
    ClientDataSet::Notify afterScroll;
    bool readOnly = false;
};

namespace {
// Returns the control with its own type, so that it can be created, bound and stored in one
// expression. Column names are passed as text, so the compiler does not catch a changed letter in
// one of them.
template <class Control>
Control* bound(Control* control, const char* name, DataSource* source, const char* fieldName)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setDataSource(source);
    control->setDataField(QString::fromLatin1(fieldName));
    return control;
}

// Binds a combo to fieldName and, given a list, lets the user pick a row of it by the column shown
// while the key column supplies the value. With a null list the combo is bound but has no list
// source; dbluBranchDep starts that way and gets its list in FormShow.
DBLookupComboBox* listed(const char* name, DataSource* source, const char* fieldName, ClientDataSet* list, const char* key,
                         const char* shown)
{
    auto* combo = bound(new DBLookupComboBox, name, source, fieldName);
    if (list) {
        // The combo is the parent of this DataSource, so the two are destroyed together.
        combo->setListSource(new DataSource(list, combo));
        combo->setKeyField(QString::fromLatin1(key));
        combo->setListField(QString::fromLatin1(shown));
    }
    return combo;
}

DBCheckBox* flag(const char* name, DataSource* source, const char* fieldName, const char* caption)
{
    auto* box = bound(new DBCheckBox, name, source, fieldName);
    box->setText(QString::fromLatin1(caption));
    box->setValueChecked(QStringLiteral("1"));
    box->setValueUnchecked(QStringLiteral("0"));
    return box;
}

// Items and values are matched by position, so both lists need the same length and order. In
// rgEmailPort, for example, the second button, Branch, goes with the value 1.
DBRadioGroup* choice(const char* name, DataSource* source, const char* fieldName, const char* title,
                     const QStringList& items, const QStringList& values, int columns)
{
    auto* group = bound(new DBRadioGroup, name, source, fieldName);
    group->setTitle(QString::fromLatin1(title));
    group->setItems(items);
    group->setValues(values);
    group->setColumns(columns);
    return group;
}

void showTranslated(const char* english)
{
    Dialogs::instance().showMessage(DialogKind::Message, {}, TranslateMessageText(QString::fromLatin1(english)));
}
}

// Binds m_branches by dereferencing dmMis->cdsBranches, so dmMis and that dataset must exist
// before the form is created and must outlive it. The form edits the shared rows themselves, not a
// copy.
TfmBranchAccSettings::TfmBranchAccSettings(QWidget* parent)
    : LanguageDialog(parent), PageControl1(new QTabWidget), m_branches(*dmMis->cdsBranches),
      DataSource1(new DataSource(dmMis->cdsBranches, this)), m_taxMethods(new ClientDataSet(this))
{
    setObjectName(QStringLiteral("fmBranchAccSettings"));
    setWindowTitle(QStringLiteral("Branch Wide Settings Form"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_taxMethods->setObjectName(QStringLiteral("cdsGenLu"));
    // Filled before the pages are built, because dbluTaxMethod takes this dataset as its list.
    BranchAccSettings::FillTaxMethods(*m_taxMethods);
    buildAccountingPage();
    buildPayrollPage();
    QHBoxLayout* bottom = buildButtonRow();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(bottom);
    // Comes last, because it connects to buttons and combos that the build methods have just
    // created.
    connectEvents();
}

void TfmBranchAccSettings::buildAccountingPage()
{
    // Tab "Accounting".
    auto* accounting = new QWidget;
    accounting->setObjectName(QStringLiteral("tsAccounting"));
    auto* accountingLayout = new QHBoxLayout(accounting);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    accountingLayout->addLayout(left, 1);
    accountingLayout->addLayout(right, 1);
    left->addWidget(buildGeneralBox());
    left->addWidget(buildIncomeBox());
    // Takes up the spare height, so that the boxes stay at the top when the other column is
    // taller.
    left->addStretch();
    right->addWidget(buildOverheadBox());
    right->addWidget(buildBranchAccountsBox());
    right->addStretch();
    PageControl1->addTab(accounting, QStringLiteral("Accounting"));
}

QGroupBox* TfmBranchAccSettings::buildGeneralBox()
{
    auto* general = new QGroupBox(QStringLiteral("General"));
    auto* generalForm = new QFormLayout(general);
    // Without dmReport the combo is still bound to CURRENCY_ID but has no currencies to choose
    // from.
    dbluCurrency = listed("dbluCurrency", DataSource1, "CURRENCY_ID", dmReport ? dmReport->cdsCurrenLu : nullptr, "CURRENCY_ID",
                          "DESCRIPTION");
    generalForm->addRow(QStringLiteral("Branch currency"), dbluCurrency);
    edTransferRate = bound(new DBEdit, "edTransferRate", DataSource1, "INT_DEP_TRANS_COMM_RATE");
    generalForm->addRow(QStringLiteral("Administration transfer %"), edTransferRate);
    lblAdministeredBy = named(new QLabel(QStringLiteral("Administered by")), "lblAdministeredBy");
    // Which list applies depends on the organisation chart, which FormShow reads at showing time;
    // until then only the target column is fixed.
    dbluBranchDep = listed("dbluBranchDep", DataSource1, "ADMINISTERED_BY", nullptr, "", "");
    generalForm->addRow(lblAdministeredBy, dbluBranchDep);
    return general;
}

QGroupBox* TfmBranchAccSettings::buildIncomeBox()
{
    auto* income = new QGroupBox(QStringLiteral("Income calculation"));
    auto* incomeForm = new QFormLayout(income);
    edIncomeTax = bound(new DBEdit, "edIncomeTax", DataSource1, "INCOME_TAX_RATE");
    incomeForm->addRow(QStringLiteral("Branch income tax %"), edIncomeTax);
    edCommission = bound(new DBEdit, "edCommission", DataSource1, "EMP_COMMISION_PERCENT");
    incomeForm->addRow(QStringLiteral("Employee commission %"), edCommission);
    cbNoCommission = flag("cbNoCommission", DataSource1, "REMOVE_COMMISION_FROM_INCOME", "No employee commission");
    cbRemoveIncomeTax = flag("cbRemoveIncomeTax", DataSource1, "REMOVE_INCOME_TAX_FROM_INCOME", "Remove income before commission");
    cbCommissionFirst = flag("cbCommissionFirst", DataSource1, "CALC_COMMISION_BEF_INC_TAX", "Get commission first");
    for (DBCheckBox* box : {cbNoCommission, cbRemoveIncomeTax, cbCommissionFirst})
        incomeForm->addRow(box);
    edNolRegain = bound(new DBEdit, "edNolRegain", DataSource1, "NOL_TAX_REGAIN");
    incomeForm->addRow(QStringLiteral("Tax refund from NOL %"), edNolRegain);
    dbluTaxMethod = listed("dbluTaxMethod", DataSource1, "INCOME_TAX_METHOD", m_taxMethods, "CODE", "DESCRIPTION");
    incomeForm->addRow(QStringLiteral("Tax calculation method"), dbluTaxMethod);
    return income;
}

QGroupBox* TfmBranchAccSettings::buildOverheadBox()
{
    gbOverhead = named(new QGroupBox(QStringLiteral("Predetermined Overhead Rate Based On Hours Worked")), "gbOverhead");
    auto* overheadForm = new QFormLayout(gbOverhead);
    edOverheadRate = bound(new DBEdit, "edOverheadRate", DataSource1, "OVERHEAD_RATE");
    overheadForm->addRow(QStringLiteral("Value used to calculate overhead"), edOverheadRate);
    cbOverheadType = flag("cbOverheadType", DataSource1, "OVERHEAD_TYPE", "Used as a multiplier of each employee hourly rate");
    overheadForm->addRow(cbOverheadType);
    auto* note = new QLabel(QStringLiteral("Uncheck the box to use the value as a fixed overhead value per each worked hour"));
    note->setWordWrap(true);
    overheadForm->addRow(note);
    return gbOverhead;
}

QGroupBox* TfmBranchAccSettings::buildBranchAccountsBox()
{
    // The inter-branch accounts the configuration check asks for.
    gbBranchAccounts = named(new QGroupBox(QStringLiteral("Branch accounts")), "gbBranchAccounts");
    auto* accountsForm = new QFormLayout(gbBranchAccounts);
    // Each column names a category, as postings read it: picked by its
    // name or typed by its number.
    ClientDataSet* categories = dmReport ? dmReport->cdsFinanLu : nullptr;
    // Puts a name combo and a number editor for the same column on one line. Both are bound
    // through DataSource1, so they are two views of one value and neither needs code to follow the
    // other. The combo is passed by value, so its member must be assigned before the call.
    const auto account = [&](const char* caption, DBLookupComboBox* names, const char* numberName, const char* field) {
        auto* line = new QHBoxLayout;
        auto* number = bound(new DBEdit, numberName, DataSource1, field);
        number->setMaximumWidth(110);
        // A category's name is shown whole.
        names->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        line->addWidget(names, 1);
        line->addWidget(number);
        accountsForm->addRow(QString::fromLatin1(caption), line);
    };
    dbluTransactionAcc = listed("dbluTransactionAcc", DataSource1, "BRANCH_TRANSACTIION_ACC", categories, "FINANCIAL_ID",
                                "DESCRIPTION");
    account("Branch transaction account", dbluTransactionAcc, "edTransactionAcc", "BRANCH_TRANSACTIION_ACC");
    dbluStockMovementAcc = listed("dbluStockMovementAcc", DataSource1, "STOCK_MOVEMENT_ACC", categories, "FINANCIAL_ID",
                                  "DESCRIPTION");
    account("Stock movement account", dbluStockMovementAcc, "edStockMovementAcc", "STOCK_MOVEMENT_ACC");
    return gbBranchAccounts;
}

void TfmBranchAccSettings::buildPayrollPage()
{
    // Tab "Payroll".
    tsPayroll = new QWidget;
    tsPayroll->setObjectName(QStringLiteral("tsPayroll"));
    auto* payroll = new QVBoxLayout(tsPayroll);
    // The buttons run from Saturday, but the stored numbers count from Monday as 1 to Sunday as 7,
    // the numbering of QDate::dayOfWeek. The first button, Saturday, therefore stores 6 and the
    // third, Monday, stores 1. Moving a day in one list means moving it in the other.
    rgFirstDay = choice("rgFirstDay", DataSource1, "FIRST_DAY_OF_THE_WEEK", "First Day of the week",
                        {QStringLiteral("Saturday"), QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                         QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday")},
                        {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                         QStringLiteral("4"), QStringLiteral("5")},
                        4);
    payroll->addWidget(rgFirstDay);
    rgEmailPort = choice("rgEmailPort", DataSource1, "EMAIL_PORT", "EMail Server used for sending",
                         {QStringLiteral("Company "), QStringLiteral("Branch"), QStringLiteral("User")},
                         {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, 3);
    payroll->addWidget(rgEmailPort);
    auto* payForm = new QFormLayout;
    edMinimumWage = bound(new DBEdit, "edMinimumWage", DataSource1, "MINMUM_HOURLY_WAGE");
    payForm->addRow(QStringLiteral("Minimum hourly wage"), edMinimumWage);
    edWorkDays = bound(new DBEdit, "edWorkDays", DataSource1, "WEEKLY_WORK_DAYS_COUNT");
    payForm->addRow(QStringLiteral("Weekly work days count"), edWorkDays);
    edWeeklyHours = bound(new DBEdit, "edWeeklyHours", DataSource1, "WEEKLY_HOURS");
    payForm->addRow(QStringLiteral("Weekly hours"), edWeeklyHours);
    // INCOME_TAX_RATE and, below, OVERHEAD_RATE are also bound on the Accounting page. These
    // editors show the same columns again, so there is no second value to keep in step.
    payForm->addRow(QStringLiteral("Income Tax Rate %"), bound(new DBEdit, "edPayIncomeTax", DataSource1, "INCOME_TAX_RATE"));
    payForm->addRow(QStringLiteral("Value used to calculate overhead"),
                    bound(new DBEdit, "edPayOverhead", DataSource1, "OVERHEAD_RATE"));
    payroll->addLayout(payForm);
    payroll->addStretch();
    PageControl1->addTab(tsPayroll, QStringLiteral("Payroll"));
}

QHBoxLayout* TfmBranchAccSettings::buildButtonRow()
{
    btnDelete = namedButton("btnDelete", "&Delete");
    btnUpdate = namedButton("btnUpdate", "&Update");
    btnCancel = namedButton("btnCancel", "&Cancel");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnDelete);
    bottom->addStretch();
    bottom->addWidget(btnUpdate);
    bottom->addWidget(btnCancel);
    // Nothing can be pressed until SetBtns has looked at the state of the dataset, which FormShow
    // has it do at the end.
    for (QPushButton* button : {btnDelete, btnUpdate, btnCancel})
        button->setEnabled(false);
    return bottom;
}

// Button clicks run inside runFormAction. The restart notice hangs on activated, which Qt emits
// only for a choice by the user, so loading another branch's values into the combos does not bring
// it up.
void TfmBranchAccSettings::connectEvents()
{
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    // Either choice is read when the program starts.
    for (DBLookupComboBox* restartField : {dbluBranchDep, dbluTaxMethod})
        connect(restartField, &QComboBox::activated, this,
                [] { showTranslated("Modifying this field, requires restart of the application"); });
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    // A null field means that the record as a whole changed, and only then is dmMis->Inserting
    // refreshed. For a single field, only stored and lookup fields update the buttons; other
    // kinds, such as calculated ones, are passed over. Nothing happens while the form itself
    // changes the dataset, or during a delete or a report.
    DataSource1->onDataChange = [this](DataSource&, const Field* field) {
        if (SkipDataChngEvent || dmMis->Deleting || (dmReport && dmReport->Reporting))
            return;
        if (field) {
            if (field->fieldKind() == FieldKind::Data || field->fieldKind() == FieldKind::Lookup)
                SetBtns();
            return;
        }
        dmMis->Inserting = m_branches.state() == DataSetState::Insert;
        SetBtns();
    };
}

// Covers a form destroyed without passing through done(). The scroll handler captures this, so
// leaving it in the shared dataset would make the next scroll call into a dead object.
TfmBranchAccSettings::~TfmBranchAccSettings()
{
    FormClose();
}

// Qt can send more than one show event for one showing, so m_shown guards FormShow. A second run
// would save the form's own scroll handler as the original one, and BranchesAfterScroll would then
// call itself without end.
void TfmBranchAccSettings::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    if (!m_shown)
        runFormAction([this] { FormShow(); });
}

// Takes over the dataset and brings the controls in line with the current row, licence list and
// organisation chart. The saving must come first, since the later steps replace the scroll handler
// and the read-only state.
void TfmBranchAccSettings::FormShow()
{
    m_shown = std::make_unique<Shown>();
    m_shown->afterScroll = m_branches.afterScroll;
    m_shown->readOnly = m_branches.readOnly();
    m_branches.afterScroll = [this](ClientDataSet&) { BranchesAfterScroll(); };
    BranchAccSettings::FillTaxMethods(*m_taxMethods);

    gbOverhead->setVisible(ApplicationInList(9));
    // The tab is hidden, not removed, so the page keeps its index and its bound controls.
    const int payroll = PageControl1->indexOf(tsPayroll);
    PageControl1->setTabVisible(payroll, ApplicationInList(8));

    // The main branch is the row with BRANCH_ID 0. The insert state is ruled out before the id is
    // read, so a new row is not treated as the main branch and its currency can be chosen.
    const bool mainBranch = !m_branches.isEmpty() && m_branches.state() != DataSetState::Insert
                            && m_branches.fieldByName(QStringLiteral("BRANCH_ID")).asInteger() == 0;
    dbluCurrency->setEnabled(!mainBranch);
    if (mainBranch) {
        // Holds back the onDataChange handler while the currency is written; SetBtns at the end of
        // FormShow catches up. No ApplyBranches follows here, unlike in BranchesAfterScroll.
        QScopedValueRollback quiet(SkipDataChngEvent, true);
        if (BranchAccSettings::TakeCompanyCurrency(m_branches, *dmMis->cdsCompany))
            showTranslated("The main branch currency should be the same as the company's. Currency has been changed");
    }

    // The administering unit, as the organisation chart says.
    using Admin = BranchRecords::TOrgChartLayout::Admin;
    const Admin admin = BranchRecords::OrgChartLayout(dmMis->DepDivOrgChart).admin;
    // Stays null when dmReport is missing or the chart names neither departments nor divisions;
    // the label and the combo are then hidden.
    ClientDataSet* units = !dmReport                    ? nullptr
                           : admin == Admin::Departments ? dmReport->cdsBrDepLu
                           : admin == Admin::Divisions   ? dmReport->cdsBrDivLu
                                                         : nullptr;
    lblAdministeredBy->setVisible(units != nullptr);
    dbluBranchDep->setVisible(units != nullptr);
    if (units) {
        // Removes the source left by an earlier showing, which would otherwise stay with the combo
        // until the form is destroyed. At the first showing there is none, and deleting a null
        // pointer does nothing.
        delete dbluBranchDep->listSource();
        dbluBranchDep->setListSource(new DataSource(units, dbluBranchDep));
        dbluBranchDep->setKeyField(units == dmReport->cdsBrDepLu ? QStringLiteral("DEP_ID") : QStringLiteral("DIV_ID"));
        dbluBranchDep->setListField(QStringLiteral("NAME"));
    }
    ApplyEditRule();
    SetBtns();
}

// A row being inserted can be edited whatever the user's rights are. The result is kept in
// EditingIsAllowed because SetBtns needs it for the Delete button, and it is worked out again
// after a scroll, since the state may have changed.
void TfmBranchAccSettings::ApplyEditRule()
{
    EditingIsAllowed = BranchAccSettings::EditingIsAllowed() || m_branches.state() == DataSetState::Insert;
    m_branches.setReadOnly(!EditingIsAllowed);
}

// Stands in for the dataset's own scroll handler while the form is shown, and calls that handler
// first so that its work is still done. During a report both are skipped.
void TfmBranchAccSettings::BranchesAfterScroll()
{
    if (dmReport && dmReport->Reporting)
        return;
    if (m_shown && m_shown->afterScroll)
        m_shown->afterScroll(m_branches);
    // While a delete is running, the move to another row only sets the flag and updates the
    // buttons; the currency and access rules are not applied.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        SetBtns();
        return;
    }
    // The rollback restores the previous value, not false, so a scroll set off inside another
    // quiet section, such as the one in btnDeleteClick, does not end that section early.
    QScopedValueRollback quiet(SkipDataChngEvent, true);
    if (m_branches.state() == DataSetState::Insert) {
        dmMis->Inserting = true;
        dbluCurrency->setEnabled(true);
        EditingIsAllowed = true;
        m_branches.setReadOnly(false);
    } else {
        const bool mainBranch = m_branches.fieldByName(QStringLiteral("BRANCH_ID")).asInteger() == 0;
        dbluCurrency->setEnabled(!mainBranch);
        if (mainBranch && BranchAccSettings::TakeCompanyCurrency(m_branches, *dmMis->cdsCompany)) {
            showTranslated("The main branch currency should be the same as the company's. Branch currency has been changed");
            BranchAccSettings::ApplyBranches(m_branches, true);
        }
        ApplyEditRule();
    }
    SetBtns();
}

// Pending means an open edit or changes logged but not yet applied. It turns Update and Cancel on
// and Delete off, so a delete cannot be mixed with unsaved work: with changeCount() at 1, for
// example, only Update and Cancel are enabled. A closed dataset disables all three.
void TfmBranchAccSettings::SetBtns()
{
    const bool pending = m_branches.active() && (m_branches.editing() || m_branches.changeCount() > 0);
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnDelete->setEnabled(!pending && m_branches.active() && !m_branches.isEmpty() && EditingIsAllowed);
}

// If ApplyBranches throws, accept() is not reached and the form stays open with its changes.
// accept() leads to done() without passing reject(), so no close question is asked.
void TfmBranchAccSettings::btnUpdateClick()
{
    BranchAccSettings::ApplyBranches(m_branches);
    SetBtns();
    accept();
}

void TfmBranchAccSettings::btnCancelClick()
{
    // The open edit is dropped first, then the changes already posted to the log. This covers
    // changes to other branch rows too, not just the current one.
    if (m_branches.editing())
        m_branches.cancel();
    if (m_branches.changeCount() > 0)
        m_branches.cancelUpdates();
    SetBtns();
    // Calls the base class directly, because the form's own reject() would run FormCloseQuery.
    LanguageDialog::reject();
}

// The deletion is only logged in the dataset. close() then leads through reject() to the close
// question, where Yes applies it and No brings the row back. When there is no row, or it is the
// main branch, the form stays open.
void TfmBranchAccSettings::btnDeleteClick()
{
    {
        QScopedValueRollback quiet(SkipDataChngEvent, true);
        // The main branch is refused by the dataset without a word.
        if (m_branches.isEmpty() || m_branches.fieldByName(QStringLiteral("BRANCH_ID")).asInteger() == 0)
            return;
        m_branches.deleteRecord();
    }
    SetBtns();
    close();
}

// First settles the open edit, by cancelling or posting it, so that changeCount() alone tells
// whether there is anything to ask about.
bool TfmBranchAccSettings::FormCloseQuery()
{
    if (!m_branches.active())
        return true;
    // The branch the main window put in edit state and left unchanged has
    // nothing to save.
    if (m_branches.editing()) {
        // Runs before modified() is read, so that input still held by a control counts as a
        // change.
        m_branches.updateRecord();
        if (!m_branches.modified())
            m_branches.cancel();
    }
    if (m_branches.editing()) {
        try {
            m_branches.post();
        } catch (const AppError&) {
            // A row that cannot be posted is given up without a message, and closing goes on with
            // whatever was logged before.
            m_branches.cancel();
        }
    }
    if (m_branches.changeCount() == 0)
        return true;
    switch (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")))) {
    case DialogAnswer::Yes:
        // The result of runFormAction decides whether the form may close.
        return runFormAction([this] { BranchAccSettings::ApplyBranches(m_branches); });
    case DialogAnswer::No:
        m_branches.cancelUpdates();
        return true;
    default:
        // The edit may have been posted or cancelled above, so the buttons are set again before
        // the user goes on.
        SetBtns();
        return false;
    }
}

void TfmBranchAccSettings::reject()
{
    if (FormCloseQuery())
        LanguageDialog::reject();
}

// QDialog ends both accept() and reject() here, which makes it the common place to hand the
// dataset back before the dialog closes.
void TfmBranchAccSettings::done(int result)
{
    FormClose();
    LanguageDialog::done(result);
}

// Does nothing without m_shown, so done() and the destructor can both call it. The handler is
// moved out before reset() destroys its holder.
void TfmBranchAccSettings::FormClose()
{
    if (!m_shown)
        return;
    m_branches.afterScroll = std::move(m_shown->afterScroll);
    m_branches.setReadOnly(m_shown->readOnly);
    m_shown.reset();
}

// AddAccountHelpPage sets page to the new tab's widget. exec() returns only when the dialog is
// closed, and deleting the widget then also removes its tab, so a later showing of the same form
// starts without it.
void TfmBranchAccSettings::AddHelpTabSheetAndShowForm(const QString& MissingConfig)
{
    QWidget* page = nullptr;
    AddAccountHelpPage(*PageControl1, page)->setPlainText(BranchAccSettings::HelpLines(MissingConfig).join(u'\n'));
    PageControl1->setCurrentWidget(page);
    exec();
    delete page;
}
