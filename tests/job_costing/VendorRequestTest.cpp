// Vendor material requests without a window: their save and totals, the
// customer-cost factor, and their posting: one vendor invoice charged to
// the work in process of the job's cost centres with the branch's purchase
// taxes, the request's mark, all or nothing, refusals before anything is
// written, also for a clerk of level 1 on the test server.

#include "foundation/Globals.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/VendorRequestPosting.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "tests/job_costing/JobCostingBook.h"
#include "tests/sales/ClerkLogin.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace vendor_request_test {
// The ids match the rows that SetUp inserts by SQL, so a change here has to be repeated in those
// statements.
constexpr qint64 Vendor = 5;
constexpr qint64 P = 20, Taxed = 24;
// SetUp creates C2 and C3 and puts them on job 10. C1 is used without being added there, so it has
// to come with JobCostingBook. C3 stays without a ledger account on purpose, and the refusal cases
// depend on that.
constexpr qint64 C1 = 1001, C2 = 1002, C3 = 1003;
constexpr int TaxReceivable = 1350;

// One request line. The figures are kept as text and go through money() in enter(), so a cost such
// as 45.5 never passes through a binary fraction.
struct TLineSpec {
    qint64 part;
    qint64 cost;
    const char* quantity;
    const char* received;
    const char* unitCost;
};

// Every test starts with the current project 1 and job 10, a vendor, one untaxed and one taxed
// part, and work-in-process accounts for two of the three cost centres. The tests then type a
// request with enter() or saved() and hand the same datasets to the save and posting functions.
class VendorRequests : public ::testing::Test {
protected:
    explicit VendorRequests(TestDatabase::Where where = TestDatabase::Where::Embedded) : jc(where) {}

