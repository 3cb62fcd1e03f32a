/*
 * Implements two employee expense request screens, temporary assignments and reimbursements, on a
 * common base that adds the expense account, the payment choice and the attached documents. The
 * base constructor creates the shared boxes; each derived constructor then creates its own, places
 * them with LayOutEditPage and calls FinishRequestFrame last. As the current request changes,
 * RequestShown reopens the one shared documents dataset for it. Before a save, ApplyChanges fills
 * in a missing amount and then calls the inherited method. Approval hands the request's key, the
 * user, the payment account and a salary head chooser to ExpenseRequests.
 */
#include "payroll/ui/ExpenseRequestFrames.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/ui/DocumentsForm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace PayrollFrameUtil;

namespace {
// Both screens pass this text and the subject below through kindOf, so a change here alters the
// mails of assignments as well as those of reimbursements.
const char* const MailPrefix = "Approval is needed for expense reimbursement request no: ";
const char* const MailSubject = "PAYROLL: Expense reimbursement request approval";

// The values are positional and must follow the member order of RequestFrameKind. The parameters
// are what differs between the two screens; the button caption and mail texts are common.
RequestFrameKind kindOf(ClientDataSet* records, ClientDataSet* all, const RequestApproval::RequestKind& request, qint16 kind)
{
    return {records, all, request, kind, "Show leave for", MailPrefix, MailSubject};
}

// Text of nothing but spaces counts as blank, but "0" does not. A granted amount of 0 is therefore
// kept as a real decision.
bool blank(const Field& field)
{
    return field.isNull() || field.asString().trimmed().isEmpty();
}
}

// ---- shared --------------------------------------------------------------

TfrExpenseRequestFrame::TfrExpenseRequestFrame(const RequestFrameKind& kind, QWidget* owner)
    : TfrEmpRequestFrame(kind, owner, CloseQuestion::C),
      m_documentsKept(std::make_unique<DataSetSettingsGuard>(QList{dmExtra->cdsExpDocuments}))
{
    dbluExpenseAccCat = Bound(new DBLookupComboBox, DataSource1, "dbluExpenseAccCat", "EXPENSE_FINAN_CAT");
    dbluExpenseAccCat->setListSource(new DataSource(&dmReport->cdsFinanLu->opened(), this));
    dbluExpenseAccCat->setKeyField(QStringLiteral("FINANCIAL_ID"));
    dbluExpenseAccCat->setListField(QStringLiteral("DESCRIPTION"));
    rgPaid = Bound(new DBRadioGroup, DataSource1, "rgPaid", "PAID");
    rgPaid->setTitle(QStringLiteral("Payment processing"));
    rgPaid->setItems({QStringLiteral("Process payment with salary"), QStringLiteral("Process payment directly")});
    // Values pair with the items by position: the first item, payment with the salary, stores 0 in
    // PAID, and the second, direct payment, stores 1.
    rgPaid->setValues({QStringLiteral("0"), QStringLiteral("1")});
    AddPaidUsing();

    auto* documents = new DataSource(dmExtra->cdsExpDocuments, this);
    grdDocuments = NamedGrid("grdDocuments", documents);
    AddGridColumns(grdDocuments, {{"DOCUMENT_ID", "DOCUMENT NO"}, {"PHOTO_NAME", "NAME"}});
    grdDocuments->setMaximumHeight(140);
    Button1 = NamedButton("Button1", "&Save");
    Button4 = NamedButton("Button4", "&Cancel");
    Button5 = NamedButton("Button5", "Delete");
    Button6 = NamedButton("Button6", "Show");
    m_documentsPanel = named(new QWidget, "pnlDocuments");
    auto* panel = new QVBoxLayout(m_documentsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(grdDocuments);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button6, Button1, Button4, Button5})
        buttons->addWidget(button);
    buttons->addStretch();
    panel->addLayout(buttons);

    // The lambdas below capture this reference. It names the data module's dataset and not a local
    // object, so it remains valid after the constructor has returned.
    ClientDataSet& docs = *dmExtra->cdsExpDocuments;
    connect(Button1, &QPushButton::clicked, this, [&docs] {
        runFormAction([&docs] {
            // Settles a row still being edited first, so that its change is included in the count
            // on the next line.
            docs.checkBrowseMode();
            if (docs.changeCount() > 0)
                ApplyUpdatesOrRaise(docs, ReconcileAction::Abort);
        });
    });
    connect(Button4, &QPushButton::clicked, this, [&docs] {
        runFormAction([&docs] {
            // With changes waiting to be saved, all of them are dropped. Otherwise at most the
            // current row is being edited, and only that edit is cancelled.
            if (docs.changeCount() > 0)
                DropPendingChanges(docs);
            else
                docs.cancel();
        });
    });
    connect(Button5, &QPushButton::clicked, this, [&docs] {
        runFormAction([&docs] {
            if (docs.active() && !docs.isEmpty()) {
                docs.deleteRecord();
                // A deletion is written at once and does not wait for the Save button. Other
                // document changes still pending go out with it.
                ApplyUpdatesOrRaise(docs, ReconcileAction::Abort);
            }
        });
    });
    connect(Button6, &QPushButton::clicked, this, [this] { runFormAction([this] { showDocuments(); }); });
}

