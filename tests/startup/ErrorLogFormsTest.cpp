// The error log viewer and the data repair window offscreen.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataModule.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/FixUnpostedEntries.h"
#include "startup/MisDm.h"
#include "startup/ui/ErrorLogForm.h"
#include "startup/ui/FixUnpostedEntriesForm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/AdminFormsSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// The edit fields are named "ed" followed by the column. The joined name is a temporary that lives
// until the end of the whole expression, long enough for the lookup.
QString shownIn(const QWidget& form, const char* field)
{
    return control<QLineEdit>(form, (QByteArray("ed") + field).constData())->text();
}

class ErrorLogViewerTest : public ::testing::Test {
protected:
    TdmMis& dm() { return book.dm(); }
    // Counts the rows in the table itself, so a deletion that is only pending in the dataset still
    // counts as a row.
    int logRows() { return readValue(book.conn(), QStringLiteral("SELECT COUNT(*) FROM ERROR_LOG")).toInt(); }

    AdminFormsBook book;
};

TEST_F(ErrorLogViewerTest, ShowsTheRowsThatAFailedApplyLoggedAndThoseOfOtherWorkstations)
{
    // A branch under a key that is taken: the database refuses it and the
    // logging reconcile handler writes the row to the log.
    ClientDataSet& branches = *dm().cdsBranches;
    // The message comes up somewhere while the branch is being added. The script therefore has to
    // exist before the append, and it is checked only at the end of the test.
    ScopedDialogScript none({{DialogKind::Message, "was set as the branch manger"}});
    {
        // The handler is attached for this block, so the apply has to happen inside it to be
        // logged.
        ScopedHandler logging(branches.onReconcileError, [this](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind,
                                                                ReconcileAction& action) {
            dm().LogReconcileError(ds, e, kind, action);
        });
        branches.append();
        branches.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(2);
        branches.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Dammam"));
        branches.post();
        // One record was refused; applyUpdates reports that as its result and does not throw.
        EXPECT_EQ(branches.applyUpdates(0), 1);
    }
    // The refused branch would otherwise stay pending in the dataset. Its log entry is already in
    // the table and is not touched by this.
    branches.cancelUpdates();
    ASSERT_EQ(logRows(), 1);
    // Another workstation's entry, written after this one read the log.
    book.conn().execute(QStringLiteral("INSERT INTO ERROR_LOG (LOG_ENTRY_ID, ENTRY_TIME, \"USER\", TABLES, SQL, ERROR)"
                                       " VALUES (900, CURRENT_TIMESTAMP, 2, 'TABLE: PA_PAY_PERIODS; 7', '', 'lost')"));

    // The window is made after the second entry was written, so it must read the log from the
    // database to show both rows.
    TfmErrorLog form(dm());
    form.show();
    ClientDataSet& log = *dm().cdsErrorLog;
    EXPECT_EQ(log.recordCount(), 2);
    log.first();
    EXPECT_TRUE(shownIn(form, "TABLES").startsWith(QStringLiteral("TABLE: cds name : cdsBranches; SQL OP: Record is n")))
        << shownIn(form, "TABLES").toStdString();
    EXPECT_FALSE(shownIn(form, "ERROR").isEmpty());
    EXPECT_EQ(shownIn(form, "USER"), QStringLiteral("1"));   // the logged-in employee
    log.last();
    EXPECT_EQ(shownIn(form, "LOG_ENTRY_ID"), QStringLiteral("900"));
    EXPECT_EQ(shownIn(form, "ERROR"), QStringLiteral("lost"));
    // Nothing has been changed yet, so there is nothing to apply, while a row to delete is there.
    EXPECT_FALSE(form.btnUpdate->isEnabled());
    EXPECT_TRUE(form.btnDelete->isEnabled());
    none->verifyFinished();
}