    void SetUp() override
    {
        // A process-wide setting, not part of the fixture's database: TearDown has to put it back
        // or it would carry over into the tests that run next.
        Globals::ConfigRec.Operating.UseCreaterRecordPeriod = true;
        // The vendor takes the company's own currency, which the posting test later compares with
        // the CURRENCY_ID of the invoice.
        jc.execute(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) SELECT 5, 'Steel works', CURRENCY_ID FROM COMPANY"));
        jc.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, PURCHASED) VALUES (20, 'Beam', 1, 1)"));
        // The TAX_CODE is the only difference in kind from part 20. It equals the CODE of the tax
        // below, so lines of part 24 are taxed and those of part 20 are not.
        jc.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, PURCHASED, TAX_CODE)"
                                  " VALUES (24, 'Panel', 1, 1, 'VAT')"));
        // The category has to exist before its account. The tax row names this category, and the
        // account kept in taxAccount is where the tax line is expected.
        jc.book.addCategory(TaxReceivable, QStringLiteral("Purchase tax receivable"), 1);
        taxAccount = jc.book.addAccount(TaxReceivable, 1);
        jc.execute(QStringLiteral("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_RECEIVABLE_CATAG_ID)"
                                  " VALUES (1, 'Purchase tax', 5, 'VAT', 1, 1350)"));
        // This ties tax 1 to the branch; the tax row and the part's code alone do not make it one
        // of the branch's purchase taxes.
        jc.execute(QStringLiteral("UPDATE BRANCHES SET TAX1_ID = 1 WHERE BRANCH_ID = 1"));
        for (const auto& [cost, name] : {std::pair{C2, "Fittings"}, {C3, "Transport"}})
            jc.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (%1, '%2')").arg(cost).arg(QLatin1String(name)));
        jc.execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID) VALUES (10, 1002)"));
        jc.execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID) VALUES (10, 1003)"));
        // Only C1 and C2 get an account. Adding one for C3 would make the case "Job cost account
        // was not found" fail.
        wip1 = jobAccount(9001, C1);
        wip2 = jobAccount(9002, C2);
        // The rows above were written by SQL behind the application's back, so the ledger and the
        // datasets are read again. The branch is located after its refresh, so that the current
        // row is the reloaded one with TAX1_ID.
        jc.book.reloadLedger();
        jc.book.mis().cdsCompany->refresh();
        jc.book.mis().cdsBranches->refresh();
        jc.book.mis().LocateCurUserBranch();
        jc.openModules();
        // The parts may have been opened before parts 20 and 24 were inserted: an open dataset is
        // refreshed, a closed one opened, and both ways end with the new parts loaded.
        jc.book.dm().cdsInvParts->active() ? jc.book.dm().cdsInvParts->refresh() : jc.book.dm().cdsInvParts->open();
        // The project comes before the job, because the jobs are those of the current project. A
        // failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(jc.module().cdsProjects->locate(QStringLiteral("PROJECT_ID"), 1));
        ASSERT_TRUE(jc.module().cdsJobsByProject->locate(QStringLiteral("JOB_ID"), 10));
    }
    void TearDown() override { Globals::ConfigRec.Operating.UseCreaterRecordPeriod = false; }

    // Adds a ledger account for one cost centre of job 10. The number built by JobAccountNumber
    // uses the same category 1400, branch 1 and job 10 as the columns of the row, and the two must
    // stay in step. Returns the id so that the caller can keep it for the expected invoice lines.
    qint64 jobAccount(qint64 id, qint64 cost)
    {
        jc.book.conn().execute(
            QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID, COST_ID,"
                           " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (:ID, :NAME, 1400, 1, 10, :COST, '45000', 0)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), JobAccountNumber(1400, 1, 10, cost)}, {QStringLiteral("COST"), cost}});
        return id;
    }

    // The module's own datasets, not copies: the functions under test work on the row that is
    // current here.
    ClientDataSet& header() { return *jc.module().cdsOsMatReqByJob; }
    ClientDataSet& items() { return *jc.module().cdsOsMatReqItems; }

    // Types a request as a user would, without saving it: the rows stay pending until
    // SaveVendorRequest. The header is posted before the first item is appended, so the items have
    // a master row to belong to. CUST_COST is not set.
    qint64 enter(qint64 vendor, std::initializer_list<TLineSpec> lines)
    {
        header().append();
        F(header(), "JOB_ID").setAsLargeInt(10);
        // A vendor of 0 leaves VENDOR_ID untouched instead of storing a zero, which gives the
        // request without vendor.
        if (vendor)
            F(header(), "VENDOR_ID").setAsLargeInt(vendor);
        F(header(), "DESCRIPTION").setAsString(QStringLiteral("Steel for the tower"));
        header().post();
        for (const TLineSpec& line : lines) {
            items().append();
            F(items(), "PART_ID").setAsLargeInt(line.part);
            F(items(), "COST_ID").setAsLargeInt(line.cost);
            F(items(), "QUANTITY").setAsMoney(money(line.quantity));
            F(items(), "QUANTITY_RECIEVED").setAsMoney(money(line.received));
            F(items(), "COST").setAsMoney(money(line.unitCost));
            items().post();
        }
        return F(header(), "REQUEST_ID").asLargeInt();
    }
    // Enters a request for the usual vendor and saves it. The check is an EXPECT because an ASSERT
    // can not be used in a function that returns a value.
    qint64 saved(std::initializer_list<TLineSpec> lines)
    {
        const qint64 request = enter(Vendor, lines);
        EXPECT_TRUE(SaveVendorRequest(header(), items()));
        return request;
    }
    qint64 count(const QString& sql) { return jc.value(sql).toLongLong(); }
    // Reads the items of all invoices in the order of ITEM_NO, with no filter by invoice, so the
    // result is only meaningful while the book holds a single one.
    QList<std::pair<qint64, Money>> invoiceLines()
    {
        DbQuery q(jc.book.conn(), QStringLiteral("SELECT ACCOUNT_ID, AMOUNT FROM VENDOR_INVOICE_ITEMS ORDER BY ITEM_NO"));
        QList<std::pair<qint64, Money>> result;
        for (q.open(); !q.eof(); q.next())
            result.append({q.value(0).toLongLong(), moneyOf(q.value(1))});
        return result;
    }
    // A snapshot to compare before and after a posting: the number of invoices, the number of
    // their items, and the mark and invoice of each request. COALESCE turns nulls into zeros, so
    // an unposted request reads 0:0 and is not lost from the list.
    QStringList book()
    {
        QStringList state;
        for (const char* sql : {"SELECT COUNT(*) FROM VENDOR_INVOICES", "SELECT COUNT(*) FROM VENDOR_INVOICE_ITEMS",
                                "SELECT LIST(COALESCE(POSTED, 0) || ':' || COALESCE(INVOICE_ID, 0), ';') FROM OS_MATERIAL_REQUSITIONS"})
            state << jc.value(QString::fromLatin1(sql)).toString();
        return state;
    }

    // Declared before jc, so the script is in place while the book is built and is destroyed after
    // it.
    ScopedDialogScript dialogs;
    JobCostingBook jc;
    qint64 wip1 = 0, wip2 = 0, taxAccount = 0;
};

