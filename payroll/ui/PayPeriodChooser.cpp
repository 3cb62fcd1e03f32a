/*
 * Lists the pay periods of one branch in a combo box and notes which row the caller may want
 * selected.
 */
#include "payroll/ui/PayPeriodChooser.h"

#include "foundation/Globals.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QComboBox>

int FillBranchPayPeriods(QComboBox& chooser, int preferredState)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT PERIOD_ID, PERIOD, COALESCE(POSTED, 0) FROM PA_PAY_PERIODS"
                                                 " WHERE BRANCH_ID = :BRANCH ORDER BY START_DATE DESC, PERIOD_ID DESC"));
    query.setParam(QStringLiteral("BRANCH"), dmMis->LoggedEmployeeBranch());
    int preferred = -1;
    for (query.open(); !query.eof(); query.next()) {
        // The next row's index equals count(): after two rows, a match gives 2. Later matches are
        // ignored, so the newest wins. A null POSTED matches 0.
        if (preferred < 0 && query.value(2).toInt() == preferredState)
            preferred = chooser.count();
        // The period's last day in the program's date format.
        const QString day = FieldValue::format(query.value(1), FieldType::Date, Globals::ShortDateFormat);
        chooser.addItem(QStringLiteral("%1  %2").arg(query.value(0).toString(), day), query.value(0));
    }
    return preferred;
}
