/*
 * Browses and edits leave requests in the shared set dmExtra->cdsEmpLeaveRequests, with a list on
 * one tab and the bound fields on the other. The first show attaches DataSource1 to the set, and
 * from then on its callbacks run dataChanged(), which locks or unlocks the set for the current row
 * and sets the buttons. New and Edit lift that lock and go to the details; Update, Cancel and
 * Delete end in close(). Closing passes through OkToClose(), which deals with pending changes, and
 * done() detaches the form and clears the filter and the lock it put on the set.
 */
#include "payroll/ui/VacationForm.h"

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/ui/EmpLeaveRequestFrame.h"
#include "payroll/ui/EmpRequestFrame.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCloseEvent>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace PayrollFrameUtil;

namespace {
ClientDataSet& requests()
{
    return *dmExtra->cdsEmpLeaveRequests;
}

bool approved(const ClientDataSet& records)
{
    return F(records, "APPROVED").asInteger() == 1;
}

// Begun (its first day before today) or approved: not to be changed
// unless opened by "&Edit".
bool settled(const ClientDataSet& records)
{
    // With no row there is nothing to protect, and the fields below are not read.
    if (records.isEmpty())
        return false;
    // A blank begin date counts as not begun. The comparison is strict: a request starting today
    // can still be changed, one that started yesterday cannot.
    const QDate begin = F(records, "BEGIN_DATE").asDate();
    return approved(records) || (begin.isValid() && begin < QDate::currentDate());
}

// Binds a combo to a field of the request and gives it its own list: key is the value stored,
// shown the column displayed. The list's data source is a child of the combo and is deleted with
// it.
DBLookupComboBox* lookup(DataSource* source, const char* name, const char* field, ClientDataSet* list, const char* key,
                         const char* shown, QWidget* parent)
{
    auto* combo = Bound(new DBLookupComboBox(parent), source, name, field);
    combo->setListSource(new DataSource(list, combo));
    combo->setKeyField(QString::fromLatin1(key));
    combo->setListField(QString::fromLatin1(shown));
    return combo;
}
}

