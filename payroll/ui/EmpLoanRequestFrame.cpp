/*
 * Edits loan and advance requests and supplies the loan-specific steps of the employee request
 * frame. A type pick or a save can send the current record through computeTerms, which reads its
 * fields into EmpLoans::LoanTerms, has ComputeLoanTerms settle them and writes the result back.
 * ApplyChanges keeps the instalment count in m_instalments and ApproveRequest hands it on, so an
 * approval relies on the save that went before it on the same frame. RequestShown and showType fit
 * the controls to the record's type and approval state.
 */
#include "payroll/ui/EmpLoanRequestFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/EmpLoans.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QButtonGroup>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace PayrollFrameUtil;

namespace {
// Filled by position, so the entries must stay in the order in which RequestFrameKind declares its
// members.
const RequestFrameKind LoanKind()
{
    return {dmExtra->cdsEmpLoans,
            dmExtra->cdsLoans,
            RequestApproval::LoanRequests,
            EmpLoans::LoanRecords,
            "Show loans for",
            "Approval is needed for Loan request no: ",
            "PAYROLL: Loan  request approval"};
}

// Keeps an unset field apart from a stored zero: null gives nullopt, while 0 gives a Money of zero
// that counts as a deduction already set.
std::optional<Money> optionalMoney(const Field& field)
{
    return field.isNull() ? std::nullopt : std::optional<Money>(field.asMoney());
}
}

// The base constructor runs first, so DataSource1, pnlTop, dbluApproval and cbApproved are there
// to be bound and placed here. FinishRequestFrame comes last, once the page's controls exist and
// are connected.
TfrEmpLoanRequest::TfrEmpLoanRequest(QWidget* owner) : TfrEmpRequestFrame(LoanKind(), owner)
{
    setObjectName(QStringLiteral("frEmpLoanRequest"));
    setWindowTitle(QStringLiteral("EMPLOYEE ADVANCE REQUEST"));
    auto* caption = named(new QLabel(QStringLiteral("EMPLOYEE ADVANCE REQUEST")), "lblCaption");
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    static_cast<QBoxLayout*>(pnlTop->layout())->insertWidget(0, caption);
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 600);
    AddGridColumns(DBGrid1, {{"LOAN_ID", "ID"}, {"Employee", "EMPLOYEE"}, {"REQUEST_DATE", "Requested on"},
                             {"TOTAL_AMOUNT", "Amount"}, {"DEDUCTION", "Monthly deduction"},
                             {"DEDUCTION_START_DATE", "Deduction starts on"}, {"Balance", "BALANCE"}, {"APPROVED", "Approved"}});

    auto* form = new QFormLayout(EditPage());
    auto* id = BoundEdit(DataSource1, "edLoanId", "LOAN_ID");
    id->setReadOnly(true);
    AddFormRow(form, "lblLoanId", "ID", id);
    auto* employee = BoundEdit(DataSource1, "edEmployee", "Employee");
    employee->setReadOnly(true);
    AddFormRow(form, "lblEmployee", "EMPLOYEE", employee);
    AddFormRow(form, "lblRequestDate", "Requested on", BlankDatePicker(DataSource1, "dtpRequestDate", "REQUEST_DATE"));
    AddFormRow(form, "lblApproval", "Approved by", dbluApproval);
    form->addRow(cbApproved);
    rgAdvanceType = Bound(new DBRadioGroup, DataSource1, "rgAdvanceType", "LOAN_TYPE");
    rgAdvanceType->setTitle(QStringLiteral("Money advance type"));
    rgAdvanceType->setItems({QStringLiteral("Employee incidental advance"), QStringLiteral("Housing advance"),
                             QStringLiteral("loan (according to policy)"), QStringLiteral("Loan (out of policy)")});
    // The stored LOAN_TYPE values equal the item positions, which lets rgAdvanceTypeClick use
    // itemIndex() directly as the type. A new item has to keep both lists in step.
    rgAdvanceType->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    form->addRow(rgAdvanceType);
    edLoanAmount = BoundEdit(DataSource1, "edLoanAmount", "TOTAL_AMOUNT");
    AddFormRow(form, "lblLoanAmount", "Amount (according to policy)", edLoanAmount);
    // name + 2 skips the "ed" prefix to form the label's name: "edTotalPaid" gives "lblTotalPaid".
    for (const auto& [name, caption, field] : {std::tuple{"edTotalPaid", "Total paid", "TOTAL_PAID"},
                                               std::tuple{"edBalance", "BALANCE", "Balance"}}) {
        auto* shown = BoundEdit(DataSource1, name, field);
        shown->setReadOnly(true);
        AddFormRow(form, QByteArray("lbl").append(name + 2).constData(), caption, shown);
    }
    // Start date, monthly deduction and remarks share one panel so that showType can hide or show
    // them together.
    pnlDetails = named(new QWidget, "pnlDetails");
    auto* details = new QFormLayout(pnlDetails);
    details->setContentsMargins(0, 0, 0, 0);
    dtpDeductionStart = BlankDatePicker(DataSource1, "dtpDeductionStart", "DEDUCTION_START_DATE");
    AddFormRow(details, "lblDeductionStart", "Deduction starts on", dtpDeductionStart);
    edDeduction = BoundEdit(DataSource1, "edDeduction", "DEDUCTION");
    AddFormRow(details, "lblDeduction", "Monthly deduction", edDeduction);
    AddFormRow(details, "lblRemarks", "Remarks", Bound(new DBMemo, DataSource1, "mmRemarks", "REMARKS"));
    form->addRow(pnlDetails);
    AddFormRow(form, "lblDescription", "Description", BoundEdit(DataSource1, "edDescription", "DESCRIPTION"));
    auto* note = named(new QLabel(QStringLiteral("When approved, journal voucher will be created and a salary deduction head will"
                                                 " take effect according to deduction start dae")),
                       "lblApprovalNote");
    note->setWordWrap(true);
    form->addRow(note);
    AddPaidUsing();
    if (auto* paidLabel = findChild<QLabel*>(QStringLiteral("lblPaidUsing")))
        paidLabel->setText(QStringLiteral("Select method of payment to employee"));

    // The group keeps its buttons' clicks when a language switch makes them
    // again; the field is written before this runs.
    connect(rgAdvanceType->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this,
            [this] { runFormAction([this] { rgAdvanceTypeClick(); }); });
    FinishRequestFrame();
}