TEST_F(ErrorLogViewerTest, DeletionsAreAppliedByUpdateAndOnLeavingAndDroppedByCancel)
{
    for (int id = 1; id <= 4; ++id)
        book.conn().execute(QStringLiteral("INSERT INTO ERROR_LOG (LOG_ENTRY_ID, \"USER\", ERROR) VALUES (%1, 1, 'row')").arg(id));
    TfmErrorLog form(dm());
    form.show();
    ClientDataSet& log = *dm().cdsErrorLog;
    // Goes back to the first row each time, as the current row depends on what was deleted before,
    // and checks that the question was really asked.
    const auto deleteFirst = [&](DialogAnswer answer) {
        log.first();
        ScopedDialogScript script({{DialogKind::YesNo, "Delete record?", answer}});
        form.btnDeleteClick();
        script->verifyFinished();
    };
    deleteFirst(DialogAnswer::No);
    EXPECT_FALSE(form.DataSetWasModified());
    // The row leaves the dataset but not the table: the deletion waits for an apply, and until
    // then the update button is enabled.
    deleteFirst(DialogAnswer::Yes);
    EXPECT_TRUE(form.btnUpdate->isEnabled());
    // A row being corrected when the window is left.
    log.edit();
    log.fieldByName(QStringLiteral("ERROR")).setAsString(QStringLiteral("corrected"));
    {
        // Leaving: Cancel stays; No drops the correction and still applies
        // the deletion.
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Data was modified, Do you want to save", DialogAnswer::Cancel},
                                   {DialogKind::YesNoCancel, "Data was modified, Do you want to save", DialogAnswer::No}});
        // The first close is answered with Cancel. The window stays open and all four rows are
        // still in the table.
        form.close();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(logRows(), 4);
        // The second close is answered with No, which throws away the open edit but not the
        // confirmed deletion, so the table goes from four rows to three.
        form.close();
        EXPECT_FALSE(form.isVisible());
        script->verifyFinished();
    }
    EXPECT_EQ(logRows(), 3);
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT COUNT(*) FROM ERROR_LOG WHERE ERROR = 'corrected'")).toInt(), 0);
    EXPECT_EQ(log.changeCount(), 0);

    // The same window object is shown again, so it has to work from a clean state after being
    // closed.
    form.show();
    deleteFirst(DialogAnswer::Yes);
    // The button applies without a question, which takes the table from three rows to two.
    click(form, "btnUpdate");
    EXPECT_EQ(logRows(), 2);
    EXPECT_FALSE(form.btnUpdate->isEnabled());

    // "&Cancel" drops a pending change and closes.
    deleteFirst(DialogAnswer::Yes);
    // Unlike closing the window, this button asks nothing, although a deletion is pending.
    click(form, "btnCancel");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(logRows(), 2);
    EXPECT_EQ(log.changeCount(), 0);

    // A deletion the database refuses on leaving is told, and the window
    // stays with it until it is dropped.
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_KEPT 'this row is kept'"));
    // The trigger raises the exception before any deletion in the log, so the next apply is bound
    // to fail inside the database.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_KEPT FOR ERROR_LOG BEFORE DELETE AS BEGIN EXCEPTION TEST_KEPT; END"));
    form.show();
    deleteFirst(DialogAnswer::Yes);
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Data was modified, Do you want to save", DialogAnswer::Yes},
                                   {DialogKind::Error, "this row is kept"}});
        // Yes tries to apply, the database refuses, its words are shown, and the close is called
        // off.
        form.close();
        script->verifyFinished();
    }
    EXPECT_TRUE(form.isVisible());
    // The refused deletion is still pending, so it can be tried again or dropped.
    EXPECT_EQ(log.changeCount(), 1);
    click(form, "btnCancel");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(logRows(), 2);
}

TEST_F(ErrorLogViewerTest, TheViewerShowsInArabic)
{
    // The translation is started before the window is built, so the window has Arabic texts to
    // show from the beginning.
    book.startArabic();
    ScopedDialogScript none;
    TfmErrorLog form(dm());
    expectArabicAndBack(&form, {QStringLiteral("SQL")});
    none->verifyFinished();
}

// The ledger's or the sales data module as far as the repair window uses
// it: headers and their lines, over tables of their own in a fresh database.
class StandInModule : public DataModule {
public:
    // The names given for headers and lines become datasets with "cds" in front, such as
    // cdsVendInvoice, and they are found again by those names. The key has to be called the same
    // in both tables, since it sorts the headers and also links the lines to them.
    StandInModule(DbConnection& connection, const char* module, const char* headers, const char* headerTable,
                  const char* lines, const char* lineTable, const char* key)
        : DataModule(QString::fromLatin1(module))
    {
        const QString keyColumn = QString::fromLatin1(key);
        ClientDataSet* master = makeTable(connection, QString::fromLatin1(headers),
                                          QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QString::fromLatin1(headerTable), keyColumn));
        ClientDataSet* detail = makeTable(connection, QString::fromLatin1(lines),
                                          QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(lineTable)));
        master->open();
        detail->open();
        // From here on the lines follow the header: the detail dataset shows only those whose key
        // matches the current row of the master.
        detail->setMasterFields(keyColumn);
        detail->setMasterSource(master);
    }
};

