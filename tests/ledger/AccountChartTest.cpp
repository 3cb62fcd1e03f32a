// The rules of the chart of accounts on a company book: the structure, the
// reserved category numbers, the one duplicate check, generation, the
// copies of a branch's and a category's accounts, and deletion that never
// removes a record any row refers to.

#include "foundation/SelectionList.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

using namespace AccountChart;

namespace {
// A company book with three categories and no accounts. SetUp does not create the ledger: tests
// first put in the rows they need by SQL or addAccount and then call createLedger themselves, so a
// new test has to do so too.
class Chart : public ::testing::Test {
protected:
    // The digits of the structure name the components after the category, in order: 1 is the
    // department, 2 the division, and 0 ends the list. With '12000' a number reads
    // category-branch-department-division, as in 1100-01-02-05.
    Chart() : book(TestDatabase::Where::Embedded, QStringLiteral("12000")) {}

    void SetUp() override
    {
        // Branches 0 and 1 only.
        book.conn().execute(QStringLiteral("DELETE FROM BRANCHES WHERE BRANCH_ID = 2"));
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1200, QStringLiteral("Stock"), 1);
        book.addCategory(4210, QStringLiteral("Travel"), 4);
    }

    // The names are read from the database and not from the datasets, so accounts generated but
    // not saved do not appear. Sorting makes the result comparable as a list, and trimming drops
    // blanks around a stored name.
    QStringList names(const QString& where = QStringLiteral("1 = 1"))
    {
        QStringList list;
        DbQuery query(book.conn(), QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ") + where + QStringLiteral(" ORDER BY ACCOUNT_NAME"));
        for (query.open(); !query.eof(); query.next())
            list << query.value(0).toString().trimmed();
        return list;
    }
    int count(const QString& where) { return book.value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ") + where).toInt(); }

    // Two categories, two departments and one division give four accounts a branch. With head
    // office and branch 1 that makes 2 x 2 x 1 x 2 = 8. The index of components is the digit the
    // structure uses, so [1] holds departments and [2] divisions.
    GenerationRequest eightAccounts(BranchChoice branches)
    {
        GenerationRequest request;
        request.categories = {1100, 1200};
        request.components[1] = {1, 2};
        request.components[2] = {5};
        request.branches = branches;
        return request;
    }

    LedgerBook book;
};
}

TEST_F(Chart, GenerationBuildsEveryCombinationOnceAndNeverAgain)
{
    book.createLedger();
    // Generation only leaves the new accounts pending in cdsAccounts. They reach the table with
    // SaveAccounts, so the two calls go together and in this order.
    RunResult run = GenerateAccounts(eightAccounts(BranchChoice::AllAndHeadOffice));
    EXPECT_EQ(run.built, 8);
    EXPECT_EQ(SaveAccounts(), 0);
    EXPECT_EQ(names(), (QStringList{"1100-00-01-05", "1100-00-02-05", "1100-01-01-05", "1100-01-02-05", "1200-00-01-05",
                                    "1200-00-02-05", "1200-01-01-05", "1200-01-02-05"}));
    // The signature repeats the structure the account was built under, and the division is kept in
    // its own column beside the number.
    EXPECT_EQ(count(QStringLiteral("ACCOUNT_SIGNATURE = '12000' AND DIVISION_ID = 5 AND SUSPENDED = 0")), 8);
    // Running it again adds none.
    run = GenerateAccounts(eightAccounts(BranchChoice::AllAndHeadOffice));
    // All eight combinations now meet a saved account. They count as skipped and leave no pending
    // change, which is why no save follows.
    EXPECT_EQ(run.built, 0);
    EXPECT_EQ(run.skipped, 8);
    EXPECT_EQ(book.dm().cdsAccounts->changeCount(), 0);
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 8);
}