// Types 2 and 3 show the details, while the amount is open for incidental advances and
// out-of-policy loans. Type 2 thus shows its deduction with the amount locked, and -1 (nothing
// picked) hides the details and locks the amount.
void TfrEmpLoanRequest::showType(int type)
{
    pnlDetails->setVisible(type > 1);
    edLoanAmount->setEnabled(type == EmpLoans::IncidentalAdvance || type == EmpLoans::OutOfPolicyLoan);
}

void TfrEmpLoanRequest::rgAdvanceTypeClick()
{
    const int type = rgAdvanceType->itemIndex();
    showType(type);
    // An out-of-policy loan gets no proposal on the click; its terms are worked out when
    // ApplyChanges runs. An approved request keeps the terms it has.
    if (type < 0 || type == EmpLoans::OutOfPolicyLoan || RequestApproved())
        return;
    if (!computeTerms(type))
        fail("Go to payroll config and enter number of installments");
}

// Returns the instalment count, or nullopt when the terms could not be settled. In that case the
// record is left as it was, because the first write comes after the check of the count.
std::optional<int> TfrEmpLoanRequest::computeTerms(int type)
{
    ClientDataSet& loans = DataSet();
    const int employee = F(loans, "EMPLOYEE_ID").asInteger();
    EmpLoans::LoanTerms terms;
    terms.Type = type;
    terms.Total = F(loans, "TOTAL_AMOUNT").asMoney();
    terms.Deduction = optionalMoney(F(loans, "DEDUCTION"));
    terms.RequestDate = F(loans, "REQUEST_DATE").asDate();
    terms.DeductionStart = F(loans, "DEDUCTION_START_DATE").asDate();
    // Passed as a callback, so the user is asked only if ComputeLoanTerms calls it.
    const auto ask = [] {
        return Dialogs::instance().inputText(tr("Loan Installments"), tr("Enter loan installment number: "), {});
    };
    // The employee's pay is queried just for the two types named here; the others get a default
    // Money.
    const Money pay = terms.Type == EmpLoans::HousingAdvance || terms.Type == EmpLoans::PolicyLoan
                          ? EmpLoans::MonthlyPay(dmMis->sqlConn, employee)
                          : Money();
    const std::optional<int> count =
        EmpLoans::ComputeLoanTerms(terms, pay, EmpLoans::BranchPolicy(dmMis->sqlConn, employee), ask);
    if (!count)
        return count;
    if (!loans.editing())
        loans.edit();
    F(loans, "LOAN_TYPE").setAsInteger(type);
    F(loans, "TOTAL_AMOUNT").setAsMoney(terms.Total);
    // Deduction and start date are written only when the terms hold one, so an unsettled value
    // does not overwrite the field.
    if (terms.Deduction)
        F(loans, "DEDUCTION").setAsMoney(*terms.Deduction);
    if (terms.DeductionStart.isValid())
        F(loans, "DEDUCTION_START_DATE").setAsDate(terms.DeductionStart);
    // Ends the edit on the record, so even a click on a type posts it; applying it to the database
    // is left to ApplyChanges.
    loans.post();
    return count;
}