class DataRepairTest : public ::testing::Test {
protected:
    // Sets up the program, then the tables, then their rows, then the modules over them. The order
    // is needed, because the modules open their datasets as soon as they are made.
    DataRepairTest()
    {
        home.startProgram(home.installedExe());
        // Headers are created before lines, since the lines refer to them by foreign key, and all
        // tables exist before the first row goes in.
        for (const char* sql : {
                 "CREATE TABLE JOURNAL_VOUCHERS (VOUCHER_ID BIGINT NOT NULL PRIMARY KEY, LEDGER_ID SMALLINT,"
                 " SOURCE_KEY BIGINT, POSTED SMALLINT)",
                 "CREATE TABLE JOURNAL_VOUCHER_ITEMS (VOUCHER_ID BIGINT NOT NULL REFERENCES JOURNAL_VOUCHERS,"
                 " ITEM_NO INTEGER NOT NULL, AMOUNT NUMERIC(18,4), PRIMARY KEY (VOUCHER_ID, ITEM_NO))",
                 "CREATE TABLE VENDOR_INVOICES (INVOICE_ID BIGINT NOT NULL PRIMARY KEY, POSTED SMALLINT)",
                 "CREATE TABLE VENDOR_INVOICE_ITEMS (INVOICE_ID BIGINT NOT NULL REFERENCES VENDOR_INVOICES,"
                 " ITEM_NO INTEGER NOT NULL, AMOUNT NUMERIC(18,4), PRIMARY KEY (INVOICE_ID, ITEM_NO))",
             })
            db.connection().executeDirect(QString::fromLatin1(sql));
        // The rows give each rule one case. Voucher 1 is unposted with two lines, and voucher 2 is
        // posted with one. Invoice 10 is posted and tied to voucher 3 by SOURCE_KEY, invoice 11 is
        // posted without a voucher, and invoice 12 is unposted.
        for (const char* sql : {
                 "INSERT INTO JOURNAL_VOUCHERS VALUES (1, 1, NULL, 0)",
                 "INSERT INTO JOURNAL_VOUCHER_ITEMS VALUES (1, 1, 100)",
                 "INSERT INTO JOURNAL_VOUCHER_ITEMS VALUES (1, 2, -100)",
                 "INSERT INTO JOURNAL_VOUCHERS VALUES (2, 1, NULL, 1)",
                 "INSERT INTO JOURNAL_VOUCHER_ITEMS VALUES (2, 1, 50)",
                 "INSERT INTO JOURNAL_VOUCHERS VALUES (3, 2, 10, 1)",   // the payables voucher of invoice 10
                 "INSERT INTO VENDOR_INVOICES VALUES (10, 1)",
                 "INSERT INTO VENDOR_INVOICES VALUES (11, 1)",
                 "INSERT INTO VENDOR_INVOICES VALUES (12, 0)",
                 "INSERT INTO VENDOR_INVOICE_ITEMS VALUES (11, 1, 70)",
             })
            db.connection().execute(QString::fromLatin1(sql));
        ledgerModule = std::make_unique<StandInModule>(db.connection(), "dmMain", "Journals", "JOURNAL_VOUCHERS",
                                                       "JournalItems", "JOURNAL_VOUCHER_ITEMS", "VOUCHER_ID");
        salesModule = std::make_unique<StandInModule>(db.connection(), "dmSales", "VendInvoice", "VENDOR_INVOICES",
                                                      "VendInvItems", "VENDOR_INVOICE_ITEMS", "INVOICE_ID");
    }
    ~DataRepairTest() override
    {
        // The modules go first because their datasets work on the connection and within the
        // running program. Left to the members' own destruction, they would outlive endProgram.
        salesModule.reset();
        ledgerModule.reset();
        home.endProgram();
    }
    DbConnection& conn() { return db.connection(); }
    // Returns the first value of the query as a number; the tests also use it to read a single
    // POSTED flag.
    int count(const char* sql) { return readValue(conn(), QString::fromLatin1(sql)).toInt(); }
    // Takes both steps of a user's choice: the index selects the kind, and the handler then
    // connects the window to its records.
    void chooseKind(TfmFixUnpostedEntries& form, int kind)
    {
        form.ComboBox1->setCurrentIndex(kind);
        form.ComboBox1Click();
    }

