/*
 * Runs the browse, edit and approval cycle that the employee request frames share. The employee
 * list drives the chosen employee's requests, while a second list holds all employees' requests in
 * a date window; the radio buttons decide which one the grid shows and which list follows the
 * other. Picking an approver checks and mails him at once. A later tick of the approval box is
 * carried out by ApplyChanges, which saves field edits before it calls the member's
 * ApproveRequest. The employee dataset is shared, so its filter and scroll handler are put back on
 * destruction.
 */
#include "payroll/ui/EmpRequestFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ui/EmpFrameParts.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "ledger/MainDm.h"
#include "payroll/ExpenseRequests.h"
#include "payroll/RequestVoucher.h"
#include "payroll/ui/PayPeriodsFrame.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/ui/SalesUi.h"
#include "sales/ui/ShowRefrencedInfoForm.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Bit 8 of APPLIC_ACCESS: the payroll application.
constexpr int PayrollApplicationBit = 1 << 8;

// Gives null when the user dataset is missing, closed or empty, so callers need a single null test
// before they read a field.
const ClientDataSet* loggedEmployee()
{
    const ClientDataSet* user = dmMis->cdsCurEmp;
    return user && user->active() && !user->isEmpty() ? user : nullptr;
}

// A column the dataset does not have gives an empty string instead of an error.
QString text(const ClientDataSet& rows, const char* field)
{
    const Field* column = rows.findField(QString::fromLatin1(field));
    return column ? column->asString() : QString();
}

// The mailboxes an approval mail may go out from: the company's, the
// user's branch's and the user's own, with their passwords.
RequestApproval::MailSenders approvalMailSenders()
{
    RequestApproval::MailSenders senders;
    const ClientDataSet* user = loggedEmployee();
    if (!user)
        return senders;
    const qint64 userId = F(*user, "EMPLOYEE_ID").asLargeInt();
    const int branch = F(*user, "BRANCH_ID").asInteger();
    senders.userFullName = text(*user, "FullName");
    senders.user = {text(*user, "EMAIL"), dmMis->MailSenderPasWrd(u'E', userId)};
    ClientDataSet& branches = dmMis->cdsBranches->opened();
    // If the user's branch is not found, the port and the branch mailbox keep their initial
    // values; the port comes from the branch row alone.
    if (branches.locate(QStringLiteral("BRANCH_ID"), branch)) {
        senders.emailPort = F(branches, "EMAIL_PORT").asInteger();
        senders.branch = {text(branches, "EMAIL_USER"), dmMis->MailSenderPasWrd(u'B', branch)};
    }
    ClientDataSet& company = dmMis->cdsCompany->opened();
    if (!company.isEmpty())
        senders.company = {text(company, "EMAIL_USER"), dmMis->MailSenderPasWrd(u'C', 0)};
    return senders;
}

// The data source belongs to owner and lives as long as the frame. The combo is returned without a
// parent and gets one when the caller lays it out.
DBLookupComboBox* lookupCombo(const char* name, ClientDataSet* list, const char* key, const char* shown, QObject* owner)
{
    auto* combo = named(new DBLookupComboBox, name);
    combo->setListSource(new DataSource(list, owner));
    combo->setKeyField(QString::fromLatin1(key));
    combo->setListField(QString::fromLatin1(shown));
    return combo;
}
}