// The terms are worked out again at each save of an unapproved request, since amount, dates or
// deduction may have changed after the type was clicked. This happens before the base class
// applies anything, so a refusal stops the save.
void TfrEmpLoanRequest::ApplyChanges()
{
    if (!RequestApproved()) {
        const std::optional<int> count = computeTerms(F(DataSet(), "LOAN_TYPE").asInteger());
        if (!count)
            fail(F(DataSet(), "LOAN_TYPE").asInteger() == EmpLoans::OutOfPolicyLoan
                     ? "The number of loan installments is needed"
                     : "Go to payroll config and enter number of installments");
        // Relies on fail() not returning, as the count is dereferenced without another check.
        m_instalments = *count;
    }
    TfrEmpRequestFrame::ApplyChanges();
}

// Widens the base rule: whoever it admits passes at once, and the manager of the borrower's branch
// is admitted as well.
bool TfrEmpLoanRequest::ApprovalGateOpen() const
{
    if (TfrEmpRequestFrame::ApprovalGateOpen())
        return true;
    ClientDataSet& loans = DataSet();
    // The manager's rule needs a saved, unapproved record and a known user; user 0 counts as
    // nobody.
    if (!loans.active() || loans.isEmpty() || loans.state() == DataSetState::Insert || RequestApproved() || CurrentUser() == 0)
        return false;
    ClientDataSet& employees = *dmMis->cdsEmployees;
    ClientDataSet& branches = dmMis->cdsBranches->opened();
    // Two steps, from employee to branch and from branch to manager: for an employee of branch 3
    // whose BRANCH_MANAGER is 12, this part admits user 12 alone.
    const QVariant branch = employees.lookup(QStringLiteral("EMPLOYEE_ID"), F(loans, "EMPLOYEE_ID").value(), QStringLiteral("BRANCH_ID"));
    const QVariant manager = branches.lookup(QStringLiteral("BRANCH_ID"), branch, QStringLiteral("BRANCH_MANAGER"));
    // A null QVariant converts to 0, so a branch without a manager is ruled out before the numbers
    // are compared.
    return !manager.isNull() && manager.toLongLong() == CurrentUser();
}

QString TfrEmpLoanRequest::ApprovalQuestion() const
{
    return QStringLiteral("Approved is set; if saved you will not be able to change it again. Continue saving?");
}

void TfrEmpLoanRequest::ApproveRequest(qint64 key)
{
    EmpLoans::LoanApproval approval;
    approval.LoanId = key;
    approval.UserId = CurrentUser();
    // The count stored by the last ApplyChanges that computed terms; it is not worked out again
    // here.
    approval.Instalments = m_instalments;
    // Position 0 of the list, no selection (-1) and a missing list all give account 0; from
    // position 1 on, the item's data is the account.
    approval.PayingAccount = cmbPaidUsing && cmbPaidUsing->currentIndex() > 0 ? cmbPaidUsing->currentData().toLongLong() : 0;
    EmpLoans::Approve(dmMis->sqlConn, approval);
    tell("Employee deduction salary head was created");
}

// The approval creates a salary deduction head, so an open list of heads is read again to show it;
// a closed one stays closed.
void TfrEmpLoanRequest::ReReadAfterApproval(qint64 /*key*/)
{
    ClientDataSet& heads = *dmExtra->cdsEmpSalaryHeads;
    if (heads.active())
        heads.refresh();
}

void TfrEmpLoanRequest::RequestShown()
{
    ClientDataSet& loans = DataSet();
    const bool inserting = loans.active() && loans.state() == DataSetState::Insert;
    // A new record or an empty list is shown as type 0, without reading LOAN_TYPE: details hidden,
    // amount open.
    showType(inserting || !loans.active() || loans.isEmpty() ? 0 : F(loans, "LOAN_TYPE").asInteger());
    const bool approved = RequestApproved();
    // The payment source matters only until the approval has used it, so the list and its label go
    // together afterwards.
    cmbPaidUsing->setVisible(!approved);
    if (auto* paidLabel = findChild<QLabel*>(QStringLiteral("lblPaidUsing")))
        paidLabel->setVisible(!approved);
}

// Refreshes only the data sets already open, so a change of employee opens nothing by itself.
void TfrEmpLoanRequest::EmployeeChanged()
{
    for (ClientDataSet* dataSet : {dmExtra->cdsEmpSalaryHeads, dmExtra->cdsEmpLoans})
        if (dataSet->active())
            dataSet->refresh();
}