    FoundationTestHome home;
    TestDatabase db;
    std::unique_ptr<StandInModule> ledgerModule;
    std::unique_ptr<StandInModule> salesModule;
};

TEST_F(DataRepairTest, AnUnpostedVoucherIsDeletedWithItsLinesAfterTheQuestion)
{
    TfmFixUnpostedEntries form(conn(), ledgerModule.get(), salesModule.get());
    form.show();
    chooseKind(form, JournalVouchers);
    ClientDataSet* vouchers = form.dsMaster->dataSet();
    ASSERT_NE(vouchers, nullptr);
    // Of the three vouchers only number 1 is unposted; the other two are filtered out.
    EXPECT_EQ(vouchers->recordCount(), 1);   // the unposted one
    EXPECT_EQ(form.dsDetail->dataSet()->recordCount(), 2);
    // An unposted voucher can be deleted but has nothing to unpost. For invoices the two buttons
    // are the other way round.
    EXPECT_TRUE(form.btnDelete->isEnabled());
    EXPECT_FALSE(form.btnUnpost->isEnabled());
    // No and Cancel must have the same effect here: the voucher and both its lines remain.
    for (DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Cancel}) {
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Sure you want to delete?, all detail items will be deleted too", answer}});
        click(form, "btnDelete");
        script->verifyFinished();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = 1"), 2);
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Sure you want to delete?", DialogAnswer::Yes}});
        click(form, "btnDelete");
        script->verifyFinished();
    }
    // The deletion reaches the tables at once, without the update button, which accordingly stays
    // disabled.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = 1"), 0);
    // The one line left belongs to voucher 2, so the deletion kept to the lines of its own header.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS"), 1);
    EXPECT_FALSE(form.btnUpdate->isEnabled());

    // Closing takes the filter off the vouchers.
    form.close();
    EXPECT_FALSE(vouchers->filtered());
    // Vouchers 2 and 3 are back in view. The ledger's dataset outlives the window, and a filter
    // left on would hide them from its other users.
    EXPECT_EQ(vouchers->recordCount(), 2);

    // A posted voucher is never deleted nor unposted.
    ASSERT_TRUE(vouchers->locate(QStringLiteral("VOUCHER_ID"), 2));
    ScopedDialogScript none;
    // The routine is called directly, past the window's filter and disabled buttons, to show that
    // it checks the posted flag itself.
    EXPECT_THROW(FixUnpostedEntries::DeleteMasterDetail(conn(), *vouchers, *form.dsDetail->dataSet()), AppError);
    EXPECT_THROW(FixUnpostedEntries::CheckVoucherUnpostable(*vouchers), AppError);
    none->verifyFinished();
    // The line of voucher 2 is still there, so the refusal came before anything was deleted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = 2"), 1);
}

