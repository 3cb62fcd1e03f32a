/*
 * Edits rows in a client dataset, applies its change log through a provider and checks both sides:
 * the rows the database then holds and the changes left in the log. Each change becomes an insert,
 * update or delete; a refused one goes to the dataset's reconcile handler, and the error limit
 * passed to the apply decides whether the rest is still written. Hooks on the provider can watch a
 * row, write it themselves or refuse it. The table-driven tests run their cases against one
 * database, so each pass reopens the dataset, sets its own handler and puts the changed rows back
 * for the next.
 */
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/db/DbTransactionGuard.h"
#include "tests/platform/dataset/ProviderTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ProviderApply = ProviderTest;

// What the reconcile-error handler was told.
struct Reconciled {
    QString message;
    UpdateKind kind;
    // Copied out of the delta while the handler runs, so the test can tell which row was refused
    // after the apply has returned.
    int partId;
};

} // namespace

TEST_P(ProviderApply, ChangeLogBecomesInsertUpdateAndDelete)
{
    ClientDataSet& cds = *parts.dataSet;
    cds.open();
    // The hooks append here as they are called, so one comparison at the end checks their order,
    // their number and the rows they were given.
    QStringList seen; // what the hooks saw, in order
    parts.provider->beforeApplyUpdates = [&](DataSetProvider&, ClientDataSet& source) {
        seen << QStringLiteral("before %1").arg(source.changeCount());
    };
    parts.provider->afterApplyUpdates = [&](DataSetProvider&, ClientDataSet&) { seen << text("after"); };
    parts.provider->afterUpdateRecord = [&](DataSetProvider&, ClientDataSet& delta, UpdateKind kind) {
        // The delta stands on the row just written, so its PART_ID names that row.
        seen << QStringLiteral("%1 %2").arg(int(kind)).arg(f(delta, "PART_ID").asInteger());
    };
    change(cds, 1, "QTY", 11); // edited back below: nothing to send
    change(cds, 1, "QTY", 10);
    change(cds, 2, "NAME", text("Hex nut"));
    ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 3));
    cds.deleteRecord();
    cds.append();
    f(cds, "PART_ID").setAsInteger(4);
    f(cds, "NAME").setAsString(text("Screw")); // QTY left null: the column's default applies
    cds.post();

    // A limit of 0 accepts no refused row, and the result is the number refused. All changes went
    // through, so the log is empty afterwards.
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(partsInDb(), (QStringList{text("1 Bolt 10"), text("2 Hex nut 20"), text("4 Screw 0")}));
    // Only NAME was edited on part 2, and its NOTE must come through the update as it was.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE FROM PARTS WHERE PART_ID = 2")).toString(), text("n2"));
    const QString modify = QString::number(int(UpdateKind::Modify));
    const QString remove = QString::number(int(UpdateKind::Delete));
    const QString insert = QString::number(int(UpdateKind::Insert));
    // The log counts four changes, since part 1 is still in it after its QTY went 10, 11, 10. Only
    // three rows reach the after-update hook, because that one has no difference left to write.
    EXPECT_EQ(seen, (QStringList{text("before 4"), modify + text(" 2"), remove + text(" 3"), insert + text(" 4"),
                                 text("after")}));
}

