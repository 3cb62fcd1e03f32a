// The posting services that documents of the business modules call: part
// accounts, per-account document amounts, store quantities, line taxes and
// account totals with their server procedures.

#include "ledger/AccTotalsView.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataModule.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {
void exec(LedgerBook& book, const QString& sql)
{
    book.conn().execute(sql);
}

// A part: group, sold/purchased flags, department and division, tax code.
void addPart(LedgerBook& book, qint64 id, int group, int sold = 1, int purchased = 1, int dep = 0, int div = 0,
             const QString& taxCode = {})
{
    // MONEY_TRANS_FINANCIAL is 3900 for each part made here. That is the part's own sales
    // category, which the part account test expects once a part is no longer a service part.
    book.conn().execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, SOLD, PURCHASED, DEP_ID, DIV_ID,"
                                       " TAX_CODE, MONEY_TRANS_FINANCIAL) VALUES (:ID, 'Part', :G, :S, :P, :D, :V, :T, 3900)"),
                        {{QStringLiteral("ID"), id}, {QStringLiteral("G"), group}, {QStringLiteral("S"), sold},
                         {QStringLiteral("P"), purchased}, {QStringLiteral("D"), dep}, {QStringLiteral("V"), div},
                         {QStringLiteral("T"), taxCode}});
}

// The branch's three taxes: G 5% and H 10% with their categories, P
// 7.125% with none; `g` is G's code as the list holds it.
void addBranchTaxes(LedgerBook& book, const char* g)
{
    // Each tax has two categories: the sale line test expects the payable one (2210, 2220), the
    // test without a customer the receivable one (1410, 1420).
    const QString insert = QStringLiteral("INSERT INTO TAXES (ID, CODE, RATE, BRANCH_ID, TAX_PAYABLE_CATAG_ID,"
                                          " TAX_RECEIVABLE_CATAG_ID) VALUES (:ID, :CODE, :RATE, 1, :PAYABLE, :RECEIVABLE)");
    // The zero categories of P are what lead the tests to the question about a missing account.
    const struct {
        int id;
        QString code;
        double rate;
        int payable, receivable;
    } taxes[] = {{1, QString::fromLatin1(g), 5, 2210, 1410}, {2, QStringLiteral("H"), 10, 2220, 1420},
                 {3, QStringLiteral("P"), 7.125, 0, 0}};
    for (const auto& tax : taxes)
        book.conn().execute(insert, {{QStringLiteral("ID"), tax.id}, {QStringLiteral("CODE"), tax.code},
                                     {QStringLiteral("RATE"), tax.rate}, {QStringLiteral("PAYABLE"), tax.payable},
                                     {QStringLiteral("RECEIVABLE"), tax.receivable}});
}

// The company row is held in a client data set, so an UPDATE sent straight to the database is not
// seen until the row is read again. A set that is not active yet is opened instead of refreshed.
void refreshCompany(LedgerBook& book)
{
    ClientDataSet& company = *book.mis().cdsCompany;
    if (company.active())
        company.refresh();
    else
        company.open();
}

Money money4(const char* text)
{
    return money(text);
}

// Gives each test a ledger of its own with four categories, three accounts in branch 1, two
// stores, three parts and the calendar year 2019. Tests change the tables by SQL and then refresh
// the data set concerned before they call the data module, which works on the client's copy.
class PostingServices : public ::testing::Test {
protected:
    // Categories come before their accounts, and the ledger is created last, so it starts with the
    // accounts and the year in place. A test that adds accounts later and needs them in the ledger
    // lists calls reloadLedger.
    void SetUp() override
    {
        book.addCategory(1300, QStringLiteral("Inventory"), 1);
        book.addCategory(3200, QStringLiteral("Service sales"), 3);
        book.addCategory(3900, QStringLiteral("Other sales"), 3);
        // This category gets no account here, which lets a test tell a category without an account
        // from a category that is not set.
        book.addCategory(5100, QStringLiteral("Cost of sales"), 4);
        inventory = book.addAccount(1300, 1);
        serviceSales = book.addAccount(3200, 1);
        otherSales = book.addAccount(3900, 1);
        // Sale cost is left at 0, that is without a category, so the part account test can meet
        // the missing category first and set 5100 afterwards.
        exec(book, QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, SERVICE_SALE_ACC = 3200,"
                                  " VEND_PART_SALE_COST_ACC = 0"));
        refreshCompany(book);
        exec(book, QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'S1', 1)"));
        exec(book, QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (2, 'S2', 1)"));
        // Part 1 is an ordinary part of group 1, part 2 a service part (group 3), and part 3
        // belongs to group 1 but is neither sold nor purchased.
        addPart(book, 1, 1);
        addPart(book, 2, 3);
        addPart(book, 3, 1, 0, 0);
        book.addCalendarYear(2019);
        book.createLedger();
    }
    // Reads the stored quantity straight from the table, past the data module. A missing row reads
    // as zero, so a zero result does not prove that a row exists; tests that care count the rows.
    // The column name is put into the SQL as text and must be a column of STORE_PARTS.
    Money onHand(qint64 part, int store, const char* column = "ON_HAND")
    {
        const QVariant v = book.value(QStringLiteral("SELECT %1 FROM STORE_PARTS WHERE PART_ID = %2 AND STORE_ID = %3")
                                          .arg(QString::fromLatin1(column))
                                          .arg(part)
                                          .arg(store));
        return v.isNull() ? Money() : v.value<Money>();
    }
    // GoogleTest builds a new fixture object for each test, so nothing stored in one test's book
    // is there for the next.
    LedgerBook book;
    // Account keys are handed out by addAccount in SetUp; tests compare against these members and
    // not against fixed numbers.
    qint64 inventory = 0;
    qint64 serviceSales = 0;
    qint64 otherSales = 0;
};
}

// ---- Part accounts ----

