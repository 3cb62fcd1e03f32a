#pragma once

#include <QDate>
#include <QString>
#include <memory>

class TdmExtra;

// The sample company's payroll, as its payroll clerk runs it through the
// program's own data modules and runs: a branch's month paid, and the
// monthly time file of the open pay period. Made once the other data
// modules of SampleModules exist; its own (the payroll's) goes with it.
class SamplePayroll {
public:
    SamplePayroll();
    ~SamplePayroll();

    // The month of `first` of the logged-in manager's branch paid from the
    // bank `payingBank`: its pay period added in the pay periods' list,
    // the time sheets filled as the all-employee time grid fills them
    // (present on every work day; one employee a month off sick for a
    // day), the leave run, the salary run, the posting and closing, the
    // checks generated and their payments posted. Any employee refused, or
    // any step refused, ends the build with its reason.
    void payMonth(const QDate& first, int payingBank);

    // The monthly time file (TAB-separated) of the open pay period
    // `periodId`, for the employees the file names: each one's totals fill
    // exactly the period's days left to him after the calendar and his
    // approved leaves, so that the file imports whole and the leave run
    // takes every one of them.
    static void writeTimeFile(qint64 periodId, const QString& file);

private:
    std::unique_ptr<TdmExtra> m_extra;
};
