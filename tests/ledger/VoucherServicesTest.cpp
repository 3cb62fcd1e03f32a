// The voucher services of the postings: vouchers written from a voucher
// description (counter-account groups, reserved numbers, currency
// adjustments), posted flags and links between records, order-invoice
// references, and the inter-department transfer lines and checks.

#include "ledger/MainDm.h"
#include "ledger/SharedVoucher.h"
#include "foundation/Globals.h"
#include "platform/core/DayNumber.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// One voucher line as the tests compare it. The generated equality covers all three members, so a
// right amount under a wrong item number fails too.
struct Item {
    int itemNo;
    qint64 account;
    Money amount;
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this function through the namespace of Item and uses it when a comparison
// fails; without it the lines would be printed as raw bytes. It has to stay in the same namespace
// as the type.
void PrintTo(const Item& item, std::ostream* os)
{
    *os << "(" << item.itemNo << ", " << item.account << ", " << item.amount.toString().toStdString() << ")";
}

// Reads the lines back ordered by item number, so expected lists must be written in that order. A
// voucher without lines gives an empty list.
QList<Item> itemsOf(LedgerBook& book, qint64 voucher)
{
    DbQuery query(book.conn(), QStringLiteral("SELECT ITEM_NO, ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS"
                                              " WHERE VOUCHER_ID = :V ORDER BY ITEM_NO"));
    query.setParam(QStringLiteral("V"), voucher);
    QList<Item> found;
    for (query.open(); !query.eof(); query.next())
        found << Item{query.value(0).toInt(), query.value(1).toLongLong(), query.value(2).value<Money>()};
    return found;
}


// Supplies accounts with fixed ids and a 2019 working year. Tests stage rows through create(),
// which writes and commits one voucher, and then check the result with itemsOf() and header().
class VoucherServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1200, QStringLiteral("Receivables"), 1);
        book.addCategory(4100, QStringLiteral("Revenue"), 3);
        book.addCategory(3300, QStringLiteral("Exchange gain or loss"), 3);
        // These four accounts share one category and differ only in the id given as the last
        // argument, so the grouping tests depend on the account and not on its category.
        for (qint64 account : {A, B, C, D})
            book.addAccount(1100, 1, {}, {}, {}, {}, {}, account);
        // The receivable and the gain/loss account have categories of their own, because the
        // currency test links a currency to categories 1200 and 3300. Lines on the other accounts
        // stay outside that link.
        book.addAccount(1200, 1, {}, {}, {}, {}, {}, Receivable);
        book.addAccount(3300, 1, {}, {}, {}, {}, {}, GainLoss);
        book.addCalendarYear(2019);
        // This is a global that outlives the fixture, so TearDown sets it back to 0 for the tests
        // that follow.
        Globals::PrefRec.Acc.ActivePostingyear = Year2019;
        book.createLedger();
    }
    void TearDown() override { Globals::PrefRec.Acc.ActivePostingyear = 0; }

    // Writes a voucher from the staged rows in one transaction.
    qint64 create(std::initializer_list<std::tuple<qint64, qint64, const char*>> rows, const QDate& period = QDate(2019, 3, 31))
    {
        TdmMain& dm = book.dm();
        // The staging dataset belongs to the shared module and survives between calls. Without
        // emptying it, the rows of the previous voucher would be written again into the next one.
        dm.cdsJournalRows->emptyDataSet();
        // A row names an account, its counter account and an amount. The amount goes to the first
        // account as given; the counter account later receives the opposite sign.
        for (const auto& [account, counter, amount] : rows)
            dm.InsertJournalRow(account, counter, money(amount));
        TJorVochInfo info;
        info.Description = QStringLiteral("Labour of March");
        // A null date leaves the period open, and the posting then falls back to the active
        // posting period; the test of the 2020 period relies on this.
        info.VochPeriod = period;
        info.LEDGER_ID = 8;
        info.SUB_LEDGER = 801;
        info.CLASS_ID = 10;
        info.BRANCH_ID = 1;
        info.EMPLOYEE_ID = 1;
        DbTransactionScope scope(book.conn());
        const qint64 voucher = CreateJournalVoucher(info, 0);
        // The commit comes before the return because callers read the voucher back outside this
        // transaction.
        scope.commit();
        return voucher;
    }

    // Reads an amount column of the header. The column name becomes part of the statement, so it
    // must be a literal and not a value from data.
    Money header(qint64 voucher, const char* column)
    {
        return book.value(QStringLiteral("SELECT %1 FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %2")
                              .arg(QString::fromLatin1(column))
                              .arg(voucher))
            .value<Money>();
    }

    static constexpr qint64 A = 11, B = 12, C = 13, D = 14, Receivable = 21, GainLoss = 22;
    LedgerBook book;
};
}

