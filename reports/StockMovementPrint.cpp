/*
 * Prints one stock movement from the row on which the shared movements data set stands. The report
 * family is opened and its header filled, then the row's values go into the project as parameters,
 * and the run comes last. The data set is read where it stands, so the caller has to position it
 * first.
 */
#include "reports/StockMovementPrint.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportProject.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace {
// "Store (Branch)" of a store, its names as the book holds them.
QString storeWithBranch(const QVariant& store)
{
    // The LEFT JOIN keeps a store that has no branch: its row still comes back, with an empty name
    // between the brackets.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT S.NAME, B.NAME FROM STORES S LEFT JOIN BRANCHES B"
                                                 " ON B.BRANCH_ID = S.BRANCH_ID WHERE S.STORE_ID = :STORE"));
    query.setParam(QStringLiteral("STORE"), store);
    query.open();
    // A store id without a row gives an empty string, not empty brackets.
    if (query.eof())
        return {};
    return query.value(0).toString() + QStringLiteral(" (") + query.value(1).toString() + u')';
}
}

void PrintStockMovement(const QString& FileName)
{
    ClientDataSet& movement = *dmMain->cdsStockMovements;
    OpenSalesReportFamily(InvPartsFamily);
    FillReportHeaderFooter();
    ReportProject& project = *dmReport->RvProject;
    const auto field = [&movement](const char* name) -> Field& { return movement.fieldByName(QString::fromLatin1(name)); };
    project.setParam(QStringLiteral("MovementNo"), field("MOVEMENT_ID").asString());
    // Day first with leading zeros, so 5 March begins "05/03/".
    project.setParam(QStringLiteral("MovementDate"), field("ENTRY_DATE").asDate().toString(QStringLiteral("dd/MM/yyyy")));
    project.setParam(QStringLiteral("Remarks"), field("DESCRIPTION").asString());
    project.setParam(QStringLiteral("FromStore"), storeWithBranch(field("FROM_STORE").value()));
    project.setParam(QStringLiteral("ToStore"), storeWithBranch(field("TO_STORE").value()));
    RunReportWithEnglishResources(QStringLiteral("Stock Movement"), FileName);
}