// The guard is made in the initializer list because the body replaces the scroll handlers and
// later calls change the filter and parameters; made afterwards, it would keep the frame's own
// settings. The list of all employees' requests is not opened here: that waits for
// FinishRequestFrame.
TfrEmpRequestFrame::TfrEmpRequestFrame(const RequestFrameKind& kind, QWidget* owner, CloseQuestion closeQuestion)
    : TfrPayrollListFrame(*kind.Records, owner, closeQuestion), m_kind(kind),
      m_kept(std::make_unique<DataSetSettingsGuard>(QList{dmMis->cdsEmployees, kind.AllRecords}))
{
    dsEmp = new DataSource(dmMis->cdsEmployees, this);
    dsAll = new DataSource(kind.AllRecords, this);
    grdEmp = EmpFrameParts::EmployeeGrid("grdEmp", dsEmp);
    dbluBranches = EmpFrameParts::BranchCombo("dbluBranches");
    RadioGroup1 = named(new QGroupBox(QString::fromLatin1(kind.ShowCaption)), "RadioGroup1");
    rbOneEmployee = named(new QRadioButton(QStringLiteral("One employee")), "rbOneEmployee");
    rbAllEmployees = named(new QRadioButton(QStringLiteral("All Employees")), "rbAllEmployees");
    rbOneEmployee->setChecked(true);
    auto* modes = new QHBoxLayout(RadioGroup1);
    modes->addWidget(rbOneEmployee);
    modes->addWidget(rbAllEmployees);
    dbluFiscalYear = lookupCombo("dbluFiscalYear", &dmReport->cdsFiscalYearLu->opened(), "FISCAL_YEAR_START", "YearNo", this);
    // One employee is the starting mode, and the year bears on the other list alone, so
    // RadioGroup1Click enables the combo when it is needed.
    dbluFiscalYear->setEnabled(false);

    auto* choice = new QHBoxLayout;
    auto* branchLabel = named(new QLabel(QStringLiteral("Branch")), "lblBranch");
    branchLabel->setBuddy(dbluBranches);
    auto* yearLabel = named(new QLabel(QStringLiteral("Fiscal year")), "lblFiscalYear");
    yearLabel->setBuddy(dbluFiscalYear);
    for (QWidget* widget : std::initializer_list<QWidget*>{branchLabel, dbluBranches, RadioGroup1, yearLabel, dbluFiscalYear})
        choice->addWidget(widget);
    choice->addStretch();
    // The cast is unchecked: the browse page must keep a vertical box layout.
    auto* browse = static_cast<QVBoxLayout*>(tsBrowse->layout());
    browse->insertLayout(0, choice);
    browse->addWidget(grdEmp);

    dbluApproval = lookupCombo("dbluApproval", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast", this);
    dbluApproval->setDataSource(DataSource1);
    dbluApproval->setDataField(QStringLiteral("APPROVED_BY"));
    cbApproved = named(new QCheckBox(QStringLiteral("Approved")), "cbApproved");
    cbApproved->setEnabled(false);
    // As wide as its box and text: a click beside them does not tick it.
    cbApproved->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    btnShowRelRecords = NamedButton("btnShowRelRecords", "Related records");
    static_cast<QHBoxLayout*>(pnlEdit->layout())->insertWidget(0, btnShowRelRecords);

    // The two buttons exclude each other, so watching one of them runs the switch once per change
    // rather than twice.
    connect(rbAllEmployees, &QRadioButton::toggled, this, [this] { runFormAction([this] { RadioGroup1Click(); }); });
    connect(dbluFiscalYear, &QComboBox::activated, this, [this] { runFormAction([this] { dbluFiscalYearClick(); }); });
    connect(dbluBranches, &QComboBox::activated, this, [this] { runFormAction([this] { dbluBranchesClick(); }); });
    // After the combo has written the field.
    connect(dbluApproval, &QComboBox::activated, this, [this] { runFormAction([this] { dbluApprovalExit(); }); });
    connect(cbApproved, &QCheckBox::toggled, this, [this] { SetBtns(); });
    connect(btnShowRelRecords, &QPushButton::clicked, this, [this] { runFormAction([this] { btnShowRelRecordsClick(); }); });
    // Edit takes the request of either list.
    disconnect(btnEdit, &QPushButton::clicked, this, nullptr);
    // The button's earlier connections to the frame have just been cut; otherwise one click could
    // start the edit twice.
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { EditRequest(); }); });
    DBGrid1->onDblClick = [this](DBGrid&) { runFormAction([this] { EditRequest(); }); };
    // The employee list follows the request chosen among everybody's.
    kind.AllRecords->afterScroll = [this](ClientDataSet& all) {
        // In one-employee mode the employee list leads, so a scroll here must not move it.
        if (rbAllEmployees->isChecked() && !all.isEmpty())
            dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), F(all, "EMPLOYEE_ID").value());
    };
    grdEmp->onDblClick = [this](DBGrid&) { runFormAction([this] { EmpFrameParts::OpenEmployeeEditor(this, DataSet()); }); };
    // Once the employee's requests have followed him.
    dmMis->cdsEmployees->afterScroll = [this](ClientDataSet&) {
        // Several scrolls before the event loop runs again end in a single queued call.
        if (m_employeePending)
            return;
        m_employeePending = true;
        // Queued rather than direct, because at the moment of the scroll the requests may still be
        // the former employee's. With the frame as context object, Qt drops the call if the frame
        // is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the work, so a scroll caused by the work itself queues another
                // round instead of being lost.
                m_employeePending = false;
                runFormAction([this] {
                    EmployeeChanged();
                    RecordChanged();
                });
            },
            Qt::QueuedConnection);
    };
}

