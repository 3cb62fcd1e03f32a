#include "payroll/ui/PayPeriodChooser.h"

#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QComboBox>

int FillBranchPayPeriods(QComboBox& chooser, int preferredState)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT PERIOD_ID, PERIOD, COALESCE(POSTED, 0) FROM PA_PAY_PERIODS"
                                                 " WHERE BRANCH_ID = :BRANCH ORDER BY PERIOD_ID DESC"));
    query.setParam(QStringLiteral("BRANCH"), dmMis->LoggedEmployeeBranch());
    int preferred = -1;
    for (query.open(); !query.eof(); query.next()) {
        if (preferred < 0 && query.value(2).toInt() == preferredState)
            preferred = chooser.count();
        chooser.addItem(QStringLiteral("%1  %2").arg(query.value(0).toString(), query.value(1).toString()), query.value(0));
    }
    return preferred;
}
