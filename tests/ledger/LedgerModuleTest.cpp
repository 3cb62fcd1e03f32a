// The ledger's data module as a container: what its creation opens for a
// user, its code tables in both languages, field labels, and the datasets'
// new-record defaults and calculated fields.

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/SqlScript.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

// Omar has level 1 and rights to applications 2, 4 and 1, while the list holds 2 to 6. What opens
// is the overlap of the two, 2 and 4.
TEST(LedgerModule, AUserOfLevelOneGetsTheTablesOfHisApplicationsOnly)
{
    LedgerBook book;
    applicationsList(book.mis(), {2, 3, 4, 5, 6});
    giveAccess(book, 2, {2, 4, 1});
    // The login has to precede createLedger(), because the creation work decides what to open from
    // the employee logged in at that moment.
    book.logIn(2);
    book.createLedger();
    TdmMain& dm = book.dm();
    // The object name is added to the message so that a failure tells which dataset of the loop
    // stayed closed.
    for (ClientDataSet* open : {dm.cdsStores, dm.cdsInvParts, dm.cdsCreditCards, dm.cdsStorePartsByPart, dm.cdsBanks,
                                dm.cdsInvCostByPart, dm.cdsInvAdjustments, dm.cdsStockMovements, dm.cdsCurrency, dm.cdsAccounts})
        EXPECT_TRUE(open->active()) << open->objectName().toStdString();
    // Application 1 is not in the applications list: its journals stay closed.
    EXPECT_FALSE(dm.cdsJournals->active());
    EXPECT_FALSE(dm.cdsGlAccounts->active());
}