TEST_F(PostingServices, PartAccountsByGroup)
{
    TdmMain& dm = book.dm();
    EXPECT_EQ(dm.GetPartInventoryAccount(1, 1, 1, 0, 0), inventory);
    // A service part has no inventory or sale-cost account and sells on the
    // service category; a part of another group on its own category.
    EXPECT_EQ(dm.GetPartInventoryAccount(2, 1, 1, 0, 0), 0);
    // 0 is the answer for "no account needed" and raises nothing, unlike the refusals further
    // down.
    EXPECT_EQ(dm.GetPartSaleCostAccount(2, 1, 1, 0, 0), 0);
    EXPECT_EQ(dm.GetPartSaleAccount(2, 1, 1, 0, 0), serviceSales);
    // Moves part 2 out of the service group. Its own category, 3900 from addPart, now decides, so
    // the account changes from serviceSales to otherSales.
    exec(book, QStringLiteral("UPDATE PARTS SET PART_GROUP = 5 WHERE PART_ID = 2"));
    // The UPDATE went past the client's parts list; until this refresh the list still holds group
    // 3.
    book.dm().cdsInvParts->refresh();
    EXPECT_EQ(dm.GetPartSaleReturnAccount(2, 1, 1, 0, 0), otherSales);
    // An unknown part raises an error and does not answer 0, which would read as a part that needs
    // no account.
    EXPECT_EQ(thrownMessage([&] { dm.GetPartSaleAccount(99, 1, 1, 0, 0); }),
              QStringLiteral("Part was not found, Order can not be posted"));
    // No sale-cost category: asked for, refused.
    {
        // The script supplies the answer No to the question about the missing account, and that
        // refusal becomes the exception. It lives in a block of its own, so the next check runs
        // without a scripted dialog.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Part inventory account is missing"), DialogAnswer::No}});
        EXPECT_EQ(thrownMessage([&] { dm.GetPartSaleCostAccount(1, 1, 1, 0, 0); }),
                  QStringLiteral("Part inventory Account was not found, Order can not be posted"));
    }
    // No account of the category.
    exec(book, QStringLiteral("UPDATE COMPANY SET VEND_PART_SALE_COST_ACC = 5100"));
    // With 5100 set the category is known but has no account, so no question is scripted here and
    // the error names the part.
    refreshCompany(book);
    EXPECT_EQ(thrownMessage([&] { dm.GetPartSaleCostAccount(1, 1, 1, 0, 0); }),
              QStringLiteral("Account number for part: 1 was not found"));
}

// A part is found again on the row it was found on only while that row
// still holds it: once the list is read again with its rows moved (a part
// before them deleted by another workstation, another added after them),
// each part still answers its own accounts, and the part gone refuses.
TEST_F(PostingServices, PartAccountsFollowThePartsListReadAgain)
{
    TdmMain& dm = book.dm();
    const auto inventoryOf = [&](qint64 part) { return dm.GetPartInventoryAccount(part, 1, 1, 0, 0); };
    const struct {
        qint64 part;
        // The order 1, 2, 3, 2, 1 comes back to parts already found, so both the first search and
        // the repeated one are exercised before the rows move.
        qint64 inventory;
    } before[] = {{1, inventory}, {2, 0}, {3, inventory}, {2, 0}, {1, inventory}};
    for (const auto& c : before)
        EXPECT_EQ(inventoryOf(c.part), c.inventory) << "part " << c.part;
    // With the first part gone, the rows behind it move up: a row number remembered for part 2 or
    // 3 would now point at another part.
    exec(book, QStringLiteral("DELETE FROM PARTS WHERE PART_ID = 1"));
    // Part 4 is a service part, so its inventory account is 0, while part 3 has a real one; mixing
    // up their rows would show in the answers.
    addPart(book, 4, 3);
    dm.cdsInvParts->refresh();
    const struct {
        qint64 part;
        qint64 inventory;
    } after[] = {{3, inventory}, {2, 0}, {4, 0}, {3, inventory}, {2, 0}};
    for (const auto& c : after)
        EXPECT_EQ(inventoryOf(c.part), c.inventory) << "part " << c.part;
    // The deleted part was found twice before the refresh, so this fails if an earlier answer is
    // given without checking the row.
    EXPECT_EQ(thrownMessage([&] { inventoryOf(1); }), QStringLiteral("Part was not found, Order can not be posted"));
    // The added part also answers the sales account of its own group.
    EXPECT_EQ(dm.GetPartSaleAccount(4, 1, 1, 0, 0), serviceSales);
}

// Shows how DepDivOrgChart decides which of a part's department and division must be set and in
// which order they select the account. Digit 1 stands for the department and digit 2 for the
// division.
TEST_F(PostingServices, PartAccountOfItsOwnDepartment)
{
    TdmMain& dm = book.dm();
    exec(book, QStringLiteral("UPDATE PARTS SET DEP_ID = 3, DIV_ID = 0 WHERE PART_ID = 1"));
    dm.cdsInvParts->refresh();
    // The arguments after the branch are the first and second component: this account has 3 alone,
    // the next one 2 and then 3.
    const qint64 ofDepartment = book.addAccount(1300, 1, 3);
    const qint64 ofDivision = book.addAccount(1300, 1, 2, 3);
    // Both accounts were added after SetUp created the ledger, so its lists have to be loaded
    // again before the lookups.
    book.reloadLedger();
    // Chart 12 asks for both components, and the part's division is still 0, so the lookup is
    // refused rather than falling back on the department's account.
    book.mis().DepDivOrgChart = QStringLiteral("12");
    EXPECT_EQ(thrownMessage([&] { dm.GetPartInventoryAccount(1, 1, 1, 0, 0); }),
              QStringLiteral("Accounting division for part: 1 has to be set"));
    // With the department alone in the chart, the division of 0 no longer matters and department 3
    // selects the account.
    book.mis().DepDivOrgChart = QStringLiteral("1");
    EXPECT_EQ(dm.GetPartInventoryAccount(1, 1, 1, 0, 0), ofDepartment);
    // Chart 21: the department component is the part's division, the
    // division component its department.
    exec(book, QStringLiteral("UPDATE PARTS SET DEP_ID = 3, DIV_ID = 2 WHERE PART_ID = 1"));
    dm.cdsInvParts->refresh();
    // The part has department 3 and division 2; read in the order 21 they give 2 and then 3, the
    // account made as ofDivision.
    book.mis().DepDivOrgChart = QStringLiteral("21");
    EXPECT_EQ(dm.GetPartInventoryAccount(1, 1, 1, 0, 0), ofDivision);
}

