/*
 * Turns a credit card statement into an adjustment voucher and keeps track of which card-book rows
 * belong to a statement. Posting first reads and checks the statement, its items and their
 * accounts, then builds balanced lines in memory, stages them through dmMain, and writes the
 * voucher and the posted mark in one transaction. The staged lines are working data that outlives
 * a single call, so they are cleared before each staging and after a failed write. Adding items
 * and deleting a statement check the posted mark inside their own retried transactions.
 */
#include "banking/CardStatementPosting.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "ledger/RecordServices.h"
#include "sales/DocumentVoucher.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>

namespace CardStatementPosting {
namespace {
// What posting needs of a statement, read once by readStatement. Each staging builds its lines
// from this copy, so a retry does not read the card book again.
struct TStatement {
    int CardType = 0;
    QString CardDescription;
    QList<TItem> Items;
};

AppError translated(const char* text)
{
    return AppError(TranslateMessageText(QString::fromLatin1(text)));
}

// The first row of a statement with bound values; an empty list for none.
QVariantList firstRow(const QString& sql, const QVariantMap& params, std::optional<int> transaction = std::nullopt)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.setTransaction(transaction);
    query.setParams(params);
    query.open();
    // Stays empty when there is no row. A row with null columns still gives one element per
    // column, so callers test for a missing row and for a null value separately.
    QVariantList row;
    if (!query.eof()) {
        for (int i = 0; i < query.columns().size(); ++i)
            row.append(query.value(i));
    }
    query.close();
    return row;
}

// A null mark converts to 0 and so counts as unposted.
void refuseWhenPosted(const QVariant& posted)
{
    if (posted.toInt() == 1)
        throw translated("The statement is already been posted");
}

// The account of the same category without a cost component, of the
// account's own branch first.
qint64 localAccount(qint64 account)
{
    // A null COST_ID counts as no cost component. Within the same branch preference the lowest
    // ACCOUNT_ID wins, which keeps the choice the same from run to run: of account 7 in another
    // branch and 12 and 15 in the own branch, 12 is taken.
    const QVariantList row = firstRow(QStringLiteral("SELECT FIRST 1 L.ACCOUNT_ID FROM ACCOUNTS A JOIN ACCOUNTS L ON L.FINANCIAL_ID = A.FINANCIAL_ID"
                                                     " WHERE A.ACCOUNT_ID = :ACC AND COALESCE(L.COST_ID, 0) = 0"
                                                     " ORDER BY CASE WHEN L.BRANCH_ID = A.BRANCH_ID THEN 0 ELSE 1 END, L.ACCOUNT_ID"),
                                      {{QStringLiteral("ACC"), account}});
    if (row.isEmpty())
        throw translated("Was not able to locate credit card local currency account");
    return row.first().toLongLong();
}

TStatement readStatement(qint64 statementId)
{
    const QVariantMap key{{QStringLiteral("S"), statementId}};
    const QVariantList statement = firstRow(
        QStringLiteral("SELECT S.POSTED, C.CARD_TYPE, C.DESCRIPTION FROM CARD_STATEMENTS S JOIN CREDIT_CARDS C ON C.CARD_ID = S.CARD_ID"
                       " WHERE S.STATEMENT_ID = :S"),
        key);
    // The inner join drops a statement whose card is missing, so this one refusal covers no
    // statement, no card and a card without a type.
    if (statement.isEmpty() || statement[1].isNull())
        throw translated("Was not able to get card id");
    refuseWhenPosted(statement[0]);
    TStatement read{statement[1].toInt(), statement[2].toString(), {}};
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID, AMOUNT, TOTAL_AMOUNT FROM CARD_BOOK WHERE STATEMENT_ID = :S"
                                                 " ORDER BY ENTRY_ID"));
    items.setParams(key);
    for (items.open(); !items.eof(); items.next()) {
        // Only a missing total is refused; a total of zero is a value and goes on to the lines.
        if (items.value(2).isNull())
            throw translated("Every transaction of the statement needs its local total before the statement is posted");
        const qint64 account = items.value(0).toLongLong();
        read.Items.append({account, 0, items.value(1).value<Money>(), items.value(2).value<Money>()});
    }
    items.close();
    if (read.Items.isEmpty())
        throw translated("The statement has no transactions to post");
    // Remembers the accounts already looked up: ten items booked on one account cost one query.
    QHash<qint64, qint64> localOf;
    for (TItem& item : read.Items) {
        auto found = localOf.constFind(item.AccountId);
        if (found == localOf.cend())
            found = localOf.insert(item.AccountId, localAccount(item.AccountId));
        item.LocalAccountId = *found;
    }
    return read;
}

