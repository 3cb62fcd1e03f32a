// The lookup lists, general tables and report services of the second data
// module on a company book.
#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/ListsBook.h"

#include <gtest/gtest.h>

namespace {
// GoogleTest makes a new fixture object for each test, so each one starts on a book of its own and
// puts in the rows it needs. Rows written with book.execute do not show in the lists by
// themselves; a test calls the matching update or load method first.
class LookupListsTest : public ::testing::Test {
protected:
    TdmReport& report() { return book.report(); }
    TdmMis& mis() { return book.mis(); }
    // Asks the book and not a dataset, so an expectation on its result shows that a change reached
    // the database.
    QVariant scalar(const QString& sql) { return readValue(book.conn(), sql); }
    ListsBook book;
};

// Cash and Stock, two branches, a department, a cost component and a job.
void addChart(ListsBook& book)
{
    // Account 1 has a department and no cost, account 2 a cost and no department, so each part of
    // a title can be told apart and the job-cost lists have one account to take and one to leave.
    // Cost 5 lies below 1000 and turns up in a title; cost 1001 turns up in the cost list instead.
    book.execute({
        QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION, COMPONENT_SEPERATOR,"
                       " MAIN_ACTIVITY) VALUES ('ACME', 'Acme', 1, '10000', '-0000', 0)"),
        QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1110, 'Cash', 1, 2)"),
        QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1200, 'Stock', 1, 2)"),
        QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (0, 'Head')"),
        QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (1, 'Main')"),
        QStringLiteral("INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (3, 'Sales')"),
        QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (5, 'Fuel')"),
        QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1001, 'Site works')"),
        QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID, ACCOUNT_SIGNATURE)"
                       " VALUES (1, '1110-01-03', 1110, 1, 3, '10000')"),
        QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, COST_ID, ACCOUNT_SIGNATURE)"
                       " VALUES (2, '1200-00', 1200, 0, 5, '00000')"),
    });
}

// A title is the category, a colon, the branch and then each component after a dash. Account 1 has
// category 1110, branch 1 and department 3, which gives "Cash:Main-Sales"; account 2 has category
// 1200, branch 0 and cost 5, which gives "Stock:Head-Fuel".
TEST_F(LookupListsTest, AccountNamesCarryTheirComponents)
{
    addChart(book);
    report().UpdateGlAccountLookup(0);
    report().UpdateJcAccountLookup();
    // Two branches: the branch is named; a cost component below 1000 is added.
    EXPECT_EQ(report().cdsAccNameLu->lookup(QStringLiteral("ID"), 1, QStringLiteral("Title")).toString(),
              QStringLiteral("Cash:Main-Sales"));
    EXPECT_EQ(report().cdsAccNameLu->lookup(QStringLiteral("ID"), 2, QStringLiteral("Title")).toString(),
              QStringLiteral("Stock:Head-Fuel"));
    // The number list has the account's ACCOUNT_NAME as its title, where the name list has the
    // composed one.
    EXPECT_EQ(report().cdsAccNmbrLu->lookup(QStringLiteral("ID"), 1, QStringLiteral("Title")).toString(), QStringLiteral("1110-01-03"));
    EXPECT_EQ(report().cdsAccNameLu->lookup(QStringLiteral("ID"), 1, QStringLiteral("Nmbr")).toString(), QStringLiteral("1"));
    // Shown by their titles.
    EXPECT_EQ(column(report().cdsAccNameLu, "Title"), (QStringList{QStringLiteral("Cash:Main-Sales"), QStringLiteral("Stock:Head-Fuel")}));
    // Only accounts with a job or cost go to the job-cost lists.
    EXPECT_EQ(column(report().cdsJcAccNameLu, "ID"), QStringList{QStringLiteral("2")});

    // One branch: no branch name; the colon left at the end goes in the
    // general-ledger list only.
    book.execute({QStringLiteral("DELETE FROM BRANCHES WHERE BRANCH_ID = 1")});
    // Both lists are loaded again, for the titles were composed while the book had two branches
    // and the number of branches decides whether the branch is named.
    report().UpdateGlAccountLookup(0);
    report().UpdateJcAccountLookup();
    // Here the colon is not at the end, since the department follows it, and so it stays.
    EXPECT_EQ(report().cdsAccNameLu->lookup(QStringLiteral("ID"), 1, QStringLiteral("Title")).toString(), QStringLiteral("Cash:-Sales"));
    // Account 2 has no department, so without the branch its title is "Stock:"; the colon is cut
    // and the cost added, which gives "Stock-Fuel". The job-cost title below keeps the colon and
    // does not name the cost.
    EXPECT_EQ(report().cdsAccNameLu->lookup(QStringLiteral("ID"), 2, QStringLiteral("Title")).toString(), QStringLiteral("Stock-Fuel"));
    EXPECT_EQ(report().cdsJcAccNameLu->lookup(QStringLiteral("ID"), 2, QStringLiteral("Title")).toString(), QStringLiteral("Stock:"));
}