// ---- Document account amounts ----

TEST_F(PostingServices, DocumentAmountsAddUpPerAccount)
{
    TdmMain& dm = book.dm();
    dm.SaveDocAccountInfo(inventory, money4("40"));
    // The same account again: the amount is added to the row already there, 40 + 60 = 100, and no
    // second row appears.
    dm.SaveDocAccountInfo(inventory, money4("60"));
    ASSERT_EQ(dm.cdsJvAccData->recordCount(), 1);
    EXPECT_EQ(dm.cdsJvAccData->fieldByName(QStringLiteral("Amount")).asMoney(), money4("100"));
    // One row: its account mapped to the category, negated.
    EXPECT_EQ(dm.CheckForTransferAccountRequiremnt(3200), serviceSales);
    // The result is written to a second data set, cdsJvAccDataForInsert, with the 100 collected
    // above turned into -100 on the service sales account.
    ASSERT_EQ(dm.cdsJvAccDataForInsert->recordCount(), 1);
    EXPECT_EQ(dm.cdsJvAccDataForInsert->fieldByName(QStringLiteral("AccId")).asLargeInt(), serviceSales);
    EXPECT_EQ(dm.cdsJvAccDataForInsert->fieldByName(QStringLiteral("Amount")).asMoney(), money4("-100"));
    EXPECT_EQ(dm.cdsJvAccDataForInsert->fieldByName(QStringLiteral("DetailName")).asString(), QStringLiteral("-01"));
    EXPECT_EQ(dm.GetDetailSectionFromAccount(inventory), QStringLiteral("-01"));
}

// ---- Store quantities ----

TEST_F(PostingServices, StoreQuantities)
{
    TdmMain& dm = book.dm();
    // The first quantities share one transaction, and the branch totals are read before the
    // commit, so they have to include changes that are not committed yet.
    DbTransactionScope scope(book.conn());
    // Mind the argument order: AddStorePartOnHand takes part, store, quantity, while the
    // allocated, on-order and back-ordered calls take store, quantity, part.
    dm.AddStorePartOnHand(1, 1, money4("10"));
    dm.AddStorePartAllocated(1, money4("3"), 1);
    dm.AddStorePartOnHand(1, 2, money4("4"));
    dm.AddStorePartBackOrdered(2, money4("6"), 1);
    // Expected figures: store 1 has 10 on hand less 3 allocated, 7 available; store 2 has 4 less 6
    // back-ordered, -2, which is cut to 0. The branch total is therefore 7 and not 5.
    Money onHandQty, onOrder, allocated, backOrdered;
    // Store 2's -2 available counts as 0.
    EXPECT_EQ(dm.GetBranchPartQuantities(1, 1, onHandQty, onOrder, allocated, backOrdered), money4("7"));
    // The separate quantities are plain sums over both stores, 10 + 4 here; the cut to 0 applies
    // to what is available only.
    EXPECT_EQ(onHandQty, money4("14"));
    EXPECT_EQ(allocated, money4("3"));
    EXPECT_EQ(backOrdered, money4("6"));
    EXPECT_EQ(onOrder, Money());
    scope.commit();

    // Each change in a transaction of its own.
    dm.AddStorePartOnHand(1, 1, money4("2"));
    // 10 + 2 - 5 leaves 7. Deducting -5 on the next call adds the quantity back and gives 12.
    dm.DeductStorePartOnHand(1, money4("5"), 1);
    EXPECT_EQ(onHand(1, 1), money4("7"));
    dm.DeductStorePartOnHand(1, money4("-5"), 1);
    EXPECT_EQ(onHand(1, 1), money4("12"));
    dm.AddStorePartBackOrdered(1, money4("3"), 1);
    // 3 - 8 would be -5; the back-ordered quantity stops at 0.
    dm.AddStorePartBackOrdered(1, money4("-8"), 1);
    EXPECT_EQ(onHand(1, 1, "BACK_ORDERED"), Money());

    // A service part gets no row; a part neither sold nor purchased only
    // its back-ordered quantity; a quantity of 0 writes nothing.
    dm.AddStorePartOnHand(2, 1, money4("5"));
    // Counts rows because onHand would read 0 for a row that holds zero as well as for no row.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS WHERE PART_ID = 2")).toInt(), 0);
    // Part 3 is neither sold nor purchased: the on-hand and on-order changes have no effect, and
    // only the back-ordered 2 is stored.
    dm.AddStorePartOnHand(3, 1, money4("5"));
    dm.AddStorePartOnOrder(1, money4("5"), 3);
    dm.AddStorePartBackOrdered(1, money4("2"), 3);
    EXPECT_EQ(onHand(3, 1), Money());
    EXPECT_EQ(onHand(3, 1, "ON_ORDER"), Money());
    EXPECT_EQ(onHand(3, 1, "BACK_ORDERED"), money4("2"));
    // Store 3 is used by no other call, so a row there could only come from this quantity of 0.
    dm.AddStorePartOnHand(1, 3, Money());
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS WHERE STORE_ID = 3")).toInt(), 0);
    EXPECT_EQ(dm.GetPartGroup(2), 3);
}

// A part key above the 32-bit range has to reach the database unchanged. Cut to 32 bits,
// 5000000000 would become 705032704, and the quantity would miss the part.
TEST_F(PostingServices, StoreQuantityOfALargePartKey)
{
    const qint64 large = 5000000000LL;
    addPart(book, large, 1);
    // The quantity uses four decimals, so a loss of precision on the way to the table would show
    // too.
    book.dm().AddStorePartOnHand(large, 1, money4("1.2345"));
    EXPECT_EQ(onHand(large, 1), money4("1.2345"));
}