// The company currency's exchange gain/loss account of the user's branch.
qint64 gainLossAccount(int branch, int administeredBy)
{
    const QVariantList row = firstRow(QStringLiteral("SELECT EXCHANGE_GAIN_LOSE_ACC_ID FROM CURRENCY WHERE CURRENCY_ID = :C"),
                                      {{QStringLiteral("C"), dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).value()}});
    // A missing row, a null and a number of zero or less end in the same refusal, so the
    // conversion below is reached only with a positive category.
    if (row.isEmpty() || row.first().toInt() <= 0)
        throw translated("local currency exchange gain/loss financial was not found");
    return dmMain->ConvertFinancialToAnAccount(row.first().toInt(), 0, branch, administeredBy, -1, -1, -1, -1);
}
}

// For type 0, an amount of 100 with a local total of 375 gives -100, -275 and 375. Any other type
// turns the sign of the local line: an amount of -100 with a total of 375 gives 100, 275 and -375.
// The local-currency line must stay last, because StatementLines picks it out by position.
QList<TLine> ItemLines(int cardType, const TItem& item, qint64 gainLossAccount)
{
    const Money amount = item.Amount;
    const Money local = item.LocalTotal;
    if (cardType == 0)
        return {{item.AccountId, -amount}, {gainLossAccount, -(local - amount)}, {item.LocalAccountId, local}};
    return {{item.AccountId, -amount}, {gainLossAccount, amount + local}, {item.LocalAccountId, -local}};
}

QList<TLine> StatementLines(int cardType, const QList<TItem>& items, qint64 gainLossAccount, bool withoutLocal)
{
    QList<TLine> lines;
    // Maps an account to its index in lines, so that a repeated account adds to its first line:
    // items of 100 and 40 on one account give a single line of -140. A sum that comes to zero
    // keeps its line.
    QHash<qint64, qsizetype> at;
    for (const TItem& item : items) {
        const QList<TLine> three = ItemLines(cardType, item, gainLossAccount);
        for (qsizetype i = 0; i < three.size(); ++i) {
            // The last of the three is the local-currency line. With withoutLocal set it is
            // skipped and the other two are kept; otherwise it alone is kept. Calling once each
            // way therefore covers every line exactly once.
            if ((i == three.size() - 1) == withoutLocal)
                continue;
            const TLine& line = three[i];
            const auto found = at.constFind(line.AccountId);
            if (found != at.cend()) {
                lines[*found].Amount += line.Amount;
                continue;
            }
            at.insert(line.AccountId, lines.size());
            lines.append(line);
        }
    }
    return lines;
}

qint64 PostCardStatement(qint64 statementId)
{
    TdmMain& dm = *dmMain;
    // The reading and the checks stand before the try block, so a refusal from them goes straight
    // to the caller and does not set LastErrorText here.
    const TStatement statement = readStatement(statementId);
    const int employee = dmMis->cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
    const int branch = dmMis->LoggedEmployeeBranch();
    const int administeredBy = GetBranchAdministeredBy(branch);
    const qint64 gainLoss = gainLossAccount(branch, administeredBy);
    TDocumentVoucherHeader header;
    header.SourceKey = statementId;
    header.LedgerId = 1;
    header.SubLedger = 113;
    header.ClassId = 234;
    header.Description = TranslateMessageText(QStringLiteral("Adjustment of Credit card no: ")) + statement.CardDescription;
    header.Period = dm.GetCurFiscalPeriod();
    header.FiscalYear = dm.GetCurFiscalYear();
    header.Originator = employee;
    header.AccDep = administeredBy;
    header.Exact = true;

    // Clearing first makes this repeatable: a second run replaces the lines instead of doubling
    // them. The local-currency lines go in last because they close the control group.
    const auto stage = [&] {
        ClearPostingStaging();
        for (const TLine& line : StatementLines(statement.CardType, statement.Items, gainLoss, true))
            dm.InsertIntDepJorRow(line.AccountId, line.Amount, false);
        for (const TLine& line : StatementLines(statement.CardType, statement.Items, gainLoss, false))
            dm.InsertIntDepJorRow(line.AccountId, line.Amount, true);
    };
    try {
        stage();
        // A posting that lost to another workstation's is written again
        // from its lines staged anew.
        qint64 voucher = 0;
        RunRetryingUpdateConflicts(
            [&] {
                // Each attempt has its own transaction and its own voucher, and the number
                // returned is that of the attempt that committed. The voucher and the posted mark
                // share the transaction, so neither is kept without the other.
                TPostingTransaction transaction;
                voucher = WriteDocumentVoucher(header, transaction.id());
                MarkDocumentPosted("CARD_STATEMENTS", "STATEMENT_ID", statementId, voucher, employee, transaction.id());
                transaction.commit();
            },
            stage);
        return voucher;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        // Drops the lines of the failed posting. The error is rethrown, so the caller still has to
        // handle it.
        ClearPostingStaging();
        throw;
    }
}