TEST_F(LookupListsTest, OneAccountIsAddedOrRemovedByItsId)
{
    addChart(book);
    report().UpdateGlAccountLookup(0);
    book.execute({QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                                 " VALUES (7, '1110-00', 1110, 0, '00000')")});
    // The argument's sign picks the work: 7 adds account 7 from the book to the name and number
    // lists (two rows become three), -7 takes it out of both again, and 0 loads them in full.
    report().UpdateGlAccountLookup(7);
    EXPECT_EQ(report().cdsAccNameLu->recordCount(), 3);
    EXPECT_EQ(report().cdsAccNmbrLu->recordCount(), 3);
    // Branch 0 is a real branch and is named like another one; with no component set, no dash
    // follows it.
    EXPECT_EQ(report().cdsAccNameLu->lookup(QStringLiteral("ID"), 7, QStringLiteral("Title")).toString(), QStringLiteral("Cash:Head"));
    report().UpdateGlAccountLookup(-7);
    report().UpdateGlAccountLookup(-99);   // not in the lists: nothing happens
    EXPECT_EQ(report().cdsAccNameLu->recordCount(), 2);
    EXPECT_EQ(report().cdsAccNmbrLu->recordCount(), 2);
}

// Accounts a save adds are in both lists at the lists' next read, whichever
// list is read first, those of two saves together and one listed already
// once; a full reload meanwhile reads them from the book instead.
TEST_F(LookupListsTest, AccountsASaveAddsAreInBothListsAtTheirNextRead)
{
    addChart(book);
    report().UpdateGlAccountLookup(0);
    book.execute({QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                                 " VALUES (7, '1110-00', 1110, 0, '00000')"),
                  QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID, ACCOUNT_SIGNATURE)"
                                 " VALUES (8, '1200-01-03', 1200, 1, 3, '10000')")});
    // Builds the row a save hands over, so the lists can take the account from it. Components
    // other than the first keep their defaults.
    const auto saved = [](qint64 id, const char* number, qint64 branch, qint64 department, const char* signature,
                          const char* category) {
        TAccountLookupRow row;
        row.id = id;
        row.number = QString::fromLatin1(number);
        row.branch = branch;
        // The first component is the department: 3 gives account 8 the ending "-Sales", while 0
        // means none, as in "Cash:Head" for account 7.
        row.components[0] = department;
        row.signature = QString::fromLatin1(signature);
        row.category = QString::fromLatin1(category);
        return row;
    };
    // Account 1 is in the lists from the full load already; handing it over again must not list it
    // twice, which the count of 4 below (1, 2, 7 and 8) checks.
    report().AddGlAccountsToLookup({saved(7, "1110-00", 0, 0, "00000", "Cash"), saved(1, "1110-01-03", 1, 3, "10000", "Cash")});
    // Comes before either list has been read, so the first read has to bring in the accounts of
    // both calls.
    report().AddGlAccountsToLookup({saved(8, "1200-01-03", 1, 3, "10000", "Stock")});
    // The number list is read first here; that must not use up the new accounts before the name
    // list has taken them too.
    EXPECT_EQ(report().cdsAccNmbrLu->lookup(QStringLiteral("ID"), 8, QStringLiteral("Title")).toString(), QStringLiteral("1200-01-03"));
    EXPECT_EQ(report().cdsAccNameLu->lookup(QStringLiteral("ID"), 8, QStringLiteral("Title")).toString(), QStringLiteral("Stock:Main-Sales"));
    EXPECT_EQ(report().cdsAccNameLu->lookup(QStringLiteral("ID"), 7, QStringLiteral("Title")).toString(), QStringLiteral("Cash:Head"));
    // The titles in order are "Cash:Head" (7), "Cash:Main-Sales" (1), "Stock:Head-Fuel" (2) and
    // "Stock:Main-Sales" (8), so a new account takes its place by title and not at the end.
    EXPECT_EQ(column(report().cdsAccNameLu, "ID"), (QStringList{"7", "1", "2", "8"})); // by title
    EXPECT_EQ(report().cdsAccNmbrLu->recordCount(), 4);

    book.execute({QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                                 " VALUES (9, '1200-01', 1200, 1, '00000')")});
    // Account 9 is now both in the book and handed over, and the full load follows before a list
    // is read. Five rows (1, 2, 7, 8 and 9) show that it was not added a second time.
    report().AddGlAccountsToLookup({saved(9, "1200-01", 1, 0, "00000", "Stock")});
    report().UpdateGlAccountLookup(0);
    EXPECT_EQ(report().cdsAccNameLu->recordCount(), 5);
    EXPECT_EQ(report().cdsAccNmbrLu->recordCount(), 5);
    EXPECT_EQ(report().cdsAccNmbrLu->lookup(QStringLiteral("ID"), 9, QStringLiteral("Title")).toString(), QStringLiteral("1200-01"));
}