// ---- Line taxes ----

TEST_F(PostingServices, LineTaxes)
{
    // G's code is stored with a trailing blank here; the part's tax code GH must still match it.
    addBranchTaxes(book, "G ");
    // Without a customer the taxes come from the branch, so its three tax slots are filled with G,
    // H and P.
    exec(book, QStringLiteral("UPDATE BRANCHES SET TAX1_ID = 1, TAX2_ID = 2, TAX3_ID = 3 WHERE BRANCH_ID = 1"));
    exec(book, QStringLiteral("UPDATE PARTS SET TAX_CODE = 'GH' WHERE PART_ID = 1"));
    exec(book, QStringLiteral("UPDATE PARTS SET TAX_CODE = 'P' WHERE PART_ID = 3"));
    // The branches are read again to bring in the tax slots just set, and then the current user's
    // branch is located, so the calculation works from that row.
    book.mis().cdsBranches->refresh();
    book.mis().LocateCurUserBranch();
    TdmMain& dm = book.dm();
    dm.cdsInvParts->refresh();
    // Closing and opening reads the tax list afresh, so it holds the three taxes inserted above.
    dm.cdsVatTaxes->close();
    dm.cdsVatTaxes->open();

    // G is 5% and H 10%, so 200 gives 10 and 20, and -33.33 gives -1.6665 and -3.333 with all four
    // decimals kept and the sign carried over. An amount of 0 still fills in the categories.
    struct Case {
        qint64 part;
        const char* amount;
        const char* tax1;
        const char* tax2;
        int category1;
        int category2;
    } cases[] = {
        {1, "200", "10", "20", 1410, 1420},
        {1, "0", "0", "0", 1410, 1420},
        {1, "-33.33", "-1.6665", "-3.333", 1410, 1420},
        {2, "200", "0", "0", -7, -7},  // no tax code
    };
    for (const Case& c : cases) {
        TdmMain::TPartLineTaxes taxes;
        // This kind takes the receivable category of each tax, 1410 and 1420.
        taxes.Kind = 2;
        // -7 is no category, so it marks a field that was not written: for part 2, which has no
        // tax code, both must still hold it. A 0 could not be told from a value set by the call.
        taxes.Tax1FinanId = taxes.Tax2FinanId = -7;
        EXPECT_TRUE(dm.CalcPartLineTaxes(taxes, c.part, money4(c.amount)));
        EXPECT_EQ(taxes.Tax1Amount, money4(c.tax1)) << c.part << " " << c.amount;
        EXPECT_EQ(taxes.Tax2Amount, money4(c.tax2));
        EXPECT_EQ(taxes.Tax3Amount, Money());
        EXPECT_EQ(taxes.Tax1FinanId, c.category1);
        EXPECT_EQ(taxes.Tax2FinanId, c.category2);
    }
    // Tax 3 has no category: asked for, refused.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Taxes Tax 3 Account is missing"), DialogAnswer::No}});
    // Declared outside the lambda, so that its content can be read after the exception.
    TdmMain::TPartLineTaxes taxes;
    EXPECT_EQ(thrownMessage([&] { dm.CalcPartLineTaxes(taxes, 3, money4("100")); }),
              QStringLiteral("Taxes Tax 3 Account was not found, Order can not be posted"));
    // The amount, 7.125% of 100, is already in place when the missing category is refused: a
    // caller that catches the error finds the structure partly filled.
    EXPECT_EQ(taxes.Tax3Amount, money4("7.125"));
}

