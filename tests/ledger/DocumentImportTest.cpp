// Records re-imported from client-dataset files one at a time (the file
// keeps what was not imported), and the bank list narrowed to the banks
// credit cards use or do not use.

#include "foundation/ApplicData.h"
#include "ledger/DocumentImport.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataModule.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// The datasets a screen would import into, each new row keyed as a data
// module keys it.
class ImportModule : public DataModule {
public:
    // Each handler is set before its table is opened, so a row added from then on gets its key
    // from this module and not from the file it is imported from.
    explicit ImportModule(DbConnection& connection) : DataModule(QStringLiteral("dmImportTest"))
    {
        stores = makeTable(connection, QStringLiteral("Stores"), QStringLiteral("SELECT * FROM STORES"));
        moves = makeTable(connection, QStringLiteral("Moves"), QStringLiteral("SELECT * FROM STOCK_MOVEMENTS"));
        moveItems = makeTable(connection, QStringLiteral("MoveItems"), QStringLiteral("SELECT * FROM STOCK_MOVEMENT_ITEMS"));
        // The counter is raised before use and never set back, so the first store gets 41.
        stores->onNewRecord = [this](ClientDataSet& ds) { ds.fieldByName(QStringLiteral("STORE_ID")).setAsInteger(++lastStore); };
        // A new movement starts unposted here, whatever its record in the file says; the
        // posted-document test relies on that.
        moves->onNewRecord = [this](ClientDataSet& ds) {
            ds.fieldByName(QStringLiteral("MOVEMENT_ID")).setAsLargeInt(++lastMove);
            ds.fieldByName(QStringLiteral("POSTED")).setAsInteger(0);
        };
        // An item takes the key last given to a movement, so it has to be added after its own
        // movement and before the next one. ITEM_NO runs on from one document to the next instead
        // of starting again at 1.
        moveItems->onNewRecord = [this](ClientDataSet& ds) {
            ds.fieldByName(QStringLiteral("MOVEMENT_ID")).setAsLargeInt(lastMove);
            ds.fieldByName(QStringLiteral("ITEM_NO")).setAsInteger(++lastItem);
        };
        for (ClientDataSet* data : {stores, moves, moveItems})
            data->open();
    }
    ClientDataSet* stores;
    ClientDataSet* moves;
    ClientDataSet* moveItems;
    // The counters start well above the keys written in the test files (3, 4, 7, 8 and 9), so a
    // stored key of 41 or 501 can only have come from the handlers.
    int lastStore = 40;
    qint64 lastMove = 500;
    int lastItem = 0;
};

// The import is given a bare file name and looks for it in the same temporary folder, so the tests
// must write and check their files here.
QString tempFile(const char* name)
{
    return QDir(ApplicData::TempFolder()).filePath(QString::fromLatin1(name));
}

// The values of a row are matched to the fields by position, so they must be listed in the order
// of the fields. Text fields are 100 wide; the other types take no size.
void writeFile(const char* name, const QList<std::pair<const char*, FieldType>>& fields, const QList<QVariantList>& rows)
{
    ClientDataSet file;
    for (const auto& [field, type] : fields)
        file.fieldDefs().add(QString::fromLatin1(field), type, type == FieldType::String ? 100 : 0);
    file.createDataSet();
    for (const QVariantList& row : rows)
        file.appendRecord(row);
    file.saveToFile(tempFile(name), DataFormat::Binary);
}

// Loads the file afresh from disk, so it shows what the import really left there, in the order of
// the file.
QStringList fileColumn(const char* name, const char* column)
{
    ClientDataSet file;
    file.loadFromFile(tempFile(name));
    QStringList values;
    for (file.first(); !file.eof(); file.next())
        values << file.fieldByName(QString::fromLatin1(column)).asString();
    return values;
}

class DocumentImport : public ::testing::Test {
protected:
    // Asks the database itself, so a row that is only pending in one of the module's datasets is
    // not counted.
    QVariant value(const QString& sql) { return book.value(sql); }

    // The book must stay declared before the module: members are built in this order and destroyed
    // in reverse, and the module is built on the book's connection.
    LedgerBook book;
    ImportModule module{book.conn()};
};
}

