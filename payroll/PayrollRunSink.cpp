/*
 * Passes refused lines and plain notes to the same sink, but only refusals raise the count that
 * checkBeforeNext compares with half the employees, rounded down.
 */
#include "payroll/PayrollRunSink.h"

#include "foundation/Translate.h"

RefusedEmployees::RefusedEmployees(PayrollRunSink& sink, int employeeCount) : m_sink(sink), m_employeeCount(employeeCount)
{
}

void RefusedEmployees::checkBeforeNext() const
{
    if (m_count > m_employeeCount / 2)
        fail("failure processing more than half the employees... find out why!");
}

void RefusedEmployees::refuse(const QString& line)
{
    ++m_count;
    m_sink.refused(line);
}

void RefusedEmployees::note(const QString& line)
{
    m_sink.refused(line);
}
