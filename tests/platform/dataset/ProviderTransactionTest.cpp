// Applies inside the caller's transaction, the database's own values coming
// back into the rows, and the savepoint around a whole apply.

#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/db/DbError.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/platform/dataset/ProviderTestSupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class ProviderTransactions : public ProviderTest {
protected:
    // One value as the transaction sees it.
    QVariant scalarIn(int transaction, const QString& sql)
    {
        DbQuery query(conn(), sql);
        query.setTransaction(transaction);
        query.open();
        return query.eof() ? QVariant() : query.value(0);
    }

    // The part's QTY and NOTE as the database holds them (committed).
    QString partInDb(int id)
    {
        DbQuery query(conn(), QStringLiteral("SELECT QTY, NOTE FROM PARTS WHERE PART_ID = :ID"));
        query.setParam(QStringLiteral("ID"), id);
        query.open();
        return query.eof() ? QString() : QStringLiteral("%1 %2").arg(query.value(0).toInt()).arg(query.value(1).toString());
    }

    static Money money(int units) { return Money::fromInt(units); }
};

} // namespace

// The caller writes part 2's NOTE in its own open transaction, then applies
// a change of the same row's QTY (where-changed: the NOTE is not compared):
// both in or both out, and the change log follows the transaction's end.
// The transaction is the connection's scope, or the SQL dataset's own
// numbered transaction.
TEST_P(ProviderTransactions, CallersWorkAndTheApplyCommitOrRollBackTogether)
{
    const struct {
        const char* how;
        bool datasetTransaction;
        bool commit;
    } cases[] = {
        {"scope, commit", false, true},
        {"scope, rollback", false, false},
        {"the dataset's transaction, commit", true, true},
        {"the dataset's transaction, rollback", true, false},
    };
    ClientDataSet& cds = *parts.dataSet;
    parts.provider->setUpdateMode(DataSetProvider::UpdateMode::WhereChanged);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        cds.close();
        cds.open();
        change(cds, 2, "QTY", 25);
        {
            std::optional<DbTransactionScope> scope;
            int id = 5;
            if (c.datasetTransaction) {
                conn().startTransaction(id);
                parts.query->setTransaction(id);
            } else {
                scope.emplace(conn());
                id = scope->id();
            }
            conn().execute(QStringLiteral("UPDATE PARTS SET NOTE = 'counted' WHERE PART_ID = 2"), {}, id);

            EXPECT_EQ(cds.applyUpdates(0), 0);
            EXPECT_EQ(cds.changeCount(), 1); // until the transaction ends
            EXPECT_EQ(scalarIn(id, QStringLiteral("SELECT QTY FROM PARTS WHERE PART_ID = 2")).toInt(), 25);
            if (c.commit)
                conn().commit(id);
            else
                conn().rollback(id);
            parts.query->setTransaction(std::nullopt);
        }
        EXPECT_EQ(partInDb(2), c.commit ? text("25 counted") : text("20 n2"));
        EXPECT_EQ(cds.changeCount(), c.commit ? 0 : 1);
        ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 2));
        EXPECT_EQ(f(cds, "QTY").asInteger(), 25);
        EXPECT_EQ(cds.updateStatus(), c.commit ? UpdateStatus::Unmodified : UpdateStatus::Modified);
        if (!c.commit) {
            EXPECT_EQ(f(cds, "QTY").oldValue().toInt(), 20); // the log exactly as it was
        }
        conn().execute(QStringLiteral("UPDATE PARTS SET QTY = 20, NOTE = 'n2' WHERE PART_ID = 2"));
    }
}