TEST_F(DataRepairTest, AnInvoiceIsUnpostedOnlyWithoutAPayablesVoucherAndOnlyWhenApplied)
{
    TfmFixUnpostedEntries form(conn(), ledgerModule.get(), salesModule.get());
    form.show();
    chooseKind(form, VendorInvoices);
    ClientDataSet* invoices = form.dsMaster->dataSet();
    // Invoices 10 and 11; number 12 is not posted and is left out.
    EXPECT_EQ(invoices->recordCount(), 2);   // the posted ones
    EXPECT_FALSE(form.btnDelete->isEnabled());
    EXPECT_TRUE(form.btnUnpost->isEnabled());
    {
        // Voucher 3 carries 10 as its source key and blocks this invoice. The update button stays
        // disabled because nothing was changed.
        ASSERT_TRUE(invoices->locate(QStringLiteral("INVOICE_ID"), 10));
        ScopedDialogScript script({{DialogKind::Message, "Can not unpost because a journal voucher has to be deleted first"}});
        click(form, "btnUnpost");
        script->verifyFinished();
        EXPECT_FALSE(form.btnUpdate->isEnabled());
    }
    {
        ASSERT_TRUE(invoices->locate(QStringLiteral("INVOICE_ID"), 11));
        ScopedDialogScript script({{DialogKind::Message, "Press \"Apply\" button to apply the changes"}});
        click(form, "btnUnpost");
        script->verifyFinished();
    }
    // Invoice 11 drops out of the filter as soon as its flag changes in the dataset, before
    // anything is saved.
    EXPECT_EQ(invoices->recordCount(), 1);   // no longer among the posted
    EXPECT_TRUE(form.btnUpdate->isEnabled());
    // The table still says posted: unposting changes the dataset alone, and the update button
    // writes it.
    EXPECT_EQ(count("SELECT POSTED FROM VENDOR_INVOICES WHERE INVOICE_ID = 11"), 1);
    click(form, "btnUpdate");
    EXPECT_EQ(count("SELECT POSTED FROM VENDOR_INVOICES WHERE INVOICE_ID = 11"), 0);
    EXPECT_FALSE(form.btnUpdate->isEnabled());

    // Unposted and left: the question; No drops it.
    ASSERT_TRUE(invoices->locate(QStringLiteral("INVOICE_ID"), 10));
    // With its voucher gone, invoice 10 may be unposted. The row is deleted by SQL and the
    // ledger's dataset is not refreshed by the test, so the check has to find the present state
    // itself.
    conn().execute(QStringLiteral("DELETE FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = 3"));
    {
        ScopedDialogScript script({{DialogKind::Message, "Press \"Apply\""},
                                   {DialogKind::YesNoCancel, "Data was modified, Do you want to save", DialogAnswer::No}});
        click(form, "btnUnpost");
        form.close();
        script->verifyFinished();
    }
    EXPECT_FALSE(form.isVisible());
    // Answering No drops the change as well as closing the window, so the shared dataset does not
    // keep an unposting nobody saved.
    EXPECT_EQ(invoices->changeCount(), 0);
    EXPECT_EQ(count("SELECT POSTED FROM VENDOR_INVOICES WHERE INVOICE_ID = 10"), 1);
}

TEST_F(DataRepairTest, HeaderAndLinesAreAppliedTogetherOrNotAtAll)
{
    // No window is opened here; the datasets are fetched from the module by name and changed
    // directly.
    ClientDataSet& invoices = *salesModule->findChild<ClientDataSet*>(QStringLiteral("cdsVendInvoice"));
    ClientDataSet& items = *salesModule->findChild<ClientDataSet*>(QStringLiteral("cdsVendInvItems"));
    ASSERT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), 11));
    invoices.edit();
    invoices.fieldByName(QStringLiteral("POSTED")).setAsInteger(0);
    invoices.post();
    items.append();   // the same line again: the database refuses it
    items.fieldByName(QStringLiteral("ITEM_NO")).setAsInteger(1);
    items.fieldByName(QStringLiteral("AMOUNT")).setAsString(QStringLiteral("70"));
    items.post();
    // The header change alone would be accepted. Because the line fails, the header has to be
    // undone too, so the table still shows the invoice as posted.
    EXPECT_THROW(FixUnpostedEntries::ApplyTogether(conn(), invoices, &items), AppError);
    EXPECT_EQ(count("SELECT POSTED FROM VENDOR_INVOICES WHERE INVOICE_ID = 11"), 1);
    // Both changes stay pending in their datasets, so the user can correct the line and apply the
    // pair again.
    EXPECT_EQ(invoices.changeCount(), 1);
    EXPECT_EQ(items.changeCount(), 1);
}

TEST_F(DataRepairTest, KindsWhoseRecordsAreNotKeptYetSaySo)
{
    // A null module stands for a part of the program that this book does not have; the window must
    // open all the same.
    TfmFixUnpostedEntries form(conn(), nullptr, nullptr);
    form.show();
    // One message is scripted for two choices, so the second one must not repeat it.
    ScopedDialogScript script({{DialogKind::Message, "These records are not kept in this book yet"}});
    chooseKind(form, JournalVouchers);
    chooseKind(form, ReceivableInvoices);   // changes nothing
    script->verifyFinished();
    // Without a module no dataset is connected, and the buttons that would work on one remain
    // disabled.
    EXPECT_EQ(form.dsMaster->dataSet(), nullptr);
    EXPECT_FALSE(form.btnDelete->isEnabled());
}

TEST_F(DataRepairTest, TheRepairWindowShowsInArabic)
{
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    ScopedDialogScript none;
    TfmFixUnpostedEntries form(conn(), ledgerModule.get(), salesModule.get());
    expectArabicAndBack(&form);
    none->verifyFinished();
    // Ends what startTranslationInArabic began; the fixture's destructor ends only the program.
    home.endTranslation();
}
}
