/*
 * Grants editing as soon as one of four checks on the current user holds.
 */
#include "sales/ShipperRules.h"

#include "sales/SalesDmShared.h"
#include "startup/ReportDm.h"

namespace ShipperRules {
bool EditingIsAllowed()
{
    return CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") > 1 || CurUserIsDepHead || CurUserIsBranchManager;
}
}