// The order matters. The documents window works on the dataset and has to go first, then the
// dataset is closed, and last the guard puts back the settings it kept. Deleting a null window
// pointer does nothing, so a window that was never opened needs no test.
TfrExpenseRequestFrame::~TfrExpenseRequestFrame()
{
    delete fmDocuments;
    if (dmExtra->cdsExpDocuments->active())
        dmExtra->cdsExpDocuments->close();
    m_documentsKept.reset();
}

void TfrExpenseRequestFrame::showDocuments()
{
    // The window is created on first use and kept for later clicks. It works on the same dataset
    // as the grid, so it follows the request shown.
    if (!fmDocuments)
        fmDocuments = new TfmDocuments(*dmExtra->cdsExpDocuments, this);
    fmDocuments->show();
    // Brings a window that is already open but covered to the front.
    fmDocuments->raise();
}

// The request's own boxes beside its payment, approval and documents.
void TfrExpenseRequestFrame::LayOutEditPage(QFormLayout* request, QWidget* paidOn)
{
    // The derived constructor calls this once, after creating its boxes and before
    // FinishRequestFrame. A widget accepts a single layout, so a second call could not replace the
    // one set on EditPage here. Equal stretch gives both columns the same share of the width.
    auto* payment = new QFormLayout;
    payment->addRow(rgPaid);
    AddFormRow(payment, "lblPaidOn", "Paid on", paidOn);
    AddFormRow(payment, "lblApproval", "Approved by", dbluApproval);
    payment->addRow(cbApproved);
    payment->addRow(DocumentsPanel());
    auto* page = new QHBoxLayout(EditPage());
    page->addLayout(request, 1);
    page->addLayout(payment, 1);
}

qint64 TfrExpenseRequestFrame::PaymentAccount() const
{
    // The first item, no selection and a missing combo all give 0, meaning no account chosen. An
    // item further down gives the id stored as its data: index 2 holding 45 returns 45.
    return cmbPaidUsing && cmbPaidUsing->currentIndex() > 0 ? cmbPaidUsing->currentData().toLongLong() : 0;
}

// Several reimbursement heads: the user picks one in the record picker.
ExpenseRequests::HeadChooser TfrExpenseRequestFrame::ChooseHead()
{
    // The lambda captures nothing of the frame, so ExpenseRequests can call it whenever a choice
    // turns out to be needed.
    return [](const std::vector<int>& heads) {
        ClientDataSet& all = dmExtra->cdsSalaryHeads->opened();
        // The salary head dataset is shared, so the guard keeps its settings while the picker runs
        // under a temporary filter and gives them back when the lambda ends.
        DataSetSettingsGuard kept(QList{&all});
        QVariantList keys;
        // For heads 12 and 15 the filter leaves just the rows whose HEAD_ID is one of these two.
        for (const int head : heads)
            keys << head;
        all.setFilter(FilterBuilder::in(QStringLiteral("HEAD_ID"), keys).text());
        all.setFiltered(true);
        return dmMis->SelectTheExactRecord(all, QStringLiteral("SALARY HEAD SELECTION FORM"));
    };
}