// A key set by a trigger, a column's DEFAULT and a column a trigger keeps
// are in the row once it leaves the change log, and the row can be
// changed again at once (its WHERE finds what the database holds).
TEST_P(ProviderTransactions, TheDatabasesValuesComeBackIntoTheRow)
{
    for (const char* sql : {
             "CREATE SEQUENCE VOUCHER_SEQ",
             "CREATE TABLE VOUCHERS (VOUCHER_ID INTEGER NOT NULL PRIMARY KEY, MEMO VARCHAR(40),"
             " SUB_LEDGER SMALLINT, POSTED SMALLINT DEFAULT 0, AMOUNT NUMERIC(18,4) DEFAULT 12.5, EDITS INTEGER)",
             "CREATE TRIGGER VOUCHERS_BI FOR VOUCHERS BEFORE INSERT AS BEGIN"
             " IF (NEW.VOUCHER_ID IS NULL) THEN NEW.VOUCHER_ID = NEXT VALUE FOR VOUCHER_SEQ + 100;"
             " NEW.SUB_LEDGER = 111; NEW.EDITS = 0; END",
             "CREATE TRIGGER VOUCHERS_BU FOR VOUCHERS BEFORE UPDATE AS BEGIN NEW.EDITS = OLD.EDITS + 1; END",
         })
        conn().executeDirect(QString::fromLatin1(sql));
    const Trio vouchers = trio("Vouchers", "SELECT * FROM VOUCHERS ORDER BY VOUCHER_ID");
    ClientDataSet& cds = *vouchers.dataSet;
    cds.open();
    f(cds, "VOUCHER_ID").setRequired(false); // the trigger numbers new vouchers
    for (bool inScope : {false, true}) {
        SCOPED_TRACE(inScope ? "in a scope" : "in its own transaction");
        cds.append();
        f(cds, "MEMO").setAsString(text("قيد افتتاحي"));
        cds.post();
        {
            std::optional<DbTransactionScope> scope;
            if (inScope)
                scope.emplace(conn());
            EXPECT_EQ(cds.applyUpdates(0), 0);
            if (scope) {
                EXPECT_TRUE(f(cds, "VOUCHER_ID").isNull()); // not before the commit
                scope->commit();
            }
        }
        EXPECT_EQ(cds.changeCount(), 0);
        const int key = inScope ? 102 : 101;
        EXPECT_EQ(f(cds, "VOUCHER_ID").asInteger(), key);
        EXPECT_EQ(f(cds, "SUB_LEDGER").asInteger(), 111);
        EXPECT_EQ(f(cds, "POSTED").asInteger(), 0);
        EXPECT_EQ(f(cds, "AMOUNT").asMoney().raw(), 125000);
        EXPECT_EQ(f(cds, "EDITS").asInteger(), 0);

        for (int edit = 1; edit <= 2; ++edit) { // where-all finds it each time
            cds.edit();
            f(cds, "MEMO").setAsString(QStringLiteral("edit %1").arg(edit));
            cds.post();
            ASSERT_EQ(cds.applyUpdates(0), 0);
            EXPECT_EQ(f(cds, "EDITS").asInteger(), edit);
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT MEMO || EDITS FROM VOUCHERS WHERE VOUCHER_ID = %1").arg(key)).toString(),
                  text("edit 22"));
    }
}

// Whether the database gives a written row values of its own or keeps it
// as written, the row once applied holds what a fresh read of the table
// gives, and can be changed again at once: a CHAR column reads back
// without its trailing blanks, a DEFAULT fills a column left empty, a
// BEFORE trigger and a computed column set theirs.
TEST_P(ProviderTransactions, AnAppliedRowHoldsWhatTheDatabaseReadsBack)
{
    const struct {
        const char* table;
        const char* columns;
        const char* trigger;
    } cases[] = {
        {"KEPT", "CODE CHAR(6), NOTE VARCHAR(20), QTY INTEGER", nullptr},
        {"DEFAULTED", "CODE CHAR(6), NOTE VARCHAR(20) DEFAULT 'given', QTY INTEGER DEFAULT 7", nullptr},
        {"TRIGGERED", "CODE CHAR(6), NOTE VARCHAR(20), QTY INTEGER",
         "CREATE TRIGGER TRIGGERED_BIU FOR TRIGGERED BEFORE INSERT OR UPDATE AS BEGIN NEW.QTY = COALESCE(NEW.QTY, 0) + 1; END"},
        {"COMPUTED", "CODE CHAR(6), NOTE VARCHAR(20), QTY INTEGER, TWICE COMPUTED BY (QTY * 2)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        conn().executeDirect(QStringLiteral("CREATE TABLE %1 (ROW_ID INTEGER NOT NULL PRIMARY KEY, %2)")
                                 .arg(QLatin1String(c.table), QLatin1String(c.columns)));
        if (c.trigger)
            conn().executeDirect(QString::fromLatin1(c.trigger));
        const QByteArray sql = QByteArray("SELECT * FROM ") + c.table + " ORDER BY ROW_ID";
        const Trio rows = trio(c.table, sql.constData());
        ClientDataSet& cds = *rows.dataSet;
        cds.open();
        cds.append();
        f(cds, "ROW_ID").setAsInteger(1);
        f(cds, "CODE").setAsString(QStringLiteral("AB  "));
        cds.post();
        ASSERT_EQ(cds.applyUpdates(0), 0);
        cds.edit();
        f(cds, "QTY").setAsInteger(f(cds, "QTY").asInteger() + 10);
        cds.post();
        ASSERT_EQ(cds.applyUpdates(0), 0); // its WHERE finds what the database holds
        QStringList applied;
        for (int i = 0; i < cds.fieldCount(); ++i)
            applied << cds.field(i).asString();
        cds.refresh();
        QStringList read;
        for (int i = 0; i < cds.fieldCount(); ++i)
            read << cds.field(i).asString();
        EXPECT_EQ(applied, read);
        EXPECT_EQ(f(cds, "CODE").asString(), QStringLiteral("AB"));
    }
}