TEST_F(LookupListsTest, TheFullReloadFillsEveryListAndTheirRulesHold)
{
    addChart(book);
    // Zeta is entered before Alpha, so the name order of the vendor list cannot be mistaken for
    // the order of entry. 45292 days after 30 December 1899 is 1 January 2024, which agrees with
    // the year expected below.
    book.execute({
        QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (1, 'Zeta Supplies', 1)"),
        QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (2, 'Alpha Trading', 1)"),
        QStringLiteral("INSERT INTO PARTS (PART_ID, PART_BAR_CODE, DESCRIPTION, PART_GROUP) VALUES (1, '111', 'Bolt', 1)"),
        QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, START_DATE, BRANCH_ID) VALUES (12, '2024-03-01', 0)"),
        QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO) VALUES (1, 'First Bank', '0042')"),
        QStringLiteral("INSERT INTO FISCAL_YEAR_PERIODS (FISCAL_YEAR_START, ACTIVE_PERIOD) VALUES (45292, '2024-01-31')"),
    });
    report().AdminLoadLookUpData(-1);
    EXPECT_EQ(column(report().cdsVendLu, "NAME"), (QStringList{QStringLiteral("Alpha Trading"), QStringLiteral("Zeta Supplies")}));
    // Cost 5 of the chart is below 1000 and is left out.
    EXPECT_EQ(column(report().cdsCostlu, "COST_ID"), QStringList{QStringLiteral("1001")});
    // The name shown joins the bank's name and its account number with a slash; the number is
    // text, so its leading zeros stay.
    EXPECT_EQ(column(report().cdsBankLu, "NAME"), QStringList{QStringLiteral("First Bank/0042")});
    EXPECT_EQ(column(report().cdsFinanLu, "DESCRIPTION"), (QStringList{QStringLiteral("Cash"), QStringLiteral("Stock")}));
    // The expected date is written with the program's own short date format, so the check does not
    // depend on which format is set.
    EXPECT_EQ(text(report().cdsPayPeriodLu, "Description"),
              QStringLiteral("Period# = 12, Date: ") + QDate(2024, 3, 1).toString(Globals::ShortDateFormat));
    EXPECT_EQ(text(report().cdsFiscalYearLu, "YearNo"), QStringLiteral("2024"));
    EXPECT_TRUE(mis().cdsEmpLu->active());

    // A part added: each part once in both part lists.
    book.execute({QStringLiteral("INSERT INTO PARTS (PART_ID, PART_BAR_CODE, DESCRIPTION, PART_GROUP) VALUES (2, '222', 'Nut', 2)")});
    // Both lists hold part 1 already when this runs, so a refill that merely appended would show
    // it twice.
    report().SetPartLookup();
    EXPECT_EQ(column(report().cdsPartLu, "PART_ID"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(report().cdsBarCodeLu, "BAR_CODE"), (QStringList{QStringLiteral("111"), QStringLiteral("222")}));

    // Other time ranges change nothing.
    book.execute({QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (3, 'Beta', 1)")});
    // Beta is in the book by now, so a load would show three vendors; the count of 2 tells that
    // the argument 1 loaded nothing, where -1 above filled the lists.
    report().AdminLoadLookUpData(1);
    EXPECT_EQ(report().cdsVendLu->recordCount(), 2);
}

TEST_F(LookupListsTest, FinancialCategoriesFollowTheSecondLanguagePreference)
{
    addChart(book);
    Globals::PrefRec.App.SecondLanguage = true;
    report().UpdateFinancialLookup();   // no second-language rows: the categories' own names
    EXPECT_EQ(column(report().cdsFinanLu, "DESCRIPTION"), (QStringList{QStringLiteral("Cash"), QStringLiteral("Stock")}));
    book.execute({QStringLiteral("INSERT INTO SECOND_LANG_TBLS (CODE, TABLE_NAME, DESCRIPTION) VALUES (1110, 'FINANCIAL', 'نقدية')")});
    // A single second-language row switches the whole list over: Stock has none and drops out,
    // with no return to its own name.
    report().UpdateFinancialLookup();
    EXPECT_EQ(column(report().cdsFinanLu, "DESCRIPTION"), QStringList{QStringLiteral("نقدية")});
    // The preference is global and outlives this fixture, so left on it would change the
    // categories of later tests. The checks above are EXPECTs, which let the test run on to this
    // line when one fails.
    Globals::PrefRec.App.SecondLanguage = false;
}

TEST_F(LookupListsTest, TheBranchListsFollowTheCurrentBranch)
{
    book.execute({QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (0, 'Head')"),
                  QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (2, 'Khobar')"),
                  QStringLiteral("INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME) VALUES (1, 0, 'Head sales')"),
                  QStringLiteral("INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME) VALUES (2, 2, 'Khobar sales')"),
                  QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Khobar store', 2)")});
    // The lists are loaded once, before a branch is chosen. From here on just the current record
    // of cdsBranches changes, and the lists have to follow it.
    report().AdminLoadFilterLookUpData();
    report().UpdateStoreLookup();
    mis().cdsBranches->open();
    ASSERT_TRUE(mis().cdsBranches->locate(QStringLiteral("BRANCH_ID"), 2));
    EXPECT_EQ(column(report().cdsBrDepLu, "NAME"), QStringList{QStringLiteral("Khobar sales")});
    EXPECT_EQ(report().cdsStoreLu->recordCount(), 1);
    // Nothing is loaded again after this move. The store belongs to branch 2, so the store list
    // becomes empty while the department list changes over to branch 0.
    ASSERT_TRUE(mis().cdsBranches->locate(QStringLiteral("BRANCH_ID"), 0));
    EXPECT_EQ(column(report().cdsBrDepLu, "NAME"), QStringList{QStringLiteral("Head sales")});
    EXPECT_TRUE(report().cdsStoreLu->isEmpty());
}

TEST_F(LookupListsTest, GeneralTablesTakeTheirKeysAndKeepTheirFixedRows)
{
    book.execute({QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('ORDER_TERMS', 7)"),
                  QStringLiteral("INSERT INTO PRICING_PERCENTAGES (CODE, PERCENTAGE) VALUES (4, 2.5)")});
    // Has to be in place before the steps that follow, one of which shows this message;
    // verifyFinished at the end checks that it was used up.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("zero indicates that the company wide pricing factor will be used")}});
    // The pricing table starts with code 4 alone, so the row with code 0 counted below can come
    // only from this call.
    report().OpenGenLookUpTbls();
    // An empty PART_UNITS gets the unit "Piece"; the company-wide pricing factor 0 is made.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRIPTION FROM PART_UNITS WHERE CODE = 1")), QVariant(QStringLiteral("Piece")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PRICING_PERCENTAGES WHERE CODE = 0")).toLongLong(), 1);

    // A new payment term takes its code from "ORDER_TERMS" and is applied at once.
    report().cdsPaymentTerms->append();
    report().cdsPaymentTerms->fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Net 30"));
    // No separate call to apply the change follows; post alone must bring the row to the book. The
    // code is 7, the stored NEW_KEY itself and not the number after it.
    report().cdsPaymentTerms->post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CODE FROM PAYMENT_TERMS WHERE DESCRIPTION = 'Net 30'")).toLongLong(), 7);

    // The pricing factor 0 cannot be deleted; another one is deleted at once.
    ClientDataSet* pricing = report().cdsPricingPct;
    ASSERT_TRUE(pricing->locate(QStringLiteral("CODE"), 0));
    EXPECT_THROW(pricing->deleteRecord(), AbortError);
    ASSERT_TRUE(pricing->locate(QStringLiteral("CODE"), 4));
    pricing->deleteRecord();
    // The table held codes 4 and 0. Code 4 is deleted, so the one row left is 0, which the aborted
    // deletion did not remove.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PRICING_PERCENTAGES")).toLongLong(), 1);
    script->verifyFinished();
}

TEST_F(LookupListsTest, ReportServicesFindParentsAndBuildReportData)
{
    book.execute({QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION) VALUES (40, 'Tower')"),
                  QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION) VALUES (400, 40, 'Foundations')"),
                  QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1002, 'Concrete')")});
    // The arguments are the key's value, the table, the parent column and the key column: the JOBS
    // row with JOB_ID 400 has PROJECT_ID 40. A key without a row, such as 401, throws and does not
    // return 0.
    EXPECT_EQ(report().GetRecordParent(400, QStringLiteral("JOBS"), QStringLiteral("PROJECT_ID"), QStringLiteral("JOB_ID")), 40);
    EXPECT_EQ(thrownMessage([&] { report().GetRecordParent(401, QStringLiteral("JOBS"), QStringLiteral("PROJECT_ID"), QStringLiteral("JOB_ID")); }),
              QStringLiteral("Parent key was not found"));
    EXPECT_FALSE(thrownMessage([&] { report().GetRecordParent(400, QStringLiteral("JOBS"), QStringLiteral("PROJECT_ID\" FROM JOBS --"),
                                                                QStringLiteral("JOB_ID")); })
                     .isEmpty());   // a name that is no column of the table is refused

    // A report dataset with a lookup field copied from the source's.
    report().UpdateCostLookup();
    ClientDataSet source;
    source.fieldDefs().add(QStringLiteral("COST_ID"), FieldType::LargeInt);
    Globals::AddLookupField(source, QStringLiteral("Cost"), report().cdsCostlu, QStringLiteral("COST_ID"), QStringLiteral("COST_ID"),
                            QStringLiteral("DESCRIPTION"));
    source.createDataSet();
    // The caller owns the dataset returned, hence the unique_ptr. The query selects COST_ID alone,
    // so "Concrete" can come only through the lookup field named in the last argument.
    std::unique_ptr<ClientDataSet> built(report().CreateReportCds(source, QStringLiteral("SELECT COST_ID FROM COSTS"), QStringLiteral("Cost")));
    ASSERT_TRUE(built);
    EXPECT_EQ(text(built.get(), "Cost"), QStringLiteral("Concrete"));
    // A query that cannot run gives a null pointer and no exception, so callers have to test the
    // result.
    EXPECT_EQ(report().CreateReportCds(source, QStringLiteral("SELECT NOTHING FROM NOWHERE"), {}), nullptr);

    // The changed long texts of parts.
    report().AddOneRecordToStrblobCds(9, QStringLiteral("NOTES"));
    // The same part and field a second time adds no row; the removal below needs the part's id
    // alone.
    report().AddOneRecordToStrblobCds(9, QStringLiteral("NOTES"));
    EXPECT_EQ(report().cdsStrBlobs->recordCount(), 1);
    report().RemoveRecordFromStrblobCds(9);
    EXPECT_TRUE(report().cdsStrBlobs->isEmpty());
}

TEST_F(LookupListsTest, StatementItemsFollowTheirParents)
{
    report().OpenBasicTbls();
    report().cdsMajor->append();
    report().cdsMajor->fieldByName(QStringLiteral("TITLE")).setAsString(QStringLiteral("Assets"));
    report().cdsMajor->post();
    // PARENT_ID is not set here: the new item takes it from the current record of cdsMajor. The
    // major item is therefore posted first, so that it has its MAJOR_ID by then.
    report().cdsMinor->append();
    report().cdsMinor->fieldByName(QStringLiteral("TITLE")).setAsString(QStringLiteral("Current assets"));
    report().cdsMinor->post();
    // The test did not choose this key, so it is read back and compared with what the book holds
    // for the minor item.
    const QVariant major = report().cdsMajor->fieldByName(QStringLiteral("MAJOR_ID")).value();
    EXPECT_EQ(scalar(QStringLiteral("SELECT PARENT_ID FROM MINOR_BAL_SHEET_ITEMS")), major);
    EXPECT_EQ(report().cdsMinor->recordCount(), 1);
}
}
