#pragma once

#include "payroll/ui/EmpRequestFrame.h"

class DBCheckBox;
class DBEdit;
class DBRadioGroup;
class QDateEdit;
class TDBDateTimePicker;
class TfmYearCaland;

// The leave requests (PA_LEAVE_REQUESTS; caption "EMPLOYEE LEAVE REQUEST")
// on the employee request scheme: the leave type among those the employee
// has a balance of, the first and last leave day counted on his branch's
// calendar (a vacation may not end on the day before a weekend), a one-day
// request of a full or half day, the approver and the reason, "Issue new
// service document". The named approver's approval charges the days to
// the balance shown below and may close the service period. An approved
// leave's dates can be corrected while its pay period's salaries are not
// processed. "Show Holiday calendar" shows the branch's year calendar.
class TfrEmpLeaveRequest : public TfrEmpRequestFrame {
    Q_OBJECT
public:
    explicit TfrEmpLeaveRequest(QWidget* owner);
    ~TfrEmpLeaveRequest() override;

    DBLookupComboBox* dbluLeaves;
    TDBDateTimePicker* dtpFirstDay;
    TDBDateTimePicker* dtpLastDay;
    TDBDateTimePicker* dtpRequestDate;
    TDBDateTimePicker* dtpApprovalDate;
    DBEdit* edActualDays;
    DBEdit* edReason;
    DBRadioGroup* rgOneDay;
    DBCheckBox* cbNewService;
    QPushButton* btnShowCalendar;
    QPushButton* btnCorrectLeaveDates;
    QWidget* pnlDates;
    QDateEdit* dtpFirst;
    QDateEdit* dtpLast;
    QPushButton* btnChangeDates;
    QPushButton* btnCancelDates;
    DataSource* dsLeaves;

    // A leave day picked: the days counted again (a vacation cut by a day
    // when it would end before a weekend).
    void DatesChanged(bool lastDayPicked);
    void btnShowCalendarClick();
    void btnCorrectLeaveDatesClick();
    void btnChangeDatesClick();

protected:
    void NewRecordDefaults() override;
    void ApplyChanges() override;
    QString ApprovalQuestion() const override;
    bool ReadyToApprove() override;
    void ApproveRequest(qint64 key) override;
    void ReReadAfterApproval(qint64 key) override;
    void RequestShown() override;
    void EmployeeChanged() override;

private:
    QWidget* withClearButton(TDBDateTimePicker* picker, const char* name);
    void filterLeaveTypes();
    void showBalance();
    void countDaysOnce(bool lastDayPicked);

    std::unique_ptr<DataSetSettingsGuard> m_leaveList;
    TfmYearCaland* m_calendar = nullptr;
    bool m_countPending = false;
    bool m_lastDayPicked = false;
};

// A one-day request (LEAVE_CODE not 0), the current record: its first day
// (today when blank) is its last, its day or half day counted, no new
// service document; posted.
void CompleteOneDayRequest(ClientDataSet& records);
// The leave requests' save outside the frame: a pending edit posted, the
// current request completed as the frame completes it when not approved,
// the changes applied in one transaction (a refusal raised, nothing kept).
void SaveLeaveRequests(ClientDataSet& records);