// With no refused row tolerated, a refused apply leaves nothing of itself
// in the caller's transaction; applying again after a correction, in the
// same transaction, writes each row once. Applying a dataset again in a
// transaction sends only what changed since its last apply there.
TEST_P(ProviderTransactions, ARefusedApplyAndItsCorrectedRetryWriteEachRowOnce)
{
    ClientDataSet& header = *invoices.dataSet;
    ClientDataSet& lines = *items.dataSet;
    ClientDataSet& stock = *parts.dataSet;
    header.open();
    lines.open();
    stock.open();
    header.appendRecord({3, text("Third customer"), QVariant::fromValue(money(70))});
    lines.appendRecord({3, 1, QVariant::fromValue(money(30))});
    lines.appendRecord({9, 2, QVariant::fromValue(money(40))}); // no invoice 9: refused
    stock.appendRecord({4, text("Screw"), QVariant(), 5});
    stock.appendRecord({5, text("Rivet"), QVariant(), -1});     // refused by the CHECK
    QStringList refused;
    for (ClientDataSet* ds : {&lines, &stock}) {
        ds->onReconcileError = [&](ClientDataSet& d, const ReconcileError&, UpdateKind, ReconcileAction&) {
            refused << d.objectName();
        };
    }

    DbTransactionScope save(conn());
    EXPECT_EQ(header.applyUpdates(0), 0);
    EXPECT_EQ(lines.applyUpdates(0), 1);
    EXPECT_EQ(stock.applyUpdates(0), 1);
    EXPECT_EQ(refused, (QStringList{text("cdsInvoiceItems"), text("cdsParts")}));
    EXPECT_EQ(scalarIn(save.id(), QStringLiteral("SELECT COUNT(*) FROM INVOICE_ITEMS WHERE INVOICE_ID = 3")).toInt(), 0);
    EXPECT_EQ(scalarIn(save.id(), QStringLiteral("SELECT COUNT(*) FROM PARTS")).toInt(), 3);

    ASSERT_TRUE(lines.locate(QStringLiteral("INVOICE_ID"), 9));
    lines.edit();
    f(lines, "INVOICE_ID").setAsInteger(3);
    lines.post();
    change(stock, 5, "QTY", 1);
    ASSERT_TRUE(header.locate(QStringLiteral("INVOICE_ID"), 3));
    header.edit();
    f(header, "CUSTOMER").setAsString(text("Third customer, corrected"));
    header.post();
    // The whole save again: the header goes as an UPDATE of what changed.
    EXPECT_EQ(header.applyUpdates(0), 0);
    EXPECT_EQ(lines.applyUpdates(0), 0);
    EXPECT_EQ(stock.applyUpdates(0), 0);
    EXPECT_EQ(header.applyUpdates(0), 0); // nothing left to send
    save.commit();

    EXPECT_EQ(scalar(QStringLiteral("SELECT CUSTOMER FROM INVOICES WHERE INVOICE_ID = 3")).toString(),
              text("Third customer, corrected"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) || '/' || SUM(AMOUNT) FROM INVOICE_ITEMS WHERE INVOICE_ID = 3")).toString(),
              text("2/70.0000"));
    EXPECT_EQ(partsInDb(), (QStringList{text("1 Bolt 10"), text("2 Nut 20"), text("3 Washer 30"), text("4 Screw 5"),
                                        text("5 Rivet 1")}));
    EXPECT_EQ(header.changeCount() + lines.changeCount() + stock.changeCount(), 0);
}