// Table rights of a real login need the test server. Without one the fixture still has to be
// constructed before the test body can skip, hence the embedded fallback.
class VendorRequestsByClerk : public VendorRequests {
protected:
    VendorRequestsByClerk()
        : VendorRequests(TestDatabase::serverConfigured() ? TestDatabase::Where::Server : TestDatabase::Where::Embedded)
    {
    }
};

// Items of two cost centres give two invoice items on the job's two
// work-in-process accounts; the invoice is the vendor's, the request marked.
TEST_F(VendorRequests, PostingMakesTheVendorInvoiceOnTheJobsWorkInProcess)
{
    // Two at 30 give 60 on C1 and one at 45 gives 45 on C2, so the items total is 105.
    const qint64 request = saved({{P, C1, "2", "2", "30"}, {P, C2, "1", "1", "45"}});
    EXPECT_EQ(F(header(), "ITEMS_TOTAL").asMoney(), money("105"));
    dialogs->expect({DialogKind::Message, QStringLiteral("A vendor invoice was created and added to the system")});
    ASSERT_EQ(PostVendorRequest(header(), items()), TVendorRequestPostOutcome::Posted) << LastErrorText.toStdString();
    dialogs->verifyFinished();

    const qint64 invoice = count(QStringLiteral("SELECT INVOICE_ID FROM VENDOR_INVOICES"));
    const QList<std::pair<qint64, Money>> expected{{wip1, money("60")}, {wip2, money("45")}};
    EXPECT_EQ(invoiceLines(), expected);
    // Without a tax code TOTAL_TAX is 0 and AMOUNT equals the items total. The invoice itself is
    // left unposted (POSTED 0); only the request is marked.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT VENDOR_ID || '/' || AMOUNT || '/' || TOTAL_TAX || '/' || POSTED || '/' || CURRENCY_ID"
                                      " FROM VENDOR_INVOICES")).toString(),
              QStringLiteral("5/105.0000/0.0000/0/") + jc.value(QStringLiteral("SELECT CURRENCY_ID FROM COMPANY")).toString());
    EXPECT_EQ(jc.value(QStringLiteral("SELECT POSTED || '/' || INVOICE_ID FROM OS_MATERIAL_REQUSITIONS WHERE REQUEST_ID = %1")
                           .arg(request)).toString(),
              QStringLiteral("1/%1").arg(invoice));
    // The dataset on screen must carry the mark too, without a refresh by the caller.
    EXPECT_EQ(F(header(), "POSTED").asInteger(), 1);

    // A second posting of the same request is refused and must not add another invoice.
    dialogs->expect({DialogKind::Message, QStringLiteral("Already posted")});
    EXPECT_EQ(PostVendorRequest(header(), items()), TVendorRequestPostOutcome::Refused);
    dialogs->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICES")), 1);
}

// A line of 200 with the branch's purchase tax of 5 %: AMOUNT 200, the tax
// a line of its own on its receivable account and TOTAL_TAX 10.
TEST_F(VendorRequests, TheBranchsPurchaseTaxIsALineOfItsOwnAndTheTotalTax)
{
    saved({{Taxed, C1, "4", "4", "50"}});
    dialogs->expect({DialogKind::Message, QStringLiteral("A vendor invoice was created and added to the system")});
    ASSERT_EQ(PostVendorRequest(header(), items()), TVendorRequestPostOutcome::Posted) << LastErrorText.toStdString();
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT AMOUNT FROM VENDOR_INVOICES")), money("200"));
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT TOTAL_TAX FROM VENDOR_INVOICES")), money("10"));
    // The order counts: the cost line comes first and the tax line after it.
    const QList<std::pair<qint64, Money>> expected{{wip1, money("200")}, {taxAccount, money("10")}};
    EXPECT_EQ(invoiceLines(), expected);
}

