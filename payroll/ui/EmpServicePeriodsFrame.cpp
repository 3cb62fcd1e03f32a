/*
 * Lets the user view, approve, post, pay and print an employee's service period documents, on top
 * of the shared request scheme. Approval goes through the scheme's Update, which calls
 * ApproveRequest here; it brings up a payment panel with one button that first posts and later
 * sets the document as paid. RequestShown decides whether the document is open to change, and
 * SetBtns derives the button's caption and visibility from POSTED and PAID. After posting, the
 * document is read again and found by its key, so the panel follows the stored state.
 */
#include "payroll/ui/EmpServicePeriodsFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/ServicePeriods.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "reports/ServiceDocumentPrint.h"
#include "startup/MisDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace PayrollFrameUtil;

namespace {
// Built at the time of the call, so dmExtra and its datasets must exist before the frame is made.
// The base keeps a copy, which lets this temporary go.
const RequestFrameKind ServiceKind()
{
    return {dmExtra->cdsEmpServicePeriods,
            dmExtra->cdsServicePeriods,
            RequestApproval::ServicePeriods,
            ServicePeriods::ServicePeriodRecords,
            "Show PDA for",
            "Approval is needed for Personal A. Document no: ",
            "PAYROLL: Service period approval"};
}

// For values the user may see but not type over, such as the key and the computed-looking lengths
// of service, which the page binds like its other fields.
DBEdit* shownOnly(DataSource* source, const char* name, const char* field)
{
    DBEdit* edit = BoundEdit(source, name, field);
    edit->setReadOnly(true);
    return edit;
}
}