TEST_F(VoucherServices, CounterAccountGroupsTakeReservedNumbers)
{
    struct Case {
        std::initializer_list<std::tuple<qint64, qint64, const char*>> rows;
        QList<Item> items;
    };
    // Each group of one counter account first reserves a number, then numbers its lines. A debit
    // control uses the reserved number, a credit control takes the next free one and leaves the
    // reserved one unused. In the last case the first group reserves 0 and uses 1 and 2; the
    // second reserves 3 and uses 4 and 5, so 3 is a gap.
    const Case cases[] = {
        // A credit control follows its lines.
        {{{A, C, "100"}, {B, C, "50"}}, {{1, A, money("100")}, {2, B, money("50")}, {3, C, money("-150")}}},
        // A debit control takes the number reserved before the group.
        {{{A, C, "-100"}}, {{0, C, money("100")}, {1, A, money("-100")}}},
        // Two lines of one pair make one item; the next group reserves 4.
        {{{A, C, "60"}, {A, C, "40"}, {B, C, "50"}, {A, D, "-30"}},
         {{1, A, money("100")}, {2, B, money("50")}, {3, C, money("-150")}, {4, D, money("30")}, {5, A, money("-30")}}},
        {{{A, C, "60"}, {B, D, "30"}}, {{1, A, money("60")}, {2, C, money("-60")}, {4, B, money("30")}, {5, D, money("-30")}}},
    };
    for (const Case& c : cases) {
        const qint64 voucher = create(c.rows);
        EXPECT_EQ(itemsOf(book, voucher), c.items);
        // The expected debit is the sum of the positive items. In the third case that is 100 + 50
        // + 30 = 180, and the credits -150 and -30 give the matching -180.
        Money debit;
        for (const Item& item : c.items)
            debit += item.amount > Money() ? item.amount : Money();
        EXPECT_EQ(header(voucher, "DEBIT_AMOUNT"), debit);
        EXPECT_EQ(header(voucher, "CREDIT_AMOUNT"), -debit);
    }
    // No staged rows: a header without items, totals 0.
    const qint64 empty = create({});
    EXPECT_TRUE(itemsOf(book, empty).isEmpty());
    EXPECT_EQ(header(empty, "DEBIT_AMOUNT"), Money());
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(empty)).toDate(),
              QDate(2019, 3, 31));
    // The period lies within the working year set in SetUp, so that year is taken over even though
    // there are no lines.
    EXPECT_EQ(book.value(QStringLiteral("SELECT FISCAL_YEAR FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(empty)).toInt(),
              Year2019);
    EXPECT_EQ(book.value(QStringLiteral("SELECT AUTO_REVERSE FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(empty)).toInt(), 0);
}

TEST_F(VoucherServices, AForeignCurrencyLineIsAdjustedAndTheVoucherStillBalances)
{
    // The currency is tied to the category of the receivable account. The staged row names no
    // currency, so the category alone makes the line a foreign one.
    book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, ACC_REC_ACCOUNT_ID, EXCHANGE_GAIN_LOSE_ACC_ID)"
                                       " VALUES (2, 'US dollar', 1200, 3300)"));
    // This Firebird statement overwrites the rate row of the ISO code if there is one and inserts
    // it otherwise, so it works whether or not the book already has that rate.
    book.conn().execute(QStringLiteral("UPDATE OR INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE)"
                                       " VALUES (840, 2, 1.25) MATCHING (ISO_CURR_ID)"));
    // Both datasets hold copies of their tables and must be refreshed after the direct statements,
    // or the voucher would be written with the old currencies.
    book.dm().cdsCurrency->refresh();
    book.dm().cdsXchngRates->refresh();
    const qint64 voucher = create({{Receivable, C, "200"}});
    // At a rate of 1.25 the 200 is worth 250, so 50 is added as a pair of its own: debit on the
    // gain/loss account, credit on the counter account. The counter account therefore has two
    // items, -50 and -200, and the totals are 250 and -250.
    EXPECT_EQ(itemsOf(book, voucher), (QList<Item>{{1, Receivable, money("200")},
                                                   {2, GainLoss, money("50")},
                                                   {3, C, money("-50")},
                                                   {4, C, money("-200")}}));
    EXPECT_EQ(header(voucher, "DEBIT_AMOUNT"), money("250"));
    EXPECT_EQ(header(voucher, "CREDIT_AMOUNT"), money("-250"));

    // The same category in the company currency (1) is not adjusted.
    book.conn().execute(QStringLiteral("UPDATE CURRENCY SET CURRENCY_ID = 1 WHERE CURRENCY_ID = 2"));
    // Only the currency number changes and the rate remains 1.25. Two items instead of four thus
    // show that the company currency is recognised by its number, not by a rate of 1.
    book.conn().execute(QStringLiteral("UPDATE CURRENCY_RATES SET CURRENCY_ID = 1"));
    book.dm().cdsCurrency->refresh();
    book.dm().cdsXchngRates->refresh();
    EXPECT_EQ(itemsOf(book, create({{Receivable, C, "200"}})).size(), 2);
}

TEST_F(VoucherServices, ACurrentPeriodOutsideTheWorkingYearTakesTheYearOfThatPeriod)
{
    book.addCalendarYear(2020);
    // The ledger was created in SetUp, before 2020 was added, so it is loaded again to know the
    // new year.
    book.reloadLedger();
    // The working year is still 2019 while the active period lies in 2020. This conflict is what
    // the scripted message reports.
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(QDate(2020, 2, 29));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Due to conflicts other values were selected")}});
    // The null date makes the voucher use the active period, and its fiscal year becomes the day
    // number of 1 January 2020 instead of the working year.
    const qint64 voucher = create({{A, C, "10"}}, QDate());
    // TearDown resets only the year, so the period has to be cleared here.
    Globals::PrefRec.Acc.ActivePostingPeriod = 0;
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT FISCAL_YEAR FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toInt(),
              toDayNumber(QDate(2020, 1, 1)));
}