// The documents follow the request shown; a new request has none yet.
void TfrExpenseRequestFrame::RequestShown()
{
    ClientDataSet& docs = *dmExtra->cdsExpDocuments;
    ClientDataSet& records = DataSet();
    const bool saved = records.active() && !records.isEmpty() && records.state() != DataSetState::Insert;
    // A request that is new or absent gets the key -1, so the documents query is not run for the
    // request shown before.
    const qint64 key = saved ? RequestKey() : -1;
    // The documents are reread only when the key differs. This method can run again for the same
    // request, and reopening each time would throw away document edits not yet saved.
    if (!docs.active() || docs.param(QStringLiteral("ENTRY_ID")).toLongLong() != key) {
        // These changes belong to the request being left and must not be carried over to the next
        // one.
        if (docs.changeCount() > 0)
            DropPendingChanges(docs);
        docs.close();
        // The kind goes with the key because the two kinds of request have their own ids: an
        // assignment 7 and a reimbursement 7 can both exist. Parameters are set while the dataset
        // is closed, so that opening it uses them.
        docs.setParam(QStringLiteral("REQUEST_KIND"), Kind().RecordKind);
        docs.setParam(QStringLiteral("ENTRY_ID"), key);
        docs.open();
    }
    // A document is tied to its request by ENTRY_ID, so none can be added before the request is
    // saved.
    m_documentsPanel->setEnabled(saved);
    // How a request is paid can no longer be switched once it is approved.
    rgPaid->setEnabled(!TfrEmpRequestFrame::RequestApproved());
}

void TfrExpenseRequestFrame::EmployeeChanged()
{
    ClientDataSet& records = DataSet();
    const QVariant employee = F(*dmMis->cdsEmployees, "EMPLOYEE_ID").value();
    // Reopening would lose pending edits, so the frame then stays with the employee it has. It
    // also does nothing if that employee's requests are already loaded.
    if (records.hasPendingChanges() || (records.active() && records.param(QStringLiteral("EMPLOYEE_ID")) == employee))
        return;
    records.close();
    records.setParam(QStringLiteral("EMPLOYEE_ID"), employee);
    records.open();
}

void TfrExpenseRequestFrame::ReReadAfterApproval(qint64)
{
    // The key is ignored because the whole list of the employee's heads is reread, not one row. A
    // closed list is left closed and reads current data when it is next opened.
    if (dmExtra->cdsEmpSalaryHeads->active())
        dmExtra->cdsEmpSalaryHeads->refresh();
}

// ---- assignments -----------------------------------------------------------

TfrEmpAssignments::TfrEmpAssignments(QWidget* owner)
    : TfrExpenseRequestFrame(kindOf(dmExtra->cdsEmpAssignments, dmExtra->cdsAllAssignments, RequestApproval::Assignments,
                                    ExpenseRequests::AssignmentKind),
                             owner)
{
    setObjectName(QStringLiteral("frEmpAssignments"));
    setWindowTitle(QStringLiteral("EMPLOYEE TEMPORARY ASSIGNMENTS"));
    setProperty("FrameWi", 940);
    setProperty("FrameHi", 680);
    AddGridColumns(DBGrid1, {{"ASSIGNMENT_ID", "ID"},
                             {"DESCRIPTION", "Description"},
                             {"START_DATE", "Starting day"},
                             {"LAST_DATE", "Ending day"},
                             {"ApprovedBy", "Approved By"}});
    edtDescription = BoundEdit(DataSource1, "edtDescription", "DESCRIPTION");
    dtpEntryDate = BlankDatePicker(DataSource1, "dtpEntryDate", "ENTRY_DATE");
    dtpStartDate = BlankDatePicker(DataSource1, "dtpStartDate", "START_DATE");
    dtpLastDate = BlankDatePicker(DataSource1, "dtpLastDate", "LAST_DATE");
    dtpPaidOn = BlankDatePicker(DataSource1, "dtpPaidOn", "PAID_ON");
    seDuration = named(new QSpinBox, "seDuration");
    // This box is not bound to a field; RequestShown and DatesChanged set its value. 0 stands for
    // no policy, and a value above 3 would be cut down to 3.
    seDuration->setRange(0, 3);
    seDuration->setReadOnly(true);
    cbPolicy = Bound(new DBCheckBox, DataSource1, "cbPolicy", "PER_DIME");
    cbPolicy->setText(QStringLiteral("Policy amount"));
    cbPolicy->setValueChecked(QStringLiteral("1"));
    cbPolicy->setValueUnchecked(QStringLiteral("0"));
    edtTravelCost = BoundEdit(DataSource1, "edtTravelCost", "TRAVEL_COST");
    edtOtherCosts = BoundEdit(DataSource1, "edtOtherCosts", "OTHER_COSTS");
    edtRemarks = Bound(new DBMemo, DataSource1, "edtRemarks", "REMARKS");
    edtRemarks->setMaximumHeight(60);

    auto* form = new QFormLayout;
    AddFormRow(form, "lblDescription", "Description", edtDescription);
    AddFormRow(form, "lblEntryDate", "Requested on", dtpEntryDate);
    AddFormRow(form, "lblStartDate", "Starting day", dtpStartDate);
    AddFormRow(form, "lblLastDate", "Ending day", dtpLastDate);
    auto* policy = new QHBoxLayout;
    policy->addWidget(cbPolicy);
    policy->addWidget(seDuration);
    policy->addStretch();
    form->addRow(policy);
    AddFormRow(form, "lblTravelCost", "Transportation Amount", edtTravelCost);
    AddFormRow(form, "lblOtherCosts", "Total to be paid", edtOtherCosts);
    AddFormRow(form, "lblExpenseAccCat", "Expense Account Financial", dbluExpenseAccCat);
    AddFormRow(form, "lblRemarks", "Remarks", edtRemarks);
    LayOutEditPage(form, dtpPaidOn);

    // The three fields tested are the ones that the policy band and amount are worked out from. A
    // null field means no single field was changed, and only the buttons are updated.
    DataSource1->onDataChange = [this](DataSource&, const Field* field) {
        if (SkipDataChngEvent)
            return;
        if (field
            && (field->fieldName() == QLatin1String("START_DATE") || field->fieldName() == QLatin1String("LAST_DATE")
                || field->fieldName() == QLatin1String("PER_DIME")))
            runFormAction([this] { DatesChanged(); });
        SetBtns();
    };
    // Comes last because RequestShown uses seDuration and edtOtherCosts, which must exist by the
    // time a request is displayed.
    FinishRequestFrame();
}