// Refusals before anything is written: each leaves the book as it was.
struct TRefusal {
    TLineSpec line;
    // Null leaves the shipping cost as the save stored it.
    const char* shipping;
    const char* message;
};

// Joins the prepared book of VendorRequests with one TRefusal for each run.
class VendorRequestRefusals : public VendorRequests, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(VendorRequestRefusals, RefusedPostingsWriteNothing)
{
    const TRefusal& c = GetParam();
    const qint64 request = saved({c.line});
    // The shipping cost is written by SQL after the save, so the stored request no longer agrees
    // with its items. The refresh brings the change into the dataset, and the locate makes the
    // request current again for the posting.
    if (c.shipping) {
        jc.execute(QStringLiteral("UPDATE OS_MATERIAL_REQUSITIONS SET SHIPING_HANDLING_COST = %1 WHERE REQUEST_ID = %2")
                       .arg(QLatin1String(c.shipping))
                       .arg(request));
        header().refresh();
        ASSERT_TRUE(header().locate(QStringLiteral("REQUEST_ID"), request));
    }
    // Taken after the shipping change, so that only the posting can make a difference.
    const QStringList before = book();
    dialogs->expect({DialogKind::Message, QString::fromLatin1(c.message)});
    EXPECT_EQ(PostVendorRequest(header(), items()), TVendorRequestPostOutcome::Refused);
    dialogs->verifyFinished();
    EXPECT_EQ(book(), before);
}

// Each case breaks one condition and keeps the others: 5 requested but 4 delivered; cost centre
// C3, which is on the job but has no account; and 3 of shipping on items of 10.
INSTANTIATE_TEST_SUITE_P(Cases, VendorRequestRefusals,
                         ::testing::Values(TRefusal{{P, C1, "5", "4", "10"}, nullptr, "Requested quantity and delivered should be the same"},
                                           TRefusal{{P, C3, "1", "1", "10"}, nullptr, "Job cost account was not found"},
                                           TRefusal{{P, C1, "1", "1", "10"}, "3", "The invoice amount should match the items total"}));

// Without a vendor a request is neither saved nor posted.
TEST_F(VendorRequests, ARequestWithoutVendorIsNotSaved)
{
    enter(0, {{P, C1, "1", "1", "10"}});
    dialogs->expect({DialogKind::Message, QStringLiteral("No vendor was selected")});
    EXPECT_FALSE(SaveVendorRequest(header(), items()));
    dialogs->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OS_MATERIAL_REQUSITIONS")), 0);
}

// A negative quantity requested or received would make the vendor's
// invoice a credit on the job: refused at the save.
TEST_F(VendorRequests, ANegativeQuantityIsNotSaved)
{
    // In the first line both quantities are negative and equal; in the second only the received
    // one is, so a check of the requested quantity alone would let it through.
    for (const TLineSpec& line : {TLineSpec{P, C1, "-2", "-2", "10"}, TLineSpec{P, C1, "2", "-2", "10"}}) {
        enter(Vendor, {line});
        dialogs->expect({DialogKind::Message, QStringLiteral("A quantity can not be negative")});
        EXPECT_FALSE(SaveVendorRequest(header(), items()));
        dialogs->verifyFinished();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OS_MATERIAL_REQUSITIONS")), 0);
        // The refused rows are still pending. Items and then header are dropped, so the next round
        // starts with its own request only.
        items().cancelUpdates();
        header().cancelUpdates();
    }
}