TEST_F(VoucherServices, LinksAreNumberedPerKindAndDocumentsMarkedPosted)
{
    TdmMain& dm = book.dm();
    book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, POSTED, EMPLOYEE_ID, RELEATED_REC_REF,"
                                       " PERIOD, FISCAL_YEAR, CURRENCY_ID) VALUES (7, 3, 0, 2, 99, '2019-01-31', 43466, 1)"));
    {
        DbTransactionScope scope(book.conn());
        // A first argument of 0 asks for the next number, counted separately for each value of the
        // second argument: 25 gets 1 and 2, while 20 starts again at 1. A number other than 0,
        // such as 40, is used as given and returned.
        EXPECT_EQ(dm.InsertRecordRelatedRecords(0, 25, 500, 7, 20), 1);
        EXPECT_EQ(dm.InsertRecordRelatedRecords(0, 25, 501, 8, 20), 2);
        EXPECT_EQ(dm.InsertRecordRelatedRecords(0, 20, 7, 3, 21), 1);
        EXPECT_EQ(dm.InsertRecordRelatedRecords(40, 25, 502, 9, 20), 40);
        dm.SetRecordAsPosted(QStringLiteral("VENDOR_INVOICES"), QStringLiteral("INVOICE_ID"), 0, 7, 0);
        scope.commit();
    }
    // The three columns are joined to compare them at once. POSTED becomes 1 and the employee
    // changes from 2 to 1, but the reference keeps its 99 because 0 was passed for it.
    EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED || '/' || EMPLOYEE_ID || '/' || RELEATED_REC_REF FROM VENDOR_INVOICES"))
                  .toString(),
              QStringLiteral("1/1/99"));
    {
        DbTransactionScope scope(book.conn());
        // The reset runs in the scope's own transaction, so it and the posting that follows work
        // on the same row without waiting for each other, and are committed together.
        book.conn().execute(QStringLiteral("UPDATE VENDOR_INVOICES SET POSTED = 0"), {}, scope.id());
        // The table name is accepted in lower case too, and this time a reference of 2 is passed,
        // which replaces the 99.
        dm.SetRecordAsPosted(QStringLiteral("vendor_invoices"), QStringLiteral("INVOICE_ID"), 2, 7, -1);
        scope.commit();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED || '/' || EMPLOYEE_ID || '/' || RELEATED_REC_REF FROM VENDOR_INVOICES"))
                  .toString(),
              QStringLiteral("1/1/2"));
    EXPECT_EQ(dm.GetRecordParentKey(QStringLiteral("VENDOR_INVOICES"), QStringLiteral("INVOICE_ID"), QStringLiteral("VENDOR_ID"), 7), 3);
    // There is no invoice 8, and a missing row gives 0 instead of an error.
    EXPECT_EQ(dm.GetRecordParentKey(QStringLiteral("VENDOR_INVOICES"), QStringLiteral("INVOICE_ID"), QStringLiteral("VENDOR_ID"), 8), 0);

    // Names outside the list of document tables, or columns the table lacks,
    // never reach a statement.
    const QString injected = QStringLiteral("VENDOR_INVOICES SET POSTED = 0 --");
    EXPECT_TRUE(thrownMessage([&] { dm.SetRecordAsPosted(injected, QStringLiteral("INVOICE_ID"), 0, 7, 0); })
                    .startsWith(QStringLiteral("Not a document table")));
    // EMPLOYEES is a real table but not a document table; existing in the database is not enough
    // to be accepted.
    EXPECT_TRUE(thrownMessage([&] { dm.SetRecordAsPosted(QStringLiteral("EMPLOYEES"), QStringLiteral("EMPLOYEE_ID"), 0, 1, 0); })
                    .startsWith(QStringLiteral("Not a document table")));
    // The table is allowed here, so it is the column that must be refused. Only the fact of an
    // error is checked, not its wording.
    EXPECT_FALSE(thrownMessage([&] {
                     dm.GetRecordParentKey(QStringLiteral("VENDOR_INVOICES"), QStringLiteral("INVOICE_ID"),
                                           QStringLiteral("(SELECT PASWRD FROM EMPLOYEES)"), 7);
                 }).isEmpty());
    // The refused table text contained POSTED = 0, so a flag that is still 1 shows that no part of
    // it was run.
    EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED FROM VENDOR_INVOICES")).toInt(), 1);
}

