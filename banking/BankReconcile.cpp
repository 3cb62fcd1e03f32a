#include "banking/BankReconcile.h"

#include "foundation/GlobalsRoutines.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"

#include <QDateTime>
#include <QVariantMap>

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

bool MayReconcile()
{
    return currentEmployee("SECURITY_LEVEL") > 1 || Globals::IsBitSet(currentEmployee("APPLIC_ACCESS"), GeneralLedgerBit);
}

int ReconcileSelected(int bankId, const QList<TTicked>& ticked)
{
    checkRight();
    DbConnection& connection = dmMis->sqlConn;
    DbTransactionScope scope(connection);
    DbQuery mark(connection, QStringLiteral("UPDATE BANK_RECONCILE SET RECONCILED = 1, SELECTED = 0, R_DATE = :R_DATE"
                                            " WHERE ENTRY_ID = :ENTRY_ID AND BANK_ID = :BANK_ID"));
    mark.setTransaction(scope.id());
    const QDate today = QDate::currentDate();
    for (const TTicked& row : ticked) {
        mark.setParam(QStringLiteral("R_DATE"), row.ReconcileDate.isValid() ? row.ReconcileDate : today);
        mark.setParam(QStringLiteral("ENTRY_ID"), row.EntryId);
        mark.setParam(QStringLiteral("BANK_ID"), bankId);
        mark.execute();
        if (mark.rowsAffected() != 1)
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
    const QVariantMap bank{{QStringLiteral("BANK_ID"), bankId}};
    DbQuery count(connection, QStringLiteral("SELECT COUNT(*) FROM BANK_RECONCILE WHERE BANK_ID = :BANK_ID AND RECONCILED = 1"));
    count.setTransaction(scope.id());
    count.setParams(bank);
    count.open();
    const qint64 reconciled = count.value(0).toLongLong();
    count.close();
    connection.execute(QStringLiteral("UPDATE BANK_RECONCILE SET RECONCILED = 0, SELECTED = 0, R_DATE = NULL WHERE BANK_ID = :BANK_ID"),
                       bank, scope.id());
    connection.execute(QStringLiteral("INSERT INTO AUDIT_LOG (TABLE_NAME, RECORD_KEY, FIELD_NAME, OLD_VALUE, NEW_VALUE,"
                                      " EMPLOYEE_ID, CHANGED_AT) VALUES ('BANK_RECONCILE', :K, 'RECONCILED', :O, '0', :E, :T)"),
                       {{QStringLiteral("K"), QStringLiteral("BANK_ID=%1").arg(bankId)},
                        {QStringLiteral("O"), QStringLiteral("%1 reconciled").arg(reconciled)},
                        {QStringLiteral("E"), currentEmployee("EMPLOYEE_ID")},
                        {QStringLiteral("T"), QDateTime::currentDateTime()}},
                       scope.id());
    scope.commit();
    return int(reconciled);
}

}