// A sale line takes its customer's taxes 1 and 2: in a transaction the
// tax list and each customer's taxes are kept from the first line, and
// still each line is taxed by its own part and its own customer (two
// customers in one transaction), a tax missing from the list or exempted
// is none, and a missing category is asked for at every line that needs it.
TEST_F(PostingServices, SaleLineTaxesInATransaction)
{
    // Unlike the test above, the branch's tax slots are not set here: the taxes have to come from
    // the customer row that is passed in.
    addBranchTaxes(book, "G");
    exec(book, QStringLiteral("UPDATE PARTS SET TAX_CODE = 'GH' WHERE PART_ID = 1"));
    exec(book, QStringLiteral("UPDATE PARTS SET TAX_CODE = 'H' WHERE PART_ID = 2"));
    exec(book, QStringLiteral("UPDATE PARTS SET TAX_CODE = 'P' WHERE PART_ID = 3"));
    TdmMain& dm = book.dm();
    dm.cdsInvParts->refresh();
    dm.cdsVatTaxes->close();
    dm.cdsVatTaxes->open();
    // Customer 10: taxes G and H; 11: G and a tax the list does not hold;
    // 12: G and H, exempted from H; 13: P, whose category is missing.
    ClientDataSet customers;
    // The customers exist only in this in-memory set; the calculation receives the data set itself
    // and is not given a customer number.
    customers.fieldDefs().add(QStringLiteral("CUSTOMER_ID"), FieldType::Integer);
    customers.fieldDefs().add(QStringLiteral("TAX1_ID"), FieldType::Integer);
    customers.fieldDefs().add(QStringLiteral("TAX2_ID"), FieldType::Integer);
    customers.fieldDefs().add(QStringLiteral("EXEMPTION1"), FieldType::String, 10);
    customers.fieldDefs().add(QStringLiteral("EXEMPTION2"), FieldType::String, 10);
    customers.createDataSet();
    customers.appendRecord({10, 1, 2, QVariant(), QVariant()});
    // Tax 9 is not among the three taxes added, so this customer's second tax has to count as
    // none.
    customers.appendRecord({11, 1, 9, QVariant(), QVariant()});
    // The exemption text stands in the second column, so it removes tax 2 only; tax 1 is still
    // charged.
    customers.appendRecord({12, 1, 2, QVariant(), QStringLiteral("E-7")});
    customers.appendRecord({13, 3, QVariant(), QVariant(), QVariant()});

    // The customers alternate, and 10 comes back after 11 and 12, so taxes kept for the wrong
    // customer would show. A tax counts only when the customer has it and the part's code names
    // it: part 2 (H) gives customer 10 no tax 1 and 10% of 200, 20, as tax 2, while customer 11,
    // who lacks H, pays nothing.
    struct Case {
        int customer;
        qint64 part;
        const char* amount;
        const char* tax1;
        const char* tax2;
        int category1;
        int category2;
    } cases[] = {
        {10, 1, "200", "10", "20", 2210, 2220},   // two taxes on one line
        {10, 2, "200", "0", "20", 0, 2220},
        {11, 1, "200", "10", "0", 2210, 0},       // tax 2 not on the list
        {10, 1, "-33.33", "-1.6665", "-3.333", 2210, 2220},
        {12, 1, "200", "10", "0", 2210, 0},       // exempted from tax 2
        {10, 3, "200", "0", "0", 0, 0},           // no tax of the customer's
        {11, 2, "200", "0", "0", 0, 0},
        {10, 2, "50", "0", "5", 0, 2220},
    };
    // Stays open to the end of the test and is not committed, so all the lines below are
    // calculated inside one transaction.
    DbTransactionScope scope(book.conn());
    // The keeping of taxes applies to a caller's transaction; without one the cases would not test
    // it.
    ASSERT_TRUE(dm.CallerTransaction());
    for (const Case& c : cases) {
        // The calculation works on the current row of the set, so the customer has to be located
        // before each line.
        ASSERT_TRUE(customers.locate(QStringLiteral("CUSTOMER_ID"), c.customer));
        TdmMain::TPartLineTaxes taxes;
        // This kind takes the payable category of each tax, 2210 and 2220. The structure is new
        // for each case, and a tax that does not apply leaves its category at 0.
        taxes.Kind = 1;
        EXPECT_TRUE(dm.CalcPartLineTaxes(taxes, c.part, money4(c.amount), &customers));
        EXPECT_EQ(taxes.Tax1Amount, money4(c.tax1)) << c.customer << " " << c.part << " " << c.amount;
        EXPECT_EQ(taxes.Tax2Amount, money4(c.tax2)) << c.customer << " " << c.part << " " << c.amount;
        EXPECT_EQ(taxes.Tax1FinanId, c.category1) << c.customer << " " << c.part;
        EXPECT_EQ(taxes.Tax2FinanId, c.category2) << c.customer << " " << c.part;
    }
    // Customer 13's tax has no category: each line asks, the refusal of the
    // second line's question fails it.
    ASSERT_TRUE(customers.locate(QStringLiteral("CUSTOMER_ID"), 13));
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Taxes Tax 1 Account is missing"), DialogAnswer::Yes},
                               {DialogKind::YesNoCancel, QStringLiteral("Taxes Tax 1 Account is missing"), DialogAnswer::No}});
    // Stands in for the choice of a category after the answer Yes, so the first line ends up with
    // 2230.
    dm.PickFinancialCategory = [](const QString&) { return 2230; };
    // Clears the hook however the test body is left.
    const auto unpick = qScopeGuard([&dm] { dm.PickFinancialCategory = nullptr; });
    TdmMain::TPartLineTaxes first;
    first.Kind = 1;
    dm.CalcPartLineTaxes(first, 3, money4("100"), &customers);
    EXPECT_EQ(first.Tax1FinanId, 2230);
    EXPECT_EQ(first.Tax1Amount, money4("7.125"));
    // The category picked for the first line is not reused: this line, with the same customer and
    // part, asks again and meets the scripted No.
    TdmMain::TPartLineTaxes second;
    second.Kind = 1;
    EXPECT_EQ(thrownMessage([&] { dm.CalcPartLineTaxes(second, 3, money4("100"), &customers); }),
              QStringLiteral("Taxes Tax1 Account was not found, Order can not be posted"));
}

// ---- Account totals ----

TEST_F(PostingServices, AccountTotalsAndBudgets)
{
    // Opening 100, then 10, 20 and 30 for January to March; the budget is 5 for each of these and
    // 5 for period 13.
    exec(book, QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE,"
                              " PERIOD2_BALANCE, PERIOD3_BALANCE, PERIOD1_BUDGET, PERIOD2_BUDGET, PERIOD3_BUDGET,"
                              " PERIOD13_BUDGET) VALUES (%1, %2, 100, 10, 20, 30, 5, 5, 5, 5)")
                   .arg(inventory)
                   .arg(Year2019));
    TdmMain& dm = book.dm();
    Money period;
    // The result runs from the opening balance through the period of the date, 100 + 10 + 20 =
    // 130, while the last argument returns that period alone.
    EXPECT_EQ(dm.GetAccountTotals(inventory, Year2019, QDate(2019, 2, 28), period), money4("130"));
    EXPECT_EQ(period, money4("20"));
    // An account without a balance row gives zero for both, and the 20 left in period from the
    // call before is overwritten.
    EXPECT_EQ(dm.GetAccountTotals(serviceSales, Year2019, QDate(2019, 2, 28), period), Money());
    EXPECT_EQ(period, Money());
    // Budgets have no opening amount: three periods of 5 give 15.
    EXPECT_EQ(dm.GetAccountTotalBudget(inventory, Year2019, QDate(2019, 3, 31), period), money4("15"));
    EXPECT_EQ(period, money4("5"));
    // The closing date is period 13.
    EXPECT_EQ(dm.GetAccountTotals(inventory, Year2019, QDate(2020, 1, 1), period), money4("160"));
    // No balance was stored for period 13, so it adds nothing to 100 + 10 + 20 + 30 = 160.
    EXPECT_EQ(period, Money());
    // A year start that the calendar does not hold is refused; it does not count as an empty year.
    EXPECT_EQ(thrownMessage([&] { dm.GetAccountTotals(inventory, 40000, QDate(2019, 2, 28), period); }),
              QStringLiteral("Fiscal year was not found"));
}