// Where-all and where-changed compare memos too: of two users changing
// the same memo, the second is refused instead of silently winning.
TEST_P(ProviderTransactions, TheSecondWriterOfAMemoIsRefused)
{
    using Mode = DataSetProvider::UpdateMode;
    const struct {
        Mode mode;
        bool refused;
    } cases[] = {{Mode::WhereAll, true}, {Mode::WhereChanged, true}, {Mode::WhereKeyOnly, false}};
    conn().execute(QStringLiteral("UPDATE PARTS SET MEMO = 'first text' WHERE PART_ID = 1"));
    auto otherConnection = db().connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SqlDataSet otherQuery(*otherConnection);
        otherQuery.setSql(parts.query->sql());
        DataSetProvider otherProvider;
        otherProvider.setDataSet(&otherQuery);
        ClientDataSet other;
        other.setProvider(&otherProvider);
        ClientDataSet& mine = *parts.dataSet;
        parts.provider->setUpdateMode(c.mode);
        otherProvider.setUpdateMode(c.mode);
        mine.close();
        mine.open();
        other.open();
        change(other, 1, "MEMO", text("their text"));
        change(mine, 1, "MEMO", text("my text"));
        QString message;
        mine.onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind, ReconcileAction&) {
            message = e.message;
        };

        ASSERT_EQ(other.applyUpdates(0), 0);
        EXPECT_EQ(mine.applyUpdates(0), c.refused ? 1 : 0);
        EXPECT_EQ(message, c.refused ? text("Record changed by another user") : QString());
        EXPECT_EQ(scalar(QStringLiteral("SELECT MEMO FROM PARTS WHERE PART_ID = 1")).toString(),
                  c.refused ? text("their text") : text("my text"));
        mine.cancelUpdates();
        conn().execute(QStringLiteral("UPDATE PARTS SET MEMO = 'first text' WHERE PART_ID = 1"));
    }
}

// Two of three changes are refused by the CHECK (QTY below 0); the
// update-error handler answers for each, seeing the database's message.
TEST_P(ProviderTransactions, TheUpdateErrorHandlerSkipsAbortsOrIgnores)
{
    const struct {
        UpdateErrorResponse response;
        int errors;
        int changesLeft;
        QStringList inDb;
    } cases[] = {
        {UpdateErrorResponse::Skip, 2, 2, {text("1 Bolt 11"), text("2 Nut 20"), text("3 Washer 30")}},
        {UpdateErrorResponse::Abort, 1, 3, {text("1 Bolt 10"), text("2 Nut 20"), text("3 Washer 30")}},
        {UpdateErrorResponse::Ignore, 0, 0, {text("1 Bolt 11"), text("2 Nut 20"), text("3 Washer 30")}},
    };
    ClientDataSet& cds = *parts.dataSet;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.response));
        cds.close();
        cds.open();
        change(cds, 1, "QTY", 11);
        change(cds, 2, "QTY", -1);
        change(cds, 3, "QTY", -2);
        QStringList seen;
        parts.provider->onUpdateError = [&](DataSetProvider&, ClientDataSet& delta, const UpdateError& e, UpdateKind kind,
                                            UpdateErrorResponse& response) {
            EXPECT_EQ(kind, UpdateKind::Modify);
            EXPECT_TRUE(e.message.contains(text("CHECK"))) << e.message.toStdString();
            EXPECT_NE(e.engineCode, 0);
            seen << f(delta, "PART_ID").asString();
            response = c.response;
        };

        EXPECT_EQ(cds.applyUpdates(-1), c.errors);
        EXPECT_EQ(seen, c.response == UpdateErrorResponse::Abort ? QStringList{text("2")}
                                                                 : (QStringList{text("2"), text("3")}));
        EXPECT_EQ(cds.changeCount(), c.changesLeft);
        EXPECT_EQ(partsInDb(), c.inDb);
        conn().execute(QStringLiteral("UPDATE PARTS SET QTY = PART_ID * 10"));
    }
}

