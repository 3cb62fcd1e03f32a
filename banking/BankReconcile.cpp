/*
 * Sums the rows of the reconciliation dataset, collects the ticked ones, and runs the stored
 * procedures that mark a bank's entries or release them. The two reading routines work on the
 * dataset alone; the two writing ones check the user's right first and then work in one
 * transaction scope. TickedRows returns the list type that ReconcileSelected takes, so the writing
 * needs nothing from that dataset.
 */
#include "banking/BankReconcile.h"

#include "foundation/GlobalsRoutines.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"


namespace BankReconcile {
namespace {
// APPLIC_ACCESS bit of the general ledger.
constexpr int GeneralLedgerBit = 1;

int currentEmployee(const char* column)
{
    return dmMis->cdsCurEmp->fieldByName(QString::fromLatin1(column)).asInteger();
}

void checkRight()
{
    if (!MayReconcile())
        throw AppError(TranslateMessageText(QStringLiteral("You are not allowed to reconcile the bank's entries")));
}
}

// Rows are read by record number, from 1 to recordCount, without moving the cursor. Amounts of
// 100, -30 and 50 with the first two ticked give Balance 120, Adjusted 70 and Outstanding 50.
TTotals Totals(ClientDataSet& rows)
{
    TTotals totals;
    if (!rows.active())
        return totals;
    const Field& amount = rows.fieldByName(QStringLiteral("AMOUNT"));
    const Field& selected = rows.fieldByName(QStringLiteral("SELECTED"));
    const int count = rows.recordCount();
    for (int recNo = 1; recNo <= count; ++recNo) {
        const Money value = rows.valueAt(recNo, amount).value<Money>();
        totals.Balance += value;
        if (rows.valueAt(recNo, selected).toInt() == 1)
            totals.Adjusted += value;
    }
    totals.Outstanding = totals.Balance - totals.Adjusted;
    return totals;
}

QList<TTicked> TickedRows(ClientDataSet& rows)
{
    QList<TTicked> ticked;
    if (!rows.active())
        return ticked;
    const Field& entry = rows.fieldByName(QStringLiteral("ENTRY_ID"));
    const Field& selected = rows.fieldByName(QStringLiteral("SELECTED"));
    const Field& date = rows.fieldByName(QStringLiteral("R_DATE"));
    const int count = rows.recordCount();
    for (int recNo = 1; recNo <= count; ++recNo) {
        if (rows.valueAt(recNo, selected).toInt() == 1)
            ticked.append({rows.valueAt(recNo, entry).toLongLong(), rows.valueAt(recNo, date).toDate()});
    }
    return ticked;
}

// Either condition is enough: level 2 passes whatever APPLIC_ACCESS holds, and at level 1 or below
// the bit decides.
bool MayReconcile()
{
    return currentEmployee("SECURITY_LEVEL") > 1 || Globals::IsBitSet(currentEmployee("APPLIC_ACCESS"), GeneralLedgerBit);
}

int ReconcileSelected(int bankId, const QList<TTicked>& ticked)
{
    checkRight();
    DbConnection& connection = dmMis->sqlConn;
    DbTransactionScope scope(connection);
    DbQuery mark(connection, QStringLiteral("EXECUTE PROCEDURE RECONCILE_BANK_ENTRY (:ENTRY_ID, :BANK_ID, :R_DATE)"));
    mark.setTransaction(scope.id());
    // Read once before the loop, so that rows without a date all get the same day even if midnight
    // passes meanwhile.
    const QDate today = QDate::currentDate();
    for (const TTicked& row : ticked) {
        mark.setParam(QStringLiteral("R_DATE"), row.ReconcileDate.isValid() ? row.ReconcileDate : today);
        mark.setParam(QStringLiteral("ENTRY_ID"), row.EntryId);
        mark.setParam(QStringLiteral("BANK_ID"), bankId);
        mark.execute();
        // A first result value of 1 means the entry was marked. Anything else throws before the
        // commit, so the rows marked earlier in this loop are not kept either.
        if (mark.value(0).toInt() != 1)
            throw AppError(TranslateMessageText(QStringLiteral("The bank entry was not found: ")) + QString::number(row.EntryId));
    }
    scope.commit();
    return int(ticked.size());
}

int UnReconcileAll(int bankId)
{
    checkRight();
    DbConnection& connection = dmMis->sqlConn;
    DbTransactionScope scope(connection);
    DbQuery unmark(connection, QStringLiteral("EXECUTE PROCEDURE UNRECONCILE_BANK (:BANK_ID, :EMPLOYEE_ID)"));
    unmark.setTransaction(scope.id());
    unmark.setParams({{QStringLiteral("BANK_ID"), bankId}, {QStringLiteral("EMPLOYEE_ID"), currentEmployee("EMPLOYEE_ID")}});
    unmark.execute();
    const int reconciled = unmark.value(0).toInt();
    scope.commit();
    return reconciled;
}

}