// The handler goes first, so that no later move of the shared list calls into a frame being
// destroyed. The window list is closed before its parameters are put back.
TfrEmpRequestFrame::~TfrEmpRequestFrame()
{
    dmMis->cdsEmployees->afterScroll = nullptr;
    if (m_kind.AllRecords->active())
        m_kind.AllRecords->close();
    // The employees' filter and scroll handler, the window's parameters, as
    // they were.
    m_kept.reset();
}

// Called from the member's constructor, where virtual calls already reach the member's overrides;
// from this class's constructor they would not. The employee filter is set first, then the year is
// preselected and the window opened, and the scheme's own finish comes last, when the lists are
// filled.
void TfrEmpRequestFrame::FinishRequestFrame()
{
    HostMode = fmHost && fmHost->fmHostIsActive;
    if (HostMode)
        placeHostMode();
    else
        dbluBranchesClick();
    ClientDataSet& years = *dmMain->cdsCurFiscalYear;
    if (years.active() && !years.isEmpty()) {
        const QVariant start = F(years, "FISCAL_YEAR_START").value();
        // The year is searched by its first day, but the combo is set by the YearNo text. If the
        // year is not listed, the selection stays as it is, and a null key leads to the wide
        // window in dbluFiscalYearClick.
        if (dmReport->cdsFiscalYearLu->locate(QStringLiteral("FISCAL_YEAR_START"), start))
            dbluFiscalYear->setCurrentIndex(dbluFiscalYear->findText(F(*dmReport->cdsFiscalYearLu, "YearNo").asString()));
    }
    dbluFiscalYearClick();
    FinishConstruction();
}

// Narrows the employee list by filter; with nobody logged in the filter reads EMPLOYEE_ID = 0. The
// radio buttons are hidden with their box, so the user cannot leave the one-employee mode set by
// the constructor.
void TfrEmpRequestFrame::placeHostMode()
{
    grdEmp->hide();
    dbluBranches->hide();
    findChild<QLabel*>(QStringLiteral("lblBranch"))->hide();
    RadioGroup1->hide();
    ClientDataSet& employees = *dmMis->cdsEmployees;
    employees.setFiltered(false);
    employees.setFilter(QStringLiteral("EMPLOYEE_ID = %1").arg(CurrentUser()));
    employees.setFiltered(true);
    employees.first();
}

qint64 TfrEmpRequestFrame::CurrentUser()
{
    const ClientDataSet* user = loggedEmployee();
    return user ? F(*user, "EMPLOYEE_ID").asLargeInt() : 0;
}

// Zero stands for a closed or empty dataset, so a real key of 0 could not be told from no request.
qint64 TfrEmpRequestFrame::RequestKey() const
{
    ClientDataSet& records = DataSet();
    return records.active() && !records.isEmpty() ? F(records, m_kind.Request.keyColumn).asLargeInt() : 0;
}

// A record being inserted does not count as approved, whatever its APPROVED field holds, and no
// value but 1 does.
bool TfrEmpRequestFrame::RequestApproved() const
{
    ClientDataSet& records = DataSet();
    return records.active() && !records.isEmpty() && records.state() != DataSetState::Insert
           && F(records, "APPROVED").asInteger() == 1;
}

