/*
 * Answers the payroll permission questions from the current employee's record and the global login
 * flags. The record is read afresh for each question, so a change in it counts from the next call.
 */
#include "hr/PayrollRights.h"

#include "startup/ReportDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

namespace PayrollRights {

namespace {
// Bit 8 of APPLIC_ACCESS: the payroll application.
constexpr qint64 PayrollApplicationBit = qint64(1) << 8;
}

namespace {
struct CurrentUser {
    int level = -1;
    qint64 access = 0;
};
// Without a data module, an open dataset or a row, the defaults come back: level -1 and access 0,
// which pass no level or bit test.
CurrentUser currentUser()
{
    const ClientDataSet* user = dmMis ? dmMis->cdsCurEmp : nullptr;
    if (!user || !user->active() || user->isEmpty())
        return {};
    return {user->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger(),
            user->fieldByName(QStringLiteral("APPLIC_ACCESS")).asLargeInt()};
}
}

bool HasPayrollAccess()
{
    const CurrentUser user = currentUser();
    return CurUserIsDbAdmin || user.level >= 2 || (user.access & PayrollApplicationBit) != 0;
}

bool EmpHasPayrollAuthority()
{
    const CurrentUser user = currentUser();
    return CurUserIsDbAdmin || user.level > 2 || (user.access & PayrollApplicationBit) != 0;
}

bool MayChangePayrollRecords(bool payrollApplicationCounts)
{
    const auto [level, access] = currentUser();
    // Comes before the department head and branch manager flags, so a head at level 1 with access
    // 0 is refused; with some other application bit he passes on to them.
    if (level < 2 && access == 0)
        return false;
    return CurUserIsDepHead || CurUserIsBranchManager || level >= 2 || (payrollApplicationCounts && (access & PayrollApplicationBit) != 0);
}

}