TEST_F(Chart, ARunTakesTheKeysOfItsAccountsInOneBlock)
{
    book.createLedger();
    // KEYS may have no row for ACCOUNTS before the first key is taken. COALESCE turns that into 0,
    // which the later comparison can still use.
    const qint64 before = book.value(QStringLiteral("SELECT COALESCE(MAX(NEW_KEY), 0) FROM KEYS WHERE TABLE_NAME = 'ACCOUNTS'")).toLongLong();
    ASSERT_EQ(GenerateAccounts(eightAccounts(BranchChoice::AllAndHeadOffice)).built, 8);
    ASSERT_EQ(SaveAccounts(), 0);
    const qint64 first = book.value(QStringLiteral("SELECT MIN(ACCOUNT_ID) FROM ACCOUNTS")).toLongLong();
    const qint64 last = book.value(QStringLiteral("SELECT MAX(ACCOUNT_ID) FROM ACCOUNTS")).toLongLong();
    // Eight accounts whose lowest and highest keys differ by 7 leave no gap. If the first key were
    // 100, the last would be 107 and NEW_KEY afterwards 108.
    EXPECT_EQ(last - first, 7);
    EXPECT_GE(first, before);
    // The next key stands right after the run's last: the block held the
    // run's accounts and no more.
    EXPECT_EQ(book.value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'ACCOUNTS'")).toLongLong(), last + 1);
}

TEST_F(Chart, BranchChoicesOfTheGeneration)
{
    book.createLedger();
    struct Case {
        BranchChoice choice;
        bool enabled;
        int built;
        const char* where;
    };
    // Branch 0 is the head office and does not count among AllBranches. The third case asks for
    // AllBranches with the choice disabled: the choice is then ignored and both branches are
    // built, 8 accounts instead of 4.
    const Case cases[] = {
        {BranchChoice::AllBranches, true, 4, "BRANCH_ID = 1"},
        {BranchChoice::HeadOfficeOnly, true, 4, "BRANCH_ID = 0"},
        {BranchChoice::AllBranches, false, 8, "1 = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Accounts left from the case before would count as duplicates and lower the number built.
        book.conn().execute(QStringLiteral("DELETE FROM ACCOUNTS"));
        GenerationRequest request = eightAccounts(c.choice);
        request.branchChoiceEnabled = c.enabled;
        EXPECT_EQ(GenerateAccounts(request).built, c.built);
        EXPECT_EQ(SaveAccounts(), 0);
        EXPECT_EQ(count(QString::fromLatin1(c.where)), c.built);
        // The same number with and without the branch condition shows that no account landed in
        // another branch.
        EXPECT_EQ(count(QStringLiteral("1 = 1")), c.built);
    }
}

// The account list open beside a generation holds the saved accounts at
// once, as the book has them and in the order it reads them, both where it
// takes them in after its last row and where it reads itself again (an
// order of its own set).
TEST_F(Chart, TheOpenAccountListHoldsTheSavedAccountsAsTheBookDoes)
{
    book.createLedger();
    ClientDataSet& list = *book.dm().cdsGlAccounts;
    // Reads the list as the screen has it, one text a row. It moves the list's cursor and leaves
    // it at the end. The ten names must keep the order of the columns selected in inBook, where
    // FinancialName answers to the category's DESCRIPTION.
    const auto listed = [&] {
        QStringList rows;
        for (list.first(); !list.eof(); list.next()) {
            QStringList row;
            for (const char* name : {"ACCOUNT_ID", "ACCOUNT_NAME", "FINANCIAL_ID", "BRANCH_ID", "DEPARTMENT_ID", "DIVISION_ID",
                                     "FUND_ID", "ACCOUNT_SIGNATURE", "SUSPENDED", "FinancialName"})
                row << list.fieldByName(QString::fromLatin1(name)).asString();
            rows << row.join(u'|');
        }
        return rows;
    };
    // The order is a bare column name of ACCOUNTS, added after "ORDER BY a.", so it cannot be
    // empty.
    const auto inBook = [&](const QString& order) {
        QStringList rows;
        DbQuery query(book.conn(), QStringLiteral("SELECT a.ACCOUNT_ID, a.ACCOUNT_NAME, a.FINANCIAL_ID, a.BRANCH_ID, a.DEPARTMENT_ID,"
                                                  " a.DIVISION_ID, a.FUND_ID, a.ACCOUNT_SIGNATURE, a.SUSPENDED, f.DESCRIPTION"
                                                  " FROM ACCOUNTS a JOIN FINANCIAL f ON f.FINANCIAL_ID = a.FINANCIAL_ID ORDER BY a.")
                                       + order);
        for (query.open(); !query.eof(); query.next()) {
            QStringList row;
            // The bound is the number of columns in the SELECT above. A column added there needs
            // this number and the names in listed changed with it.
            for (int c = 0; c < 10; ++c)
                row << query.value(c).toString();
            rows << row.join(u'|');
        }
        return rows;
    };
    for (const char* order : {"", "ACCOUNT_NAME"}) { // the list's own order; empty: as read
        SCOPED_TRACE(order);
        book.conn().execute(QStringLiteral("DELETE FROM ACCOUNTS"));
        // The DELETE went past the dataset. Closing and opening the list makes it start empty, as
        // the table now is.
        list.close();
        list.open();
        list.setIndexFieldNames(QString::fromLatin1(order));
        for (const int category : {1100, 1200}) { // the second save adds to a list holding the first's
            GenerationRequest request = eightAccounts(BranchChoice::AllAndHeadOffice);
            // One category brings the request down to 1 x 2 x 1 x 2 = 4 accounts, so that two
            // saves are needed to reach eight.
            request.categories = {category};
            ASSERT_EQ(GenerateAccounts(request).built, 4);
            ASSERT_EQ(SaveAccounts(), 0);
        }
        // A list without an order of its own is compared with the book in order of ACCOUNT_ID.
        EXPECT_EQ(listed(), inBook(order[0] ? QString::fromLatin1(order) : QStringLiteral("ACCOUNT_ID")));
        EXPECT_EQ(list.recordCount(), 8);
        // The rows taken in are already saved, so they must not stand in the list as changes
        // waiting to be applied.
        EXPECT_EQ(list.changeCount(), 0);
        list.setIndexFieldNames({});
    }
}

// The account lookups hold the saved accounts as soon as anything reads
// them: a look-up by key, and a lookup field of a line that named a new
// account before its save.
TEST_F(Chart, TheLookupsHoldTheSavedAccountsWhenNextRead)
{
    book.createLedger();
    TdmReport report;
    // The global points at a local report for the length of this test. It is set back to null at
    // the end, before the report goes out of scope.
    dmReport = &report;
    // The lookups are filled while the book has no accounts and are not filled again by the test.
    // Whatever they show later came in through the save.
    report.UpdateGlAccountLookup(0);
    ClientDataSet lines;
    lines.addField(QStringLiteral("ACCOUNT_ID"), FieldType::LargeInt);
    // The line stores only the key. Its Account field takes the Title of the lookup row whose ID
    // equals ACCOUNT_ID.
    lines.addField(QStringLiteral("Account"), FieldType::String, 20, FieldKind::Lookup)
        .setLookup(QStringLiteral("ACCOUNT_ID"), report.cdsAccNmbrLu, QStringLiteral("ID"), QStringLiteral("Title"));
    lines.createDataSet();
    ASSERT_EQ(GenerateAccounts(eightAccounts(BranchChoice::AllAndHeadOffice)).built, 8);
    // A generated account has its key before it is saved, so a line can already name it while the
    // lookup does not know it yet.
    ClientDataSet& pending = *book.dm().cdsAccounts;
    pending.first();
    lines.appendRecord({pending.fieldByName(QStringLiteral("ACCOUNT_ID")).value()});
    EXPECT_TRUE(lines.fieldByName(QStringLiteral("Account")).isNull()); // not saved yet
    ASSERT_EQ(SaveAccounts(), 0);
    // The line itself has not been touched since. Its lookup field gives the number now because
    // the save brought the account into the lookup.
    EXPECT_EQ(lines.fieldByName(QStringLiteral("Account")).asString(), QStringLiteral("1100-00-01-05"));
    DbQuery saved(book.conn(), QStringLiteral("SELECT ACCOUNT_ID, ACCOUNT_NAME FROM ACCOUNTS"));
    for (saved.open(); !saved.eof(); saved.next()) {
        EXPECT_EQ(report.cdsAccNmbrLu->lookup(QStringLiteral("ID"), saved.value(0), QStringLiteral("Title")).toString(),
                  saved.value(1).toString().trimmed());
        // The run used categories 1100 and 1200 only, so a number that does not begin with 11
        // belongs to Stock.
        EXPECT_TRUE(report.cdsAccNameLu->lookup(QStringLiteral("ID"), saved.value(0), QStringLiteral("Title")).toString().startsWith(
            saved.value(1).toString().startsWith(u"11") ? u"Cash:" : u"Stock:"));
    }
    EXPECT_EQ(report.cdsAccNameLu->recordCount(), 8);
    // Must come before the local report is destroyed, or the global would point at a dead object.
    dmReport = nullptr;
}

TEST_F(Chart, ANullComponentCountsAsZeroAndCategoriesAreRequired)
{
    // Department 1 of branch 1 with no division, and with division 0.
    book.addAccount(1100, 1, 1);
    // This account has division 0 and shows it in its number, whereas the one above has no
    // division at all. Both must stop the same combination from being built again.
    book.conn().execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID,"
                                       " DIVISION_ID, ACCOUNT_SIGNATURE, SUSPENDED) VALUES (77, '1200-01-01-00', 1200, 1, 1, 0, '12000', 0)"));
    book.createLedger();
    GenerationRequest request;
    request.categories = {1100, 1200};
    request.components[1] = {1, 2};
    const RunResult run = GenerateAccounts(request);
    // Four combinations are asked for in branch 1. 1100-01-01 meets the account with a null
    // division, and 1200-01-01 meets the one numbered 1200-01-01-00. The numbers of the second
    // pair differ, so it is the components that match. Department 2 gives the two that are built.
    EXPECT_EQ(run.built, 2);
    EXPECT_EQ(run.skipped, 2);
    SaveAccounts();
    EXPECT_EQ(names(QStringLiteral("BRANCH_ID = 1")), (QStringList{"1100-01-01", "1100-01-02", "1200-01-01-00", "1200-01-02"}));
    // A request without categories throws before anything is built.
    EXPECT_EQ(thrownMessage([] { GenerateAccounts({}); }), QStringLiteral("Financial components has to be selected first"));
}