TEST_F(VoucherServices, TwoOpenPostingsNeverShareALinkNumber)
{
    TdmMain& dm = book.dm();
    // Number 5 is already in use for kind 25, so the next two numbers must be 6 and 7.
    book.conn().execute(QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, RELEATED_TBL, RELEATED_REC) VALUES (5, 25, 1)"));
    // The counter starts above the numbers in use and hands out each number
    // once, committed or not.
    DbTransactionScope first(book.conn());
    const qint64 one = dm.InsertRecordRelatedRecords(0, 25, 100, 1, 20);
    DbTransactionScope second(book.conn());
    // The first link is not committed yet and cannot be seen from this transaction. Taking the
    // highest stored number plus one would give 6 a second time; a counter outside the
    // transactions gives 7.
    const qint64 two = dm.InsertRecordRelatedRecords(0, 25, 101, 2, 20);
    // Committing in the opposite order checks that the numbers do not depend on which posting
    // finishes first.
    second.commit();
    first.commit();
    EXPECT_EQ(one, 6);
    EXPECT_EQ(two, 7);
}

TEST_F(VoucherServices, OrderInvoiceReferencesStartAtEleven)
{
    TdmMain& dm = book.dm();
    // Passing 0 asks for a new reference and passing an existing one adds another invoice to it.
    // Reference 11 therefore ends with two rows, for 77 and 79. Purchase orders count separately
    // and start at 11 again.
    EXPECT_EQ(dm.InsertSalOrdInvRef(0, 77), 11);
    EXPECT_EQ(dm.InsertSalOrdInvRef(0, 78), 12);
    EXPECT_EQ(dm.InsertSalOrdInvRef(11, 79), 11);
    EXPECT_EQ(dm.InsertPurOrdInvRef(0, 77), 11);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM SAL_ORD_INVOICES WHERE ENTRY_ID = 11")).toInt(), 2);
}