void TfrEmpAssignments::NewRecordDefaults()
{
    ClientDataSet& records = DataSet();
    // Employee and branch come from the current row of cdsEmployees, which therefore has to stand
    // on the person the request is for.
    F(records, "EMPLOYEE_ID").setValue(F(*dmMis->cdsEmployees, "EMPLOYEE_ID").value());
    F(records, "BRANCH_ID").setValue(F(*dmMis->cdsEmployees, "BRANCH_ID").value());
}

void TfrEmpAssignments::RequestShown()
{
    // The inherited part runs first to bring the documents and the payment choice in line with the
    // request.
    TfrExpenseRequestFrame::RequestShown();
    ClientDataSet& records = DataSet();
    const bool policy = records.active() && !records.isEmpty() && F(records, "PER_DIME").asInteger() == 1;
    // With PER_DIME 1 and APPLICABLE_POLICY 2 the box shows 2. Without the policy it shows 0,
    // whatever band is stored.
    seDuration->setValue(policy ? F(records, "APPLICABLE_POLICY").asInteger() : 0);
    // Under the policy the total is calculated, so it can be typed only when the policy is off.
    edtOtherCosts->setEnabled(!policy);
}

// Works out the policy band and, under the policy, the total to be paid. Unticking the policy sets
// the band to 0 and opens the total for typing, but leaves the last amount in it as a starting
// value.
void TfrEmpAssignments::DatesChanged()
{
    ClientDataSet& records = DataSet();
    // Fields may be written only while the row is being edited, so a change reported outside an
    // edit is ignored.
    if (!records.editing())
        return;
    const QDate start = F(records, "START_DATE").asDate(), last = F(records, "LAST_DATE").asDate();
    const bool policy = F(records, "PER_DIME").asInteger() == 1;
    const int band = policy ? ExpenseRequests::PolicyBand(start, last) : 0;
    // Stays raised to the end of the method, so the writes to APPLICABLE_POLICY and OTHER_COSTS do
    // not call the handler again.
    RaisedFlag skipping(SkipDataChngEvent);
    seDuration->setValue(band);
    F(records, "APPLICABLE_POLICY").setAsInteger(band);
    edtOtherCosts->setEnabled(!policy);
    // Both dates are needed for an amount. With one of them empty the previous total stays. The
    // calculation may ask the user for a salary head through ChooseHead.
    if (policy && start.isValid() && last.isValid())
        F(records, "OTHER_COSTS")
            .setValue(QVariant::fromValue(ExpenseRequests::AssignmentPolicyAmount(
                dmMis->sqlConn, F(records, "EMPLOYEE_ID").asInteger(), start, last, ChooseHead())));
}

QString TfrEmpAssignments::ApprovalQuestion() const
{
    return QStringLiteral("Approved is set; Approved should only be set after assignment completion. Continue saving?");
}