TEST_F(PostingServices, CategoryAndClassTotalsOnTheServer)
{
    book.addCategory(8100, QStringLiteral("Statistics"), 1);
    const qint64 cashDep3 = book.addAccount(1300, 1, 3);
    const qint64 stat = book.addAccount(8100, 1, 3);
    const qint64 statOther = book.addAccount(8100, 1, 5);
    const qint64 statBranch2 = book.addAccount(8100, 2);
    // The amounts fill different decimal places, so a total shows which accounts went into it.
    // Each account also has an opening balance of 1, which counts the accounts.
    for (const auto& [account, amount] : {std::pair(inventory, 7), std::pair(cashDep3, 11), std::pair(stat, 100),
                                          std::pair(statOther, 1000), std::pair(statBranch2, 10000)})
        exec(book, QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD2_BALANCE)"
                                  " VALUES (%1, %2, 1, %3)")
                       .arg(account)
                       .arg(Year2019)
                       .arg(amount));
    TdmMain& dm = book.dm();
    TdmReport report;
    // dmReport is a global pointer to a local object. The guard is declared after the object and
    // so clears the pointer before the object is destroyed.
    dmReport = &report;
    const auto reset = qScopeGuard([] { dmReport = nullptr; });
    // The first three entries are branch, department and division; -1 means no restriction. It is
    // a reference, so later assignments change what the next call reads.
    auto& filter = report.SaveAccOnServerStoreProcParams16;
    filter = {1, 3, -1, -1, -1};
    // Below 8000 the department filters; from 8000 on only the branch.
    EXPECT_EQ(dm.StoreOneFinancialCategoryAccounts(1300), 1);
    // Both branch 1 accounts of 8100 count, though only one is in department 3; the account of
    // branch 2 stays out.
    EXPECT_EQ(dm.StoreOneFinancialCategoryAccounts(8100), 2);
    Money period;
    // Two openings of 1 plus 100 and 1000 make 1102. By the end of January only the openings
    // remain, hence the 2 further down.
    EXPECT_EQ(dm.GetFinancialCatagGrandTotal(period, 8100, Year2019, QDate(2019, 2, 28)), money4("1102"));
    EXPECT_EQ(period, money4("1100"));
    EXPECT_EQ(dm.GetFinancialCatagGrandTotal(period, 8100, Year2019, QDate(2019, 1, 31)), money4("2"));
    EXPECT_EQ(period, Money());
    filter = {-1, -1, -1, -1, -1};
    // Both categories, 1300 and 8100, were added with class 1. Without a filter all five accounts
    // count: 7 + 11 + 100 + 1000 + 10000 = 11118, plus five openings.
    EXPECT_EQ(dm.GetFinancialClassGrandTotal(period, 1, Year2019, QDate(2019, 2, 28)), money4("11123"));
    EXPECT_EQ(period, money4("11118"));
    // A class without accounts: 0 and 0.
    EXPECT_EQ(dm.GetFinancialClassGrandTotal(period, 5, Year2019, QDate(2019, 2, 28)), Money());
    EXPECT_EQ(period, Money());
}

// A category whose accounts cannot be stored raises the database's
// reason; a class is told and totals nothing.
TEST_F(PostingServices, AStoringThatFailsRaisesForACategoryAndIsToldForAClass)
{
    TdmMain& dm = book.dm();
    TdmReport report;
    dmReport = &report;
    const auto reset = qScopeGuard([] { dmReport = nullptr; });
    exec(book, QStringLiteral("CREATE EXCEPTION TEST_NO_STORE 'The report accounts are locked'"));
    // Both storing procedures keep their parameters and result column, so the calls still fit, but
    // now raise the exception at once. SUSPEND is not reached; it keeps them selectable.
    for (const char* procedure : {"STORE_FINAN_TYPE_ACCOUNTS", "STORE_FINAN_CLASS_ACCOUNTS"})
        exec(book, QStringLiteral("ALTER PROCEDURE %1 (EMPLOYEE INTEGER, X INTEGER, BRANCH INTEGER, DEP INTEGER, DIV INTEGER)"
                                  " RETURNS (STORED_ACC_COUNT BIGINT) AS BEGIN EXCEPTION TEST_NO_STORE; SUSPEND; END")
                       .arg(QString::fromLatin1(procedure)));
    // Starts at 1, so the zero expected at the end has to have been written by a call.
    Money period = money4("1");
    EXPECT_TRUE(thrownMessage([&] { dm.GetFinancialCatagGrandTotal(period, 1300, Year2019, QDate(2019, 2, 28)); })
                    .contains(QStringLiteral("The report accounts are locked")));
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("The report accounts are locked")}});
    // The class variant catches the failure, shows it as an error dialog and returns a count of 0.
    EXPECT_EQ(dm.StoreOneFinancialClassAccounts(1), 0);
    // Confirms that the scripted error dialog really appeared; the return value of 0 alone would
    // not show that the user was told.
    script->verifyFinished();
    // A class's total stores nothing: the storing's failure does not reach it.
    EXPECT_EQ(dm.GetFinancialClassGrandTotal(period, 1, Year2019, QDate(2019, 2, 28)), Money());
    EXPECT_EQ(period, Money());
}