namespace {
// Departments 3 and 5 of branch 1 with their transfer (1995) and transfer
// gain/loss (3995) accounts; departments as the accounts' first component.
class DepartmentTransfers : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1995, QStringLiteral("Transfers"), 1);
        book.addCategory(3995, QStringLiteral("Transfer gain or loss"), 3);
        for (int department : {3, 5}) {
            cash[department] = book.addAccount(1100, 1, department, 1);
            transfer[department] = book.addAccount(1995, 1, department, 1);
            gainLoss[department] = book.addAccount(3995, 1, department, 1);
        }
        // These two accounts share department 3 but lie in branches 0 and 2, so the branch checks
        // can be tested without a change of department.
        headOffice = book.addAccount(1100, 0, 3, 1);
        branch2 = book.addAccount(1100, 2, 3, 1);
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET TRANSFER_FINAN_ID = 1995, TRANSFER_GAIN_LOSE_FINAN_ID = 3995"));
        book.mis().cdsCompany->refresh();
        // The company's categories and the department structure are in place before the ledger is
        // created, since the accounts are read by that structure.
        book.mis().AdjustActualOrgStructureToDepDiv(false);
        book.createLedger();
    }

    // The commission functions receive no rate. They take it from the branch data in memory, so
    // after the UPDATE the dataset is refreshed and the current user's branch located again.
    void setRate(const char* rate)
    {
        book.conn().execute(QStringLiteral("UPDATE BRANCHES SET INT_DEP_TRANS_COMM_RATE = %1 WHERE BRANCH_ID = 1")
                                .arg(QString::fromLatin1(rate)));
        book.mis().cdsBranches->refresh();
        book.mis().LocateCurUserBranch();
    }

    // InterDepTransferEntries adds lines to a voucher that already exists, so a bare header is
    // written first, with a key from the regular key source.
    qint64 voucherHeader()
    {
        const qint64 key = book.mis().GetNextTableKey(QStringLiteral("JOURNAL_VOUCHERS"));
        book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, BRANCH_ID) VALUES (%1, 1)").arg(key));
        return key;
    }

    // A dataset of lines on the accounts.
    std::unique_ptr<ClientDataSet> lines(std::initializer_list<qint64> accounts)
    {
        // The set lives in memory only. The caller owns it; when it is dereferenced directly in a
        // call, it lasts until that whole expression has ended.
        auto set = std::make_unique<ClientDataSet>();
        set->fieldDefs().add(QStringLiteral("ACCOUNT_ID"), FieldType::LargeInt);
        set->createDataSet();
        for (qint64 account : accounts)
            set->appendRecord({account});
        return set;
    }

    LedgerBook book{TestDatabase::Where::Embedded, QStringLiteral("12000")};
    std::map<int, qint64> cash, transfer, gainLoss;
    qint64 headOffice = 0, branch2 = 0;
};
}

