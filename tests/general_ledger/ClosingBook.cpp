/*
 * Builds the company book that the closing tests share, in two stages. The constructor writes
 * categories, company settings, tax rate and calendar straight to the database; a test then adds
 * its accounts and balances, and create() reopens the datasets, logs in and makes the ledger. The
 * remaining methods write single rows by SQL, past the ledger's own code.
 */
#include "tests/general_ledger/ClosingBook.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"

ClosingBook::ClosingBook()
{
    // Each pair is a category's number and its class.
    const std::pair<int, int> categories[] = {{3100, 3}, {4100, 4}, {4900, 4}, {2900, 2}, {1900, 1}, {2200, 2},
                                              {1200, 1}, {1100, 1}, {5100, 5}, {5200, 5}, {5300, 5}};
    for (const auto& [id, cls] : categories)
        book.addCategory(id, QStringLiteral("Category %1").arg(id), cls);
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET INCOME_TAX_ACC = 4900, ACCRUED_INCOME_TAX_ACC = 2900,"
                                       " DEFFERED_TAX_ASSET_FINAN = 1900, INCOME_SUMMARY = 5100, RETAINED_EARNINGS = 5200,"
                                       " DIVIDEND = 5300, TAX_DUE_METHOD = 1"));
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET INCOME_TAX_RATE = 15 WHERE BRANCH_ID = 0"));
    book.addCalendarYear(2019);
}

void ClosingBook::create()
{
    // Reopened so that they hold the values the constructor wrote by SQL.
    for (ClientDataSet* dataSet : {book.mis().cdsCompany, book.mis().cdsBranches}) {
        dataSet->close();
        dataSet->open();
    }
    book.logIn(1);
    book.createLedger();
    // The accounts carry no department or division unless a test says so.
    book.mis().DepDivOrgChart.clear();
    book.mis().cdsAccountingDep->close();
    book.mis().cdsAccountingDiv->close();
}

// Keeps one row per account and year: cells for periods 2 and 3 land in the same row, and a
// repeated call overwrites its cell. The period is part of a column name, so it cannot be a bound
// parameter.
void ClosingBook::setCell(qint64 account, int period, const char* amount, int fiscalYear)
{
    book.conn().execute(QStringLiteral("UPDATE OR INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, PERIOD%1_BALANCE)"
                                       " VALUES (:A, :Y, :V) MATCHING (ACCOUNT_ID, FISCAL_YEAR_START)")
                            .arg(period),
                        {{QStringLiteral("A"), account}, {QStringLiteral("Y"), fiscalYear},
                         {QStringLiteral("V"), QVariant::fromValue(money(amount))}});
}

// Returns the new key, 501 for the first voucher. No items are written with the header.
qint64 ClosingBook::addVoucher(int branch, const QDate& period, int posted)
{
    const qint64 key = ++m_nextVoucher;
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, LEDGER_ID,"
                                       " SUB_LEDGER, CLASS_ID, DESCRIPTION) VALUES (:K, :P, :Y, :B, :POSTED, 1, 0, 25, 'test')"),
                        {{QStringLiteral("K"), key}, {QStringLiteral("P"), period}, {QStringLiteral("Y"), Year2019},
                         {QStringLiteral("B"), branch}, {QStringLiteral("POSTED"), posted}});
    return key;
}
