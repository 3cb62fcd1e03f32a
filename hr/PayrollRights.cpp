#include "hr/PayrollRights.h"

#include "startup/ReportDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

namespace PayrollRights {

namespace {
// Bit 8 of APPLIC_ACCESS: the payroll application.
constexpr qint64 PayrollApplicationBit = qint64(1) << 8;
}

bool MayChangePayrollRecords(bool payrollApplicationCounts)
{
    const ClientDataSet* user = dmMis ? dmMis->cdsCurEmp : nullptr;
    const bool known = user && user->active() && !user->isEmpty();
    const int level = known ? user->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() : -1;
    const qint64 access = known ? user->fieldByName(QStringLiteral("APPLIC_ACCESS")).asLargeInt() : 0;
    if (level < 2 && access == 0)
        return false;
    return CurUserIsDepHead || CurUserIsBranchManager || level >= 2 || (payrollApplicationCounts && (access & PayrollApplicationBit) != 0);
}

}