// The factor 2 sets every CUST_COST to twice COST, and the customer total
// follows.
TEST_F(VendorRequests, TheCustomerCostFactorSetsEveryItem)
{
    enter(Vendor, {{P, C1, "2", "2", "30"}, {P, C2, "1", "1", "45.5"}});
    // Applied to items that are not saved yet; the save then stores the new costs and the total.
    SetVendorRequestCustomerCost(header(), items(), money("2"));
    ASSERT_TRUE(SaveVendorRequest(header(), items()));
    // The inner query sorts by ITEM_NO so that LIST joins the costs in the order of entry: 30 and
    // 45.5 doubled.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT LIST(CUST_COST, ';') FROM (SELECT CUST_COST FROM OS_MATERIAL_REQ_ITEMS ORDER BY ITEM_NO)"))
                  .toString(),
              QStringLiteral("60.0000;91.0000"));
    // Quantity times customer cost: 2 × 60 + 1 × 91 = 211.
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT CUST_TOTAL FROM OS_MATERIAL_REQUSITIONS")), money("211"));
}

// A failure forced at the request's mark leaves no vendor invoice.
TEST_F(VendorRequests, AFailureAtTheMarkLeavesNoInvoice)
{
    saved({{P, C1, "2", "2", "30"}});
    // The exception has to exist before the trigger that raises it. The trigger stops only an
    // update that sets POSTED to 1, so it hits the mark and not other changes of the request.
    jc.book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_MARK 'refused at the mark'"));
    jc.book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_MARK FOR OS_MATERIAL_REQUSITIONS BEFORE UPDATE AS BEGIN"
                                                " IF (NEW.POSTED = 1) THEN EXCEPTION TEST_MARK; END"));
    const QStringList before = book();
    // A refusal returns an outcome after a message, but a database failure is thrown, with its
    // text kept in LastErrorText. The unchanged snapshot then shows that the invoice was rolled
    // back with the mark.
    EXPECT_THROW(PostVendorRequest(header(), items()), AppError);
    EXPECT_TRUE(LastErrorText.contains(QStringLiteral("refused at the mark"))) << LastErrorText.toStdString();
    EXPECT_EQ(book(), before);
}

// A clerk of level 1 posts: the mark is written by the granted procedure in
// his transaction, and his own UPDATE of the request is refused.
TEST_F(VendorRequestsByClerk, AClerkOfLevelOnePostsThroughTheGrantedMark)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    // Saved before the clerk logs in, so the test covers his rights to post, not to enter a
    // request.
    const qint64 request = saved({{P, C1, "2", "2", "30"}});
    ClerkLogin clerk(jc.book, 2, {}, 1);
    const std::unique_ptr<DbConnection> admin = jc.book.fixture.db().connect();
    // The clerk gets the invoice tables and the keys, but nothing is granted here on the requests
    // table: the procedure below is his way to the mark.
    for (const char* table : {"VENDOR_INVOICES", "VENDOR_INVOICE_ITEMS", "KEYS"})
        DbSecurity::grantOnTable(*admin, DbSecurity::Select | DbSecurity::Insert | DbSecurity::Update,
                                 QString::fromLatin1(table), clerk.user());
    DbSecurity::grantExecute(*admin, QStringLiteral("MARK_VENDOR_REQUEST_POSTED"), clerk.user());
    // Counted before the posting and compared after it, so that a posting which leaves a further
    // administrator connection open would be noticed.
    const int administrators = clerk.administratorAttachments();
    header().refresh();
    ASSERT_TRUE(header().locate(QStringLiteral("REQUEST_ID"), request));

    dialogs->expect({DialogKind::Message, QStringLiteral("A vendor invoice was created and added to the system")});
    ASSERT_EQ(PostVendorRequest(header(), items()), TVendorRequestPostOutcome::Posted) << LastErrorText.toStdString();
    dialogs->verifyFinished();
    EXPECT_EQ(clerk.administratorAttachments(), administrators);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM OS_MATERIAL_REQUSITIONS WHERE REQUEST_ID = %1").arg(request)), 1);
    // The direct update has to fail; otherwise the posting above would not prove that the mark
    // needed the procedure.
    EXPECT_THROW(jc.book.mis().sqlConn.execute(
                     QStringLiteral("UPDATE OS_MATERIAL_REQUSITIONS SET POSTED = 0 WHERE REQUEST_ID = :ID"), {{QStringLiteral("ID"), request}}),
                 DbError);
}
} // namespace vendor_request_test
