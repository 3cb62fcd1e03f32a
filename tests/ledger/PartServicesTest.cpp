// The ledger's small services for cards, import taxes and parts: import
// taxes of a part, the available quantity in a store, the next item number
// of a document (only document item tables), the bank account behind a card
// and whether the initial inventory set-up is still due.

#include "foundation/Globals.h"
#include "ledger/CounterUpdate.h"
#include "ledger/MainDm.h"
#include "ledger/PartServices.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
class PartServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        execute("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, IMPORT_TAX_CODE) VALUES (10, 'Cable', 1, 2)");
        execute("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, IMPORT_TAX_CODE) VALUES (11, 'Plug', 1, NULL)");
        execute("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (12, 'Installation', 3)");
        execute("INSERT INTO IMPORT_TAXES (CODE, DESCRIPTION, RATE, BRANCH_ID) VALUES (2, 'Customs', 5, 1)");
        execute("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (10, 1, 10, 4)");
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1150, QStringLiteral("Banks"), 1);
        book.addCategory(1160, QStringLiteral("Cards"), 1);
        book.createLedger();
    }
    void execute(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }

    LedgerBook book;
};
}

TEST_F(PartServices, ImportTaxesAndAvailableQuantitiesOfParts)
{
    EXPECT_EQ(CalculateImportTaxes(10, money("1000")), money("50"));
    EXPECT_EQ(CalculateImportTaxes(10, money("0.3")), money("0.015"));
    EXPECT_EQ(CalculateImportTaxes(11, money("1000")), Money());
    EXPECT_THROW(CalculateImportTaxes(99, money("1000")), AppError);

    struct Case {
        qint64 part;
        int store;
        double available;
    } const cases[] = {{10, 1, 6}, {10, 2, 0}, {12, 1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetPartAvailableQuant(c.part, c.store), c.available) << c.part << " in " << c.store;
    EXPECT_THROW(GetPartAvailableQuant(99, 1), AppError);
    book.dm().cdsInvParts->open();
    EXPECT_EQ(GetPartDescription(11), QStringLiteral("Plug"));
    EXPECT_TRUE(GetPartDescription(99).isEmpty());
}

TEST_F(PartServices, TheNextItemNumberReadsOnlyDocumentItemTables)
{
    const qint64 account = book.addAccount(1100, 1);
    execute("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID) VALUES (5)");
    EXPECT_EQ(GetItemsLastItem(QStringLiteral("JOURNAL_VOUCHER_ITEMS"), QStringLiteral("VOUCHER_ID"), 5), 1);
    for (int item : {1, 2})
        book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (5, %1, %2, 0)")
                                .arg(item)
                                .arg(account));
    EXPECT_EQ(GetItemsLastItem(QStringLiteral("journal_voucher_items"), QStringLiteral("VOUCHER_ID"), 5), 3);
    EXPECT_EQ(GetItemsLastItem(QStringLiteral("JOURNAL_VOUCHER_ITEMS"), QStringLiteral("VOUCHER_ID"), 6), 1);
    const std::pair<const char*, const char*> refused[] = {
        {"EMPLOYEES", "EMPLOYEE_ID"},
        {"RDB$RELATIONS", "RDB$RELATION_ID"},
        {"JOURNAL_VOUCHER_ITEMS; DELETE FROM KEYS", "VOUCHER_ID"},
        {"JOURNAL_VOUCHER_ITEMS", "VOUCHER_ID = 5 OR 1"},
        {"JOURNAL_VOUCHER_ITEMS", "NO_SUCH_COLUMN"},
    };
    for (const auto& [table, column] : refused)
        EXPECT_THROW(GetItemsLastItem(QString::fromLatin1(table), QString::fromLatin1(column), 5), AppError) << table << " " << column;
}

TEST_F(PartServices, TheBankAccountBehindACard)
{
    const qint64 bankAccount = book.addAccount(1150, 1);
    const qint64 cardAccount = book.addAccount(1160, 1);
    book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (7, 'City Bank', '7-7', %1)").arg(bankAccount));
    book.conn().execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, ACCOUNT_ID, BANK_ID) VALUES (3, %1, 7)").arg(cardAccount));
    EXPECT_EQ(GetCardIdFromCardAccount(cardAccount), 3);
    EXPECT_EQ(GetCardIdFromCardAccount(bankAccount), 0);
    EXPECT_EQ(GetCardBankAccId(3), bankAccount);
    EXPECT_EQ(GetCardBankAccId(4), 0);
}

// A new company's book (a year and the inventory category, no parts, no
// cost layers) offers the initial set-up though nothing marked it
// unfinished; once it holds parts, only while it is so marked.
TEST_F(PartServices, AnEmptyInventoryOffersTheInitialSetUp)
{
    book.addCalendarYear(2019);
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, COST_CALC_METHOD = 2"));
    book.mis().cdsCompany->refresh();
    book.conn().execute(QStringLiteral("DELETE FROM PARTS"));
    Globals::ConfigRec.Initialize.InitialInvSetUpData = false;
    EXPECT_TRUE(InitialInventorySetupIsRequired());
    execute("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (10, 'Bolt', 1)");
    EXPECT_FALSE(InitialInventorySetupIsRequired());
    Globals::ConfigRec.Initialize.InitialInvSetUpData = true;
    EXPECT_TRUE(InitialInventorySetupIsRequired());
    Globals::ConfigRec.Initialize.InitialInvSetUpData = false;
}

TEST_F(PartServices, CostLayersMakeTheInitialInventorySetUpUnnecessary)
{
    book.addCalendarYear(2019);
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, COST_CALC_METHOD = 2"));
    book.mis().cdsCompany->refresh();
    Globals::ConfigRec.Initialize.InitialInvSetUpData = true;
    EXPECT_TRUE(InitialInventorySetupIsRequired());
    execute("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, PART_ID, COST, QUANTITY) VALUES (1, 10, 2, 5)");
    EXPECT_FALSE(InitialInventorySetupIsRequired());
    Globals::ConfigRec.Initialize.InitialInvSetUpData = false;
}

// The stock counters a save moves through the counter kept with its
// transaction: each move lands on its own row (a missing row made), the
// same row moved twice adds up, a rolled back transaction leaves nothing,
// and without a transaction each move commits on its own.
TEST_F(PartServices, TheCountersKeptWithATransactionMoveEachRowAsTheirOwnWould)
{
    DbConnection& connection = book.conn();
    const auto onHand = [&](int part) {
        return book.value(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE STORE_ID = 1 AND PART_ID = %1").arg(part)).value<Money>();
    };
    const auto move = [&](std::optional<int> transaction, int part, const char* quantity) {
        UseKeptCounter(connection, transaction, QStringLiteral("STORE_PARTS"), {QStringLiteral("STORE_ID"), QStringLiteral("PART_ID")},
                       QStringLiteral("ON_HAND"), StockCounterMessages(),
                       [&](TCounterUpdate& counter) { counter.add(transaction, {1, part}, money(quantity)); });
    };
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        DbTransactionScope save(connection);
        move(save.id(), 10, "-3");
        move(save.id(), 11, "2"); // no row yet: made
        move(save.id(), 10, "-1.5");
        if (commit)
            save.commit();
    }
    EXPECT_EQ(onHand(10), money("5.5"));
    EXPECT_EQ(onHand(11), money("2"));
    move(std::nullopt, 11, "1");
    EXPECT_EQ(onHand(11), money("3"));
}

