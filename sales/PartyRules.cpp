/*
 * Decides from the globals of the logged-in employee, read anew at each call, and clears changes
 * left on another row.
 */
#include "sales/PartyRules.h"

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/SalesDmShared.h"
#include "startup/ReportDm.h"

namespace PartyRules {

bool PartyEditingIsAllowed(int partyBranch)
{
    if (CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") > 1)
        return true;
    return CurEmpInt("BRANCH_ID") == 0 && partyBranch == 0 && (CurUserIsDepHead || CurUserIsBranchManager);
}

bool PartyCreationIsAllowed()
{
    // At level 1 a department head of branch 0 passes, while a manager of branch 4 fails on his
    // own branch.
    return PartyEditingIsAllowed(CurEmpInt("BRANCH_ID"));
}

bool SiteEditingIsAllowed()
{
    return CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") > 1 || CurUserIsDepHead || CurUserIsBranchManager;
}

bool CancelStrandedChanges(ClientDataSet& dataSet)
{
    // Changes pending in the set while the current row is unmodified must belong to another row.
    if (dataSet.changeCount() == 0 || dataSet.updateStatus() != UpdateStatus::Unmodified)
        return false;
    ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go "
                                         "back to the last edited record and correct any error"));
    dataSet.cancelUpdates();
    return true;
}

}
