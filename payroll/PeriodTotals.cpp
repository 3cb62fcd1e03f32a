/*
 * One grouped query sums a period's head amounts per employee, and those sums are then spread over
 * group rows keyed by Code and PayPeriod. BuildPeriodTotals walks the employee list by record
 * number and adds each employee to his department, his division and the row for everybody. The
 * group rows also act as a cache: while one row of the period exists, a build returns at once.
 * ForgetPeriodTotals therefore has to run before changed amounts can show.
 */
#include "payroll/PeriodTotals.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"

namespace {
void add(EmpPeriodTotals& sums, const QVariant& headType, const Money& amount, const Money& contribution)
{
    // The LEFT JOIN gives a null type when no head matches. Such amounts enter no sum, and only
    // the flag tells that something was left out.
    if (headType.isNull()) {
        sums.UnknownHead = true;
        return;
    }
    switch (headType.toInt()) {
    case 1: sums.Deduct += amount; break;
    case 2: sums.Gross += amount; break;
    case 3: sums.StDeduct += amount; break;
    case 4: sums.StContrib += contribution; break;
    case 5: sums.Contrib += contribution; break;
    case 6: sums.Contrib += amount; break;
    default: break;
    }
}

void addTo(ClientDataSet& totals, const QString& code, qint64 periodId, const EmpPeriodTotals& sums)
{
    if (!totals.locate(QStringLiteral("Code;PayPeriod"), QVariantList{code, periodId})) {
        totals.append();
        F(totals, "Code").setAsString(code);
        F(totals, "PayPeriod").setAsLargeInt(periodId);
        // Sums are added onto the stored values, so a new row needs explicit zeros. The two
        // TotalOther... fields keep that zero, as nothing below raises them.
        for (const char* field : {"TotalEarning", "TotalStDeduct", "TotalDeduct", "TotalStContrib", "TotalContrib",
                                  "TotalOtherEarning", "TotalOtherDeduct"})
            F(totals, field).setAsMoney(Money());
    } else {
        totals.edit();
    }
    const auto raise = [&totals](const char* field, const Money& by) { F(totals, field).setAsMoney(F(totals, field).asMoney() + by); };
    raise("TotalEarning", sums.Gross);
    raise("TotalStDeduct", sums.StDeduct);
    raise("TotalDeduct", sums.Deduct);
    raise("TotalStContrib", sums.StContrib);
    raise("TotalContrib", sums.Contrib);
    totals.post();
}
}

QHash<qint64, EmpPeriodTotals> PeriodEmployeeTotals(DbConnection& connection, qint64 periodId)
{
    DbQuery rows(connection, QStringLiteral("SELECT A.EMPLOYEE_ID, H.PAY_HD_TYPE, SUM(A.AMOUNT), SUM(A.COMP_CONTRIBUTION)"
                                            " FROM PA_EARN_DEDUT_AMOUNTS A LEFT JOIN PA_SALARY_HEADS H ON H.HEAD_ID = A.HEAD_ID"
                                            " WHERE A.PAY_PERIOD_ID = :PERIOD_ID GROUP BY A.EMPLOYEE_ID, H.PAY_HD_TYPE"));
    rows.setParam(QStringLiteral("PERIOD_ID"), periodId);
    QHash<qint64, EmpPeriodTotals> result;
    // An employee has one row per head type, so several rows feed the same entry: types 1 and 2
    // fill Deduct and Gross of one struct, which operator[] creates on the first.
    for (rows.open(); !rows.eof(); rows.next())
        add(result[rows.value(0).toLongLong()], rows.value(1), moneyOf(rows.value(2)), moneyOf(rows.value(3)));
    return result;
}

void BuildPeriodTotals(DbConnection& connection, ClientDataSet& totals, ClientDataSet& employees, qint64 periodId)
{
    if (totals.locate(QStringLiteral("PayPeriod"), periodId))
        return;
    const QHash<qint64, EmpPeriodTotals> sums = PeriodEmployeeTotals(connection, periodId);
    const Field& id = F(employees, "EMPLOYEE_ID");
    const Field& department = F(employees, "DEPARTMENT_ID");
    const Field& division = F(employees, "DIVISION_ID");
    const int count = employees.recordCount();
    for (int recNo = 1; recNo <= count; ++recNo) {
        // An employee without amounts gets zero sums here, and his groups still receive their
        // rows. With department 5 and division 0 he adds to "DEP5" and "ALL" only.
        const EmpPeriodTotals each = sums.value(employees.valueAt(recNo, id).toLongLong());
        if (const int dep = employees.valueAt(recNo, department).toInt(); dep > 0)
            addTo(totals, QStringLiteral("DEP") + QString::number(dep), periodId, each);
        if (const int div = employees.valueAt(recNo, division).toInt(); div > 0)
            addTo(totals, QStringLiteral("DIV") + QString::number(div), periodId, each);
        addTo(totals, QStringLiteral("ALL"), periodId, each);
    }
}

void ForgetPeriodTotals(ClientDataSet& totals, qint64 periodId)
{
    // Each deletion changes the rows, so the search is made anew until no row of the period is
    // found.
    while (totals.locate(QStringLiteral("PayPeriod"), periodId))
        totals.deleteRecord();
}
