/*
 * Edits an employee's leave requests on top of the general request frame, which supplies the grid,
 * the record source and the approval flow that calls the overrides here. A date picked in either
 * leave-day picker goes through countDaysOnce to DatesChanged, which writes both dates and
 * recounts ACTUAL_DAYS. Saving first completes a one-day request from its LEAVE_CODE, and
 * SaveLeaveRequests applies the same rule without a frame. The leave type list and the balances
 * are datasets shared through the data modules: the list is filtered to the employee's types and
 * the balance panel follows the chosen one. Once approved, a request's dates are corrected through
 * LeaveRequestDays::ChangeDates and then read again.
 */
#include "payroll/ui/EmpLeaveRequestFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "hr/LeaveRequests.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/LeaveDays.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/ui/YearCalandForm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PayrollFrameUtil;

namespace {
// The two datasets stay null here because they are run-time objects of dmExtra; leaveKind sets
// them in a copy when a frame is built.
const RequestFrameKind LeaveRequestKind{nullptr,
                                        nullptr,
                                        RequestApproval::LeaveRequests,
                                        220,
                                        "Show leave for",
                                        "Approval is needed for Leave request no: ",
                                        "PAYROLL: Leave request approval"};

RequestFrameKind leaveKind()
{
    RequestFrameKind kind = LeaveRequestKind;
    kind.Records = dmExtra->cdsEmpLeaveRequests;
    kind.AllRecords = dmExtra->cdsLeaveRequests;
    return kind;
}

DBEdit* shownEdit(DataSource* source, const char* name, const char* field)
{
    DBEdit* edit = BoundEdit(source, name, field);
    edit->setReadOnly(true);
    return edit;
}

// A leave day as the counting takes it: none while blank.
QDate leaveDay(const QDate& day)
{
    // Validity is tested before the conversion. Day numbers up to 3000 count as blank too, so 3001
    // is the lowest one accepted.
    return day.isValid() && toDayNumber(day) > 3000 ? day : QDate();
}

QDate leaveDay(const ClientDataSet& records, const char* field)
{
    return leaveDay(F(records, field).asDate());
}

// The day the picker shows, into its field as leaving it would write it.
QDate takePicked(ClientDataSet& records, const char* field, const QDateTimeEdit* picker)
{
    // A blank picker clears the field to null and returns an invalid date, so callers can test the
    // result with isValid. The record must already be in edit mode, which DatesChanged sees to.
    const QDate day = leaveDay(picker->date());
    if (day.isValid())
        F(records, field).setAsDate(day);
    else
        F(records, field).clear();
    return day;
}
}

