#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class QComboBox;
class QDate;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimeEdit;
struct MonthSheet;

// One day of the calendar: its date, and the day type and clock time of
// each of its two work periods (the first period's start, the second's end).
struct TimeEntryDayCell {
    QFrame* Panel = nullptr;
    QLabel* Date = nullptr;
    QComboBox* Type1 = nullptr;
    QComboBox* Type2 = nullptr;
    QTimeEdit* Report = nullptr;
    QTimeEdit* Leave = nullptr;
};

// The time sheet of one employee for one pay period as a month calendar
// (payroll action "Employee Timesheet"): seven columns under the weekday
// names, the days of the month of the period's start row by row; each day
// the types and times of its two work periods. Weekends, holidays and
// approved leaves are filled in by "Set timesheet to defaults", a day opens
// in the day dialog, the period's totals show under the calendar, and
// Update saves the changed days in one transaction. A day that may not be
// changed says why. Without the payroll authority the user sees only his
// own month, and edits it only where the "PersonalTimeSheet" option lets him.
class TfrDetailedTimeEntry : public QWidget {
    Q_OBJECT
public:
    explicit TfrDetailedTimeEntry(QWidget* owner);
    ~TfrDetailedTimeEntry() override;

    Q_INVOKABLE bool OkToClose();

    QComboBox* dbluPeriod;
    QComboBox* dbluEmp;
    QComboBox* comHourType;
    QPushButton* btnNewPeriod;
    QPushButton* btnRefresh;
    QPushButton* btnNewDefaultRec;
    QPushButton* Button4;  // Day details
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QTableWidget* StringGrid1;  // the legend
    QWidget* Panel2;            // the calendar
    QLabel* HeaderPanels[7];
    TimeEntryDayCell Days[31];
    QWidget* pnlTotals;  // the totals, shown with the calendar
    QLabel* pnlPtime;
    QLabel* pnlOtime;
    QLabel* pnlXtime;
    QLabel* pnlDtime;
    QLabel* pnlUtime;
    QLabel* pnlAtime;
    QLabel* pnlStime;
    QLabel* pnlEtime;
    QLabel* pnlSysTime;
    QLineEdit* Edit1;  // total days
    QLineEdit* Edit2;  // total hours
    QLabel* lblStatus;

    bool ViewAccessOnly = false;
    bool EditingIsAllowed = false;

private:
    void buildScreen();
    void fillPeriods();
    void fillEmployees();
    void FillTypeLegend();
    void SetEntryRights();
    void ShowWeekdayHeaders(const QDate& first);
    void dbluPeriodClick(bool fromUser);
    void dbluEmpClick();
    void btnRefreshClick(bool defaults);
    void btnNewDefaultRecClick();
    void btnUpdateClick();
    void btnCancelClick();
    void btnNewPeriodClick();
    void Button4Click();
    void showMonth();
    void showDay(int index);
    void dayEdited(int index);
    void postDay(int index);
    void postPendingDays();
    void Panel12Enter(int index);
    void focusMoved(QWidget* from, QWidget* to);
    int cellOf(QWidget* widget) const;
    bool typeKey(QComboBox* box, const QString& text);
    void SetEditButtons(bool clear);
    bool pendingChanges() const;
    void ShowPeriodTotals();
    void ClearPeriodTotals();
    void clearMonth();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<MonthSheet> m_month;
    int ActivPanel = -1;
    bool m_filling = false;
    bool m_prepared = false;  // "Set timesheet to defaults" left rows to save
    std::vector<int> m_unasked;  // changed days whose hours were not asked yet
};