// Employee 1 has level 4 and is given neither an applications list nor any rights here, so the
// level alone must open these tables.
TEST(LedgerModule, AManagerGetsEveryApplicationsTables)
{
    LedgerBook book;
    book.createLedger();
    TdmMain& dm = book.dm();
    for (ClientDataSet* open : {dm.cdsJournals, dm.cdsJournalItems, dm.cdsGlAccounts, dm.cdsBankBook, dm.cdsVatTaxes,
                                dm.cdsStockMovItems, dm.cdsCardStatements, dm.cdsCardCosts, dm.cdsFiscalYears})
        EXPECT_TRUE(open->active()) << open->objectName().toStdString();
    // The first opening seeds one exchange-rate row per ISO currency and
    // the card-currency costs below 1001; cost centres follow from 1001.
    EXPECT_GT(dm.cdsXchngRates->recordCount(), 150);
    EXPECT_TRUE(dm.cdsCardCosts->locate(QStringLiteral("COST_ID"), 682));
    // NEW_KEY is the next key to be handed out, so 1001 shows that the seeded costs did not use up
    // any key of the normal range.
    EXPECT_EQ(book.value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'COSTS'")).toInt(), 1001);
}

// A manager's login reads none of the branch's vouchers: the voucher list
// is read when it is first shown, the first rows first.
TEST(LedgerModule, AManagersLoginReadsNoVoucherUntilTheListIsShown)
{
    LedgerBook book;
    int reads = 0;
    // The hook runs between the module's construction and its creation work, so a read made during
    // creation would be counted as well.
    book.createLedger([&reads](TdmMain& dm) {
        // The handler already on the dataset is copied before it is replaced, and called from the
        // new one, so the query still gets what that handler sets. The copy is captured by value
        // because this local ends with the hook, while the handler runs later.
        ClientDataSet::Notify takeParams = dm.cdsJournals->beforeOpen;
        dm.cdsJournals->beforeOpen = [&reads, takeParams](ClientDataSet& ds) {
            ++reads;
            if (takeParams)
                takeParams(ds);
        };
    });
    EXPECT_EQ(reads, 0);
    // Asking for active() is what sets off the read, which is why the count is checked as 0 before
    // this line and as 1 after it. Swapping these lines would break the test.
    EXPECT_TRUE(book.dm().cdsJournals->active());
    EXPECT_EQ(reads, 1);
}

TEST(LedgerModule, CodeTablesFollowTheInterfaceLanguageAndAreNeverDoubled)
{
    LedgerBook book;
    book.createLedger();
    TdmMain& dm = book.dm();
    ClientDataSet& classes = *dm.cdsTransClasses;
    // The classes are a detail of the ledgers, so the ledger row must be current before class 201
    // can be found among its classes.
    ASSERT_TRUE(dm.cdsTransLedgers->locate(QStringLiteral("LEDGER_ID"), 2));
    ASSERT_TRUE(classes.locate(QStringLiteral("CLASS_ID"), 201));
    EXPECT_EQ(classes.fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Purchase Invoice"));

    // A rerun after a change of user, then a switch to Arabic.
    dm.DataModuleCreate(false);
    // ArabicMode is global, and the refresh reads it while it refills the tables. It is put back
    // at once so that a failing check further down cannot leave later tests in Arabic.
    ArabicMode = true;
    dm.RefreshLookupFieldValList();
    ArabicMode = false;
    // Without the link to the ledgers the dataset shows the classes of all of them, so the counts
    // below cover the whole table.
    classes.setMasterSource(nullptr);
    classes.setMasterFields(QString());
    QSet<int> codes;
    for (classes.first(); !classes.eof(); classes.next())
        codes.insert(classes.fieldByName(QStringLiteral("CLASS_ID")).asInteger());
    // The record count and the number of distinct codes must agree. Tables filled twice would give
    // 98 records with still only 49 codes.
    EXPECT_EQ(classes.recordCount(), 49);
    EXPECT_EQ(codes.size(), 49);
    EXPECT_FALSE(codes.contains(110));
    EXPECT_EQ(dm.cdsTransLedgers->recordCount(), 8);
    // No ledger has to be made current this time, as the master link was removed above.
    ASSERT_TRUE(classes.locate(QStringLiteral("CLASS_ID"), 201));
    EXPECT_EQ(classes.fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("فاتورة مشتريات"));
}

TEST(LedgerModule, FieldLabelsAreReadable)
{
    LedgerBook book;
    book.createLedger();
    ClientDataSet& accounts = *book.dm().cdsGlAccounts;
    // The label is expected to be the column name with its underscore turned into a space and each
    // word capitalised.
    EXPECT_EQ(accounts.fieldByName(QStringLiteral("ACCOUNT_NAME")).displayLabel(), QStringLiteral("Account Name"));
    EXPECT_EQ(accounts.fieldByName(QStringLiteral("ACCOUNT_ID")).displayLabel(), QStringLiteral("Account Id"));
}

TEST(LedgerModule, NewRecordsTakeTheirKeysAndDefaults)
{
    LedgerBook book;
    // The voucher's defaults are looked up from today's date, so the year containing today must
    // exist before the module is created.
    book.addCalendarYear(QDate::currentDate().year());
    book.createLedger();
    TdmMain& dm = book.dm();

    dm.cdsJournals->append();
    ClientDataSet& voucher = *dm.cdsJournals;
    EXPECT_GT(voucher.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt(), 0);
    const QDate today = QDate::currentDate();
    // The fiscal year is held as the day number of its first day and the period as the date of its
    // last day. On any day of February 2019 these would be 43466 and 28 February 2019.
    EXPECT_EQ(voucher.fieldByName(QStringLiteral("FISCAL_YEAR")).asInteger(), toDayNumber(QDate(today.year(), 1, 1)));
    EXPECT_EQ(voucher.fieldByName(QStringLiteral("PERIOD")).asDate(), QDate(today.year(), today.month(), today.daysInMonth()));
    EXPECT_EQ(voucher.fieldByName(QStringLiteral("BRANCH_ID")).asInteger(), 1);
    EXPECT_EQ(voucher.fieldByName(QStringLiteral("ORIGINATOR")).asInteger(), 1);
    EXPECT_EQ(voucher.fieldByName(QStringLiteral("SUB_LEDGER")).asInteger(), 1);
    // Credits are stored as negative amounts: 150 and -150 add up to a balance of zero, while the
    // calculated Credit field shows 150 without the sign.
    voucher.fieldByName(QStringLiteral("DEBIT_AMOUNT")).setAsMoney(money("150"));
    voucher.fieldByName(QStringLiteral("CREDIT_AMOUNT")).setAsMoney(money("-150"));
    voucher.post();
    EXPECT_EQ(voucher.fieldByName(QStringLiteral("Balance")).asMoney(), Money());
    EXPECT_EQ(voucher.fieldByName(QStringLiteral("Credit")).asMoney(), money("150"));
    EXPECT_EQ(voucher.fieldByName(QStringLiteral("Reversed")).asString(), QStringLiteral("No"));

    ClientDataSet& items = *dm.cdsJournalItems;
    // The second append must see the item posted in the first round, so each round posts before
    // the next number is expected.
    for (int expected : {1, 2}) {
        items.append();
        EXPECT_EQ(items.fieldByName(QStringLiteral("ITEM_NO")).asInteger(), expected);
        items.fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(1);
        items.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money("-20"));
        items.post();
    }
    EXPECT_EQ(items.fieldByName(QStringLiteral("Credit")).asMoney(), money("20")) << "a credit shows as the amount credited";
    EXPECT_TRUE(items.fieldByName(QStringLiteral("Debit")).isNull());
    // The items are now numbered 1 and 5. The next number is 6, one above the highest, and not 3
    // as a count of the items would give.
    items.edit();
    items.fieldByName(QStringLiteral("ITEM_NO")).setAsInteger(5);
    items.post();
    items.append();
    EXPECT_EQ(items.fieldByName(QStringLiteral("ITEM_NO")).asInteger(), 6);
    items.cancel();
}

TEST(LedgerModule, AVoucherWhosePeriodLiesInAnotherYearGetsNeither)
{
    LedgerBook book;
    const int year = QDate::currentDate().year();
    book.addCalendarYear(year);
    book.createLedger();
    // The preferred posting period lies in a year that has no row in the book. The new voucher
    // must then have both fields empty rather than a period that does not belong to its year.
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(QDate(year + 1, 1, 31));
    book.dm().cdsJournals->append();
    // The preference is read when the record is appended, so it can be reset before the checks. It
    // is global and would otherwise reach later tests.
    Globals::PrefRec.Acc.ActivePostingPeriod = 0;
    EXPECT_TRUE(book.dm().cdsJournals->fieldByName(QStringLiteral("FISCAL_YEAR")).isNull());
    EXPECT_TRUE(book.dm().cdsJournals->fieldByName(QStringLiteral("PERIOD")).isNull());
    book.dm().cdsJournals->cancel();
}

TEST(LedgerModule, PartsDefaultsAndTheirRefusal)
{
    LedgerBook book;
    book.createLedger();
    ClientDataSet& parts = *book.dm().cdsInvParts;
    // The test sets up no group 7. The new part must take group 1 instead, and the remembered
    // preference is corrected to 1 along with it.
    Globals::PrefRec.Inventory.PartGroup = 7;
    parts.append();
    EXPECT_EQ(parts.fieldByName(QStringLiteral("PART_GROUP")).asInteger(), 1);
    EXPECT_EQ(Globals::PrefRec.Inventory.PartGroup, 1);
    // With the field emptied and the preference at 0, nothing is left to supply a group, so post()
    // has to refuse.
    parts.fieldByName(QStringLiteral("PART_GROUP")).clear();
    Globals::PrefRec.Inventory.PartGroup = 0;
    EXPECT_NE(thrownMessage([&] { parts.post(); }).indexOf(QStringLiteral("The part group was not selected")), -1);
    // The refused record is still being inserted, so it is dropped before the book is taken down.
    parts.cancel();
    Globals::PrefRec.Inventory.PartGroup = 1;
}

// The ledger's seed script of the sample images, on a book of three branches.
TEST(LedgerModule, TheSampleBookHasAChartACurrencyABankAndThisYear)
{
    LedgerBook book;
    // The script runs before createLedger() so that the module opens on the seeded rows.
    SqlScript::runFile(book.conn(), TestEnvironment::buildPath(ORBLEK_LEDGER_SEED));
    book.createLedger();
    TdmMain& dm = book.dm();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(dm.GetCurFiscalYear(), toDayNumber(QDate(today.year(), 1, 1)));
    EXPECT_EQ(dm.GetCurFiscalPeriod(), QDate(today.year(), today.month(), today.daysInMonth()));
    EXPECT_TRUE(dm.PeriodIsNotClosed(QDate(today.year(), 1, 31)));
    // One year of twelve periods for each of the three branches: 12 times 3 is 36.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS")).toInt(), 36);
    // Finds the account of category 1005 in branch 0, whose name is therefore "1005-00". The bank
    // row must point at this same account.
    const qint64 bank = dm.ConvertFinancialToAnAccount(1005, 0, 0, -1, -1, -1, 0, 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT GLACCOUNT_ID FROM BANKS")).toLongLong(), bank);
    EXPECT_EQ(dm.GetAccName(bank), QStringLiteral("1005-00"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT INCOME_SUMMARY FROM COMPANY")).toInt(), 5990);
    // An account of every category in each of the book's three branches.
    const int accounts = book.value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")).toInt();
    EXPECT_EQ(accounts, 3 * book.value(QStringLiteral("SELECT COUNT(*) FROM FINANCIAL")).toInt());
    // The next key must lie one past the last account, which holds when the accounts are numbered
    // from 1 without gaps. A counter left behind would give a new account a key already in use.
    EXPECT_EQ(book.value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'ACCOUNTS'")).toInt(), accounts + 1);
    // One column holds both names, English first and Arabic after the bar.
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM FINANCIAL WHERE FINANCIAL_ID = 3100")).toString(),
              QStringLiteral("Sales|المبيعات"));
}

// The lookup fields on the lists of the second data module, and a fiscal
// year inserted through the year list reaching its fiscal-year list.
TEST(LedgerModule, TheSecondModulesListsNameCodesAndLearnANewYear)
{
    LedgerBook book;
    TdmReport report;
    dmReport = &report;
    // Locals are destroyed in reverse order, so dmReport is cleared first, then the report module
    // goes, then the book. This also holds when an ASSERT leaves the test early.
    struct Reset {
        ~Reset() { dmReport = nullptr; }
    } reset;
    report.LoadEngSetUpData();
    book.addCategory(1100, QStringLiteral("Cash"), 1);
    book.addCategory(2100, QStringLiteral("Salaries payable"), 2);
    book.createLedger();
    TdmMain& dm = book.dm();
    ClientDataSet& categories = *dm.cdsFinancial;
    // The category list may still be closed after creation, so it is opened here when needed.
    if (!categories.active())
        categories.open();
    ASSERT_TRUE(categories.locate(QStringLiteral("FINANCIAL_ID"), 1100));
    EXPECT_EQ(categories.fieldByName(QStringLiteral("strClass")).asString(), QStringLiteral("ASSETS"));
    ASSERT_TRUE(categories.locate(QStringLiteral("FINANCIAL_ID"), 2100));
    EXPECT_EQ(categories.fieldByName(QStringLiteral("strClass")).asString(), QStringLiteral("LIABILITY"));

    ClientDataSet& years = *dm.cdsFiscalYears;
    years.append();
    years.fieldByName(QStringLiteral("FISCAL_YEAR_START")).setAsInteger(toDayNumber(QDate(2030, 1, 1)));
    years.fieldByName(QStringLiteral("ACTIVE_PERIOD")).setAsDate(QDate(2030, 1, 31));
    years.fieldByName(QStringLiteral("YEAR_IS_CLOSED")).setAsInteger(0);
    years.post();
    EXPECT_EQ(years.fieldByName(QStringLiteral("Closed")).asString(), QStringLiteral("NO"));
    // The argument 0 allows no errors and the result is the number of errors. The checks below
    // make sense only once the year has been written, hence ASSERT.
    ASSERT_EQ(years.applyUpdates(0), 0);
    // The other module's list is neither closed nor reopened here: applying the new year must
    // itself bring it there. Its YearNo turns the day number 47484 back into 2030.
    EXPECT_TRUE(report.cdsFiscalYearLu->locate(QStringLiteral("FISCAL_YEAR_START"), toDayNumber(QDate(2030, 1, 1))));
    EXPECT_EQ(report.cdsFiscalYearLu->fieldByName(QStringLiteral("YearNo")).asInteger(), 2030);
}
