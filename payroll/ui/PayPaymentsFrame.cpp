/*
 * Builds the screen on which a pay period's checks are generated and posted, and handles its
 * buttons, pages and grids. The period list is the base frame's DataSet(); the checks and wage
 * lists come from shared data sets of dmExtra, shown beside it. The Generate and Post handlers
 * pass period numbers to the payroll routines, then call RereadPeriod and SetPaymentBtns so that
 * rows and buttons match what is stored. The listed branch is the current row of
 * dmMis->cdsBranches: constructor, branch chooser and destructor each place that shared row, and
 * the chooser then refreshes the periods.
 */
#include "payroll/ui/PayPaymentsFrame.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "hr/ui/EmpFrameParts.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/PayPayments.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QDateTime>
#include <QFormLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

using namespace PayrollFrameUtil;

namespace {

// Both check pages have the same columns except for the payee, which the caller names. The grids
// share one source, so the filter set in ChecksPageChange decides whose checks they show.
DBGrid* checksGrid(const char* name, DataSource* source, const char* payee, const char* payeeTitle)
{
    DBGrid* grid = NamedGrid(name, source);
    grid->setReadOnly(true);
    AddGridColumns(grid, {{"CHECK_ID", "Check ID"},
                      {payee, payeeTitle},
                      {"ISSUED_ON", "Issue date"},
                      {"AMOUNT", nullptr},
                      {"CURRENCY_ID", nullptr},
                      {"Status", "Status"}});
    return grid;
}

} // namespace