int AddItemsToStatement(qint64 statementId, const QList<qint64>& entryIds)
{
    DbConnection& connection = dmMis->sqlConn;
    int withoutTotal = 0;
    RunInRetriedTransaction(connection, [&](int transaction) {
        const QVariantList statement = firstRow(
            QStringLiteral("SELECT POSTED, CARD_ID FROM CARD_STATEMENTS WHERE STATEMENT_ID = :S"), {{QStringLiteral("S"), statementId}},
            transaction);
        if (statement.isEmpty())
            throw translated("Was not able to get card id");
        refuseWhenPosted(statement[0]);
        // An entry of another card, or one already on a statement, does not match and is passed
        // over without an error. RETURNING hands back the total of the row just changed, which
        // saves a second read.
        DbQuery put(connection, QStringLiteral("UPDATE CARD_BOOK SET STATEMENT_ID = :S WHERE ENTRY_ID = :E AND CARD_ID = :C"
                                               " AND STATEMENT_ID IS NULL RETURNING TOTAL_AMOUNT"));
        put.setTransaction(transaction);
        // Set to zero inside the body because a retry runs the body again and would otherwise add
        // to the count of the failed attempt.
        withoutTotal = 0;
        for (qint64 entry : entryIds) {
            put.setParams({{QStringLiteral("S"), statementId}, {QStringLiteral("E"), entry}, {QStringLiteral("C"), statement[1]}});
            put.execute();
            // One affected row tells an entry that was really put on the statement from one that
            // was passed over, which has no total to judge.
            if (put.rowsAffected() == 1 && put.value(0).isNull())
                ++withoutTotal;
        }
    });
    return withoutTotal;
}

bool StatementMayBeEdited(bool posted)
{
    const int level = dmMis->cdsCurEmp->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger();
    // Being a department head or branch manager does not help with a posted statement; level 4 is
    // the lowest that passes.
    if (posted)
        return level > 3;
    return level > 1 || CurUserIsDepHead || CurUserIsBranchManager;
}

void DeleteStatement(qint64 statementId)
{
    DbConnection& connection = dmMis->sqlConn;
    const QVariantMap key{{QStringLiteral("S"), statementId}};
    RunInRetriedTransaction(connection, [&](int transaction) {
        const QVariantList statement =
            firstRow(QStringLiteral("SELECT POSTED FROM CARD_STATEMENTS WHERE STATEMENT_ID = :S"), key, transaction);
        // A statement that is already gone is not an error; there is nothing left to release or
        // delete.
        if (statement.isEmpty())
            return;
        refuseWhenPosted(statement[0]);
        // The transactions are released first, so that none still refers to the statement when its
        // row is deleted.
        connection.execute(QStringLiteral("UPDATE CARD_BOOK SET STATEMENT_ID = NULL WHERE STATEMENT_ID = :S"), key, transaction);
        connection.execute(QStringLiteral("DELETE FROM CARD_STATEMENTS WHERE STATEMENT_ID = :S AND COALESCE(POSTED, 0) = 0"), key,
                           transaction);
    });
}

}