// Changes in log order: 1 QTY 11 (fine), 2 QTY -1 (refused by the CHECK),
// new part 4 (fine), new part 5 with QTY -2 (refused).
TEST_P(ProviderApply, TheErrorLimitDecidesWhatIsWritten)
{
    // The apply stops once the refusals exceed maxErrors. With 0 the first refusal (1 > 0) ends it
    // after one row; with 1 the second (2 > 1) does, so two rows are handled; -1 sets no limit. A
    // stopped apply leaves all four changes in the log, even those that were fine by themselves.
    const struct {
        int maxErrors;
        int handled;     // rows given to the reconcile handler
        bool committed;
        int changesLeft;
    } cases[] = {
        {0, 1, false, 4},  // the first refusal stops the apply, nothing is written
        {1, 2, false, 4},  // the second passes the limit: the same
        {-1, 2, true, 2},  // the rest is written, the refused rows stay in the log
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxErrors);
        ClientDataSet& cds = *parts.dataSet;
        cds.close();
        cds.open();
        std::vector<Reconciled> reconciled;
        // The action is left as it arrives, and the refused rows then stay in the log. The handler
        // holds a reference to this pass's list, so it is set anew in every pass.
        cds.onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind kind, ReconcileAction&) {
            reconciled.push_back({e.message, kind, f(*e.delta, "PART_ID").asInteger()});
            EXPECT_NE(e.engineCode, 0);
        };
        change(cds, 1, "QTY", 11);
        change(cds, 2, "QTY", -1);
        // The values follow the field order, so the empty QVariant leaves PRICE null and the last
        // value is QTY.
        cds.appendRecord({4, text("Screw"), QVariant(), 5});
        cds.appendRecord({5, text("Rivet"), QVariant(), -2});

        EXPECT_EQ(cds.applyUpdates(c.maxErrors), c.handled);
        // Stops the test here on a wrong count, since the lines below index into the list.
        ASSERT_EQ(int(reconciled.size()), c.handled);
        EXPECT_TRUE(reconciled[0].message.contains(text("CHECK"))) << reconciled[0].message.toStdString();
        EXPECT_EQ(reconciled[0].kind, UpdateKind::Modify);
        EXPECT_EQ(reconciled[0].partId, 2);
        if (c.handled > 1) {
            EXPECT_EQ(reconciled[1].kind, UpdateKind::Insert);
            EXPECT_EQ(reconciled[1].partId, 5);
        }
        EXPECT_EQ(cds.changeCount(), c.changesLeft);
        const QStringList untouched{text("1 Bolt 10"), text("2 Nut 20"), text("3 Washer 30")};
        const QStringList written{text("1 Bolt 11"), text("2 Nut 20"), text("3 Washer 30"), text("4 Screw 5")};
        EXPECT_EQ(partsInDb(), c.committed ? written : untouched);
        // Drops what is still in the log, then undoes in the database what the committed case
        // wrote: part 1 back to 10, parts 4 and 5 removed. After a case that was rolled back the
        // two statements find nothing to alter.
        cds.cancelUpdates();
        conn().execute(QStringLiteral("UPDATE PARTS SET QTY = 10 WHERE PART_ID = 1"));
        conn().execute(QStringLiteral("DELETE FROM PARTS WHERE PART_ID > 3"));
    }
}

// The other user changes a part after we read it; we change its QTY (or
// delete it) and apply.
TEST_P(ProviderApply, ARowChangedByAnotherUserIsRefusedUnlessTheKeyAloneFindsIt)
{
    using Mode = DataSetProvider::UpdateMode;
    // What the WHERE compares decides the outcome. WhereAll includes NOTE, so a changed NOTE hides
    // the row. WhereChanged compares the key and the edited columns: QTY 21 no longer matches the
    // 20 we read, while a changed NOTE goes unnoticed. A delete has no edited columns, so in that
    // mode the key alone finds the row.
    const struct {
        Mode mode;
        const char* otherChange;
        bool deleteIt;
        bool refused;
    } cases[] = {
        {Mode::WhereAll, "NOTE = 'elsewhere'", false, true},
        {Mode::WhereAll, "NOTE = 'elsewhere'", true, true},
        {Mode::WhereChanged, "QTY = 21", false, true},
        {Mode::WhereChanged, "NOTE = 'elsewhere'", false, false},
        {Mode::WhereChanged, "NOTE = 'elsewhere'", true, false},
        {Mode::WhereKeyOnly, "QTY = 21", false, false},
        {Mode::WhereKeyOnly, "QTY = 21", true, false},
    };
    // A second connection plays the other user, so its changes do not pass through the dataset
    // under test.
    auto other = db().connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", " << c.otherChange << (c.deleteIt ? ", delete" : ""));
        ClientDataSet& cds = *parts.dataSet;
        parts.provider->setUpdateMode(c.mode);
        cds.close();
        cds.open();
        // Must come after the open: the dataset has to hold the old values for the other user's
        // change to conflict with them.
        other->execute(QStringLiteral("UPDATE PARTS SET %1 WHERE PART_ID = 2").arg(QLatin1String(c.otherChange)));
        QString message;
        cds.onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind, ReconcileAction&) {
            message = e.message;
        };
        if (c.deleteIt) {
            ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 2));
            cds.deleteRecord();
        } else {
            change(cds, 2, "QTY", 25);
        }

        EXPECT_EQ(cds.applyUpdates(0), c.refused ? 1 : 0);
        // The message is empty at the start of each pass, so an empty one here shows that the
        // handler was not called.
        EXPECT_EQ(message, c.refused ? text("Record changed by another user") : QString());
        const QVariant qty = scalar(QStringLiteral("SELECT QTY FROM PARTS WHERE PART_ID = 2"));
        // A query without a row gives an invalid QVariant. A refused change must leave the row in
        // place, and a delete that passed must have removed it.
        if (c.refused)
            EXPECT_TRUE(qty.isValid());
        else if (c.deleteIt)
            EXPECT_FALSE(qty.isValid());
        else
            EXPECT_EQ(qty.toInt(), 25); // our change wins
        cds.cancelUpdates();
        // The row may have been changed or deleted by now. This statement matches on the primary
        // key and handles both, so the next case finds the same NAME, QTY and NOTE.
        other->execute(QStringLiteral("UPDATE OR INSERT INTO PARTS (PART_ID, NAME, QTY, NOTE) VALUES (2, 'Nut', 20, 'n2')"));
    }
}