TfrPayPayments::TfrPayPayments(QWidget* owner) : TfrPayrollListFrame(*dmExtra->cdsPayPeriods, owner, CloseQuestion::A)
{
    setObjectName(QStringLiteral("frPayPayments"));
    setWindowTitle(QStringLiteral("PAYMENT PROCESSING"));
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 560);
    btnNew->hide();
    btnDelete->hide();
    ClientDataSet& checks = *dmExtra->cdsPayChecks;
    ClientDataSet& lists = *dmExtra->cdsWageLists;
    // The data sets are shared, so one that is already open is left as it stands. The destructor
    // doesn't close them either.
    for (ClientDataSet* detail : {&checks, &lists, dmExtra->cdsBeneficiaries, dmExtra->cdsBeneficerBanks})
        if (!detail->active())
            detail->open();
    // Both sources belong to the frame and go with it, while the data sets they read live on in
    // dmExtra.
    dsChecks = new DataSource(&checks, this);
    dsWageLists = new DataSource(&lists, this);

    // The pay period's first day, then the ledger period (known by its last
    // day) its payments post in.
    AddGridColumns(DBGrid1, {{"PERIOD_ID", "Pay ID"},
                         {"START_DATE", "Period start date"},
                         {"PERIOD", nullptr},
                         {"BANK", "Payment bank"},
                         {"CHECK_DATE", nullptr},
                         {"CUTOFF_DATE", nullptr}});

    auto* periodId = BoundEdit(DataSource1, "edtPeriodId", "PERIOD_ID");
    // FISCAL_YEAR holds the year's first day as a day number: its year shown.
    edtFiscalYear = named(new QLineEdit, "edtFiscalYear");
    // This box isn't bound to a field: RecordShown has to fill it whenever another period is
    // shown.
    edtFiscalYear->setReadOnly(true);
    auto* period = BoundEdit(DataSource1, "edtPeriod", "PERIOD");
    auto* start = BoundEdit(DataSource1, "edtStartDate", "START_DATE");
    for (DBEdit* fixed : {periodId, period, start})
        fixed->setReadOnly(true);
    auto* amount = BoundEdit(DataSource1, "edtAmount", "AMOUNT");
    dbluBank = named(new DBLookupComboBox, "dbluBank");
    dbluBank->setDataSource(DataSource1);
    dbluBank->setDataField(QStringLiteral("BANK_ID"));
    dbluBank->setMinimumWidth(240);
    // Without the report module or its bank list the box stays bound to BANK_ID but has no names
    // to offer. The list source belongs to the box and is deleted with it.
    if (dmReport && dmReport->cdsBankLu) {
        dbluBank->setListSource(new DataSource(dmReport->cdsBankLu, dbluBank));
        dbluBank->setKeyField(QStringLiteral("BANK_ID"));
        dbluBank->setListField(QStringLiteral("NAME"));
    }
    auto* branch = named(new DBLookupComboBox, "dbluBranch");
    branch->setDataSource(DataSource1);
    branch->setDataField(QStringLiteral("BRANCH_ID"));
    if (dmReport && dmReport->cdsBranchLu) {
        branch->setListSource(new DataSource(dmReport->cdsBranchLu, branch));
        branch->setKeyField(QStringLiteral("BRANCH_ID"));
        branch->setListField(QStringLiteral("NAME"));
    }
    branch->setEnabled(false);
    // The check and cutoff dates are for display here; SetPaymentBtns reads the same two fields to
    // judge how far the period has got.
    auto* checkDate = BlankDatePicker(DataSource1, "dtpCheckDate", "CHECK_DATE");
    checkDate->setEnabled(false);
    DBDateTimePicker1 = BlankDatePicker(DataSource1, "DBDateTimePicker1", "CUTOFF_DATE");
    DBDateTimePicker1->setEnabled(false);
    Memo1 = named(new QPlainTextEdit, "Memo1");
    Memo1->setReadOnly(true);
    // Without wrapping, each record of a bank list stays on one line and its columns keep their
    // places.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    DBGrid4 = NamedGrid("DBGrid4", dsWageLists);
    DBGrid4->setReadOnly(true);
    AddGridColumns(DBGrid4, {{"TRANS_ID", "Process ID"}, {"Bank", nullptr}, {"AMOUNT", nullptr}, {"BENEFICIARY_ID", nullptr},
                         {"Beneficiary", nullptr}});
    DBGrid4->onDblClick = [this](DBGrid&) { runFormAction([this] { DBGrid4DblClick(); }); };

    auto* columns = new QHBoxLayout(EditPage());
    auto* form = new QFormLayout;
    AddFormRow(form, "lblPeriodId", "Period ID", periodId);
    AddFormRow(form, "lblFiscalYear", "Year", edtFiscalYear);
    AddFormRow(form, "lblPeriod", "Period", period);
    AddFormRow(form, "lblAmount", "Amount", amount);
    AddFormRow(form, "lblBank", "Payment bank", dbluBank);
    AddFormRow(form, "lblStartDate", "Period start date", start);
    AddFormRow(form, "lblBranch", "Branch", branch);
    AddFormRow(form, "lblCheckDate", "CHECK DATE", checkDate);
    AddFormRow(form, "lblCutoffDate", "CUTOFF DATE", DBDateTimePicker1);
    columns->addLayout(form);
    auto* lists_ = new QVBoxLayout;
    lists_->addWidget(DBGrid4, 1);
    lists_->addWidget(Memo1, 1);
    columns->addLayout(lists_, 1);
    EditPage()->setMinimumHeight(320);

    tsEmpChecks = named(new QWidget, "tsEmpChecks");
    tsBenefChecks = named(new QWidget, "tsBenefChecks");
    DBGrid3 = checksGrid("DBGrid3", dsChecks, "EmpFullName", "EMPLOYEE");
    DBGrid2 = checksGrid("DBGrid2", dsChecks, "Beneficiary", "BENEFICIARY");
    (new QVBoxLayout(tsEmpChecks))->addWidget(DBGrid3);
    (new QVBoxLayout(tsBenefChecks))->addWidget(DBGrid2);
    PageControl1->addTab(tsEmpChecks, QStringLiteral("Employee checks"));
    PageControl1->addTab(tsBenefChecks, QStringLiteral("Beneficiary checks"));

    lbFailed = named(new QListWidget(this), "lbFailed");
    lbFailed->setMaximumHeight(90);
    // The list takes no room until btnGenerateClick has something to put in it.
    lbFailed->hide();
    layout()->addWidget(lbFailed);
    btnGenerate = NamedButton("btnGenerate", "Generate Checks", false);
    btnPost = NamedButton("btnPost", "&Post", false);
    auto* bar = named(new QWidget(this), "pnlPayments");
    auto* buttons = new QHBoxLayout(bar);
    buttons->addStretch();
    buttons->addWidget(btnGenerate);
    buttons->addWidget(btnPost);
    layout()->addWidget(bar);
    connect(btnGenerate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnGenerateClick(); }); });
    connect(btnPost, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPostClick(); }); });
    // Connected after both tabs were added, so building the pages can't set a filter on the
    // checks.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ChecksPageChange(); });
    // After the scheme's own Update and Cancel: a saved paying bank lets
    // Generate go.
    for (QPushButton* button : {btnUpdate, btnCancel})
        connect(button, &QPushButton::clicked, this, [this] { SetPaymentBtns(); });
    DataSource1->onStateChange = [this](DataSource&) {
        SetBtns();
        SetPaymentBtns();
    };
    // RereadPeriod raises SkipPymentScrollEvent, which keeps SetBtns from running for each row the
    // refresh passes through.
    DataSource1->onDataChange = [this](DataSource&, const Field*) {
        if (!SkipDataChngEvent && !SkipPymentScrollEvent)
            SetBtns();
    };
    // The shared checks start without a filter; the first visit to one of the check pages switches
    // it on.
    checks.setFiltered(false);

    dbluBranchSel = EmpFrameParts::BranchCombo("dbluBranchSel");
    auto* branchLabel = named(new QLabel(QStringLiteral("Payment branch")), "lblBranchSel");
    branchLabel->setBuddy(dbluBranchSel);
    auto* branchRow = new QHBoxLayout;
    branchRow->addWidget(branchLabel);
    branchRow->addWidget(dbluBranchSel, 1);
    branchRow->addStretch(2);
    // The cast relies on the base frame's top layout being a QVBoxLayout. Index 0 puts the branch
    // row above everything the base has laid out.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, branchRow);
    // Level 4 in a company of one branch still gets no chooser, nor does level 3 in a company of
    // several. The widgets are made in either case and just hidden, so the code that uses them
    // needs no null check.
    const bool chooseBranch = EmpFrameParts::UserLevel() > 3 && EmpFrameParts::SeveralBranches();
    for (QWidget* shown : {static_cast<QWidget*>(branchLabel), static_cast<QWidget*>(dbluBranchSel)})
        shown->setVisible(chooseBranch);
    branch->setVisible(chooseBranch);
    // The row's label is a widget of its own and would stay visible beside an empty place if just
    // the field were hidden.
    if (QWidget* label = form->labelForField(branch))
        label->setVisible(chooseBranch);
    // The shared branch row may stand anywhere when the frame opens, so it is put on the user's
    // own branch before construction is finished.
    if (!dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), EmpFrameParts::UserBranch()))
        throw AppError(TranslateMessageText(QStringLiteral("Branch was not found")));
    // The activated signal comes from a choice by the user, not from code that sets the index, so
    // filling the box doesn't refresh the periods.
    connect(dbluBranchSel, &QComboBox::activated, this, [this] { runFormAction([this] { dbluBranchSelClick(); }); });
    FinishConstruction();
}

