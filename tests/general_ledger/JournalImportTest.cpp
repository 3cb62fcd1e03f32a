// Imports of journal vouchers: nothing of the source decides posting; a
// failing file import keeps what it stored and writes the rest for later;
// the text import posts each voucher through the posting routine.

#include "foundation/Globals.h"
#include "general_ledger/JournalImport.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/general_ledger/JournalBook.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// One voucher header for fill(). The posted value is what the source claims, so a test can set it
// against what the import really stores.
struct HeaderRow {
    qint64 id;
    const char* description;
    int posted;
};
// One voucher line; voucher refers to HeaderRow::id. The amount stays text until money() converts
// it, so no floating point value is involved.
struct ItemRow {
    qint64 voucher;
    qint64 account;
    const char* amount;
};

// GoogleTest builds a new fixture object for each test, so the datasets start without fields and
// every test must define its own columns before adding rows.
class JournalImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = j.book.fixture.home().home.path(QStringLiteral("import"));
        QDir().mkpath(folder);
    }

    // Work datasets as the files and the SQL source window hold them.
    void fill(std::initializer_list<HeaderRow> headerRows, std::initializer_list<ItemRow> itemRows)
    {
        // The order of these fields matters: the rows below are appended by position, so a field
        // added or moved here needs the same change in appendRecord. Only the string field gets a
        // size.
        for (const auto& [name, type] : {std::pair(QStringLiteral("VOUCHER_ID"), FieldType::LargeInt),
                                         std::pair(QStringLiteral("DESCRIPTION"), FieldType::String),
                                         std::pair(QStringLiteral("PERIOD"), FieldType::Date),
                                         std::pair(QStringLiteral("FISCAL_YEAR"), FieldType::Integer),
                                         std::pair(QStringLiteral("SOURCE_KEY"), FieldType::LargeInt),
                                         std::pair(QStringLiteral("REVERSAL_GL_TRANS_ID"), FieldType::LargeInt),
                                         std::pair(QStringLiteral("POSTED"), FieldType::SmallInt)})
            headers.fieldDefs().add(name, type, type == FieldType::String ? 100 : 0);
        headers.createDataSet();
        // 77 and 5 go into SOURCE_KEY and REVERSAL_GL_TRANS_ID. They are deliberately not zero, so
        // that a stored 0 shows the import did not copy them.
        for (const HeaderRow& row : headerRows)
            headers.appendRecord({row.id, QString::fromLatin1(row.description), JournalBook::March, JournalBook::Year2019, 77, 5,
                                  row.posted});
        items.fieldDefs().add(QStringLiteral("VOUCHER_ID"), FieldType::LargeInt);
        items.fieldDefs().add(QStringLiteral("ITEM_NO"), FieldType::Integer);
        items.fieldDefs().add(QStringLiteral("ACCOUNT_ID"), FieldType::LargeInt);
        items.fieldDefs().add(QStringLiteral("AMOUNT"), FieldType::Money);
        items.createDataSet();
        // Numbering starts at 101 and runs on across vouchers, so two vouchers of two items get
        // 101 to 104. Stored numbers that start at 1 can then only come from the import.
        int itemNo = 100;
        for (const ItemRow& row : itemRows)
            items.appendRecord({row.voucher, ++itemNo, row.account, QVariant::fromValue(money(row.amount))});
    }

    QVariant value(const QString& sql) { return j.value(sql); }

    JournalBook j;
    QString folder;
    ClientDataSet headers, items;
};
}

TEST_F(JournalImport, AFileImportStoresVouchersUnpostedAndKeepsTheRestAfterAFailure)
{
    // The first voucher balances but claims to be posted, the second names an account that does
    // not exist, and the third is valid but comes after the failure.
    fill({{1, "First", 1}, {2, "Second", 0}, {3, "Third", 0}},
         {{1, j.cash, "10"}, {1, j.revenue, "-10"}, {2, 987654, "5"}, {2, j.revenue, "-5"}, {3, j.cash, "1"}, {3, j.revenue, "-1"}});
    headers.saveToFile(QDir(folder).filePath(QStringLiteral("JOURNAL_VOUCHERS.cds")));
    items.saveToFile(QDir(folder).filePath(QStringLiteral("JOURNAL_VOUCHER_ITEMS.cds")));

    // The failure is expected twice: as a message dialog, which the script answers, and as an
    // exception, whose text thrownMessage returns.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Error occurred while importing")}});
    const QString failure = thrownMessage([&] { ImportJournalVoucherFiles(*j.entry, folder); });
    EXPECT_EQ(failure, QStringLiteral("Account no 987654 was not found"));
    script->verifyFinished();

    // Only the first voucher is stored. The third would have been valid, so this also shows that
    // the import stops at the first failure instead of skipping it.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 1);
    // The file said posted 1, source key 77 and reversal 5; all three are stored as 0, while
    // IMPORTED is 1. The debit of 10 matches the voucher's single positive item.
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION || '|' || POSTED || '|' || IMPORTED || '|' || SOURCE_KEY || '|'"
                                   " || REVERSAL_GL_TRANS_ID || '|' || DEBIT_AMOUNT FROM JOURNAL_VOUCHERS"))
                  .toString(),
              QStringLiteral("First|0|1|0|0|10.0000"));
    // The file numbered these items 101 and 102, so the import numbers them afresh.
    EXPECT_EQ(value(QStringLiteral("SELECT MIN(ITEM_NO) || '-' || MAX(ITEM_NO) FROM JOURNAL_VOUCHER_ITEMS")).toString(),
              QStringLiteral("1-2"));
    // The cash figure holds the first voucher's 10 although that voucher is unposted.
    EXPECT_EQ(j.cell(j.cash, 3), money("10"));

    ClientDataSet rest, restItems;
    rest.loadFromFile(QDir(folder).filePath(QStringLiteral("ImportedMaster.cds")));
    restItems.loadFromFile(QDir(folder).filePath(QStringLiteral("ImportedDetail.cds")));
    QList<qint64> ids;
    for (rest.first(); !rest.eof(); rest.next())
        ids << rest.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
    // The failing voucher is kept along with the one never tried, in source order, so neither is
    // lost.
    EXPECT_EQ(ids, (QList<qint64>{2, 3}));
    // Two items each for vouchers 2 and 3; those of the stored voucher 1 are left out.
    EXPECT_EQ(restItems.recordCount(), 4);
    // Nothing of the failed voucher may stay pending in the shared datasets, where a later save
    // could pick it up.
    EXPECT_EQ(j.book.dm().cdsJournals->changeCount() + j.book.dm().cdsJournalItems->changeCount(), 0);
}