void TfrEmpRequestFrame::EditRequest()
{
    if (rbAllEmployees->isChecked()) {
        ClientDataSet& all = *m_kind.AllRecords;
        const QString key = QString::fromLatin1(m_kind.Request.keyColumn);
        // The employee comes before the request because DataSet() holds the current employee's
        // requests; the chain of tests keeps that order and stops at the first miss.
        if (all.isEmpty() || !dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), F(all, "EMPLOYEE_ID").value())
            || !DataSet().locate(key, F(all, m_kind.Request.keyColumn).value())) {
            ShowTranslatedMessage(QStringLiteral("Record was not found"));
            return;
        }
    }
    btnEditClick();
}

// The filter is off while its text changes, so the list is not filtered by a half-made setting.
// With no branch chosen the text becomes BRANCH_ID = -1, rather than letting all employees
// through.
void TfrEmpRequestFrame::dbluBranchesClick()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    const QVariant branch = dbluBranches->currentData();
    employees.setFiltered(false);
    employees.setFilter(QStringLiteral("BRANCH_ID = %1").arg(branch.isNull() ? -1 : branch.toLongLong()));
    employees.setFiltered(true);
}

void TfrEmpRequestFrame::dbluFiscalYearClick()
{
    ClientDataSet& all = *m_kind.AllRecords;
    const QVariant chosen = dbluFiscalYear->keyValue();
    QDate first;
    QDate last;
    if (chosen.isNull()) {
        ClientDataSet& years = *dmMain->cdsFiscalYears;
        const int start = years.active() && !years.isEmpty() ? toDayNumber(F(years, "FISCAL_YEAR_START").asDate())
                                                               : toDayNumber(QDate::currentDate());
        // With a start day numbered 45000 the window runs from day 25000 to day 46000. If the
        // years dataset is closed or empty, today takes the place of the start.
        first = fromDayNumber(start - 20000);
        last = fromDayNumber(start + 1000);
    } else {
        // The list keeps the year's first day as a date or as its number.
        first = chosen.typeId() == QMetaType::QDate ? chosen.toDate() : fromDayNumber(chosen.toInt());
        last = ExpenseRequests::FiscalYearWindowEnd(dmMis->sqlConn, first);
    }
    // Closed and opened again so that the rows are fetched for the new dates.
    all.close();
    all.setParam(QStringLiteral("BD"), first);
    all.setParam(QStringLiteral("ED"), last);
    all.open();
}

void TfrEmpRequestFrame::RadioGroup1Click()
{
    if (rbAllEmployees->isChecked()) {
        // Pending edits are settled before the grid changes its source, so no half-edited request
        // is left out of sight. The employee grid is then disabled because that list now follows
        // the requests.
        EmpFrameParts::SaveOrDropOnMove(DataSet(), [this] { return btnUpdateClick(); }, [this] { btnCancelClick(); });
        DBGrid1->setDataSource(dsAll);
        grdEmp->setEnabled(false);
        dbluFiscalYear->setEnabled(true);
        dbluFiscalYearClick();
    } else {
        DBGrid1->setDataSource(DataSource1);
        // The employee list may have moved along with the other list meanwhile, so the employee's
        // details are brought up to date before his grid is enabled again.
        EmployeeChanged();
        RecordChanged();
        grdEmp->setEnabled(true);
        dbluFiscalYear->setEnabled(false);
    }
}

bool TfrEmpRequestFrame::DecideEditingIsAllowed() const
{
    return RequestEditingAllowed();
}

// Level 1 with access 256 (bit 8) passes both tests. Level 3 with access 0 passes the first and
// then depends on MayChangeRecords. With nobody logged in the values are -1 and 0, which the first
// test refuses.
bool RequestEditingAllowed()
{
    const ClientDataSet* user = loggedEmployee();
    const int level = user ? F(*user, "SECURITY_LEVEL").asInteger() : -1;
    const int access = user ? F(*user, "APPLIC_ACCESS").asInteger() : 0;
    if (level < 2 && access == 0)
        return false;
    return PayrollFrameUtil::MayChangeRecords() || (access & PayrollApplicationBit) != 0;
}