TEST_F(Chart, TheAccountDetailBuildsTheNumberAndRefusesDuplicates)
{
    // An account of department 5 with no division, which the edit at the end of the test will
    // collide with.
    const qint64 other = book.addAccount(4210, 1, 5);
    book.createLedger();
    ClientDataSet& accounts = *book.dm().cdsAccounts;
    accounts.append();
    accounts.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(4210);
    accounts.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(1);
    accounts.fieldByName(QStringLiteral("DEPARTMENT_ID")).setAsInteger(3);
    accounts.fieldByName(QStringLiteral("DIVISION_ID")).setAsInteger(12);
    // Has to run while the row is still being edited, before post: it writes ACCOUNT_NAME from the
    // components and throws on a duplicate. Parts after the category have at least two digits, so
    // department 3 becomes 03.
    PrepareAccountForSave(accounts);
    EXPECT_EQ(accounts.fieldByName(QStringLiteral("ACCOUNT_NAME")).asString(), QStringLiteral("4210-01-03-12"));
    accounts.post();
    ASSERT_EQ(accounts.applyUpdates(0), 0);
    // Saved again unchanged: accepted.
    PrepareAccountForSave(accounts);
    accounts.post();
    // The row was already in the table when it was checked again, so the check must leave out the
    // account's own key.
    EXPECT_EQ(accounts.applyUpdates(0), 0);
    // Given the components of another account: refused.
    accounts.edit();
    accounts.fieldByName(QStringLiteral("DEPARTMENT_ID")).setAsInteger(5);
    accounts.fieldByName(QStringLiteral("DIVISION_ID")).clear();
    // With department 5 and the division cleared the components are those of the account made
    // first. The number still in the row is the old one, so the check cannot go by that.
    EXPECT_EQ(thrownMessage([&] { PrepareAccountForSave(accounts); }), QStringLiteral("this record is duplicate"));
    // The refusal leaves the row in edit state, and cancel drops the changed components.
    accounts.cancel();
    EXPECT_EQ(count(QStringLiteral("ACCOUNT_ID = %1 AND DEPARTMENT_ID = 5").arg(other)), 1);
}

