#pragma once

#include "payroll/PayPeriods.h"
#include "payroll/PayrollValues.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class ClientDataSet;
class DbConnection;
class TimeSheetMatrix;

// The all-employee time grid of a pay period without a window: one row per
// employee, two one-letter day types a day, loaded from PA_TIME_SHEETS with
// the calendar's marks and a default for the missing days, changed a cell or
// a row at a time, and saved with the hours each pair of types implies.

// The letter of a stored day-type code; "?" for a code outside 0 to 13.
QString DayTypeLetter(int code);
// The code of a letter among the 14 (either case); none for any other text.
std::optional<int> DayTypeCode(const QString& letter);

// The number of day positions of a period: the length of the month of its
// first day, never beyond its last day.
int TimeGridPositions(const PayPeriod& period);

// What a day without hours gets from its two types.
struct PairHours {
    enum Kind {
        Keep,  // nothing to set
        Set,   // `hours`
        Ask,   // the hours have to be entered by hand
    } kind = Keep;
    Money hours;
};
// Both alike: the daily hours for present, weekend, sick, earned, holiday,
// vacation, maternity and paid leave, 0 for unpaid leave and absence;
// nothing for not set, on duty, extra hours and double time. A second half
// of on duty, extra hours or double time asks. A present, weekend or holiday
// first half with a leave or absence second half: half the daily hours where
// the branch counts the minimum present time, else nothing; with any other
// second half it asks.
PairHours DefaultPairHours(int first, int second, const BranchWorkTime& branch);

// One day position of a grid row.
struct TimeGridDay {
    int Date = 0;  // day number
    QString First, Second;  // letters
    std::optional<Money> Hours;
    bool Stored = false;  // the book holds a row for the day
    bool Posted = false;
    bool ReadOnly = false;  // posted, closed period, vacation or maternity, or a code without a letter
};

struct TimeGridRow {
    int EmployeeId = 0;
    QString Name;
    std::vector<TimeGridDay> Days;
    bool Changed = false;  // edits or defaulted days wait to be saved
    bool Marked = false;  // the calendar's or the leaves' marks differ from the book: written with the next save
    bool InsertedDays = false;  // a missing day was filled with the default
    bool ExtraVacation = false;  // "Set days to extra vacation" was confirmed: the save sets STATUS 4
    // The employee as messages name him.
    QString displayName() const { return Name.isEmpty() ? QString::number(EmployeeId) : Name; }
};

struct TimeGrid {
    PayPeriodRecord Period;
    BranchWorkTime Branch;
    std::optional<int> ReportToWorkAt, ReportOffWorkAt;  // the branch's clock times, minutes
    std::vector<TimeGridRow> Rows;
    QStringList Warnings;  // employees whose days could not be prepared, and why

    // A period from Posted on is shown only.
    bool readOnly() const { return Period.State >= PayPeriodState::Posted; }
    bool changed() const;
    TimeGridRow* row(int employeeId);
};

struct TimeGridLoad {
    qint64 PeriodId = 0;
    QString DefaultLetter = QStringLiteral("P");  // the missing days of an open period
    int OnlyEmployee = 0;  // above 0: that employee alone
};

// The employees of the period's branch and type with STATUS below 4 (not
// those terminated before the period), by EMPLOYEE_ID, each with his days
// over the positions: his stored rows, the weekends, holidays and approved
// leaves of his branch marked while the period is open for time entry
// (state 2 at most), and the missing days given DefaultLetter (in a closed
// period "-"). A row with defaulted days is Changed, one whose marks
// differ from the book Marked. Read in one transaction.
TimeGrid LoadTimeGrid(DbConnection& connection, const TimeGridLoad& load);

// A cell changed by the user (position from 1): the letters are taken; a
// letter outside the 14 raises "Only the day type letters can be entered"
// and the day keeps its letters.
void SetDayLetters(TimeGridRow& row, int position, const QString& first, const QString& second);
// The hours of a day whose letters changed, as AskHoursDuration settles them
// (a day without a row starts from the daily hours); false when the pair
// needs hours that were not given.
bool SettleDayHours(TimeGridRow& row, int position, const BranchWorkTime& branch);
// Every day that may change takes the letter in both halves; hours cleared.
void SetRowDayType(TimeGridRow& row, const QString& letter);
// Every day that may change takes the hours.
void SetRowHours(TimeGridRow& row, Money hours);
// Every day that may change takes the code in both halves; a day without a
// row is given the branch's daily hours.
void SetRowDaysCode(TimeGridRow& row, int code, Money dailyHours);
// Every day that may change becomes "-" / "-" and the row's employee is
// set to long unpaid leave (STATUS 4) by the save.
void SetRowExtraVacation(TimeGridRow& row, Money dailyHours);

// The month matrix of the row's employee (TfmTimeSheetInput: its columns
// are the period's days from the first) written into his days: each day
// whose column the user changed, and that may change, takes the day types
// and the hours the column stands for (TimeSheetMatrix::dayPair; a rest
// day that is worked stays one); the other days keep theirs. The number of
// days changed; the row is Changed when there is any.
int SetRowFromMatrix(TimeGridRow& row, const TimeSheetMatrix& matrix);

// Asked when a day's hours have to be entered by hand: true (Yes) saves it
// without them; anything else abandons the whole save.
using TimeGridHoursQuestion = std::function<bool(const TimeGridRow& row, const TimeGridDay& day)>;

enum class TimeGridSaveOutcome {
    Saved,
    Abandoned,  // a question was not answered Yes: nothing was written
};

// Writes every changed or marked row in one transaction with the period held: each
// day position that is not posted is updated or inserted with its two codes
// ("-" first: the codes only), the branch's clock times and, when it has no
// hours, those its pair implies (DefaultPairHours; Ask goes to `ask`); then
// STATUS 4 for each row marked ExtraVacation. Refused in a closed period
// (TimeSheetEditRefusal); after the leave or salary run the period goes back
// to Open. A failure or an abandoned save writes nothing and leaves the grid
// as it was; Saved leaves it unchanged and marks nothing Changed.
TimeGridSaveOutcome SaveTimeGrid(DbConnection& connection, TimeGrid& grid, int editor, bool userAllowed,
                                 const TimeGridHoursQuestion& ask);

// Deletes the employee's unposted rows of the period while it is in state 0
// to 2; "Error deleting" when none went. The number deleted.
int DeleteEmployeeTimeSheet(DbConnection& connection, qint64 periodId, int employeeId);

// The grid into the in-memory dataset of the screen (dmExtra->cdsWorkDays:
// EMPLOYEE_ID, D1A ... D31B, InsertedDays), emptied first, without a change
// log; positions past the period stay empty.
void ShowTimeGrid(ClientDataSet& workDays, const TimeGrid& grid);
// One row's letters into its record (located by EMPLOYEE_ID), posted.
void ShowTimeGridRow(ClientDataSet& workDays, const TimeGridRow& row);

// Whether the grid shows the user his own row alone: never for the database
// administrator or a user above level 3; otherwise inside the modal host, or
// without bit 7 (time sheets) of his APPLIC_ACCESS.
bool TimeGridLimitedToOwnRow(bool dbAdmin, int securityLevel, qint32 applicAccess, bool inModalHost);
