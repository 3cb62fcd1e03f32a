#pragma once

#include "payroll/PayPeriods.h"

#include <QString>
#include <optional>
#include <vector>

class ClientDataSet;
class DbConnection;

// Changes to the time sheets of a pay period after its runs began, and the
// month matrix of one employee's hours by day type, without a window.

// The refusal of a time-sheet change in a period in `state` (empty when it
// may be saved): none from Posted on ("The period is closed, its time sheets
// can not be changed"); after the leave or salary run only for a user the
// period rule allows ("Salaries were processed for this period, you may not
// change its time sheets").
QString TimeSheetEditRefusal(PayPeriodState state, bool userAllowed);

// Whether the logged-in user may change the periods of `periodBranch`
// (PayPeriodEditAllowed; the database administrator always).
bool CurUserMayChangePeriod(int periodBranch);

// The logged-in user as the period rules weigh him.
PayPeriodUser CurrentPayPeriodUser();

// Saves `sheets`' changes to the days of period `periodId` in one
// transaction with the period read and held: refused as above in the state
// stored now; after the leave or salary run the period goes back to Open in
// the same transaction (reprocessing is required). Nothing is written when
// any part fails; the change log then stays. True when the period went back
// to Open.
bool SaveTimeSheetChanges(DbConnection& connection, ClientDataSet& sheets, qint64 periodId, bool userAllowed);

// One employee's hours of a month by day type: the first row regular time
// (type 1), then one row per chosen type; a column per day.
class TimeSheetMatrix {
public:
    TimeSheetMatrix(double dailyHours, std::vector<int> types, int days);

    // A stored day laid over the matrix, its hours read as the period's day
    // counts read them. Half present: on duty, extra hours and double time
    // keep the daily hours regular and put TOTAL_HOURS in their row; a
    // leave, sickness or absence keeps TOTAL_HOURS (the hours present)
    // regular and puts the rest of the daily hours in its row. Both halves
    // of one type: the daily hours in its row. A rest day (weekend,
    // holiday) keeps no regular hours; worked (on duty, extra hours or
    // double time), TOTAL_HOURS in that row. A type without a row keeps
    // TOTAL_HOURS regular when half present, else nothing.
    void layDay(int column, int period1Type, int period2Type, double totalHours);
    // The matrix as laid, for columnChanged.
    void keepAsLaid();
    // Whether a cell of the column changed since keepAsLaid (every column
    // without it).
    bool columnChanged(int column) const;
    // The day types and TOTAL_HOURS a column stands for, read back as
    // layDay lays them: hours of on duty, extra hours or double time make
    // a present day (a rest day, restType 3 or 10, stays one) with those
    // hours; hours of a leave, sickness or absence make a present day of
    // that kind with the daily hours less them present, the whole day of
    // that kind when they fill it; regular hours alone a present day of
    // them. A column without any hours stands for nothing: none.
    struct DayPair {
        int period1Type = 0;
        int period2Type = 0;
        double totalHours = 0;
    };
    std::optional<DayPair> dayPair(int column, int restType) const;
    // A stored day as the month hours by day type lay it; only a first half
    // of present (1) or weekend (3) counts. A second half of present,
    // weekend or sickness puts the day's hours in regular time and clears
    // the other rows; of on duty, double time or paid leave keeps the daily
    // hours regular and puts the day's hours in that type's row; of unpaid
    // leave or absence leaves the daily hours less the day's as regular
    // time and the day's in that row. When that row is not shown, the
    // day's other rows are cleared. Other second halves change nothing.
    void layMonthDay(int column, int period1Type, int period2Type, double totalHours);
    // A cell typed by the user. Unpaid leave (4) and absence (5) leave the
    // rest of the day as regular time; every other row but regular time
    // loses that day's hours. A value equal to the cell's changes nothing.
    void setHours(int row, int column, double hours);

    double hours(int row, int column) const { return m_hours[row][column]; }
    const std::vector<int>& types() const { return m_types; }
    int days() const { return m_days; }
    int rowOf(int type) const;

private:
    double m_dailyHours;
    std::vector<int> m_types;
    int m_days;
    std::vector<std::vector<double>> m_hours;
    std::vector<std::vector<double>> m_laid;
};