// Account numbers compare as a user reads them: letter case, blanks and
// the script of the digits make no other number, whether the number was
// saved before or added by the run at hand.
TEST_F(Chart, TheDuplicateCheckComparesNumbersWithoutCaseOrBlanks)
{
    book.createLedger();
    // The pairs that count as equal differ in letter case, in blanks or tabs anywhere, or in
    // Arabic digits. Those that do not are the near misses: digits swapped, a number that is
    // merely the beginning of another, another sign between the parts, another Arabic word.
    const struct { const char* saved; const char* asked; bool duplicate; } cases[] = {
        {"2320-00-USD", "2320-00-usd", true},
        {"2320-00-usd", "2320-00-Usd", true},
        {"4210-01-03-12", " 4210-01-03-12 ", true},
        {"4210-01-03-12", "4210 - 01 - 03 - 12", true},
        {"4210-01-03-12", "4210-01-03-12\t", true},
        {"4210-01-03-12", "٤٢١٠-٠١-٠٣-١٢", true},
        {"2320-00-دولار", "2320-00 - دولار", true},
        {"4210-01-03-12", "4210-01-03-21", false},
        {"4210-01-03-12", "4210-01-03-1", false},
        {"4210-01-03-12", "4210-01-03", false},
        {"4210-01-03-12", "4210-01-03+12", false},
        {"2320-00-دولار", "2320-00-دينار", false},
    };
    // Tuples of their own, so that only the numbers can meet.
    const Tuple savedTuple{1100, 0, {0, 1, 0, 0, 0, 0}};
    // Category, branch and department all differ from those of the saved tuple, so a match found
    // below can come from the number alone.
    const Tuple askedTuple{1200, 1, {0, 2, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        const QString saved = QString::fromUtf8(c.saved), asked = QString::fromUtf8(c.asked);
        SCOPED_TRACE(asked.toStdString());
        book.conn().execute(QStringLiteral("DELETE FROM ACCOUNTS"));
        book.conn().execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID,"
                                           " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (501, :NAME, 1100, 0, 1, '12000', 0)"),
                            {{QStringLiteral("NAME"), saved}});
        // The check is made after the insert and finds the account in the table. It answers with
        // the key of the account met, or 0 when there is none.
        EXPECT_EQ(DuplicateCheck().duplicateOf(askedTuple, asked), c.duplicate ? 501 : 0);
        book.conn().execute(QStringLiteral("DELETE FROM ACCOUNTS"));
        // The table is empty again, so this check knows just the account added to it. The roles
        // are swapped as well: the asked number is stored and the saved one looked up, so equality
        // must hold in both directions.
        DuplicateCheck run;
        run.add(askedTuple, asked, 502);
        EXPECT_EQ(run.duplicateOf(savedTuple, saved), c.duplicate ? 502 : 0);
        // Without the third argument the same number would meet account 502. Passing its key
        // leaves that account out, which is what saving an existing account again needs.
        EXPECT_EQ(run.duplicateOf(savedTuple, asked, 502), 0); // the account itself is no duplicate
    }
}