TfmVacation::TfmVacation(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmVacation"));
    setWindowTitle(QStringLiteral("Vacation leave"));
    // Created without a data set; the controls are bound to it here, but showEvent() supplies the
    // records.
    DataSource1 = new DataSource(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    tsBrowse = new QWidget(PageControl1);
    tsBrowse->setObjectName(QStringLiteral("tsBrowse"));
    DBLookupComboBox2 = new DBLookupComboBox(tsBrowse);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    dsEmpLu = new DataSource(dmMis->cdsEmpLu, this);
    DBLookupComboBox2->setListSource(dsEmpLu);
    DBLookupComboBox2->setKeyField(QStringLiteral("EMPLOYEE_ID"));
    DBLookupComboBox2->setListField(QStringLiteral("FirstLast"));
    // Lets eventFilter() see the keys typed into the employee chooser.
    DBLookupComboBox2->installEventFilter(this);
    btnNew = NamedButton("btnNew", "&New");
    btnEdit = NamedButton("btnEdit", "&Edit");
    btnShowAll = NamedButton("btnShowAll", "All records");
    DBNavigator1 = new DBNavigator(tsBrowse);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(DataSource1);
    DBGrid1 = new DBGrid(tsBrowse);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    AddGridColumns(DBGrid1, {{"Employee", nullptr},
                             {"REQUEST_DATE", "Requested on"},
                             {"APPROVAL_DATE", "Approved on"},
                             {"BEGIN_DATE", "Starting on"},
                             {"END_DATE", "Ending on"}});
    auto* chooser = new QFormLayout;
    chooser->addRow(QStringLiteral("EMPLOYEE_ID"), DBLookupComboBox2);
    auto* browseButtons = new QHBoxLayout;
    for (QWidget* each : std::initializer_list<QWidget*>{btnNew, btnEdit, btnShowAll, DBNavigator1})
        browseButtons->addWidget(each);
    browseButtons->addStretch(1);
    auto* browse = new QVBoxLayout(tsBrowse);
    browse->addLayout(chooser);
    browse->addLayout(browseButtons);
    browse->addWidget(DBGrid1, 1);
    PageControl1->addTab(tsBrowse, QStringLiteral("Browse"));

    tsDetails = new QWidget(PageControl1);
    tsDetails->setObjectName(QStringLiteral("tsDetails"));
    auto* details = new QFormLayout(tsDetails);
    dbedEntryId = BoundEdit(DataSource1, "dbedEntryId", "ENTRY_ID");
    dbedEntryId->setReadOnly(true);
    dbluEmp = lookup(DataSource1, "dbluEmp", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast", tsDetails);
    dbluLeave = lookup(DataSource1, "dbluLeave", "LEAVE_ID", dmReport->cdsLeaveLu, "LEAVE_ID", "DESCRIPTION", tsDetails);
    dbedLeaveCode = BoundEdit(DataSource1, "dbedLeaveCode", "LEAVE_CODE");
    dtpRequestDate = BlankDatePicker(DataSource1, "dtpRequestDate", "REQUEST_DATE");
    dtpBeginDate = BlankDatePicker(DataSource1, "dtpBeginDate", "BEGIN_DATE");
    dtpEndDate = BlankDatePicker(DataSource1, "dtpEndDate", "END_DATE");
    dtpApprovalDate = BlankDatePicker(DataSource1, "dtpApprovalDate", "APPROVAL_DATE");
    dtpApprovalDate->setEnabled(false); // the approval writes it
    dbedActualDays = BoundEdit(DataSource1, "dbedActualDays", "ACTUAL_DAYS");
    dbluBranch = lookup(DataSource1, "dbluBranch", "BRANCH_ID", dmReport->cdsBranchLu, "BRANCH_ID", "NAME", tsDetails);
    AddFormRow(details, "lblEntryId", "ENTRY_ID", dbedEntryId);
    AddFormRow(details, "lblEmployee", "EMPLOYEE_ID", dbluEmp);
    AddFormRow(details, "lblLeave", "LEAVE_ID", dbluLeave);
    AddFormRow(details, "lblLeaveCode", "LEAVE_CODE", dbedLeaveCode);
    AddFormRow(details, "lblRequestDate", "REQUEST_DATE", dtpRequestDate);
    AddFormRow(details, "lblBeginDate", "BEGIN_DATE", dtpBeginDate);
    AddFormRow(details, "lblEndDate", "END_DATE", dtpEndDate);
    AddFormRow(details, "lblApprovalDate", "APPROVAL_DATE", dtpApprovalDate);
    AddFormRow(details, "lblActualDays", "ACTUAL_DAYS", dbedActualDays);
    AddFormRow(details, "lblBranch", "Branch", dbluBranch);
    PageControl1->addTab(tsDetails, QStringLiteral("Details"));

    btnDelete = NamedButton("btnDelete", "&Delete");
    btnUpdate = NamedButton("btnUpdate", "&Update");
    btnCancel = NamedButton("btnCancel", "&Cancel");
    btnUpdate->setDefault(true);
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    for (QPushButton* each : {btnDelete, btnUpdate, btnCancel}) {
        each->setEnabled(false);
        footer->addWidget(each);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(footer);
    resize(760, 520);

    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnShowAll, &QPushButton::clicked, this, [this] { runFormAction([this] { btnShowAllClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(DBLookupComboBox2, &QComboBox::activated, this, [this] { runFormAction([this] { EmployeeChosen(); }); });
    DBGrid1->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    // Coming back to the list narrows it to the employee of the current request, even after "All
    // records". The checks keep this from running while the form is detached, with no row to take
    // the employee from, or in the middle of an insert or edit.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == tsBrowse && m_hooked && !requests().isEmpty()
            && requests().state() == DataSetState::Browse)
            runFormAction([this] {
                requests().setFilter(FilterBuilder::equals(QStringLiteral("EMPLOYEE_ID"), F(requests(), "EMPLOYEE_ID").value()).text());
                requests().setFiltered(true);
            });
    });
}

// Covers a form destroyed without passing through done(); the callbacks hold this and must not
// outlive it.
TfmVacation::~TfmVacation()
{
    unhook();
}

// Show events can come more than once, so m_hooked limits the attaching to one per opening; done()
// clears it for the next.
void TfmVacation::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    if (m_hooked)
        return;
    m_hooked = true;
    if (!requests().active())
        requests().open();
    // The callbacks are in place before the set is attached. The direct call to dataChanged() then
    // sets the lock and the buttons whether or not attaching raised an event.
    DataSource1->onDataChange = [this](DataSource&, const Field* field) { dataChanged(field); };
    DataSource1->onStateChange = [this](DataSource&) { setButtons(); };
    DataSource1->setDataSet(&requests());
    dataChanged(nullptr);
    PageControl1->setCurrentWidget(tsBrowse);
}

// A null field stands for a change of row or of the whole set, and only then are the shared
// Inserting flag and the lock worked out again; a change in a single field updates just the
// buttons. Nothing is done during a delete or a report.
void TfmVacation::dataChanged(const Field* field)
{
    if (SkipDataChngEvent || (dmReport && dmReport->Reporting) || dmMis->Deleting)
        return;
    if (!field) {
        dmMis->Inserting = requests().state() == DataSetState::Insert;
        // Limited to Browse, so that a record opened by New or Edit is not locked again while it
        // is being entered.
        if (requests().state() == DataSetState::Browse)
            protectRecord();
    }
    setButtons();
}

// The lock applies to the whole set, not to a row, so it has to be worked out anew for each row
// that becomes current. A user without the right to edit gets it on every row.
void TfmVacation::protectRecord()
{
    requests().setReadOnly(settled(requests()) || !RequestEditingAllowed());
}

// Delete is offered only with nothing pending and the set unlocked, so it depends on
// protectRecord() having judged the current row before; dataChanged() calls them in that order.
void TfmVacation::setButtons()
{
    const bool changed = requests().active() && (requests().state() != DataSetState::Browse || requests().changeCount() > 0);
    btnUpdate->setEnabled(changed);
    btnCancel->setEnabled(changed);
    btnDelete->setEnabled(!changed && requests().active() && !requests().isEmpty() && !requests().readOnly());
}

void TfmVacation::EmployeeChosen()
{
    const QVariant employee = DBLookupComboBox2->keyValue();
    if (employee.isNull())
        return;
    // Moves the shared employee set to the same person, apart from the filter on the requests.
    dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), employee);
    requests().setFilter(FilterBuilder::equals(QStringLiteral("EMPLOYEE_ID"), employee).text());
    requests().setFiltered(true);
    // The filter may have brought another row to the front, so the lock is judged again at once.
    dataChanged(nullptr);
}