// The base constructor runs first and supplies DBGrid1, DataSource1, the edit page and the
// approval controls used below. The guard is given the shared leave list because filterLeaveTypes
// changes that list's filter.
TfrEmpLeaveRequest::TfrEmpLeaveRequest(QWidget* owner)
    : TfrEmpRequestFrame(leaveKind(), owner), m_leaveList(std::make_unique<DataSetSettingsGuard>(QList{dmReport->cdsEmpLeaveLu}))
{
    setObjectName(QStringLiteral("frEmpLeaveRequest"));
    setWindowTitle(QStringLiteral("EMPLOYEE LEAVE REQUEST"));
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 640);
    AddGridColumns(DBGrid1, {{"ENTRY_ID", "REQUEST NO"},
                             {"Employee", "EMPLOYEE"},
                             {"Leave", "LEAVE"},
                             {"BEGIN_DATE", "Begin On"},
                             {"END_DATE", "End On"},
                             {"ACTUAL_DAYS", "ACTUAL DAYS"},
                             {"ApprovedLeave", "Approved"}});

    dbluLeaves = named(new DBLookupComboBox, "dbluLeaves");
    dbluLeaves->setListSource(new DataSource(&dmReport->cdsEmpLeaveLu->opened(), this));
    dbluLeaves->setKeyField(QStringLiteral("LEAVE_ID"));
    dbluLeaves->setListField(QStringLiteral("DESCRIPTION"));
    dbluLeaves->setDataSource(DataSource1);
    dbluLeaves->setDataField(QStringLiteral("LEAVE_ID"));
    dtpFirstDay = BlankDatePicker(DataSource1, "dtpFirstDay", "BEGIN_DATE");
    dtpLastDay = BlankDatePicker(DataSource1, "dtpLastDay", "END_DATE");
    dtpRequestDate = BlankDatePicker(DataSource1, "dtpRequestDate", "REQUEST_DATE");
    dtpApprovalDate = BlankDatePicker(DataSource1, "dtpApprovalDate", "APPROVAL_DATE");
    // Read-only, since the number is worked out by DatesChanged or CompleteOneDayRequest and a
    // typed value would be overwritten.
    edActualDays = shownEdit(DataSource1, "edActualDays", "ACTUAL_DAYS");
    edReason = BoundEdit(DataSource1, "edReason", "REASON");
    rgOneDay = Bound(new DBRadioGroup, DataSource1, "rgOneDay", "LEAVE_CODE");
    rgOneDay->setTitle(QStringLiteral("One day code"));
    rgOneDay->setItems({QStringLiteral("Full day"), QStringLiteral("First half"), QStringLiteral("second half")});
    // These values go into LEAVE_CODE. A request with no choice reads as 0, which
    // CompleteOneDayRequest and ApproveRequest take as an ordinary leave of several days or one
    // counted from its dates.
    rgOneDay->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    cbNewService = Bound(new DBCheckBox, DataSource1, "cbNewService", "ACTIVATE_NEW_SERVICE");
    cbNewService->setText(QStringLiteral("Issue new service document"));
    cbNewService->setValueChecked(QStringLiteral("1"));
    cbNewService->setValueUnchecked(QStringLiteral("0"));
    cbNewService->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    auto* form = new QFormLayout;
    AddFormRow(form, "lblLeave", "LEAVE", dbluLeaves);
    AddFormRow(form, "lblFirstDay", "First leave day", withClearButton(dtpFirstDay, "BitBtn3"));
    AddFormRow(form, "lblLastDay", "Last leave day", withClearButton(dtpLastDay, "BitBtn1"));
    AddFormRow(form, "lblActualDays", "ACTUAL DAYS", edActualDays);
    AddFormRow(form, "lblRequestDate", "REQUEST DATE", withClearButton(dtpRequestDate, "BitBtn2"));
    AddFormRow(form, "lblApproval", "APPROVED BY", dbluApproval);
    AddFormRow(form, "lblApprovalDate", "APPROVAL DATE", withClearButton(dtpApprovalDate, "BitBtn4"));
    AddFormRow(form, "lblReason", "REASON", edReason);
    form->addRow(cbApproved);
    form->addRow(cbNewService);
    auto* oneDay = new QVBoxLayout;
    oneDay->addWidget(rgOneDay);
    auto* hint = named(new QLabel(QStringLiteral("When this box is checked, just fill the first day, and approval will be given "
                                                 "by the approver")),
                       "lblOneDayHint");
    hint->setWordWrap(true);
    oneDay->addWidget(hint);
    oneDay->addStretch();

    // These two pickers have no data source: what is entered here reaches the database through
    // btnChangeDatesClick and does not put the record into edit mode.
    dtpFirst = PlainDatePicker("dtpFirst");
    dtpLast = PlainDatePicker("dtpLast");
    btnChangeDates = NamedButton("btnChangeDates", "Change dates");
    btnCancelDates = NamedButton("btnCancelDates", "Cancel");
    pnlDates = named(new QGroupBox(QStringLiteral("Correct approved dates")), "pnlDates");
    auto* dates = new QFormLayout(pnlDates);
    AddFormRow(dates, "lblFirst", "First leave day", dtpFirst);
    AddFormRow(dates, "lblLast", "Last leave day", dtpLast);
    auto* dateButtons = new QHBoxLayout;
    dateButtons->addWidget(btnChangeDates);
    dateButtons->addWidget(btnCancelDates);
    dates->addRow(dateButtons);
    pnlDates->hide();

    // A source of its own, so that showBalance can detach the panel from the balances without
    // touching other users of that dataset.
    dsLeaves = new DataSource(dmExtra->cdsEmpLeaves, this);
    auto* balance = named(new QGroupBox(QStringLiteral("EMPLOYEE UP TO DATE LEAVE DATA")), "pnlBalance");
    auto* balanceRow = new QHBoxLayout(balance);
    // Each caption becomes the buddy of its read-only edit. The label's object name is "lbl" put
    // before the edit's name, so "edUsed" gets "lbledUsed".
    for (auto [name, caption, field] : {std::tuple{"edForwarded", "Forwarded", "FORWARDED"},
                                        {"edEarned", "Earned", "YEARLY_EARNED"},
                                        {"edUsed", "Used", "YEARLY_USED"},
                                        {"edBalance", "Balance", "TotalBalance"}}) {
        auto* label = named(new QLabel(QString::fromLatin1(caption)), (QByteArray("lbl") + name).constData());
        DBEdit* edit = shownEdit(dsLeaves, name, field);
        label->setBuddy(edit);
        balanceRow->addWidget(label);
        balanceRow->addWidget(edit);
    }

    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 2);
    auto* side = new QVBoxLayout;
    side->addLayout(oneDay);
    side->addWidget(pnlDates);
    columns->addLayout(side, 1);
    auto* page = new QVBoxLayout(EditPage());
    page->addLayout(columns);
    page->addWidget(balance);
    // The form rows hold a wrapper widget with the picker and its Clear button, so each label is
    // pointed at the picker itself. This has to follow the installing of the page layout, because
    // findChild finds the labels once they have become children of the frame.
    for (auto [label, picker] : {std::pair{"lblFirstDay", dtpFirstDay},
                                 {"lblLastDay", dtpLastDay},
                                 {"lblRequestDate", dtpRequestDate},
                                 {"lblApprovalDate", dtpApprovalDate}})
        findChild<QLabel*>(QString::fromLatin1(label))->setBuddy(picker);

    btnShowCalendar = NamedButton("btnShowCalendar", "Show Holiday calendar");
    btnCorrectLeaveDates = NamedButton("btnCorrectLeaveDates", "Correct approved dates");
    btnCorrectLeaveDates->hide();
    // The cast is unchecked, so pnlEdit must keep a QHBoxLayout.
    auto* buttons = static_cast<QHBoxLayout*>(pnlEdit->layout());
    // Both buttons are inserted at position 0, so the later one, the calendar button, ends up
    // leftmost.
    buttons->insertWidget(0, btnCorrectLeaveDates);
    buttons->insertWidget(0, btnShowCalendar);

    // The flag tells DatesChanged whether the last day was picked, which decides whether the
    // weekend rule for vacations is tested.
    connect(dtpFirstDay, &TDBDateTimePicker::changed, this, [this] { countDaysOnce(false); });
    connect(dtpLastDay, &TDBDateTimePicker::changed, this, [this] { countDaysOnce(true); });
    connect(btnShowCalendar, &QPushButton::clicked, this, [this] { runFormAction([this] { btnShowCalendarClick(); }); });
    connect(btnCorrectLeaveDates, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCorrectLeaveDatesClick(); }); });
    connect(btnChangeDates, &QPushButton::clicked, this, [this] { runFormAction([this] { btnChangeDatesClick(); }); });
    connect(btnCancelDates, &QPushButton::clicked, pnlDates, &QWidget::hide);
    // The balance below follows the leave type chosen.
    connect(dbluLeaves, &QComboBox::activated, this, [this] { showBalance(); });
    FinishRequestFrame();
}