TEST_F(Chart, BranchCopyCopiesPlainAccountsOnceIntoTheOtherBranch)
{
    book.addAccount(4210, 1, 3);
    book.addAccount(4210, 1, 5);
    book.addAccount(1100, 1, 3, {}, {}, 7); // with a job: never copied
    // One source account is suspended, to see whether the copy takes the flag over.
    book.conn().execute(QStringLiteral("UPDATE ACCOUNTS SET SUSPENDED = 1 WHERE DEPARTMENT_ID = 5"));
    book.createLedger();
    EXPECT_EQ(thrownMessage([] { CopyBranchAccounts({}); }), QStringLiteral("Branch was not selected"));

    CopyRequest request;
    request.sourceBranch = 1;
    request.destinationBranch = 0;
    // Branch 1 has three accounts, but the one with a job is passed over and two are built.
    EXPECT_EQ(CopyBranchAccounts(request).built, 2);
    SaveAccounts();
    EXPECT_EQ(names(QStringLiteral("BRANCH_ID = 0")), (QStringList{"4210-00-03", "4210-00-05"}));
    // The copy stays suspended like its source and carries the signature of the book's structure.
    EXPECT_EQ(count(QStringLiteral("BRANCH_ID = 0 AND DEPARTMENT_ID = 5 AND SUSPENDED = 1 AND ACCOUNT_SIGNATURE = '12000'")), 1);
    // Again: nothing new.
    EXPECT_EQ(CopyBranchAccounts(request).skipped, 2);
    // The second run skipped the same two accounts, so the account with a job is not counted as
    // skipped either, and no change is pending.
    EXPECT_EQ(book.dm().cdsAccounts->changeCount(), 0);

    // Department 3 of branch 1 into department 4 of branch 0.
    request.departments = std::pair(3, 4);
    // The pair is source and destination department. It narrows the copy to 4210-01-03, which
    // becomes 4210-00-04. The account with a job is also in department 3 and is still left out.
    EXPECT_EQ(CopyBranchAccounts(request).built, 1);
    SaveAccounts();
    EXPECT_EQ(names(QStringLiteral("BRANCH_ID = 0")), (QStringList{"4210-00-03", "4210-00-04", "4210-00-05"}));
}

TEST_F(Chart, ACategorysAccountsAreDuplicatedIntoAnother)
{
    book.addAccount(1100, 1);
    book.addAccount(1100, 0, 3);
    book.createLedger();
    // The category changes and the other components stay: 1100-01 becomes 1200-01 and 1100-00-03
    // becomes 1200-00-03. A component the source lacks stays out of the new number.
    EXPECT_EQ(DuplicateCategoryAccounts(1100, 1200).built, 2);
    SaveAccounts();
    EXPECT_EQ(names(QStringLiteral("FINANCIAL_ID = 1200")), (QStringList{"1200-00-03", "1200-01"}));
    EXPECT_EQ(DuplicateCategoryAccounts(1100, 1200).skipped, 2);
    // With 0 as the source there are no accounts to copy, and the result is an empty run rather
    // than an error.
    EXPECT_EQ(DuplicateCategoryAccounts(0, 1200).built, 0);
}

TEST_F(Chart, AnAccountVouchersUseIsNeverDeleted)
{
    const qint64 used = book.addAccount(1100, 1);
    const qint64 other = book.addAccount(1200, 1);
    const qint64 unused = book.addAccount(4210, 1);
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, DESCRIPTION) VALUES (1, 'Stock bought')"));
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (1, 1, %1, -50)").arg(used));
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (1, 2, %1, 50)").arg(other));
    // The voucher is posted after its two lines are in, with totals that match them: 50 debit and
    // 50 credit.
    book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1, DEBIT_AMOUNT = 50, CREDIT_AMOUNT = -50 WHERE VOUCHER_ID = 1"));
    book.createLedger();
    ClientDataSet& accounts = *book.dm().cdsGlAccounts;
    ASSERT_TRUE(accounts.locate(QStringLiteral("ACCOUNT_ID"), used));
    {
        // The dialogs must come in this order. The first names the table, the column and the
        // number of rows that refer to the account, the second offers suspension. Answering No
        // leaves the account in use and unchanged.
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("JOURNAL_VOUCHER_ITEMS.ACCOUNT_ID: 1")},
                                   {DialogKind::YesNo, QStringLiteral("Suspend the account instead?"), DialogAnswer::No}});
        EXPECT_EQ(DeleteChartRecord(ChartTable::Account, accounts), DeleteOutcome::InUse);
        script->verifyFinished();
    }
    EXPECT_EQ(count(QStringLiteral("ACCOUNT_ID = %1 AND SUSPENDED = 0").arg(used)), 1);
    // The lines still balance at -50 and 50, and both are there: the refused deletion did not
    // touch the voucher.
    EXPECT_EQ(book.value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = 1")).toInt(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")).toInt(), 2);
    {
        // The cursor still stands on the same account. This time the answer is Yes, and the
        // outcome is Suspended, again with no row removed.
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("cannot be deleted")},
                                   {DialogKind::YesNo, QStringLiteral("Suspend the account instead?"), DialogAnswer::Yes}});
        EXPECT_EQ(DeleteChartRecord(ChartTable::Account, accounts), DeleteOutcome::Suspended);
        script->verifyFinished();
    }
    EXPECT_EQ(count(QStringLiteral("ACCOUNT_ID = %1 AND SUSPENDED = 1").arg(used)), 1);
    // An account nothing refers to goes after Yes.
    ASSERT_TRUE(accounts.locate(QStringLiteral("ACCOUNT_ID"), unused));
    {
        // An account without references gets neither the message nor the offer to suspend, just
        // the question whether to delete. The deletion is in the database when the call returns,
        // with no save to follow.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure you want to delete?"), DialogAnswer::Yes}});
        EXPECT_EQ(DeleteChartRecord(ChartTable::Account, accounts), DeleteOutcome::Deleted);
        script->verifyFinished();
    }
    EXPECT_EQ(count(QStringLiteral("ACCOUNT_ID = %1").arg(unused)), 0);
}