// The chosen branch's periods listed.
void TfrPayPayments::dbluBranchSelClick()
{
    // The branch row has to move before the refresh. If the branch isn't found, the exception
    // leaves the periods listed so far in place.
    if (!dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), dbluBranchSel->currentData()))
        throw AppError(TranslateMessageText(QStringLiteral("Branch was not found")));
    DataSet().refresh();
    // Called directly so that the year, the list text and the buttons also follow when the new
    // branch has no periods.
    RecordShown();
}

// The checks data set outlives the frame, so the filter of the last check page is taken off;
// otherwise the next user of the data set would see just employee or just beneficiary checks.
TfrPayPayments::~TfrPayPayments()
{
    // Back on the user's own branch for the frames that follow.
    dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), EmpFrameParts::UserBranch());
    dmExtra->cdsPayChecks->setFiltered(false);
    dmExtra->cdsPayChecks->setFilter({});
}

// Gives 0 when no period is listed, which btnGenerateClick takes as nothing to do.
qint64 TfrPayPayments::CurrentPeriod() const
{
    ClientDataSet& periods = DataSet();
    return periods.isEmpty() ? 0 : periods.fieldByName(QStringLiteral("PERIOD_ID")).asLargeInt();
}

// An empty list gives 0, so the tests for state 3 and state 5 both fail without a period.
int TfrPayPayments::CurrentState() const
{
    ClientDataSet& periods = DataSet();
    return periods.isEmpty() ? 0 : periods.fieldByName(QStringLiteral("POSTED")).asInteger();
}