// A hook that applies another dataset joins the apply's transaction: the
// other change log leaves with the row that was written and stays with the
// row that was refused (its savepoint took the hook's work back).
TEST_P(ProviderTransactions, AHookApplyingAnotherDatasetJoinsTheRowsFate)
{
    ClientDataSet& cds = *parts.dataSet;
    ClientDataSet& header = *invoices.dataSet;
    cds.open();
    header.open();
    parts.provider->beforeUpdateRecord = [&](DataSetProvider&, ClientDataSet& delta, UpdateKind, bool&) {
        const int part = f(delta, "PART_ID").asInteger();
        ASSERT_TRUE(header.locate(QStringLiteral("INVOICE_ID"), part));
        header.edit();
        f(header, "CUSTOMER").setAsString(QStringLiteral("Part %1 at %2").arg(part).arg(f(delta, "QTY").newValue().toInt()));
        header.post();
        EXPECT_EQ(header.applyUpdates(0), 0);
    };
    change(cds, 1, "QTY", 11);
    change(cds, 2, "QTY", -1); // refused

    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(CUSTOMER, '|') FROM (SELECT CUSTOMER FROM INVOICES ORDER BY 1)")).toString(),
              text("Part 1 at 11|Second customer"));
    EXPECT_EQ(header.changeCount(), 1); // invoice 2's change stays for another attempt
    ASSERT_TRUE(header.locate(QStringLiteral("INVOICE_ID"), 2));
    EXPECT_EQ(header.updateStatus(), UpdateStatus::Modified);
    ASSERT_TRUE(header.locate(QStringLiteral("INVOICE_ID"), 1));
    EXPECT_EQ(header.updateStatus(), UpdateStatus::Unmodified);

    // In a caller's plain numbered transaction, the hook's apply joins that
    // one and goes back with it.
    cds.cancelUpdates();
    header.cancelUpdates();
    change(cds, 1, "QTY", 12);
    conn().startTransaction(5);
    EXPECT_EQ(parts.provider->applyInTransaction(cds, 0, 5).errorCount(), 0);
    conn().rollback(5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CUSTOMER FROM INVOICES WHERE INVOICE_ID = 1")).toString(), text("Part 1 at 11"));
    EXPECT_EQ(partsInDb().first(), text("1 Bolt 11"));
    EXPECT_EQ(header.changeCount(), 1);
    EXPECT_EQ(cds.changeCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Db, ProviderTransactions,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);

// An apply of one row sets no savepoint of its own; the row still follows
// the caller's: taken back with a savepoint set before it, it stays in the
// change log and is written once by the next apply; a savepoint set after
// it leaves it applied.
TEST_P(ProviderTransactions, AOneRowApplyFollowsTheCallersSavepoints)
{
    ClientDataSet& cds = *parts.dataSet;
    cds.open();
    DbTransactionScope save(conn());
    {
        DbSavepoint step(conn(), save.id());
        change(cds, 2, "QTY", 25);
        EXPECT_EQ(cds.applyUpdates(0), 0);
        EXPECT_EQ(scalarIn(save.id(), QStringLiteral("SELECT QTY FROM PARTS WHERE PART_ID = 2")).toInt(), 25);
        step.rollback();
    }
    EXPECT_EQ(scalarIn(save.id(), QStringLiteral("SELECT QTY FROM PARTS WHERE PART_ID = 2")).toInt(), 20);
    EXPECT_EQ(cds.applyUpdates(0), 0);
    {
        DbSavepoint later(conn(), save.id());
        later.rollback();
    }
    save.commit();
    EXPECT_EQ(partInDb(2), text("25 n2"));
    EXPECT_EQ(cds.changeCount(), 0);
}

// A row that another connection's open transaction holds: no row of the
// apply is at fault, the race is lost, and the apply fails as a whole with
// the lock conflict (in a transaction of its own after running again a few
// times), every row written before it undone and the change log kept
// whole, whatever refusals the caller tolerates; once the other connection
// is done, the same apply goes through.
TEST_P(ProviderTransactions, ARaceLostToAnotherConnectionFailsTheWholeApply)
{
    conn().setLockTimeout(0);
    auto otherConnection = db().connect();
    ClientDataSet& mine = *parts.dataSet;
    parts.provider->setUpdateMode(DataSetProvider::UpdateMode::WhereKeyOnly);
    mine.open();
    change(mine, 2, "QTY", 21);
    change(mine, 1, "QTY", 11);
    const QStringList before = partsInDb();
    {
        DbTransactionScope holding(*otherConnection);
        otherConnection->execute(QStringLiteral("UPDATE PARTS SET NOTE = 'held' WHERE PART_ID = 1"), {}, holding.id());
        for (const bool inCallersTransaction : {false, true}) {
            SCOPED_TRACE(inCallersTransaction ? "in the caller's transaction" : "in a transaction of its own");
            std::optional<DbTransactionScope> callers;
            if (inCallersTransaction)
                callers.emplace(conn());
            try {
                mine.applyUpdates(-1);
                ADD_FAILURE() << "applied past a held row";
            } catch (const DbError& error) {
                EXPECT_EQ(error.kind(), DbError::Kind::LockConflict) << error.message().toStdString();
            }
            callers.reset();
            EXPECT_EQ(partsInDb(), before);
            EXPECT_EQ(mine.changeCount(), 2);
        }
        holding.commit();
    }
    EXPECT_EQ(mine.applyUpdates(0), 0);
    EXPECT_EQ(partsInDb(), (QStringList{text("1 Bolt 11"), text("2 Nut 21"), text("3 Washer 30")}));
}