TEST_F(Chart, CategoriesAndComponentsInUseStayAndOnlyAManagerDeletes)
{
    // This one account keeps both category 1100 and department 3 in use.
    book.addAccount(1100, 1, 3);
    book.conn().execute(QStringLiteral("INSERT INTO FUNDS (FUND_ID, DESCRIPTION) VALUES (9, 'Spare')"));
    book.createLedger();
    struct Case {
        ChartTable table;
        ClientDataSet* rows;
        const char* keyField;
        int key;
        const char* usedBy;
    };
    // The last two cases have no account behind them: department 5 and division 1 are held by the
    // branch tables alone. A component is therefore checked against those tables as well as
    // against ACCOUNTS.
    const Case cases[] = {
        {ChartTable::Category, book.dm().cdsFinancial, "FINANCIAL_ID", 1100, "ACCOUNTS.FINANCIAL_ID: 1"},
        {ChartTable::Department, book.mis().cdsDepartments, "DEPARTMENT_ID", 3, "ACCOUNTS.DEPARTMENT_ID: 1"},
        {ChartTable::Department, book.mis().cdsDepartments, "DEPARTMENT_ID", 5, "BRANCH_DEPARTMENTS.CLASS: 1"},
        {ChartTable::Division, book.mis().cdsDivisions, "DIVISION_ID", 1, "BRANCH_DIVISIONS.CLASS: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usedBy);
        if (!c.rows->active())
            c.rows->open();
        ASSERT_TRUE(c.rows->locate(QString::fromLatin1(c.keyField), c.key));
        // The script has the message and no question after it. The offer to suspend is made for
        // accounts and not for these tables.
        ScopedDialogScript script({{DialogKind::Information, QString::fromLatin1(c.usedBy)}});
        EXPECT_EQ(DeleteChartRecord(c.table, *c.rows), DeleteOutcome::InUse);
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FINANCIAL WHERE FINANCIAL_ID = 1100")).toInt(), 1);
    // A category and a fund nothing uses go.
    ClientDataSet& funds = *book.dm().cdsFunds;
    // The ledger need not have opened this dataset, and locate works on an open one.
    if (!funds.active())
        funds.open();
    ASSERT_TRUE(funds.locate(QStringLiteral("FUND_ID"), 9));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure you want to delete?"), DialogAnswer::Yes}});
        EXPECT_EQ(DeleteChartRecord(ChartTable::Fund, funds), DeleteOutcome::Deleted);
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FUNDS")).toInt(), 0);
    // Omar (level 1) may not delete.
    book.logIn(2);
    // Category 4210 has no accounts, so the refusal below comes from the user's level and not from
    // a use.
    ASSERT_TRUE(book.dm().cdsFinancial->locate(QStringLiteral("FINANCIAL_ID"), 4210));
    // The user is checked before any question is asked, so no dialog script is needed here.
    EXPECT_EQ(thrownMessage([&] { DeleteChartRecord(ChartTable::Category, *book.dm().cdsFinancial); }),
              QStringLiteral("Only a manager can delete records of the chart of accounts"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FINANCIAL WHERE FINANCIAL_ID = 4210")).toInt(), 1);
}

TEST(ChartRules, ReservedCategoryNumbers)
{
    struct Case {
        int id;
        int cls;
        const char* error;
    };
    // An empty text means that the call threw nothing. The type is checked too: 7 is refused,
    // while 1100 with type 3 passes, so the first digit need not equal the type.
    const Case cases[] = {
        {1995, 1, "Financial categories from 1900 to 1999 are reserved. Select another number"},
        {1950, 1, ""},
        {1100, 3, ""},
        {3990, 3, "Financial categories from 3900 to 3999 are reserved. Select another number"},
        {0, 5, ""},
        {2100, 7, "Invalid account type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(thrownMessage([&] { CheckNewCategory(c.id, c.cls); }), QString::fromLatin1(c.error));
    }
    EXPECT_TRUE(IsReservedCategory(2995));
    EXPECT_FALSE(IsReservedCategory(2500));
    // A number from 8900 to 8999 is not reserved, unlike 2995 in the same place of its thousand.
    EXPECT_FALSE(IsReservedCategory(8995));
}

TEST(ChartRules, TheStructureDialogsStrings)
{
    // Each code becomes one digit and each separator one character, so both strings are five long,
    // one place for each component.
    const auto built = BuildStructure({1, 2, 0, 0, 0}, {QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("-"),
                                                        QStringLiteral("-"), QStringLiteral("-")});
    EXPECT_EQ(built.first, QStringLiteral("12000"));
    EXPECT_EQ(built.second, QStringLiteral("-/---"));
    // A component after an undefined one is dropped: 3, 0, 2 gives 30000 and not 30200. The
    // structure has no gaps.
    EXPECT_EQ(BuildStructure({3, 0, 2, 0, 0}, {}).first, QStringLiteral("30000"));
    // A separator that is not given is written as 0.
    EXPECT_EQ(BuildStructure({0, 0, 0, 0, 0}, {}).second, QStringLiteral("00000"));
    // -1 stands for a box left blank, which is refused. "Not defined" is a choice of its own and
    // has the code 0.
    EXPECT_EQ(thrownMessage([] { BuildStructure({1, -1, 0, 0, 0}, {}); }),
              QStringLiteral("You have to select account components or \"not defined\" because blanks are not accepted"));
    // The first separator stands between category and department, the second between department
    // and division. The zeros after them add no name and no separator.
    EXPECT_EQ(FormatText(QStringLiteral("12000"), QStringLiteral("-/---")), QStringLiteral("Financial-Department/Division"));
    EXPECT_EQ(FormatText(QStringLiteral("00000"), {}), QStringLiteral("Financial"));
}

TEST_F(Chart, TheStructureChangesOnlyWithoutAccounts)
{
    book.createLedger();
    // The book has no accounts yet, so the change is accepted. The signature saved with each
    // account depends on the structure, which is why it is fixed once accounts exist.
    SaveStructure(QStringLiteral("13000"), QStringLiteral("-.---"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COMPONENT_LOCATION || COMPONENT_SEPERATOR FROM COMPANY")).toString(),
              QStringLiteral("13000-.---"));
    book.addAccount(1100, 1);
    EXPECT_TRUE(thrownMessage([] { SaveStructure(QStringLiteral("12000"), QStringLiteral("-----")); })
                    .contains(QStringLiteral("all existing accounts have to be deleted")));
    // The refused call left the structure of the first one in place.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COMPONENT_LOCATION FROM COMPANY")).toString(), QStringLiteral("13000"));
}

TEST_F(Chart, TheComponentsChosenFollowTheStructure)
{
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET COMPONENT_LOCATION = '12300'"));
    book.createLedger();
    // The structure was changed by SQL, past cdsCompany, so the dataset is read again before the
    // rules use it.
    book.mis().cdsCompany->refresh();
    GenerationRequest request;
    EXPECT_EQ(thrownMessage([&] { CheckComponentSelection(request); }), QStringLiteral("Select the financial component"));
    request.categories = {1100};
    request.components[1] = {3};
    // The structure '12300' asks for department, division and fund, in that order. Department and
    // fund are chosen here and the division between them is not.
    request.components[3] = {9};
    // A fund without a division: its parent is missing.
    EXPECT_EQ(thrownMessage([&] { CheckComponentSelection(request); }),
              QStringLiteral("One of the account components has not been selected"));
    // Without the fund the selection stops after the department. That is a shorter number but not
    // a gap, so it is a matter for the user: No throws, Yes lets the call return.
    request.components[3].clear();
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("proceed with less components?"), DialogAnswer::No}});
        EXPECT_EQ(thrownMessage([&] { CheckComponentSelection(request); }), QStringLiteral("Operation was aborted"));
    }
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("proceed with less components?"), DialogAnswer::Yes}});
        CheckComponentSelection(request);
        script->verifyFinished();
    }
    request.components[2] = {1};
    request.components[3] = {9};
    // With all three components chosen there is nothing to ask, so the call runs without a dialog
    // script.
    CheckComponentSelection(request);
}