void TfrPayPayments::RecordShown()
{
    if (SkipPymentScrollEvent)
        return;
    // The text belongs to a wage list of the period shown before; it comes back with a double
    // click in DBGrid4.
    Memo1->clear();
    ClientDataSet& periods = DataSet();
    const QVariant year = periods.isEmpty() ? QVariant() : periods.fieldByName(QStringLiteral("FISCAL_YEAR")).value();
    // A fiscal year that starts on 1 July 2023 shows as 2023, the year of its first day. A null
    // year or an empty list leaves the box blank.
    edtFiscalYear->setText(year.isNull() ? QString() : QString::number(fromDayNumber(year.toInt()).year()));
    SetPaymentBtns();
}

// Generate for a posted period not being edited; Post once generated and
// not yet posted.
void TfrPayPayments::SetPaymentBtns()
{
    // Base class events can arrive while the frame is still being built, when the buttons may not
    // exist yet.
    if (!FrameWasCreated)
        return;
    ClientDataSet& periods = DataSet();
    // Changes that are posted to the data set but not yet saved block the buttons just as an open
    // edit does.
    const bool editing = periods.editing() || periods.hasPendingChanges();
    const int state = CurrentState();
    // In state 3 without a CHECK_DATE, Generate alone is enabled. Once CHECK_DATE is set and
    // CUTOFF_DATE is still null, both are, so checks can be generated again before posting. With
    // CUTOFF_DATE set too, Post goes off. In state 5 neither is enabled.
    btnGenerate->setEnabled(!editing && state == 3);
    btnPost->setEnabled(!editing && state == 3 && !periods.isEmpty()
                        && !periods.fieldByName(QStringLiteral("CHECK_DATE")).isNull()
                        && periods.fieldByName(QStringLiteral("CUTOFF_DATE")).isNull());
}

void TfrPayPayments::ChecksPageChange()
{
    ClientDataSet& checks = *dmExtra->cdsPayChecks;
    QWidget* page = PageControl1->currentWidget();
    // The other pages leave the filter as it is, since it affects nothing but the checks.
    if (page == tsEmpChecks || page == tsBenefChecks) {
        pnlBrowse->hide();
        pnlEdit->setVisible(page == tsBenefChecks);
        checks.setFilter(page == tsEmpChecks ? QStringLiteral("EMPLOYEE_PAYMENT = 1") : QStringLiteral("EMPLOYEE_PAYMENT = 0"));
        checks.setFiltered(true);
    }
}

// The period, its checks and lists as stored now.
void TfrPayPayments::RereadPeriod()
{
    // While the flag is up RecordShown returns at once, so the moves below don't clear the list
    // text or reset the buttons. Callers therefore call SetPaymentBtns themselves afterwards.
    RaisedFlag skipping(SkipPymentScrollEvent);
    ClientDataSet& periods = DataSet();
    // The number is kept because the refresh may leave the data set on another row; locate then
    // returns to the same period.
    const qint64 id = CurrentPeriod();
    periods.setReadOnly(false);
    periods.refresh();
    periods.locate(QStringLiteral("PERIOD_ID"), id);
    // The details are read again after the period row is back in place.
    for (ClientDataSet* detail : {dmExtra->cdsPayChecks, dmExtra->cdsWageLists})
        detail->refresh();
}