// Fields a data module makes itself carry the default provider flags, no
// key flag: the table's primary key finds the row.
TEST_P(ProviderApply, FieldsWithoutAKeyFlagFindTheRowByThePrimaryKey)
{
    // A dataset of its own, because the fields have to be made before the open; the provider is
    // shared with the fixture's dataset.
    ClientDataSet cds;
    cds.addField(QStringLiteral("PART_ID"), FieldType::Integer);
    cds.addField(QStringLiteral("NAME"), FieldType::String, 40);
    cds.addField(QStringLiteral("QTY"), FieldType::Integer);
    cds.setProvider(parts.provider);
    cds.open();
    EXPECT_FALSE(f(cds, "PART_ID").providerFlags() & ProviderFlag::InKey);
    change(cds, 2, "QTY", 25);
    ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 3));
    cds.deleteRecord();
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(partsInDb(), (QStringList{text("1 Bolt 10"), text("2 Nut 25")}));
}

// A caller's transaction holds both applies: the header, then its items.
TEST_P(ProviderApply, MasterAndDetailInOneTransactionRollBackTogether)
{
    ClientDataSet& header = *invoices.dataSet;
    ClientDataSet& lines = *items.dataSet;
    header.open();
    lines.open();
    header.appendRecord({3, text("Third customer"), QVariant::fromValue(Money::fromInt(70))});
    lines.appendRecord({3, 1, QVariant::fromValue(Money::fromInt(30))});
    lines.appendRecord({9, 2, QVariant::fromValue(Money::fromInt(40))}); // no invoice 9: refused

    // One attempt at saving both datasets. The guard and both applies are given the same
    // transaction number, and the header goes first because its items refer to it.
    const auto save = [&] {
        DbTransactionGuard transaction(conn(), 111);
        const UpdateResult master = invoices.provider->applyInTransaction(header, 0, 111);
        const UpdateResult detail = items.provider->applyInTransaction(lines, 0, 111);
        // An apply inside the caller's transaction reports its refusals in the result and leaves
        // the decision to the caller, so both counts are needed before committing.
        if (master.errorCount() + detail.errorCount() > 0)
            return false; // the guard rolls both back
        // Commit first, reconcile after: reconciling takes the written changes out of the logs.
        // Done the other way round, a failed commit would leave nothing to send again.
        transaction.commit();
        invoices.provider->reconcile(header, master);
        items.provider->reconcile(lines, detail);
        return true;
    };
    // The header and the first item are accepted, but the item for invoice 9 is refused, and that
    // one error takes back the other two rows as well.
    EXPECT_FALSE(save());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM INVOICES WHERE INVOICE_ID = 3")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM INVOICE_ITEMS WHERE INVOICE_ID = 3")).toInt(), 0);
    EXPECT_EQ(header.changeCount(), 1); // both logs kept for another attempt
    EXPECT_EQ(lines.changeCount(), 2);

    // Pointing the refused item at invoice 3 edits a row that is itself still an unsent insert, so
    // the log keeps two changes and the second attempt sends everything again.
    ASSERT_TRUE(lines.locate(QStringLiteral("INVOICE_ID"), 9));
    lines.edit();
    f(lines, "INVOICE_ID").setAsInteger(3);
    lines.post();
    EXPECT_TRUE(save());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM INVOICE_ITEMS WHERE INVOICE_ID = 3")).toInt(), 2);
    EXPECT_EQ(header.changeCount(), 0);
    EXPECT_EQ(lines.changeCount(), 0);
}