TEST(ChartRules, TheDesignWindowsListFilters)
{
    // The boxes stand for branch, category, division, department and fund. An empty box, or one
    // that holds a null string, adds no condition, whereas 0 does: branch 0 is the head office.
    // Text that is not a number, such as "1 OR 1=1", becomes 0.
    const struct {
        AccountFilterBoxes boxes;
        const char* filter;
    } cases[] = {
        {{}, ""},
        {{1, {}, {}, {}, {}}, "[BRANCH_ID] = 1"},
        {{1, {}, {}, {}, 7}, "[BRANCH_ID] = 1 AND [FUND_ID] = 7"},
        {{0, 1100, 2, 3, {}}, "[BRANCH_ID] = 0 AND [FINANCIAL_ID] = 1100 AND [DIVISION_ID] = 2 AND [DEPARTMENT_ID] = 3"},
        {{QString(), QString(), {}, {}, {}}, ""},
        // Whatever the box holds becomes a number, never filter text.
        {{QStringLiteral("1 OR 1=1"), {}, {}, {}, {}}, "[BRANCH_ID] = 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountListFilter(c.boxes), QString::fromLatin1(c.filter)) << c.filter;
    EXPECT_EQ(CategoryListFilter(2, {}), QStringLiteral("[CLASS] = 2"));
    // This filter joins its conditions with a small "and", the account filter with "AND". The
    // texts are compared letter by letter, so the difference matters here.
    EXPECT_EQ(CategoryListFilter(2, 3), QStringLiteral("[CLASS] = 2 and [GROUP] = 3"));
    EXPECT_EQ(CategoryListFilter({}, {}), QString());
}

TEST_F(Chart, FilteringOnBranchAndFundTogether)
{
    // Each of the other two accounts meets one condition and fails the other: the second has fund
    // 8, the third is in branch 0. One row is left only when both conditions apply.
    book.addAccount(1100, 1, 1, {}, 7);
    book.addAccount(1100, 1, 2, {}, 8);
    book.addAccount(1200, 0, 1, {}, 7);
    book.createLedger();
    ClientDataSet& rows = *book.dm().cdsAccounts;
    rows.open();
    rows.setFilter(AccountListFilter({1, {}, {}, {}, 7}));
    // The filter text has no effect until filtering is switched on.
    rows.setFiltered(true);
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("FUND_ID")).asLargeInt(), 7);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("BRANCH_ID")).asInteger(), 1);
}