TEST_F(JournalImport, TheTextImportPostsEachVoucherThroughThePostingRoutine)
{
    // The posted flags are set against the expected result: the first voucher says 0 yet ends up
    // posted, the second says 1 but its items sum to 5 - 4 = 1, so posting refuses it.
    fill({{1, "Deposit", 0}, {2, "Unbalanced", 1}, {3, "Never reached", 0}},
         {{1, j.bank, "60"}, {1, j.revenue, "-60"}, {2, j.cash, "5"}, {2, j.revenue, "-4"}, {3, j.cash, "1"}, {3, j.revenue, "-1"}});
    EXPECT_EQ(thrownMessage([&] { ImportJournalVoucherRows(*j.entry, headers, items); }),
              QStringLiteral("The balance of all the items should be zero"));
    // The unbalanced voucher stays stored but unposted, since the failure comes at posting, and
    // the third is never stored. The inner query sorts by id so that the list has a fixed order.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(DESCRIPTION || ':' || POSTED, ',') FROM (SELECT DESCRIPTION, POSTED FROM"
                                   " JOURNAL_VOUCHERS ORDER BY VOUCHER_ID)"))
                  .toString(),
              QStringLiteral("Deposit:1,Unbalanced:0"));
    // The one row belongs to the deposit, the only voucher with an item on the bank account.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BANK_BOOK")).toInt(), 1);
}

// The author, the branch and the ledger of an imported voucher are the
// login's and the entry's, as for a voucher typed in, whatever the file
// says: a file cannot make a voucher of another branch or employee.
TEST_F(JournalImport, AFileImportTakesTheAuthorBranchAndLedgerFromTheLogin)
{
    // Each value differs from the one expected at the end, so a column copied from the file would
    // show up there.
    const std::pair<const char*, int> forged[] = {{"EMPLOYEE_ID", 2}, {"ORIGINATOR", 2}, {"BRANCH_ID", 2},
                                                  {"BR_DEP_ID", 2},   {"BR_DIV_ID", 2},  {"LEDGER_ID", 5},
                                                  {"SUB_LEDGER", 106}};
    headers.fieldDefs().add(QStringLiteral("VOUCHER_ID"), FieldType::LargeInt);
    headers.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 100);
    headers.fieldDefs().add(QStringLiteral("PERIOD"), FieldType::Date);
    headers.fieldDefs().add(QStringLiteral("FISCAL_YEAR"), FieldType::Integer);
    // This loop and the one filling the row walk the same array, which keeps columns and values in
    // step after the four common fields.
    for (const auto& [column, value] : forged)
        headers.fieldDefs().add(QString::fromLatin1(column), FieldType::Integer);
    headers.createDataSet();
    QVariantList row{1, QStringLiteral("From another branch"), JournalBook::March, JournalBook::Year2019};
    for (const auto& [column, value] : forged)
        row.append(value);
    headers.appendRecord(row);
    headers.saveToFile(QDir(folder).filePath(QStringLiteral("JOURNAL_VOUCHERS.cds")));
    items.fieldDefs().add(QStringLiteral("VOUCHER_ID"), FieldType::LargeInt);
    items.fieldDefs().add(QStringLiteral("ITEM_NO"), FieldType::Integer);
    items.fieldDefs().add(QStringLiteral("ACCOUNT_ID"), FieldType::LargeInt);
    items.fieldDefs().add(QStringLiteral("AMOUNT"), FieldType::Money);
    items.createDataSet();
    items.appendRecord({1, 1, j.cash, QVariant::fromValue(money("10"))});
    items.appendRecord({1, 2, j.revenue, QVariant::fromValue(money("-10"))});
    items.saveToFile(QDir(folder).filePath(QStringLiteral("JOURNAL_VOUCHER_ITEMS.cds")));

    // The script lists no dialogs because this import is expected to succeed.
    ScopedDialogScript none;
    ImportJournalVoucherFiles(*j.entry, folder);
    none->verifyFinished();
    // COALESCE is needed because one NULL would turn the whole concatenated string into NULL; an
    // empty department or division reads as 0 instead. The ledger is compared with the current
    // preference rather than a fixed number.
    EXPECT_EQ(value(QStringLiteral("SELECT EMPLOYEE_ID || '|' || ORIGINATOR || '|' || BRANCH_ID || '|'"
                                   " || COALESCE(BR_DEP_ID, 0) || '|' || COALESCE(BR_DIV_ID, 0) || '|' || LEDGER_ID || '|' || SUB_LEDGER"
                                   " FROM JOURNAL_VOUCHERS"))
                  .toString(),
              QStringLiteral("1|1|1|0|0|%1|1").arg(Globals::PrefRec.Acc.JorVochLedger));
}