// Parts 1 and 2 get QTY -1 and -2, which the CHECK refuses; meanwhile the
// other user changed part 1's NOTE (the key-only mode lets that pass).
TEST_P(ProviderApply, ReconcileActionsDoWhatTheySay)
{
    // The last three columns describe the client dataset after reconciling, not the database. Skip
    // and Abort keep the values and the log, but Abort ends the calls after the first row. Merge
    // empties the log yet keeps -1. Cancel returns to the values read at the open, so NOTE stays
    // n1, while Refresh reads the row again and brings the other user's NOTE.
    const struct {
        ReconcileAction action;
        int calls;
        int changesLeft;
        int qty1;
        const char* note1;
    } cases[] = {
        {ReconcileAction::Skip, 2, 2, -1, "n1"},
        {ReconcileAction::Abort, 1, 2, -1, "n1"},
        {ReconcileAction::Merge, 2, 0, -1, "n1"},
        {ReconcileAction::Correct, 2, 2, 7, "n1"},
        {ReconcileAction::Cancel, 2, 0, 10, "n1"},
        {ReconcileAction::Refresh, 2, 0, 10, "elsewhere"},
    };
    auto other = db().connect();
    parts.provider->setUpdateMode(DataSetProvider::UpdateMode::WhereKeyOnly);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.action));
        ClientDataSet& cds = *parts.dataSet;
        cds.close();
        cds.open();
        other->execute(QStringLiteral("UPDATE PARTS SET NOTE = 'elsewhere' WHERE PART_ID = 1"));
        change(cds, 1, "QTY", -1);
        change(cds, 2, "QTY", -2);
        int calls = 0;
        cds.onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind, ReconcileAction& action) {
            ++calls;
            if (c.action == ReconcileAction::Correct) {
                // The correction is made on the delta's row, and Correct carries it into the
                // dataset: part 1 shows 7 instead of -1. The handler runs for both refused rows,
                // so part 2 becomes 7 too.
                e.delta->edit();
                f(*e.delta, "QTY").setAsInteger(7);
                e.delta->post();
            }
            action = c.action;
        };

        // Counts the rows the database refused, which is 2 for every action, even for Abort, where
        // the handler is called only once.
        EXPECT_EQ(cds.applyUpdates(-1), 2);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(cds.changeCount(), c.changesLeft);
        ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 1));
        EXPECT_EQ(f(cds, "QTY").asInteger(), c.qty1);
        EXPECT_EQ(f(cds, "NOTE").asString(), QString::fromLatin1(c.note1));
        EXPECT_EQ(f(cds, "NAME").asString(), text("Bolt"));
        if (c.action == ReconcileAction::Correct) { // the corrected rows go through next time
            EXPECT_EQ(cds.applyUpdates(0), 0);
            EXPECT_EQ(partsInDb().mid(0, 2), (QStringList{text("1 Bolt 7"), text("2 Nut 7")}));
            // The corrected rows were really written, so the quantities are set back: 1 * 10, 2 *
            // 10 and 3 * 10 are the starting values.
            conn().execute(QStringLiteral("UPDATE PARTS SET QTY = PART_ID * 10"));
        }
        // Reconciling by itself writes no QTY to the database. After Merge the dataset shows -1
        // while the table still holds 10.
        EXPECT_EQ(scalar(QStringLiteral("SELECT QTY FROM PARTS WHERE PART_ID = 1")).toInt(), 10);
        cds.cancelUpdates();
        other->execute(QStringLiteral("UPDATE PARTS SET NOTE = 'n1' WHERE PART_ID = 1"));
    }
}

// A before-update hook deletes nothing but marks the part retired itself;
// another refuses a quantity after writing something, which the savepoint
// of its row takes back.
TEST_P(ProviderApply, HooksMayWriteTheRowThemselvesOrRefuseIt)
{
    ClientDataSet& cds = *parts.dataSet;
    cds.open();
    parts.provider->beforeUpdateRecord = [](DataSetProvider& provider, ClientDataSet& delta, UpdateKind kind, bool& applied) {
        DbConnection& connection = provider.dataSet()->connection();
        const QVariantMap id{{QStringLiteral("ID"), f(delta, "PART_ID").value()}};
        if (kind == UpdateKind::Delete) {
            // Runs in the provider's update transaction, so the hook's write is committed or
            // rolled back together with the apply.
            connection.execute(QStringLiteral("UPDATE PARTS SET NOTE = 'retired' WHERE PART_ID = :ID"), id,
                               provider.updateTransaction());
            // Tells the provider that the row is dealt with, so it sends no DELETE of its own.
            // Part 3 therefore stays in the table, but its change leaves the log.
            applied = true;
        } else if (f(delta, "QTY").newValue().toInt() > 100) {
            connection.execute(QStringLiteral("UPDATE PARTS SET NOTE = 'touched' WHERE PART_ID = :ID"), id,
                               provider.updateTransaction());
            // An exception from the hook counts as a refusal of this row, and its text reaches the
            // reconcile handler as the message.
            throw AppError(QStringLiteral("Quantity above the limit"));
        }
    };
    QString message;
    cds.onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind, ReconcileAction&) {
        message = e.message;
    };
    ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 3));
    cds.deleteRecord();
    change(cds, 2, "QTY", 500);

    // With no error limit the refusal of part 2 does not undo the hook's write to part 3. A limit
    // of 0 would have rolled back both.
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(message, text("Quantity above the limit"));
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(partsInDb(), (QStringList{text("1 Bolt 10"), text("2 Nut 20"), text("3 Washer 30")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE FROM PARTS WHERE PART_ID = 3")).toString(), text("retired"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE FROM PARTS WHERE PART_ID = 2")).toString(), text("n2"));
}

