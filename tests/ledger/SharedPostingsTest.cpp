// Shared postings: the voucher of a teller shift's float and the check of
// a customer payment's invoices.

#include "ledger/MainDm.h"
#include "ledger/SharedPostings.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// Prepares a book in which the company names a cash transfer and a till category, each with one
// account in branch 1. The tests then read the written vouchers back from the database through
// items() and header().
class SharedPostings : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1170, QStringLiteral("Cash transfers"), 1);
        book.addCategory(1180, QStringLiteral("Tills"), 1);
        transfer = book.addAccount(1170, 1);
        till = book.addAccount(1180, 1);
        // The company stores categories, not accounts. The posting has to find the transfer and
        // till accounts from these categories, and the first test compares its result with the ids
        // kept above.
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET POS_CASH_TRANSFER_ACC = 1170, POS_CASH_TILL_ACC = 1180"));
        book.mis().cdsCompany->refresh();
        book.addCalendarYear(2019);
        book.createLedger();
    }
    // Returns the voucher's lines in item order, so a plain list comparison also checks the
    // numbering. Amounts are converted to text, and expected rows must therefore use toString() as
    // well.
    QList<QVariantList> items(qint64 voucher)
    {
        DbQuery query(book.conn(), QStringLiteral("SELECT ITEM_NO, ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS"
                                                  " WHERE VOUCHER_ID = %1 ORDER BY ITEM_NO")
                                       .arg(voucher));
        query.open();
        QList<QVariantList> rows;
        for (; !query.eof(); query.next())
            rows.append({query.value(0).toInt(), query.value(1).toLongLong(), query.value(2).value<Money>().toString()});
        return rows;
    }
    // The column name is pasted into the statement, so pass only literal names of JOURNAL_VOUCHERS
    // columns.
    QVariant header(qint64 voucher, const char* column)
    {
        return book.value(QStringLiteral("SELECT %1 FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %2").arg(QString::fromLatin1(column)).arg(voucher));
    }
    // Only the id, the branch and the posted flag vary; customer, period and year are the same for
    // every invoice, so they cannot influence the check.
    void addInvoice(qint64 id, int branch, int posted)
    {
        book.conn().execute(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED)"
                                           " VALUES (%1, 1, '2019-03-31', 43466, %2, %3)")
                                .arg(id)
                                .arg(branch)
                                .arg(posted));
    }

    LedgerBook book;
    qint64 transfer = 0, till = 0;
};
}

TEST_F(SharedPostings, AFloatOnAClosedShiftMovesTheTillToTheCashTransferAccount)
{
    TTellerShift shift;
    shift.SHIFT_ID = 9;
    shift.BRANCH_ID = 1;
    // The script is empty because a posting with both categories in place should not ask or report
    // anything.
    ScopedDialogScript script;
    const qint64 voucher = CreatePosShiftJournalVoucher(money("150"), shift);
    script->verifyFinished();
    // The float of 150 is a debit on the transfer account and a credit on the till. Credits are
    // stored as negative amounts, so the two lines add up to zero, and the header's credit total
    // below is -150.
    EXPECT_EQ(items(voucher), (QList<QVariantList>{{1, transfer, money("150").toString()}, {2, till, money("-150").toString()}}));
    EXPECT_EQ(header(voucher, "DEBIT_AMOUNT").value<Money>(), money("150"));
    EXPECT_EQ(header(voucher, "CREDIT_AMOUNT").value<Money>(), money("-150"));
    EXPECT_EQ(header(voucher, "DESCRIPTION").toString(), QStringLiteral("POS FLOAT RECEIVED, Shift No: 9, Employee: Sara Haddad"));
    EXPECT_EQ(header(voucher, "CLASS_ID").toInt(), 16);
    // The source key is the shift number, which leads from the voucher back to its shift.
    EXPECT_EQ(header(voucher, "SOURCE_KEY").toLongLong(), 9);
    EXPECT_EQ(header(voucher, "SUB_LEDGER").toInt(), 1003);

    // A zero float still writes a voucher; only the wording of its description changes from
    // received to returned.
    const qint64 returned = CreatePosShiftJournalVoucher(Money(), shift);
    EXPECT_TRUE(header(returned, "DESCRIPTION").toString().startsWith(QStringLiteral("POS FLOAT RETURNED, Shift No: 9")));
}

TEST_F(SharedPostings, AMissingTillCategoryNotPickedWritesNothing)
{
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET POS_CASH_TILL_ACC = NULL"));
    book.mis().cdsCompany->refresh();
    // The count is taken before the attempt and compared afterwards, so the test does not depend
    // on how many vouchers the book already holds.
    const int before = book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt();
    TTellerShift shift;
    shift.SHIFT_ID = 9;
    shift.BRANCH_ID = 1;
    // The steps are in the order the user meets them: first the question about the missing
    // category, then, after No, the error. AppError follows, so the caller also learns that
    // nothing was posted.
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("POS CASH TELLER ACCOUNT is missing"), DialogAnswer::No},
                               {DialogKind::Error, QStringLiteral("POS CASH TELLER ACCOUNT was not found, record can not be posted")}});
    EXPECT_THROW(CreatePosShiftJournalVoucher(money("150"), shift), AppError);
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), before);
}

TEST_F(SharedPostings, APaymentsInvoicesMustBeOfOneBranchAndPostedForACheck)
{
    // Invoices 1 and 2 share branch 1 but 2 is not posted; invoice 3 is posted but belongs to
    // branch 2. Each pair with invoice 1 therefore breaks one rule at most.
    addInvoice(1, 1, 1);
    addInvoice(2, 1, 0);
    addInvoice(3, 2, 1);
    const QString branches = QStringLiteral("belongs to another branch");
    const QString posted = QStringLiteral("All invoices should be posted");
    // An empty message means that the case must pass without any dialog.
    struct Case {
        QList<qint64> invoices;
        bool postedCheck;
        bool expected;
        QString message;
    } const cases[] = {
        {{1, 3}, false, false, branches},
        {{1, 3}, true, false, branches},
        {{1, 2}, true, false, posted},
        {{1, 2}, false, true, {}},
        {{1}, true, true, {}},
        {{1, 99}, true, false, branches},
    };
    // The branch rule holds with or without the posted check: 1 and 3 fail both times. Invoices 1
    // and 2 fail only when the check is asked for. The unknown invoice 99 is reported with the
    // branch message, not with one of its own.
    for (const Case& c : cases) {
        QList<DialogStep> steps;
        if (!c.message.isEmpty())
            steps.append({DialogKind::Information, c.message});
        // A new script for each case keeps an unused step of one case from answering a dialog of
        // the next.
        ScopedDialogScript script(steps);
        EXPECT_EQ(CheckPaymentInvoices(c.invoices, c.postedCheck), c.expected);
        script->verifyFinished();
    }
}