TEST_F(DepartmentTransfers, TransferLinesCarryTheBranchCommission)
{
    TdmMain& dm = book.dm();
    setRate("2.5");
    const qint64 voucher = voucherHeader();
    // This is the last item number in use, passed by reference. It is raised before a line is
    // written, so the lines get 3 to 6 and the caller continues from 6.
    int recNo = 2;
    {
        DbTransactionScope scope(book.conn());
        dm.InterDepTransferEntries(money("1000"), 5, 3, voucher, recNo);
        scope.commit();
    }
    EXPECT_EQ(recNo, 6);
    // The commission is 2.5% of 1000, or 25. The transfer lines carry 1025 and the gain/loss lines
    // take the 25 back, so department 3 nets 1000 and department 5 nets -1000.
    EXPECT_EQ(itemsOf(book, voucher), (QList<Item>{{3, transfer[3], money("1025")},
                                                   {4, transfer[5], money("-1025")},
                                                   {5, gainLoss[3], money("-25")},
                                                   {6, gainLoss[5], money("25")}}));

    setRate("0");
    const qint64 plain = voucherHeader();
    recNo = 2;
    {
        DbTransactionScope scope(book.conn());
        dm.InterDepTransferEntries(money("1000"), 5, 3, plain, recNo);
        scope.commit();
    }
    // With a rate of 0 the gain/loss lines are left out altogether instead of being written with
    // zero, so only two numbers are used.
    EXPECT_EQ(recNo, 4);
    EXPECT_EQ(itemsOf(book, plain), (QList<Item>{{3, transfer[3], money("1000")}, {4, transfer[5], money("-1000")}}));

    // Staged for a document posting: the admin transfer account is the group's control.
    setRate("2.5");
    // The staging dataset has no table behind it and must be created before use. With the change
    // log off, the staged rows are not kept as pending changes.
    dm.cdsDepTransJoVoItems->createDataSet();
    dm.cdsDepTransJoVoItems->setLogChanges(false);
    // The commission comes back positive although the amount is negative. It is added to the
    // signed amount, so -1000 becomes -975 on the transfer accounts; with the gain/loss lines
    // department 3 nets -1000 and department 5 nets 1000.
    EXPECT_EQ(dm.GetDepTransferEntries(money("-1000"), 5, 3), money("25"));
    QList<std::tuple<qint64, qint64, Money>> staged;
    for (dm.cdsDepTransJoVoItems->first(); !dm.cdsDepTransJoVoItems->eof(); dm.cdsDepTransJoVoItems->next())
        staged << std::tuple(dm.cdsDepTransJoVoItems->fieldByName(QStringLiteral("ControlAccId")).asLargeInt(),
                             dm.cdsDepTransJoVoItems->fieldByName(QStringLiteral("AccId")).asLargeInt(),
                             dm.cdsDepTransJoVoItems->fieldByName(QStringLiteral("Amount")).asMoney());
    EXPECT_EQ(staged, (QList<std::tuple<qint64, qint64, Money>>{{transfer[3], transfer[3], money("-975")},
                                                                 {transfer[3], transfer[5], money("975")},
                                                                 {0, gainLoss[5], money("25")},
                                                                 {0, gainLoss[3], money("-25")}}));
    // A commission is rounded half to even at four decimals.
    setRate("0.125");
    // 0.125% of 0.2 is 0.00025, which goes down to the even 0.0002; for 0.6 it is 0.00075, which
    // goes up to the even 0.0008. The sign of the amount is dropped.
    EXPECT_EQ(TdmMain::DepTransferCommission(money("0.2")), money("0.0002"));
    EXPECT_EQ(TdmMain::DepTransferCommission(money("-0.6")), money("0.0008"));
}