TEST_P(ProviderApply, AJoinWritesOnlyToTheTableItNames)
{
    parts.query->setSql(QStringLiteral(
        "SELECT p.PART_ID, p.NAME AS PART_NAME, c.TITLE FROM PARTS p"
        " LEFT JOIN CATEGORIES c ON c.CATEGORY_ID = p.CATEGORY_ID ORDER BY p.PART_ID"));
    ClientDataSet& cds = *parts.dataSet;
    cds.open();
    change(cds, 1, "PART_NAME", text("Carriage bolt"));
    try {
        // The missing table name is an error of the whole apply: it is thrown to the caller
        // instead of going through the reconcile handler, and the change stays in the log.
        cds.applyUpdates(0);
        ADD_FAILURE() << "a join without a named table was applied";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(text("name the table to update"))) << e.message().toStdString();
    }
    EXPECT_EQ(cds.changeCount(), 1);

    cds.cancelUpdates();
    parts.provider->setUpdateTableName(QStringLiteral("PARTS"));
    cds.close();
    cds.open(); // the fields learn which columns belong to PARTS
    change(cds, 1, "PART_NAME", text("Carriage bolt"));
    // Same row as the change above, so one record holds an edit to each table, and only the PARTS
    // column may end up in the UPDATE.
    change(cds, 1, "TITLE", text("Fasteners")); // another table's column: not written
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(partsInDb().first(), text("1 Carriage bolt 10"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TITLE FROM CATEGORIES")).toString(), text("Hardware"));
}

// Raw money values count ten-thousandths: "-0.0001" is -1, the smallest step, and "1234.5678" is
// 12345678. The third price has more digits than a double can hold exactly, so a detour through
// floating point would show up as a different raw value.
TEST_P(ProviderApply, ArabicTextAndMoneyComeBackExactly)
{
    const struct {
        int id;
        const char* name;
        const char* price;
    } rows[] = {
        {10, "برغي ملولب", "1234.5678"},
        {11, "صامولة سداسية", "-0.0001"},
        {12, "Mixed عربي 123", "99999999999999.9999"},
        {13, "قطعة", "0"},
    };
    ClientDataSet& cds = *parts.dataSet;
    cds.open();
    for (const auto& r : rows)
        cds.appendRecord({r.id, text(r.name), text(r.price)});
    ASSERT_EQ(cds.applyUpdates(0), 0);

    // A second dataset reads the rows from the database, so the comparison is not made with values
    // the first one still holds in memory.
    ClientDataSet reread;
    reread.setProvider(parts.provider);
    reread.open();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_TRUE(reread.locate(QStringLiteral("PART_ID"), r.id));
        EXPECT_EQ(f(reread, "NAME").asString(), text(r.name));
        Money expected;
        ASSERT_TRUE(Money::tryParse(text(r.price), expected));
        EXPECT_EQ(f(reread, "PRICE").asMoney().raw(), expected.raw());
        reread.edit(); // and back through an UPDATE
        f(reread, "NAME").setAsString(text(r.name) + text(" - معدل"));
        f(reread, "PRICE").setAsMoney(-expected);
        reread.post();
    }
    ASSERT_EQ(reread.applyUpdates(0), 0);
    // Checks the updated rows by plain SQL, without a client dataset in between. Negating the
    // prices made every one except the zero a real change.
    for (const auto& r : rows) {
        Money expected;
        Money::tryParse(text(r.price), expected);
        EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM PARTS WHERE PART_ID = %1").arg(r.id)).toString(),
                  text(r.name) + text(" - معدل"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT PRICE FROM PARTS WHERE PART_ID = %1").arg(r.id)).value<Money>().raw(),
                  (-expected).raw());
    }
}

// Runs each test above twice, once on the embedded database and once on a server.
INSTANTIATE_TEST_SUITE_P(Db, ProviderApply,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
