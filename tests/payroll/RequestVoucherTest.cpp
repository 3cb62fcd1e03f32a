// The voucher of an approved employee request on a fresh pay book: one
// debit against one credit on the payroll ledger, linked to the request,
// in the approval's transaction.

#include "payroll/RequestVoucher.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/payroll/PayRunBook.h"

#include <gtest/gtest.h>

namespace {
// The pay book with an advances and a cash category, an account of each in
// branch 1, the cash category the company's cashier category.
class RequestVoucherBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1140, QStringLiteral("Advances"), 1);
        advances = book.addAccount(1140, 1);
        book.addCategory(1010, QStringLiteral("Cash"), 1);
        cash = book.addAccount(1010, 1);
        book.execute(QStringLiteral("UPDATE COMPANY SET CASHIER_ACC_CAT = 1010"));
        book.mis().cdsCompany->refresh();
    }

    RequestVoucher::Voucher advance(qint64 request) const
    {
        RequestVoucher::Voucher voucher;
        voucher.DebitAccount = advances;
        voucher.CreditAccount = cash;
        voucher.Amount = Money::fromInt(1200);
        voucher.Description = QStringLiteral("Employee advance payment; For employee Id: ");
        voucher.RequestDate = QDate(2019, 3, 10);
        voucher.RequestKey = request;
        voucher.EmployeeId = 2;
        voucher.SubLedger = 806;
        voucher.RecordKind = 212;
        return voucher;
    }

    QString count(const char* table) { return readValue(book.conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toString(); }

    PayRunBook book;
    qint64 advances = 0, cash = 0;
};
}

// The voucher debits the first account and credits the second, on ledger 8
// with the request's sub-ledger, kind and key, its description ending in
// the employee's number; its link group holds it for the request. A second
// voucher of the request joins the same group.
TEST_F(RequestVoucherBook, TheVoucherIsWrittenAndLinked)
{
    ScopedDialogScript none;
    EXPECT_EQ(RequestVoucher::CompanyCategoryAccount("CASHIER_ACC_CAT", QStringLiteral("Cash")), cash);
    qint64 group = 0;
    {
        DbTransactionScope scope(book.conn());
        group = RequestVoucher::Post(book.conn(), scope.id(), advance(55));
        scope.commit();
    }
    const QString voucher = readValue(book.conn(), QStringLiteral("SELECT RELEATED_REC FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1"
                                                                  " AND RELEATED_TBL = 25 AND I_AM_TBL = 212 AND MY_REC_ID = 55")
                                                       .arg(group))
                                .toString();
    ASSERT_FALSE(voucher.isEmpty());
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID || '/' || SOURCE_KEY || '/'"
                                                    " || DESCRIPTION FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1")
                                     .arg(voucher))
                  .toString(),
              QStringLiteral("8/806/212/55/Employee advance payment; For employee Id: 2"));
    const auto items = book.items(voucher.toLongLong());
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items.contains({advances, Money::fromInt(1200)}));
    EXPECT_TRUE(items.contains({cash, Money::fromInt(-1200)}));

    RequestVoucher::Voucher second = advance(55);
    second.RelatedRef = group;
    DbTransactionScope scope(book.conn());
    EXPECT_EQ(RequestVoucher::Post(book.conn(), scope.id(), second), group);
    scope.commit();
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1").arg(group)).toInt(), 2);
}

// A voucher whose transaction is rolled back leaves neither voucher nor
// link; an employee without a branch is refused.
TEST_F(RequestVoucherBook, NothingStaysOfAVoucherRolledBack)
{
    ScopedDialogScript none;
    const QString vouchers = count("JOURNAL_VOUCHERS");
    {
        DbTransactionScope scope(book.conn());
        RequestVoucher::Post(book.conn(), scope.id(), advance(56));
    }
    EXPECT_EQ(count("JOURNAL_VOUCHERS"), vouchers);
    EXPECT_EQ(count("RECORDS_RELEATED_TO_ME WHERE MY_REC_ID = 56"), QStringLiteral("0"));

    RequestVoucher::Voucher stray = advance(57);
    stray.EmployeeId = 999;
    DbTransactionScope scope(book.conn());
    EXPECT_THROW(RequestVoucher::Post(book.conn(), scope.id(), stray), AppError);
}
