/*
 * Decides from the current user's flags and employee record who may edit a store, testing the
 * manager case first in both rules.
 */
#include "inventory/StoreRules.h"

#include "sales/SalesDmShared.h"
#include "startup/ReportDm.h"

#include <QVariant>

namespace StoreRules {

namespace {
bool manager()
{
    return CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") > 1;
}

bool headOrBranchManager()
{
    return CurUserIsDepHead || CurUserIsBranchManager;
}
}

bool StoreEditingIsAllowed()
{
    return manager() || headOrBranchManager();
}

bool SiteEditingIsAllowed(const QVariant& StoreBranch)
{
    // A null branch would convert to 0, so it is refused before comparing.
    return manager() || (!StoreBranch.isNull() && StoreBranch.toInt() == CurEmpInt("BRANCH_ID") && headOrBranchManager());
}

}