// Two runs over one file: the first stores North, stops at Second and never reaches South; the
// second picks up the two that are left.
TEST_F(DocumentImport, AStoreThatFailsKeepsItAndTheRestInTheFileForTheNextRun)
{
    writeFile("STORES.CDS", {{"STORE_ID", FieldType::SmallInt}, {"NAME", FieldType::String}, {"BRANCH_ID", FieldType::SmallInt}},
              {{7, QStringLiteral("North"), 1}, {8, QStringLiteral("Second"), 1}, {9, QStringLiteral("South"), 2}});
    // The callback below captures this by reference, so clearing it later lets the same callback
    // accept the store.
    bool refuseSecond = true;
    // The callback reads the name from the dataset's current row, so the import has to call it
    // while the new store is still current.
    const auto save = [&] {
        if (refuseSecond && module.stores->fieldByName(QStringLiteral("NAME")).asString() == QStringLiteral("Second"))
            throw AppError(QStringLiteral("The store has no address"));
    };
    {
        // The failure is reported twice, as a message to the user and as an exception to the
        // caller. The block ends this script before the second run sets up its own.
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Error occurred while importing")}});
        EXPECT_THROW(ImportMasterDetailFiles(*module.stores, nullptr, QStringLiteral("STORES.CDS"), {}, save), AppError);
        script->verifyFinished();
    }
    // The first is stored under a key of its own; the file keeps the rest.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(STORE_ID || ':' || NAME) FROM STORES")).toString(), QStringLiteral("41:North"));
    // South was never tried, yet it must stay behind the refused store, or it would be lost.
    EXPECT_EQ(fileColumn("STORES.CDS", "NAME"), (QStringList{QStringLiteral("Second"), QStringLiteral("South")}));
    // The refused row must not linger as a pending change, or a later save could store it without
    // a new import.
    EXPECT_EQ(module.stores->changeCount(), 0);

    refuseSecond = false;
    // A script without entries: a run that succeeds is expected to ask and report nothing.
    ScopedDialogScript script;
    ImportMasterDetailFiles(*module.stores, nullptr, QStringLiteral("STORES.CDS"), {}, save);
    script->verifyFinished();
    // One from the first run and two from the second. North is not stored twice because its record
    // had left the file.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM STORES")).toInt(), 3);
    // Ordinary fields are copied from the file; only the key is replaced.
    EXPECT_EQ(value(QStringLiteral("SELECT BRANCH_ID FROM STORES WHERE NAME = 'South'")).toInt(), 2);
    // With its last record imported, the file itself is removed.
    EXPECT_FALSE(QFile::exists(tempFile("STORES.CDS")));
}

// No save callback is passed here, so the import stores the master and its details by itself.
TEST_F(DocumentImport, ADocumentMarkedPostedIsStoredUnpostedWithItsItemsUnderItsNewKey)
{
    // The first record carries a posted mark and a reference to record 77. Neither may survive the
    // import, since both are expected as 0 below.
    writeFile("MOVES.CDS",
              {{"MOVEMENT_ID", FieldType::LargeInt}, {"DESCRIPTION", FieldType::String}, {"POSTED", FieldType::SmallInt},
               {"RELEATED_REC_REF", FieldType::LargeInt}},
              {{3, QStringLiteral("To the branch"), 1, 77}, {4, QStringLiteral("Back"), 0, QVariant()}});
    // The items of movement 3 stand on both sides of the item of movement 4, so they must be
    // matched by MOVEMENT_ID and not by their place in the file.
    writeFile("MOVE_ITEMS.CDS",
              {{"MOVEMENT_ID", FieldType::LargeInt}, {"ITEM_NO", FieldType::Integer}, {"PART_ID", FieldType::LargeInt},
               {"QUANTITY", FieldType::Money}},
              {{3, 1, 10, QVariant::fromValue(money("2"))}, {4, 1, 11, QVariant::fromValue(money("5"))},
               {3, 2, 12, QVariant::fromValue(money("1"))}});
    ScopedDialogScript script;
    ImportMasterDetailFiles(*module.moves, module.moveItems, QStringLiteral("MOVES.CDS"), QStringLiteral("MOVE_ITEMS.CDS"));
    script->verifyFinished();
    // Movement 3 becomes 501 and movement 4 becomes 502. COALESCE turns a missing reference into
    // 0, because a null would make the whole joined text null.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(MOVEMENT_ID || ':' || DESCRIPTION || ':' || POSTED || ':' ||"
                                   " COALESCE(RELEATED_REC_REF, 0), ',') FROM (SELECT * FROM STOCK_MOVEMENTS ORDER BY MOVEMENT_ID)"))
                  .toString(),
              QStringLiteral("501:To the branch:0:0,502:Back:0:0"));
    // Parts 10 and 12 followed movement 3 to 501, and part 11 followed movement 4 to 502.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(MOVEMENT_ID || ':' || PART_ID, ',') FROM (SELECT * FROM STOCK_MOVEMENT_ITEMS"
                                   " ORDER BY MOVEMENT_ID, PART_ID)"))
                  .toString(),
              QStringLiteral("501:10,501:12,502:11"));
    EXPECT_FALSE(QFile::exists(tempFile("MOVES.CDS")));
    EXPECT_FALSE(QFile::exists(tempFile("MOVE_ITEMS.CDS")));
}