bool TfrEmpRequestFrame::ApprovalGateOpen() const
{
    ClientDataSet& records = DataSet();
    if (!records.active() || records.isEmpty() || records.state() == DataSetState::Insert || RequestApproved())
        return false;
    // Never the requester's own or the enterer's approval.
    const qint64 user = CurrentUser();
    const Field& approver = F(records, "APPROVED_BY");
    // User 0 means nobody is logged in and must not match. With approver 7, user 7, employee 12
    // and enterer 9 the gate opens; with enterer 7 it stays shut.
    return user != 0 && !approver.isNull() && approver.asLargeInt() == user && F(records, "EMPLOYEE_ID").asLargeInt() != user
           && F(records, "ENTERED_BY").asLargeInt() != user;
}

// The order matters: an approved record is locked first and RequestShown comes later, so a member
// can lift the lock for a case of its own.
void TfrEmpRequestFrame::RecordShown()
{
    ClientDataSet& records = DataSet();
    const bool approved = RequestApproved();
    if (approved)
        records.setReadOnly(true);
    dbluApproval->setEnabled(!approved);
    {
        // The toggled signal calls SetBtns, so without the blocker showing a record would act like
        // a click by the user.
        const QSignalBlocker quiet(cbApproved);
        cbApproved->setChecked(approved);
    }
    cbApproved->setEnabled(ApprovalGateOpen());
    RequestShown();
    SetBtns();
}

// The gate is tested again at each button update, since naming another approver changes the answer
// while the record stays the same.
void TfrEmpRequestFrame::SetBtns()
{
    if (FrameWasCreated)
        cbApproved->setEnabled(ApprovalGateOpen());
    TfrPayrollListFrame::SetBtns();
}

// A fresh tick is pending work even with no field changed. An approved record also shows a tick,
// but its box is disabled and so does not count.
bool TfrEmpRequestFrame::PendingWork() const
{
    return TfrPayrollListFrame::PendingWork() || (cbApproved->isEnabled() && cbApproved->isChecked());
}

QString TfrEmpRequestFrame::ApprovalQuestion() const
{
    return QStringLiteral("Approved by is set; if saved you will not be able to change it again. Continue saving?");
}

void TfrEmpRequestFrame::ApplyChanges()
{
    const bool approving = cbApproved->isEnabled() && cbApproved->isChecked();
    // Refusing here throws before anything is written, so the edits and the tick stay.
    // ReadyToApprove runs after a Yes, not before.
    if (approving
        && (!Dialogs::instance().askYesNo({}, TranslateMessageText(ApprovalQuestion())) || !ReadyToApprove()))
        throw AbortError();
    // Taken now because the save and the refresh may move the current row. The gate is shut during
    // an insert, so an approval has a stored record's key.
    const qint64 key = RequestKey();
    // The scheme's test is named explicitly, since the override is also true for a tick alone.
    // Edits are saved first because the approval works from the stored record.
    if (TfrPayrollListFrame::PendingWork())
        TfrPayrollListFrame::ApplyChanges();
    if (!approving)
        return;
    try {
        ApproveRequest(key);
    } catch (...) {
        // The member's datasets are read again after a failure too, and the error goes on to the
        // caller. The tick is not cleared here.
        ReReadAfterApproval(key);
        throw;
    }
    {
        // Without this PendingWork would still report the approval that has just been made.
        const QSignalBlocker quiet(cbApproved);
        cbApproved->setChecked(false);
        cbApproved->setEnabled(false);
    }
    ClientDataSet& records = DataSet();
    records.refresh();
    records.locate(QString::fromLatin1(m_kind.Request.keyColumn), key);
    ReReadAfterApproval(key);
}

void TfrEmpRequestFrame::dbluApprovalExit()
{
    const QVariant approver = dbluApproval->keyValue();
    // The mail leaves as soon as a qualified approver is picked, without waiting for the record to
    // be saved.
    if (approver.isNull() || !NamedApproverQualifies(DataSet(), approver))
        return;
    sendApprovalRequest(approver.toLongLong());
}

bool TfrEmpRequestFrame::NamedApproverQualifies(ClientDataSet& records, const QVariant& approver)
{
    const QVariant branch = dmMis->cdsCurEmp && dmMis->cdsCurEmp->active() && !dmMis->cdsCurEmp->isEmpty()
                                ? F(*dmMis->cdsCurEmp, "BRANCH_ID").value()
                                : QVariant();
    if (RequestApproval::MayApprove(dmMis->sqlConn, 0, approver.toLongLong(), branch))
        return true;
    ShowTranslatedMessage(QStringLiteral("Branch manager or an employee with payroll approval authority is needed"));
    // A field can be changed only while its record is being edited. The cleared approver still has
    // to be saved afterwards.
    if (!records.editing())
        records.edit();
    F(records, "APPROVED_BY").clear();
    return false;
}