TEST_F(DepartmentTransfers, VouchersMayMixTwoDepartmentsOneOfThemTheAdministrativeOne)
{
    TdmMain& dm = book.dm();
    // The administrative department is a global value. It is changed during this test and set back
    // to 0 once the department checks are done.
    CurBranchAdminClass = 5;
    EXPECT_TRUE(dm.CheckAccDepCount(*lines({cash[3], cash[3], cash[5]})));
    // The check also leaves the departments it found in this array, in order of appearance and
    // without repeats.
    EXPECT_EQ(dm.JorItemsDepClassId, (std::array<int, 2>{3, 5}));
    CurBranchAdminClass = 7;
    // Departments 3 and 5 are the same pair as before, but neither is the administrative one now,
    // so the mix is refused.
    EXPECT_FALSE(dm.CheckAccDepCount(*lines({cash[3], cash[5]})));
    EXPECT_TRUE(dm.CheckAccDepCount(*lines({cash[3], transfer[3]})));
    // With a single department the second place holds -1, which callers can tell apart from a real
    // department.
    EXPECT_EQ(dm.JorItemsDepClassId[1], -1);
    CurBranchAdminClass = 0;

    // Branch 1 may be combined with branch 0. Branches 1 and 2 may not, nor may three branches,
    // even when 0 is one of them. A voucher without lines passes.
    EXPECT_TRUE(dm.CheckBranchesUsedByJorVoch(*lines({cash[3], headOffice})));
    EXPECT_EQ(dm.JorItemsBranches, (std::array<int, 2>{1, 0}));
    EXPECT_FALSE(dm.CheckBranchesUsedByJorVoch(*lines({cash[3], branch2})));
    EXPECT_FALSE(dm.CheckBranchesUsedByJorVoch(*lines({cash[3], headOffice, branch2})));
    EXPECT_TRUE(dm.CheckBranchesUsedByJorVoch(*lines({})));

    EXPECT_TRUE(dm.InterDepTransferAccountsExist(transfer[5], nullptr));
    EXPECT_FALSE(dm.InterDepTransferAccountsExist(cash[5], nullptr));
    // With account 0 the lines are searched instead, and one transfer or gain/loss account among
    // them is enough.
    EXPECT_TRUE(dm.InterDepTransferAccountsExist(0, lines({cash[3], gainLoss[3]}).get()));
    EXPECT_EQ(dm.GetInterDepTransferAccount(1, 5), transfer[5]);

    qint64 account = cash[5];
    // The third argument is passed by reference and is set to 0 by the call, whatever the answer.
    // It is filled again before the second call so that this can be seen there too.
    EXPECT_TRUE(dm.AccRequiresDepTransfer(cash[3], cash[5], account));
    EXPECT_EQ(account, 0);
    account = cash[5];
    // Both accounts belong to department 5, so no transfer is needed between them.
    EXPECT_FALSE(dm.AccRequiresDepTransfer(cash[5], transfer[5], account));
    EXPECT_EQ(account, 0);
}

TEST_F(DepartmentTransfers, AReservedCategoryIsTransferKindWhateverTheCompanySays)
{
    book.addCategory(2995, QStringLiteral("Reserved"), 2);
    const qint64 reserved = book.addAccount(2995, 1, 3, 1);
    // The account was added after SetUp created the ledger, so the ledger must be loaded again
    // before the check can find it.
    book.reloadLedger();
    EXPECT_TRUE(book.dm().InterDepTransferAccountsExist(reserved, nullptr));
    // Without the company's categories nothing counts, and the user is told.
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET TRANSFER_FINAN_ID = 0"));
    book.mis().cdsCompany->refresh();
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Transfer financial category is not defined")}});
    // The same account that counted a moment ago is now refused: the missing company category is
    // tested before the reserved one can apply.
    EXPECT_FALSE(book.dm().InterDepTransferAccountsExist(reserved, nullptr));
    script->verifyFinished();
    // Looking up the account throws where the check above only shows a message and returns false,
    // because a posting cannot go on without an account.
    EXPECT_EQ(thrownMessage([&] { book.dm().GetDepTransferAccount(3); }),
              QStringLiteral("Transfer financial category is not defined in the company"));
}