TEST_F(Chart, TheJobAndCostSelectionsTakePartWhereTheStructureHasThem)
{
    // In '14000' the department is followed by the job, component 4.
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET COMPONENT_LOCATION = '14000'"));
    book.createLedger();
    book.mis().cdsCompany->refresh();
    ClientDataSet jobs;
    FieldDef key;
    key.name = QStringLiteral("JobId");
    key.type = FieldType::LargeInt;
    SelectionList::CreateSelectionList(jobs, key);
    SelectionList::LinkSelectedAsInt(jobs);
    for (const qint64 job : {7, 8}) {
        jobs.append();
        // Both jobs are in the list but only job 7 is marked, so the request may hold 7 and not 8.
        jobs.fieldByName(QStringLiteral("Selected")).setValue(job == 7);
        jobs.fieldByName(QStringLiteral("JobId")).setAsLargeInt(job);
        jobs.post();
    }
    // The ledger gets a pointer to a list local to this test. The other two selections are null
    // and leave their components empty, as component 5 shows.
    RegisterJobCostingSelections(&jobs, nullptr, nullptr);
    GenerationRequest request = RequestFromSelections();
    // Takes the pointer back before the list is destroyed. The request holds its own values and
    // stays usable.
    RegisterJobCostingSelections(nullptr, nullptr, nullptr);
    EXPECT_EQ(request.components[4], (QList<qint64>{7}));
    EXPECT_TRUE(request.components[5].isEmpty());
    // A job without its department is refused; with it, the job is the last part of the number.
    request.categories = {1100};
    EXPECT_EQ(thrownMessage([&] { CheckComponentSelection(request); }),
              QStringLiteral("One of the account components has not been selected"));
    request.components[1] = {1};
    request.branches = BranchChoice::AllBranches;
    CheckComponentSelection(request);
    // AllBranches leaves out the head office, so one category, one department and one job in
    // branch 1 give a single account.
    EXPECT_EQ(GenerateAccounts(request).built, 1);
    EXPECT_EQ(SaveAccounts(), 0);
    EXPECT_EQ(names(), (QStringList{"1100-01-01-07"}));
    EXPECT_EQ(count(QStringLiteral("JOB_ID = 7 AND DEPARTMENT_ID = 1")), 1);
}

// Every category gets a layout row of the financial statements when the
// layout designer opens: one under no heading does not keep the category,
// which goes together with it; one under a heading does.
TEST_F(Chart, ACategoryGoesWithItsLayoutRowUnlessARowIsUnderAHeading)
{
    book.createLedger();
    book.conn().execute(QStringLiteral("INSERT INTO MAJOR_BAL_SHEET_ITEMS (MAJOR_ID, TITLE, ACCOUNT_T) VALUES (1, 'Assets', 1)"));
    // PARENT_ID 1 puts category 1200 under the heading made above. The row for 4210 has parent 0,
    // which is no heading.
    book.conn().execute(QStringLiteral("INSERT INTO FINANCIAL_BAL_SHEET_ITEMS (FINANCIAL_ID, PARENT_ID, SELECTED, NODE_LEVEL)"
                                       " VALUES (1200, 1, 1, 1)"));
    book.conn().execute(QStringLiteral("INSERT INTO FINANCIAL_BAL_SHEET_ITEMS (FINANCIAL_ID, PARENT_ID, SELECTED, NODE_LEVEL)"
                                       " VALUES (4210, 0, 0, 0)"));
    ClientDataSet& categories = *book.dm().cdsFinancial;
    if (!categories.active())
        categories.open();
    ASSERT_TRUE(categories.locate(QStringLiteral("FINANCIAL_ID"), 1200));
    {
        // The layout row under a heading counts as a use and is named like one, with table, column
        // and number of rows.
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("FINANCIAL_BAL_SHEET_ITEMS.FINANCIAL_ID: 1")}});
        EXPECT_EQ(DeleteChartRecord(ChartTable::Category, categories), DeleteOutcome::InUse);
        script->verifyFinished();
    }
    ASSERT_TRUE(categories.locate(QStringLiteral("FINANCIAL_ID"), 4210));
    {
        // The layout row of 4210 is not reported as a use, so the user meets only the question
        // whether to delete.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure you want to delete?"), DialogAnswer::Yes}});
        EXPECT_EQ(DeleteChartRecord(ChartTable::Category, categories), DeleteOutcome::Deleted);
        script->verifyFinished();
    }
    // LIST joins the values it finds with commas. A plain "1200" in both tables shows that the row
    // of 4210 went with its category and that the refused category kept its own.
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(FINANCIAL_ID) FROM FINANCIAL_BAL_SHEET_ITEMS")).toString(), QStringLiteral("1200"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(FINANCIAL_ID) FROM FINANCIAL WHERE FINANCIAL_ID IN (1200, 4210)")).toString(),
              QStringLiteral("1200"));
}