TfrEmpServicePeriods::TfrEmpServicePeriods(QWidget* owner) : TfrEmpRequestFrame(ServiceKind(), owner)
{
    setObjectName(QStringLiteral("frEmpServicePeriods"));
    setWindowTitle(QStringLiteral("EMPLOYEE SERVICE PERIODS"));
    auto* caption = named(new QLabel(QStringLiteral("EMPLOYEE SERVICE PERIODS")), "lblCaption");
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    static_cast<QBoxLayout*>(pnlTop->layout())->insertWidget(0, caption);
    setProperty("FrameWi", 980);
    setProperty("FrameHi", 640);
    // With both buttons hidden, the frame offers existing documents for editing but no button to
    // add or remove one.
    btnNew->hide();
    btnDelete->hide();
    AddGridColumns(DBGrid1, {{"PERIOD_ID", "ID"}, {"BEGIN_DATE", "Starting on"}, {"END_DATE", "Ending on"},
                             {"PERIOD_YEARS", "Years"}, {"PERIOD_MONTHS", "Months"}, {"PERIOD_DAYS", "Days"},
                             {"TECKET_AMOUNT", "Ticket amount"}, {"IssueTicket", "Ticket"}, {"APPROVED", "Approved"},
                             {"POSTED", "Posted"}, {"PAID", "Paid"}});

    auto* columns = new QHBoxLayout(EditPage());
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    AddFormRow(left, "lblPeriodId", "ID", shownOnly(DataSource1, "edPeriodId", "PERIOD_ID"));
    AddFormRow(left, "lblEmployeeId", "EMPLOYEE", shownOnly(DataSource1, "edEmployeeId", "EMPLOYEE_ID"));
    AddFormRow(left, "lblEntryDate", "Entry date", BlankDatePicker(DataSource1, "dtpEntryDate", "ENTRY_DATE"));
    AddFormRow(left, "lblBeginDate", "Starting on", BlankDatePicker(DataSource1, "dtpBeginDate", "BEGIN_DATE"));
    AddFormRow(left, "lblEndDate", "Ending on", BlankDatePicker(DataSource1, "dtpEndDate", "END_DATE"));
    const std::tuple<const char*, const char*, const char*> lengths[] = {
        {"edPeriodYears", "Years", "PERIOD_YEARS"}, {"edPeriodMonths", "Months", "PERIOD_MONTHS"},
        {"edPeriodDays", "Days", "PERIOD_DAYS"}, {"edTotalYears", "Service years before", "TOTAL_YEARS"},
        {"edTotalMonths", "Service months before", "TOTAL_MONTHS"}, {"edTotalDays", "Service days before", "TOTAL_DAYS"}};
    // The label's name is made by dropping the first two letters: edPeriodYears gives
    // lblPeriodYears. Names in these tables must therefore keep a two-letter prefix. The temporary
    // array lives until the call ends.
    for (const auto& [name, caption, field] : lengths)
        AddFormRow(left, QByteArray("lbl").append(name + 2).constData(), caption, shownOnly(DataSource1, name, field));
    AddFormRow(left, "lblReason", "Reason", BoundEdit(DataSource1, "edReason", "REASON"));
    AddFormRow(left, "lblApprovedBy", "Approved by", dbluApproval);
    left->addRow(cbApproved);
    AddFormRow(left, "lblApprovalDate", "Approval date", BlankDatePicker(DataSource1, "dtpApprovalDate", "APPROVAL_DATE"));

    AddFormRow(right, "lblLeaveDays", "Leave days", BoundEdit(DataSource1, "edLeaveDays", "LEAVE_DAYS"));
    AddFormRow(right, "lblLeaveActualDays", "Actual leave days", BoundEdit(DataSource1, "edLeaveActualDays", "LEAVE_ACTUAL_DAYS"));
    AddFormRow(right, "lblReportDate", "Report date", BlankDatePicker(DataSource1, "dtpReportDate", "REPORT_DATE"));
    AddFormRow(right, "lblReportActualDate", "Actual report date",
               BlankDatePicker(DataSource1, "dtpReportActualDate", "REPORT_ACTUAL_DATE"));
    const std::tuple<const char*, const char*, const char*> amounts[] = {
        {"edTicketAmount", "Ticket amount", "TECKET_AMOUNT"}, {"edOtherAmount", "Other amount", "OTHHER_AMOUNT"},
        {"edOtherAllowance", "OTHER ALLOWANCE", "OTHER_ALLOWANCE"}, {"edTransport", "TRANS. ALLOWANCE", "TRANSPORT_ALLOWANCE"},
        {"edPhone", "PHON/NET ALLOWANCE", "PHONE_ALLOWANCE"}, {"edHousing", "HOUSING ALLOWANCE", "HOUSING_ALLOWANCE"},
        {"edMeal", "MEAL ALLOWANCE", "MEAL_ALLOWANCE"}};
    // Named in the same way, edMeal giving lblMeal, but these fields can be edited.
    for (const auto& [name, caption, field] : amounts)
        AddFormRow(right, QByteArray("lbl").append(name + 2).constData(), caption, BoundEdit(DataSource1, name, field));

    pnlApproved = named(new QWidget, "pnlApproved");
    auto* payment = new QFormLayout(pnlApproved);
    AddFormRow(payment, "lblPaidOn", "Paid on", BlankDatePicker(DataSource1, "dtpPaidOn", "PAID_ON"));
    cbPaid = Bound(new DBCheckBox, DataSource1, "cbPaid", "PAID");
    cbPaid->setText(QStringLiteral("Paid"));
    payment->addRow(cbPaid);
    AddPaidUsing();
    auto* paying = new QHBoxLayout;
    btnPost = NamedButton("btnPost", "&Post");
    paying->addWidget(btnPost);
    // AddPaidUsing has put the label and the combo into the button bar. Adding them to this row
    // moves them, as a widget sits in one layout at a time, so AddPaidUsing must run first.
    paying->addWidget(findChild<QLabel*>(QStringLiteral("lblPaidUsing")));
    paying->addWidget(cmbPaidUsing);
    payment->addRow(paying);
    right->addRow(pnlApproved);
    // Stays hidden until RequestShown meets an approved document.
    pnlApproved->hide();

    BtnPrint = NamedButton("BtnPrint", "Print");
    static_cast<QHBoxLayout*>(pnlEdit->layout())->insertWidget(0, BtnPrint);
    connect(btnPost, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPostClick(); }); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runFormAction([this] { BtnPrintClick(); }); });
    // Comes last because it ends the construction and sets the lists going, so the widgets above
    // have to exist by then.
    FinishRequestFrame();
}

// Any nonzero POSTED counts, while paid() accepts the value 1 alone.
bool TfrEmpServicePeriods::posted() const
{
    ClientDataSet& documents = DataSet();
    return documents.active() && !documents.isEmpty() && F(documents, "POSTED").asInteger() != 0;
}