// Defined here, where DataSetSettingsGuard is a complete type that the unique_ptr can delete.
TfrEmpLeaveRequest::~TfrEmpLeaveRequest() = default;

// The picker with a small "Clear" button beside it that empties its date
// (a leave day cleared counts the days again, so that none are left).
QWidget* TfrEmpLeaveRequest::withClearButton(TDBDateTimePicker* picker, const char* name)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker, 1);
    QPushButton* clear = NamedButton(name, "Clear");
    // Without focus on the button, a click does not first move the focus out of the control being
    // edited.
    clear->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(clear);
    connect(clear, &QPushButton::clicked, this, [this, picker] {
        runFormAction([this, picker] {
            ClientDataSet& records = DataSet();
            // With no record or a read-only dataset the click does nothing, so a locked request
            // keeps its dates.
            if (records.isEmpty() || records.readOnly())
                return;
            if (!records.editing())
                records.edit();
            // The field name comes from the picker, so one handler serves all four date fields.
            F(records, picker->dataField().toLatin1().constData()).clear();
            // The request and approval dates have no part in the day count, so clearing them does
            // not recount.
            if (picker == dtpFirstDay || picker == dtpLastDay)
                DatesChanged(false);
        });
    });
    return row;
}

// Another employee has other balance rows, so the list of types is rebuilt.
void TfrEmpLeaveRequest::EmployeeChanged()
{
    filterLeaveTypes();
}