void TfrPayPayments::btnGenerateClick()
{
    const qint64 period = CurrentPeriod();
    if (period == 0)
        return;
    lbFailed->clear();
    lbFailed->show();
    std::optional<PaymentGeneration> result;
    try {
        // The question goes in as a callback, so GeneratePayments decides whether and when to ask
        // it.
        result = GeneratePayments(period, [] {
            return GenUtil::ConfirmYesNoCancel(TranslateMessageText(QStringLiteral(
                "This period was previously treated. repeating the process will cause deletion of old records. Continue?")));
        });
    } catch (const AppError& error) {
        // The list was emptied above, so after an error it is hidden again.
        lbFailed->setVisible(lbFailed->count() > 0);
        ShowTranslatedMessage(error.message());
        return;
    }
    // No result means that the run was not carried out: nothing is reread and the screen stays as
    // it was.
    if (!result) {
        lbFailed->hide();
        return;
    }
    lbFailed->addItems(result->Failed);
    lbFailed->setVisible(lbFailed->count() > 0);
    RereadPeriod();
    SetPaymentBtns();
}

void TfrPayPayments::btnPostClick()
{
    ClientDataSet& periods = DataSet();
    if (periods.isEmpty())
        return;
    // A period in state 5 with a cutoff date is refused here, and one without a check date below.
    // These tests repeat part of what SetPaymentBtns allows, as the method can also be called
    // directly.
    if (CurrentState() == 5 && !periods.fieldByName(QStringLiteral("CUTOFF_DATE")).isNull()) {
        ShowTranslatedMessage(QStringLiteral("checks have been issued"));
        return;
    }
    if (periods.fieldByName(QStringLiteral("CHECK_DATE")).isNull()) {
        ShowTranslatedMessage(QStringLiteral("The pay period has not been processed"));
        return;
    }
    // First a warning, then the question; nothing is posted before the user has agreed.
    ShowTranslatedMessage(QStringLiteral("You will not be able to change time entry for the period employees. So you better make "
                                         "sure that time entry was correctly done for all period employees"));
    if (!GenUtil::ConfirmYesNoCancel(TranslateMessageText(QStringLiteral("All selected pay period employees will be processed, Continue?"))))
        return;
    try {
        // One click can post several periods, as PaymentPeriodsToPost makes a list from the
        // current one. The first error ends the loop: if the second of three fails, the third
        // isn't tried.
        for (const qint64 period : PaymentPeriodsToPost(CurrentPeriod()))
            PostPayments(period);
    } catch (const AppError& error) {
        ShowTranslatedMessage(error.message());
    }
    // Runs after an error too, because periods earlier in the loop may already be posted.
    RereadPeriod();
    SetPaymentBtns();
}

void TfrPayPayments::DBGrid4DblClick()
{
    ClientDataSet& lists = *dmExtra->cdsWageLists;
    if (lists.isEmpty())
        return;
    const QVariant bytes = lists.fieldByName(QStringLiteral("EMP_LIST")).value();
    // The bank's file: Latin fields left to right in both languages (the
    // language switch turns the area right to left).
    Memo1->setLayoutDirection(Qt::LeftToRight);
    // defaultTextOption returns a copy, so the changes take effect only once it is set on the
    // document again.
    QTextOption leftToRight = Memo1->document()->defaultTextOption();
    leftToRight.setTextDirection(Qt::LeftToRight);
    leftToRight.setAlignment(Qt::AlignLeft);
    Memo1->document()->setDefaultTextOption(leftToRight);
    // A list without stored bytes goes in as an empty array rather than a null value.
    Memo1->setPlainText(BankListText(bytes.isNull() ? QByteArray() : bytes.toByteArray()));
}