// A class's total, read at once, is what its accounts stored and summed by
// the procedures give, for each choice of branch, department and division
// of the report screen and for the first, a middle and the last period.
TEST_F(PostingServices, AClassTotalIsItsStoredAccountsSummed)
{
    book.addCategory(8100, QStringLiteral("Statistics"), 1);
    // Spreads class 1 over both categories, two branches and several departments, with one account
    // that also has a division, so that each filter below picks a different selection, down to
    // none.
    const qint64 accounts[] = {inventory, book.addAccount(1300, 1, 3), book.addAccount(1300, 1, 3, 7), book.addAccount(1300, 2, 5),
                               book.addAccount(8100, 1, 3), book.addAccount(8100, 1, 5), book.addAccount(8100, 2)};
    int n = 0;
    for (const qint64 account : accounts) {
        ++n;
        // Account n opens with n and has 10n in period 1 and -1000n in period 12; period 6 is
        // NULL, to check that a missing amount counts as zero. Unfiltered, n sums to 28, so
        // January gives 28 + 280 = 308 and December 308 - 28000 = -27692.
        exec(book, QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE,"
                                  " PERIOD6_BALANCE, PERIOD12_BALANCE) VALUES (%1, %2, %3, %4, NULL, %5)")
                       .arg(account)
                       .arg(Year2019)
                       .arg(n)
                       .arg(10 * n)
                       .arg(-1000 * n));
    }
    TdmMain& dm = book.dm();
    TdmReport report;
    dmReport = &report;
    const auto reset = qScopeGuard([] { dmReport = nullptr; });
    // The last filter names branch 3, which has none of these accounts, so the empty selection is
    // compared as well.
    const std::array<qint16, 5> filters[] = {
        {-1, -1, -1, -1, -1}, {1, -1, -1, -1, -1}, {1, 3, -1, -1, -1}, {1, 3, 7, -1, -1}, {2, 5, -1, -1, -1}, {3, -1, -1, -1, -1}};
    for (const auto& filter : filters) {
        report.SaveAccOnServerStoreProcParams16 = filter;
        // The method under test takes a date and the procedure a period number, so each pair has
        // to name the same month.
        for (const auto& [date, number] : {std::pair(QDate(2019, 1, 31), 1), std::pair(QDate(2019, 6, 30), 6),
                                           std::pair(QDate(2019, 12, 31), 12)}) {
            // Adds the filter and period to a failure message; without it the eighteen
            // combinations could not be told apart.
            SCOPED_TRACE(QStringLiteral("branch %1 department %2 division %3, period %4")
                             .arg(filter[0]).arg(filter[1]).arg(filter[2]).arg(number).toStdString());
            // Declared outside the block, because the comparison comes after the transaction has
            // ended.
            Money storedPeriod, storedSum;
            {
                // Stored and summed in a transaction that ends without a commit.
                DbTransactionScope scope(book.conn());
                // The first argument, employee 0, is the key of the stored list; the summing
                // procedure below has to be called with the same one.
                DbQuery store(book.conn(), QStringLiteral("SELECT STORED_ACC_COUNT FROM STORE_FINAN_CLASS_ACCOUNTS(0, 1, :B, :D, :V)"));
                // Both queries run in the scope's transaction: the stored rows are not committed,
                // so a query in another transaction would not see them.
                store.setTransaction(scope.id());
                store.setParams({{QStringLiteral("B"), filter[0]}, {QStringLiteral("D"), filter[1]}, {QStringLiteral("V"), filter[2]}});
                // Opening the query runs the storing procedure; the count it returns is not needed
                // here.
                store.open();
                store.close();
                DbQuery stored(book.conn(), QStringLiteral("SELECT PERIOD_TOTAL, PERIOD_TOTAL_SUM FROM GET_ACC_LIST_TOTAL_SUM(0, :P, :Y)"));
                stored.setTransaction(scope.id());
                stored.setParams({{QStringLiteral("P"), number}, {QStringLiteral("Y"), Year2019}});
                stored.open();
                storedPeriod = stored.value(0).value<Money>();
                storedSum = stored.value(1).value<Money>();
                stored.close();
            }
            // Starts at 1, so a period total that is left unwritten shows up where 0 is expected.
            Money period = money4("1");
            EXPECT_EQ(dm.GetFinancialClassGrandTotal(period, 1, Year2019, date), storedSum);
            EXPECT_EQ(period, storedPeriod);
        }
    }
}

TEST_F(PostingServices, BranchIncomeAndYearEndSteps)
{
    book.addCategory(4900, QStringLiteral("Income tax"), 4);
    const qint64 tax = book.addAccount(4900, 1);
    const qint64 cost = book.addAccount(5100, 1);
    // Each account has its own amount in period 1 and 9 in period 13, so the regular and the
    // closing period can be told apart in the totals.
    for (const auto& [account, amount] : {std::pair(serviceSales, -500), std::pair(cost, 200), std::pair(tax, 50)})
        exec(book, QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, PERIOD1_BALANCE, PERIOD13_BALANCE)"
                                  " VALUES (%1, %2, %3, 9)")
                       .arg(account)
                       .arg(Year2019)
                       .arg(amount));
    TdmMain& dm = book.dm();
    Money period;
    // No income tax category: the database's exception.
    EXPECT_TRUE(thrownMessage([&] { dm.GetBranchIncome(period, 1, 1, Year2019); }).contains(QStringLiteral("no income tax category")));
    // The company data set is not refreshed after this: the category is looked up on the server,
    // where the exception above came from too.
    exec(book, QStringLiteral("UPDATE COMPANY SET INCOME_TAX_ACC = 4900"));
    // Income is sales plus cost, -500 + 200 = -300, negative because credits are. The 50 on the
    // income tax account stays out.
    EXPECT_EQ(dm.GetBranchIncome(period, 1, 1, Year2019), money4("-300"));
    EXPECT_EQ(period, money4("-300"));
    // Period 13 adds 9 for sales and 9 for cost, 18 in all, giving -282; the tax account's own 9
    // is left out again.
    EXPECT_EQ(dm.GetBranchIncome(period, 1, 13, Year2019), money4("-282"));
    EXPECT_EQ(period, money4("18"));

    // Years are keyed by the day number of their first day, and 2019 has 365 days.
    const int year2020 = Year2019 + 365;
    // Run twice on purpose: the second run must find the rows of the first and neither fail nor
    // add more.
    dm.CreateResetNewYearGlAccBalance(Year2019, year2020);
    dm.CreateResetNewYearGlAccBalance(Year2019, year2020);
    // One row for each of the three accounts that had a 2019 balance, with opening 0.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM GL_ACC_BALANCES WHERE FISCAL_YEAR_START = %1"
                                        " AND OPEN_BALANCE = 0").arg(year2020)).toInt(), 3);
}

// ---- The totals lists ----