void TfrEmpRequestFrame::sendApprovalRequest(qint64 approver)
{
    // The requester is the current row of the employee list, so that list must stand on the
    // request's employee when this runs.
    ClientDataSet& requester = *dmMis->cdsEmployees;
    MailApprover(approver, m_kind.MailPrefix, m_kind.MailSubject, RequestKey(), F(requester, "EMPLOYEE_ID").asLargeInt(),
                 text(requester, "FullName"));
}

// A missing address or a warning from the sending ends in a message, not an error, so the approver
// stays named in the record.
void TfrEmpRequestFrame::MailApprover(qint64 approver, const char* prefix, const char* subject, qint64 requestNo,
                                      qint64 employeeId, const QString& fullName)
{
    const QString address = RequestApproval::ApproverMail(dmMis->sqlConn, approver);
    if (address.isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("Could not located the approval email. You have to ask him to approve the request"));
        return;
    }
    const QString body = RequestApproval::ApprovalMailBody(TranslateMessageText(QString::fromLatin1(prefix)), requestNo, employeeId,
                                                           fullName);
    const QString warning = RequestApproval::SendApprovalMail(approvalMailSenders(), address, QString::fromLatin1(subject), body);
    if (!warning.isEmpty())
        Dialogs::instance().showMessage(DialogKind::Warning, {}, warning);
}

void TfrEmpRequestFrame::btnShowRelRecordsClick()
{
    ClientDataSet& records = DataSet();
    const qint64 related = records.active() && !records.isEmpty() ? F(records, "RELEATED_REC_REF").asLargeInt() : 0;
    if (related == 0) {
        ShowTranslatedMessage(QStringLiteral("No related records"));
        return;
    }
    TfmShowRefrencedInfo viewer(this);
    viewer.ShowRecords(related, m_kind.RecordKind, RequestKey());
    const QPoint mouse = QCursor::pos();
    if (const QScreen* screen = QGuiApplication::screenAt(mouse)) {
        // The size has to be settled before the place is worked out from it. With the mouse on no
        // screen the window keeps its default place.
        viewer.adjustSize();
        viewer.move(TfrPayPeriods::RelatedRecordsPlace(mouse, viewer.frameGeometry().size(), screen->availableGeometry()));
    }
    SalesUi::ExecModal(viewer);
}

void TfrEmpRequestFrame::AddPaidUsing()
{
    cmbPaidUsing = named(new QComboBox, "cmbPaidUsing");
    // Cash carries no account, and PaidUsingAccount relies on its index 0, so nothing may be put
    // before it.
    cmbPaidUsing->addItem(QStringLiteral("Cash"));
    ClientDataSet& banks = dmMain->cdsBanks->opened();
    for (banks.first(); !banks.eof(); banks.next())
        cmbPaidUsing->addItem(F(banks, "NAME").asString(), F(banks, "GLACCOUNT_ID").value());
    cmbPaidUsing->setCurrentIndex(0);
    auto* label = named(new QLabel(QStringLiteral("Paid using")), "lblPaidUsing");
    label->setBuddy(cmbPaidUsing);
    auto* buttons = static_cast<QHBoxLayout*>(pnlEdit->layout());
    // Both go in at index 0, the combo first, so the label ends up before it.
    buttons->insertWidget(0, cmbPaidUsing);
    buttons->insertWidget(0, label);
}

qint64 TfrEmpRequestFrame::PaidUsingAccount() const
{
    // Cash, no selection (index -1) and a frame without the combo all fall through to the
    // company's cashier category.
    if (cmbPaidUsing && cmbPaidUsing->currentIndex() > 0)
        return cmbPaidUsing->currentData().toLongLong();
    return RequestVoucher::CompanyCategoryAccount(
        "CASHIER_ACC_CAT", TranslateMessageText(QStringLiteral("Payroll: Employee expenses reimbursement. Cash account category: ")));
}