// The leave types the employee has a balance row of.
void TfrEmpLeaveRequest::filterLeaveTypes()
{
    // Reads the rows by record number, starting at 1, instead of moving through the dataset. The
    // current balance record, which the panel shows, therefore stays where it is.
    QVariantList types;
    ClientDataSet& balances = *dmExtra->cdsEmpLeaves;
    if (balances.active())
        for (int recNo = 1; recNo <= balances.recordCount(); ++recNo)
            types << balances.valueAt(recNo, balances.fieldByName(QStringLiteral("LEAVE_ID")));
    ClientDataSet& list = *dmReport->cdsEmpLeaveLu;
    // The filter is switched off while its text is replaced and switched on again with the new
    // one.
    list.setFiltered(false);
    list.setFilter(FilterBuilder::in(QStringLiteral("LEAVE_ID"), types).text());
    list.setFiltered(true);
}

// The balance of the request's leave type; an empty panel when the employee
// has no balance of that type, rather than the figures of another leave.
void TfrEmpLeaveRequest::showBalance()
{
    ClientDataSet& records = DataSet();
    ClientDataSet* balances = dmExtra->cdsEmpLeaves;
    // The tests run left to right: the record is read once the dataset is known to be open and not
    // empty, and locate runs last. A successful locate also makes the matching balance row
    // current, and that is the row the panel shows.
    const bool found = records.active() && !records.isEmpty() && !F(records, "LEAVE_ID").isNull() && balances->active()
                       && balances->locate(QStringLiteral("LEAVE_ID"), F(records, "LEAVE_ID").value());
    dsLeaves->setDataSet(found ? balances : nullptr);
}

// The types are filtered before the focus lands on the list, so the user of a new request chooses
// from the employee's own types.
void TfrEmpLeaveRequest::NewRecordDefaults()
{
    filterLeaveTypes();
    dbluLeaves->setFocus();
}

void TfrEmpLeaveRequest::RequestShown()
{
    filterLeaveTypes();
    showBalance();
    // Correcting dates is offered for approved requests and to users who may edit; other requests
    // change their dates in the ordinary pickers.
    btnCorrectLeaveDates->setVisible(RequestApproved() && EditingIsAllowed);
    // Closes a correction left open when the user moves to a request that is not approved.
    if (!RequestApproved())
        pnlDates->hide();
}

// A pick from a calendar changes the picker more than once: the days are
// counted once it has settled.
void TfrEmpLeaveRequest::countDaysOnce(bool lastDayPicked)
{
    // Several signals can fall into one count, so a last-day pick among them is remembered.
    // Example: a first-day signal (false) followed by a last-day signal (true) gives one call of
    // DatesChanged(true).
    m_lastDayPicked = m_lastDayPicked || lastDayPicked;
    if (m_countPending)
        return;
    m_countPending = true;
    // The queued call runs when control returns to the event loop, after the current burst of
    // picker signals. With the frame as its context object, Qt drops the call if the frame is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const bool last = m_lastDayPicked;
            // Reset before the counting starts, so a picker signal raised during it queues a new
            // count instead of being swallowed.
            m_countPending = m_lastDayPicked = false;
            runFormAction([this, last] { DatesChanged(last); });
        },
        Qt::QueuedConnection);
}

