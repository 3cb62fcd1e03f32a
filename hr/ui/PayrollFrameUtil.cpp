#include "hr/ui/PayrollFrameUtil.h"

#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace PayrollFrameUtil {

bool MayChangeRecords()
{
    if (CurUserIsDepHead || CurUserIsBranchManager)
        return true;
    const ClientDataSet* user = dmMis->cdsCurEmp;
    return user && user->active() && !user->isEmpty() && user->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() >= 2;
}

}