namespace {
// A customers' totals list of the working year, as the sales module makes
// it: it follows the current fiscal year and is registered with the ledger.
class CustomerTotals : public DataModule {
public:
    CustomerTotals() : DataModule(QStringLiteral("dmCustomerTotals")) {}
    // Builds the list and its handlers but does not open it. The handlers reach dmMain and its
    // fiscal years at the moment of opening, so the ledger has to be loaded by then.
    ClientDataSet* make()
    {
        ClientDataSet* totals = makeTable(dmMis->sqlConn, QStringLiteral("CustAccTotals"),
                                          QStringLiteral("SELECT * FROM CUST_ACC_TOTALS WHERE FISCAL_YEAR_START = :FISCAL_YEAR_START"));
        // The same handler serves opening and refreshing. It takes the year from the current row
        // of the fiscal years list, so a refresh after that row has moved reads the new year's
        // totals.
        totals->beforeOpen = totals->beforeRefresh = [](ClientDataSet& ds) {
            ds.setParam(QStringLiteral("FISCAL_YEAR_START"), dmMain->cdsFiscalYears->fieldByName(QStringLiteral("FISCAL_YEAR_START")).value());
        };
        // The customers' own closing balance: all thirteen periods.
        totals->addField(QStringLiteral("Closingbalance"), FieldType::Money, 0, FieldKind::Calculated);
        // Works from the fields of the row at hand: an opening of 19 with 2 in period 1 and 300 in
        // period 13 gives 321.
        totals->onCalcFields = [](ClientDataSet& ds) {
            Money closing = ds.fieldByName(QStringLiteral("OPEN_BALANCE")).asMoney();
            for (int n = 1; n <= 13; ++n)
                closing += ds.fieldByName(QStringLiteral("PERIOD%1_BALANCE").arg(n)).asMoney();
            ds.fieldByName(QStringLiteral("Closingbalance")).setAsMoney(closing);
        };
        return totals;
    }
};
}

TEST_F(PostingServices, TotalsListsFollowTheChosenYear)
{
    // A second year is needed so that the lists have somewhere to change to.
    book.addCalendarYear(2020);
    const int year2020 = 43831;
    // Period 13 gets 1000, far larger than the rest, so a balance that wrongly includes it is easy
    // to see.
    exec(book, QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BUDGET, PERIOD1_BALANCE,"
                              " PERIOD12_BALANCE, PERIOD13_BALANCE) VALUES (%1, %2, 100, 4, 10, -30, 1000)")
                   .arg(inventory)
                   .arg(Year2019));
    exec(book, QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE,"
                              " PERIOD13_BALANCE) VALUES (5, %1, 19, 2, 300)")
                   .arg(Year2019));
    exec(book, QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START, OPEN_BALANCE) VALUES (5, %1, 20)").arg(year2020));
    // The balance rows were inserted by SQL behind the ledger's lists, so these are loaded again.
    book.reloadLedger();
    TdmMain& dm = book.dm();
    CustomerTotals module;
    ClientDataSet* customers = module.make();
    // Registration ties the list to the choice of fiscal year; the changes of year further down
    // rely on it to bring in the other year's rows.
    RegisterFiscalYearTotals(customers);

    TAccTotalsView accounts(*dm.cdsGlAccTotalsByYear, QStringLiteral("ACCOUNT_ID"));
    // Chooses the year and the owner to show in one call; it returns true only when there is
    // something to show, as the two refusals below bear out.
    ASSERT_TRUE(accounts.ChangeYear(Year2019, inventory));
    // Twelve periods of the year; period 13 not shown.
    ClientDataSet& table = *dm.cdsAccTotalByPeriod;
    ASSERT_EQ(table.recordCount(), 12);
    table.first();
    EXPECT_EQ(table.fieldByName(QStringLiteral("PeriodEnd")).asDate(), QDate(2019, 1, 31));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Budjet")).asMoney(), money4("4"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Balance")).asMoney(), money4("10"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Debit")).asMoney(), money4("10"));
    table.last();
    // December holds -30, which the table shows as a positive amount in the credit column; the 10
    // of January stands under debit.
    EXPECT_EQ(table.fieldByName(QStringLiteral("Credit")).asMoney(), money4("30"));
    EXPECT_EQ(accounts.OpeningBalance().value<Money>(), money4("100"));
    // The ledger's closing balance leaves out the closing period 13, as the
    // year-balance list's own calculated closing balance does.
    EXPECT_EQ(accounts.ClosingBalance().value<Money>(), money4("80"));
    // 100 + 10 - 30 = 80 has to come out of the view and of the list's own field alike, so a
    // change to one calculation without the other fails here.
    EXPECT_EQ(accounts.ClosingBalance().value<Money>(),
              dm.cdsGlAccTotalsByYear->fieldByName(QStringLiteral("ClosingBalance")).asMoney());
    // An owner without a row: an empty table, empty boxes.
    EXPECT_FALSE(accounts.ShowOwner(serviceSales));
    // The twelve rows of the account shown before are cleared, and both balances become null
    // rather than zero.
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(accounts.OpeningBalance().isNull());
    EXPECT_TRUE(accounts.ClosingBalance().isNull());

    // The customers' list shows the chosen year's rows after each change.
    customers->open();
    // A second view works on another list with its own owner field while the first one is still in
    // use.
    TAccTotalsView receivables(*customers, QStringLiteral("CUSTOMER_ID"));
    ASSERT_TRUE(receivables.ChangeYear(year2020, 5));
    EXPECT_EQ(receivables.OpeningBalance().value<Money>(), money4("20"));
    // Going back to 2019 shows that the rows are read again in both directions: 20 is the 2020
    // opening, 19 that of 2019.
    ASSERT_TRUE(receivables.ChangeYear(Year2019, 5));
    EXPECT_EQ(receivables.OpeningBalance().value<Money>(), money4("19"));
    // A customer's closing balance counts all thirteen periods.
    EXPECT_EQ(receivables.ClosingBalance().value<Money>(), money4("321"));
    // A year that is not in the calendar is refused with false and no exception.
    EXPECT_FALSE(receivables.ChangeYear(12345, 5));
    // The views are released in reverse order of their making, while the lists they work on still
    // exist.
    receivables.Release();
    accounts.Release();
}