bool TfrEmpServicePeriods::paid() const
{
    ClientDataSet& documents = DataSet();
    return documents.active() && !documents.isEmpty() && F(documents, "PAID").asInteger() == 1;
}

// Runs inside the scheme's ApplyChanges after field edits are saved; an error thrown here is
// passed on from there. The gate has already made sure that the current user is the named
// approver.
void TfrEmpServicePeriods::ApproveRequest(qint64 key)
{
    ServicePeriods::Approve(dmMis->sqlConn, key, CurrentUser(), QDate::currentDate());
}

// Runs after the scheme has made an approved record read-only, and lifts that lock while payment
// details may still be entered. Once posted, the lock stays.
void TfrEmpServicePeriods::RequestShown()
{
    ClientDataSet& documents = DataSet();
    const bool approved = RequestApproved();
    // An approved document stays open to its payment until it is posted.
    if (approved && EditingIsAllowed && !posted())
        documents.setReadOnly(false);
    pnlApproved->setVisible(approved);
    // With the dataset writable again, the disabled combo is what keeps the approver from being
    // changed on this page.
    dbluApproval->setEnabled(!approved);
}

// Reached from the queued employee scroll and from the switch back to one employee; a closed
// dataset is left closed.
void TfrEmpServicePeriods::EmployeeChanged()
{
    ClientDataSet& documents = DataSet();
    if (documents.active())
        documents.refresh();
}

// An approved document passes through three states: not posted shows Post, posted but unpaid shows
// Set as paid, and posted and paid hides the button with its payment source.
void TfrEmpServicePeriods::SetBtns()
{
    TfrEmpRequestFrame::SetBtns();
    // isVisibleTo asks whether the panel would show along with the frame, so the state is also
    // worked out before the frame itself is on screen.
    if (!pnlApproved || !pnlApproved->isVisibleTo(this))
        return;
    SetAsPaidIsActive = posted() && !paid();
    const bool done = posted() && paid();
    btnPost->setVisible(!done);
    cmbPaidUsing->setVisible(!done);
    if (QLabel* label = findChild<QLabel*>(QStringLiteral("lblPaidUsing")))
        label->setVisible(!done);
    const QString caption = SetAsPaidIsActive ? QStringLiteral("Set as paid") : QStringLiteral("&Post");
    // The caption changes at run time, so it has to be translated here each time it is set.
    btnPost->setText(ArabicMode ? TranslateCaption(caption) : caption);
    cbPaid->setEnabled(!posted());
}

void TfrEmpServicePeriods::btnPostClick()
{
    ClientDataSet& documents = DataSet();
    // Posting works by key on the stored document, so edits and a waiting approval are saved
    // first; if that does not succeed, nothing is posted.
    if (PendingWork() && !btnUpdateClick())
        return;
    if (!RequestApproved())
        return;
    const qint64 key = RequestKey();
    ServicePeriods::ServicePosting posting;
    posting.PeriodId = key;
    posting.UserId = CurrentUser();
    // Cash is passed as account 0, without the cashier category lookup that PaidUsingAccount
    // makes.
    posting.PayingAccount = cmbPaidUsing->currentIndex() > 0 ? cmbPaidUsing->currentData().toLongLong() : 0;
    posting.Today = QDate::currentDate();
    try {
        // The same call serves both captions of the button; no field filled in here tells them
        // apart.
        ServicePeriods::Post(dmMis->sqlConn, posting);
    } catch (...) {
        // After a failure the document is still read again, so the page shows what is stored, and
        // the error then goes on.
        documents.refresh();
        documents.locate(QStringLiteral("PERIOD_ID"), key);
        throw;
    }
    documents.refresh();
    documents.locate(QStringLiteral("PERIOD_ID"), key);
    if (SetAsPaidIsActive)
        cmbPaidUsing->setCurrentIndex(0);
    // Brings the panel in line with the new state, for example from Post to Set as paid.
    RecordChanged();
}

void TfrEmpServicePeriods::BtnPrintClick()
{
    // fail must not return, since nothing else here keeps key 0 from the printing. Printing gets
    // just the connection and the key, so unsaved edits on the page are not handed to it.
    if (RequestKey() == 0)
        fail("There is no document to print");
    PrintServiceDocument(dmMis->sqlConn, RequestKey());
}