void TfmVacation::btnShowAllClick()
{
    // Clearing the choice in code does not emit activated, so EmployeeChosen() is not run by it.
    DBLookupComboBox2->setCurrentIndex(-1);
    requests().setFiltered(false);
    requests().setFilter(QString());
    dataChanged(nullptr);
}

// The filter is switched off so that the request may be for another employee than the one chosen.
// The lock left by the row that was current must go before insert().
void TfmVacation::btnNewClick()
{
    if (!RequestEditingAllowed())
        fail("You are not allowed to enter leave requests");
    requests().setFiltered(false);
    requests().setReadOnly(false);
    requests().insert();
    PageControl1->setCurrentWidget(tsDetails);
}

// An approved request is refused here for everyone, while one that has begun but is not approved
// can be opened. The steps after the checks count on fail() leaving the method.
void TfmVacation::btnEditClick()
{
    if (requests().isEmpty())
        return;
    if (approved(requests()))
        fail("An approved leave request cannot be changed");
    if (!RequestEditingAllowed())
        fail("You are not allowed to change leave requests");
    requests().setReadOnly(false);
    requests().edit();
    PageControl1->setCurrentWidget(tsDetails);
}

// An exception from the save skips close(), so the form stays open. After a save, close() still
// runs OkToClose(), which lets the form go when no change is left.
void TfmVacation::btnUpdateClick()
{
    SaveLeaveRequests(requests());
    setButtons();
    close();
}

void TfmVacation::btnCancelClick()
{
    DropPendingChanges(requests());
    setButtons();
    close();
}

// The flag keeps dataChanged() quiet while the row goes and the form closes; the guard lowers it
// again even when the delete throws. The deletion is not saved here: close() leads to OkToClose(),
// which settles what is pending.
void TfmVacation::btnDeleteClick()
{
    SkipDataChngEvent = true;
    const auto resumed = qScopeGuard([this] { SkipDataChngEvent = false; });
    requests().deleteRecord();
    close();
}

// True lets the form close. A detached form leaves the set alone, as its changes are no longer
// this form's concern.
bool TfmVacation::OkToClose()
{
    if (!m_hooked)
        return true;
    ClientDataSet& records = requests();
    if (records.editing()) {
        // An edit in progress has to be posted to be counted as a change. A row that post()
        // refuses with AppError is cancelled, and earlier pending changes are still handled below.
        try {
            records.post();
        } catch (const AppError&) {
            records.cancel();
        }
    }
    if (records.changeCount() == 0)
        return true;
    return SaveOrDropBeforeClose([&records] { SaveLeaveRequests(records); }, [&records] { DropPendingChanges(records); });
}

// QDialog turns a close into reject(), so OkToClose() may run a second time; it returns at once
// when the first run left no changes.
void TfmVacation::closeEvent(QCloseEvent* event)
{
    if (!OkToClose()) {
        event->ignore();
        return;
    }
    LanguageDialog::closeEvent(event);
}

void TfmVacation::reject()
{
    if (OkToClose())
        LanguageDialog::reject();
}

// QDialog ends both accept() and reject() here, which makes it the one place to detach on either
// way out.
void TfmVacation::done(int result)
{
    unhook();
    LanguageDialog::done(result);
}

// A dot typed in the employee chooser works as "All records". Returning true keeps the key from
// the combo itself.
bool TfmVacation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBLookupComboBox2 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->text() == QStringLiteral(".")) {
        runFormAction([this] { btnShowAllClick(); });
        return true;
    }
    return LanguageDialog::eventFilter(watched, event);
}

// May be called twice, from done() and then the destructor; the second call does nothing. The
// callbacks are cleared first, so that detaching the set does not call back into a form on its way
// out.
void TfmVacation::unhook()
{
    if (!m_hooked)
        return;
    m_hooked = false;
    DataSource1->onDataChange = nullptr;
    DataSource1->onStateChange = nullptr;
    DataSource1->setDataSet(nullptr);
    // The destructor may run after the data module is gone; there is then no set to restore.
    if (!dmExtra)
        return;
    // Other users of the shared set must not inherit this form's filter or its lock.
    requests().setFiltered(false);
    requests().setFilter(QString());
    requests().setReadOnly(false);
}