TEST_F(DocumentImport, EmptyMissingAndMisnamedFiles)
{
    writeFile("STORES.CDS", {{"STORE_ID", FieldType::SmallInt}, {"NAME", FieldType::String}}, {});
    ScopedDialogScript script;
    // A file with fields but no records counts as fully imported: nothing is stored and the file
    // goes.
    ImportMasterDetailFiles(*module.stores, nullptr, QStringLiteral("STORES.CDS"), {});
    EXPECT_FALSE(QFile::exists(tempFile("STORES.CDS")));
    // The call above has removed the file, so the same call now fails.
    EXPECT_THROW(ImportMasterDetailFiles(*module.stores, nullptr, QStringLiteral("STORES.CDS"), {}), AppError);
    // Only a plain file name inside the temporary folder is accepted; a name that leads elsewhere
    // is an error.
    for (const char* name : {"../STORES.CDS", "/etc/passwd", "", ".."})
        EXPECT_THROW(ImportMasterDetailFiles(*module.stores, nullptr, QString::fromLatin1(name), {}), AppError) << name;
    // Unlike a record that fails, a missing or refused file shows no message; the exception is the
    // only sign.
    script->verifyFinished();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM STORES")).toInt(), 0);
}

TEST_F(DocumentImport, BankFiltersFollowTheCardsBanks)
{
    // The filters work on whatever dataset they are handed. This one lives in memory, while the
    // cards are read from the book.
    ClientDataSet banks;
    banks.fieldDefs().add(QStringLiteral("BANK_ID"), FieldType::Integer);
    banks.createDataSet();
    for (int bank : {1, 2, 5, 7})
        banks.appendRecord({bank});
    // Walks the rows as a user would see them, so banks hidden by the filter are left out.
    const auto shown = [&banks] {
        QList<int> ids;
        for (banks.first(); !banks.eof(); banks.next())
            ids << banks.fieldByName(QStringLiteral("BANK_ID")).asInteger();
        return ids;
    };
    // No card names a bank: both leave the list as it was.
    FilterBanksUsedByCards(banks);
    FilterBanksNotUsedByCards(banks);
    EXPECT_EQ(shown(), (QList<int>{1, 2, 5, 7}));

    book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO) VALUES (2, 'Gulf', '100')"));
    book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO) VALUES (5, 'Nile', '200')"));
    // Cards 2 and 3 share bank 5, so the list of used banks holds a duplicate that must do no
    // harm.
    for (const auto& [card, bank] : {std::pair{1, 2}, std::pair{2, 5}, std::pair{3, 5}})
        book.conn().execute(
            QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, BANK_ID) VALUES (%1, 'Card %1', %2)").arg(card).arg(bank));
    FilterBanksUsedByCards(banks);
    EXPECT_EQ(shown(), (QList<int>{2, 5}));
    // The list is still narrowed to 2 and 5 here. Getting 1 and 7 shows that the new filter
    // replaces the old one; the two together would leave nothing.
    FilterBanksNotUsedByCards(banks);
    EXPECT_EQ(shown(), (QList<int>{1, 7}));
}