// Writes both picked dates into the record, applies the weekend rule for vacations and then
// recounts the days. The order matters: the rule may move the last day, and the count must use the
// moved one.
void TfrEmpLeaveRequest::DatesChanged(bool lastDayPicked)
{
    ClientDataSet& records = DataSet();
    if (!records.editing())
        records.edit();
    const QDate first = takePicked(records, "BEGIN_DATE", dtpFirstDay);
    QDate last = takePicked(records, "END_DATE", dtpLastDay);
    const qint64 employee = F(records, "EMPLOYEE_ID").asLargeInt();
    // The cheap tests come first, so the database is asked about the leave type when a valid last
    // day was picked and a type is chosen.
    if (lastDayPicked && last.isValid() && !F(records, "LEAVE_ID").isNull()
        && LeaveRequestDays::IsVacation(dmMis->sqlConn, F(records, "LEAVE_ID").asInteger())) {
        const int end = toDayNumber(last);
        // The calendar starts at the last leave day and reaches 370 days beyond it, so the
        // following day is covered.
        const WorkCalendar calendar = LeaveRequestDays::CalendarOfEmployee(dmMis->sqlConn, employee, end, end + 370);
        if (LeaveRequestDays::NextDayIsWeekend(calendar, end)) {
            ShowTranslatedMessage(QStringLiteral("Next day is weekend which is not allowed"));
            // The last day moves back by one, both in the record and in the local value counted
            // below. Example: with a weekend starting on Saturday, a vacation ending on Friday is
            // set to end on Thursday.
            last = last.addDays(-1);
            F(records, "END_DATE").setAsDate(last);
        }
    }
    // If either date is missing the count is cleared to null, so no number from earlier dates
    // remains.
    if (first.isValid() && last.isValid())
        F(records, "ACTUAL_DAYS").setValue(QVariant::fromValue(LeaveRequestDays::CountForEmployee(dmMis->sqlConn, employee, first, last)));
    else
        F(records, "ACTUAL_DAYS").clear();
}

// An approved request is passed on unchanged, so its dates and days are not rewritten by the
// one-day rule.
void TfrEmpLeaveRequest::ApplyChanges()
{
    if (!RequestApproved())
        CompleteOneDayRequest(DataSet());
    TfrEmpRequestFrame::ApplyChanges();
}

// Works on the current record and leaves it posted. Example: code 2 with a blank first day, saved
// on 10 May, gets 10 May as both first and last day and the days that OneDay(2) returns. Code 0 or
// an empty dataset changes nothing.
void CompleteOneDayRequest(ClientDataSet& records)
{
    const int oneDay = records.isEmpty() ? 0 : F(records, "LEAVE_CODE").asInteger();
    if (oneDay == 0)
        return;
    if (!records.editing())
        records.edit();
    // A first day already entered is kept; today is filled in for a blank one.
    if (!leaveDay(records, "BEGIN_DATE").isValid())
        F(records, "BEGIN_DATE").setAsDate(QDate::currentDate());
    // Read back from the field, so the last day also matches a first day filled in just above.
    F(records, "END_DATE").setAsDate(F(records, "BEGIN_DATE").asDate());
    F(records, "ACTUAL_DAYS").setValue(QVariant::fromValue(LeaveRequestDays::OneDay(oneDay)));
    // A one-day leave does not ask for a new service document; ApproveRequest tests the same
    // combination.
    F(records, "ACTIVATE_NEW_SERVICE").setAsInteger(0);
    records.post();
}

// The order counts: an open edit is posted first, then the current request is completed if it is
// not approved, and the changes are counted after that, so the completed values are applied too.
void SaveLeaveRequests(ClientDataSet& records)
{
    if (records.editing())
        records.post();
    if (!records.isEmpty() && F(records, "APPROVED").asInteger() != 1)
        CompleteOneDayRequest(records);
    if (records.changeCount() > 0)
        ApplyUpdatesOrRaise(records, ReconcileAction::Abort);
}

QString TfrEmpLeaveRequest::ApprovalQuestion() const
{
    return QStringLiteral("Approved by is set; if saved you will not be able to change the record again. Continue saving?");
}

