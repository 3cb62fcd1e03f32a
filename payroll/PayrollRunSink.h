#pragma once

#include <QString>

// What a pay run tells while it works: its progress (the screen shows it in
// its header and lets the window process its messages) and the lines of
// refused employees and missing settings (the screen lists them). The runs
// take one; a run without a screen passes a PayrollRunSink, which drops
// everything.
class PayrollRunSink {
public:
    virtual ~PayrollRunSink() = default;
    // "Started ....", "Completed: 1 of: 3", an employee's name.
    virtual void progress(const QString& /*text*/) {}
    // One line of the refused list: an employee the run skipped, or a
    // setting it missed.
    virtual void refused(const QString& /*line*/) {}
};

// The refused employees of one run, across all its grades. A run stops once
// more than half of the branch's employees were refused: checked before
// each employee, it raises "failure processing more than half the
// employees... find out why!" at the first employee after the refusals
// passed EmployeeCount / 2 (7 employees: at the one after the fourth
// refusal).
class RefusedEmployees {
public:
    RefusedEmployees(PayrollRunSink& sink, int employeeCount);

    // Raises when too many were refused; call before each employee.
    void checkBeforeNext() const;
    // Counts a refused employee and lists his line.
    void refuse(const QString& line);
    // Lists a line that refuses no employee (a missing setting).
    void note(const QString& line);
    int count() const { return m_count; }

private:
    PayrollRunSink& m_sink;
    int m_employeeCount;
    int m_count = 0;
};