void TfrEmpAssignments::ApplyChanges()
{
    ClientDataSet& records = DataSet();
    // An empty travel cost is stored as zero. The test for pending changes keeps a save with
    // nothing to write from creating a change of its own.
    if (records.active() && !records.isEmpty() && records.hasPendingChanges() && F(records, "TRAVEL_COST").isNull()) {
        // The row may already have been posted to the pending changes, so it is put back into edit
        // before the field is set.
        if (!records.editing())
            records.edit();
        F(records, "TRAVEL_COST").setValue(QVariant::fromValue(Money()));
        // Posting makes the filled-in amount part of the changes that the inherited method saves.
        records.post();
    }
    TfrExpenseRequestFrame::ApplyChanges();
}

void TfrEmpAssignments::ApproveRequest(qint64 key)
{
    // None of the row's fields are passed, only its key, so what is on the screen has to be saved
    // before this is called. The payment account is 0 if none was selected.
    ExpenseRequests::ApproveAssignment(dmMis->sqlConn, key, CurrentUser(), PaymentAccount(), ChooseHead());
}

// ---- reimbursements ----------------------------------------------------------

TfrEmpRembursments::TfrEmpRembursments(QWidget* owner)
    : TfrExpenseRequestFrame(kindOf(dmExtra->cdsWorkExpReqByEmp, dmExtra->cdsWorkExpRequests, RequestApproval::Reimbursements,
                                    ExpenseRequests::ReimbursementKind),
                             owner)
{
    setObjectName(QStringLiteral("frEmpRembursments"));
    setWindowTitle(QStringLiteral("EMPLOYEE REIMBURSEMENT REQUEST FORM"));
    setProperty("FrameWi", 940);
    setProperty("FrameHi", 660);
    AddGridColumns(DBGrid1, {{"ENTRY_ID", "ID"},
                             {"DESCRIPTION", "Description"},
                             {"AMOUNT_CLAIMED", "AMOUNT"},
                             {"REQUEST_DATE", "DATE"},
                             {"ApprovedBy", "Approved By"}});
    edtDescription = BoundEdit(DataSource1, "edtDescription", "DESCRIPTION");
    edtAmountClaimed = BoundEdit(DataSource1, "edtAmountClaimed", "AMOUNT_CLAIMED");
    // The granted amount has its own field beside the claimed one, so the approver can grant less
    // without losing what was asked for.
    edtRembursement = BoundEdit(DataSource1, "edtRembursement", "REMBURSEMENT");
    dtpRequestDate = BlankDatePicker(DataSource1, "dtpRequestDate", "REQUEST_DATE");
    dtpPaidOn = BlankDatePicker(DataSource1, "dtpPaidOn", "PAID_ON");
    edtRemarks = Bound(new DBMemo, DataSource1, "edtRemarks", "REMARKS");
    edtRemarks->setMaximumHeight(60);

    auto* form = new QFormLayout;
    AddFormRow(form, "lblDescription", "Description", edtDescription);
    AddFormRow(form, "lblAmountClaimed", "Amount", edtAmountClaimed);
    AddFormRow(form, "lblRembursement", "Total to be paid", edtRembursement);
    AddFormRow(form, "lblRequestDate", "Requested on", dtpRequestDate);
    AddFormRow(form, "lblExpenseAccCat", "Expense account financial", dbluExpenseAccCat);
    AddFormRow(form, "lblRemarks", "Remarks", edtRemarks);
    LayOutEditPage(form, dtpPaidOn);
    // No onDataChange handler is set in this constructor, since no box here is calculated from
    // another as the user types; the one derived amount is filled in by ApplyChanges.
    FinishRequestFrame();
}

QString TfrEmpRembursments::ApprovalQuestion() const
{
    return QStringLiteral("Approved is set; if saved you will not be able to change it again. Continue saving?");
}

// An empty granted amount is the claimed one.
void TfrEmpRembursments::ApplyChanges()
{
    ClientDataSet& records = DataSet();
    // With 250 claimed and nothing granted, 250 is stored as the granted amount, while a typed 0
    // stays 0. As with assignments, a row without pending changes is left untouched.
    if (records.active() && !records.isEmpty() && records.hasPendingChanges() && blank(F(records, "REMBURSEMENT"))) {
        if (!records.editing())
            records.edit();
        F(records, "REMBURSEMENT").setValue(F(records, "AMOUNT_CLAIMED").value());
        records.post();
    }
    // Must follow the post above, or the copied amount would miss this save.
    TfrExpenseRequestFrame::ApplyChanges();
}

void TfrEmpRembursments::ApproveRequest(qint64 key)
{
    // Takes the same arguments as the approval of an assignment, and again the row has to be saved
    // beforehand because just its key is handed over.
    ExpenseRequests::ApproveReimbursement(dmMis->sqlConn, key, CurrentUser(), PaymentAccount(), ChooseHead());
}