// The question is skipped for a one-day request and when the service document is already asked
// for. Otherwise the answer is returned, so a "no" reports the request as not ready and the user
// can still set the check box.
bool TfrEmpLeaveRequest::ReadyToApprove()
{
    ClientDataSet& records = DataSet();
    if (F(records, "LEAVE_CODE").asInteger() != 0 || F(records, "ACTIVATE_NEW_SERVICE").asInteger() == 1)
        return true;
    return Dialogs::instance().askYesNo(
        {}, TranslateMessageText(QStringLiteral("If you want to create new service document, abort saving and set the check box before "
                                                "saving. Continue saving?")));
}

void TfrEmpLeaveRequest::ApproveRequest(qint64 key)
{
    // Taken from the record before the approval runs. The message comes after it, so an approval
    // that throws does not announce a document.
    const bool newService = F(DataSet(), "ACTIVATE_NEW_SERVICE").asInteger() == 1 && F(DataSet(), "LEAVE_CODE").asInteger() == 0;
    LeaveRequests::Approve(dmMis->sqlConn, key, CurrentUser(), QDate::currentDate());
    if (newService)
        ShowTranslatedMessage(QStringLiteral("Employee personal action document was created, it has to be approved"));
}

// Approving or correcting a leave can alter balances and service periods. A dataset that is closed
// or has unsaved changes is left as it is, so those changes stay in place.
void TfrEmpLeaveRequest::ReReadAfterApproval(qint64)
{
    for (ClientDataSet* changed : {dmExtra->cdsEmpLeaves, dmExtra->cdsEmpServicePeriods})
        if (changed->active() && changed->changeCount() == 0)
            changed->refresh();
}

void TfrEmpLeaveRequest::btnShowCalendarClick()
{
    ClientDataSet& records = DataSet();
    const Field& year = F(records, "FISCAL_YEAR");
    // A missing record, a null and a zero fiscal year all end in the same message, so the
    // conversion below gets a real value.
    if (records.isEmpty() || year.isNull() || year.asInteger() == 0)
        throw AppError(TranslateMessageText(QStringLiteral("Select a fiscal year")));
    // FISCAL_YEAR holds a day number, not a year, so the calendar year is taken from that date.
    const int yearNo = fromDayNumber(year.asInteger()).year();
    const qint64 employee = F(records, "EMPLOYEE_ID").asLargeInt();
    const BranchWorkTime branch = LeaveRequestDays::BranchOfEmployee(dmMis->sqlConn, employee);
    // Created on first use and owned by the frame. Later clicks reuse the same window and fill it
    // with the year and branch of the current request.
    if (!m_calendar)
        m_calendar = new TfmYearCaland(this);
    // Holidays are read for the employee's branch, from 1 January to 31 December of that year.
    m_calendar->ShowYear(yearNo, branch,
                         ReadBranchHolidays(dmMis->sqlConn, branch.BranchId, toDayNumber(QDate(yearNo, 1, 1)),
                                            toDayNumber(QDate(yearNo, 12, 31))));
    m_calendar->show();
    // Brings the window to the front when it was already open behind another one.
    m_calendar->raise();
}

void TfrEmpLeaveRequest::btnCorrectLeaveDatesClick()
{
    ClientDataSet& records = DataSet();
    // The correction starts from the dates now in the record, so the user changes just what is
    // wrong.
    dtpFirst->setDate(F(records, "BEGIN_DATE").asDate());
    dtpLast->setDate(F(records, "END_DATE").asDate());
    pnlDates->show();
    dtpFirst->setFocus();
}

void TfrEmpLeaveRequest::btnChangeDatesClick()
{
    // The key is taken before the refresh, which may leave another record current; locate then
    // returns to the corrected request.
    const qint64 key = RequestKey();
    // The change goes to the database past the dataset, hence the re-reading below. If it throws,
    // the panel stays open with the dates entered.
    LeaveRequestDays::ChangeDates(dmMis->sqlConn, key, dtpFirst->date(), dtpLast->date());
    pnlDates->hide();
    ClientDataSet& records = DataSet();
    records.refresh();
    records.locate(QStringLiteral("ENTRY_ID"), key);
    // The new dates can change the days used, so the balances are read again as after an approval.
    ReReadAfterApproval(key);
}
