// The first data module's multi-dataset apply (a voucher header and its
// items saved together), its reconcile-error handlers and edit-state flags,
// on a real database with a CHECK constraint that refuses negative amounts.

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReconcileErrorDialog.h"
#include "startup/ui/ReconcileErrorForm.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QTableWidget>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

using Outcome = TdmMis::ApplyOutcome;

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

Field& f(ClientDataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

// Answers the "Update Error" dialog from a queue, as a user would: the
// action and, for Correct, the values typed into the row.
class ScriptedReconcileDialog : public ReconcileErrorDialog {
public:
    struct Step {
        ReconcileAction action;
        QVariantMap corrections;
    };
    QList<Step> steps;
    QStringList messages; // of every refused row shown

    ReconcileAction ask(ClientDataSet&, const ReconcileError& E, UpdateKind, ReconcileAction proposed) override
    {
        messages << E.message;
        if (steps.isEmpty()) {
            ADD_FAILURE() << "unexpected Update Error dialog: " << E.message.toStdString();
            return proposed;
        }
        const Step step = steps.takeFirst();
        if (step.action == ReconcileAction::Correct) {
            E.delta->edit();
            for (auto it = step.corrections.begin(); it != step.corrections.end(); ++it)
                E.delta->fieldByName(it.key()).setValue(it.value());
            E.delta->post();
        }
        return step.action;
    }
};

class MultiDataSetApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sql : {
                 "CREATE TABLE MD_VOUCHERS (VOUCHER_ID INTEGER NOT NULL PRIMARY KEY, MEMO VARCHAR(40))",
                 "CREATE TABLE MD_ITEMS (ITEM_ID INTEGER NOT NULL PRIMARY KEY, VOUCHER_ID INTEGER NOT NULL,"
                 " AMOUNT INTEGER CHECK (AMOUNT >= 0))",
             })
            db.connection().executeDirect(QString::fromLatin1(sql));
        const DbLogin login = db.adminLogin();
        dm.sqlConn.setLoginHook([login](DbLogin& l) { l = login; });
        dm.sqlConn.connect();
        vouchers = table("Vouchers", "SELECT * FROM MD_VOUCHERS ORDER BY VOUCHER_ID");
        items = table("Items", "SELECT * FROM MD_ITEMS ORDER BY ITEM_ID");
        resetRows();
        previousDialog = ReconcileErrorDialog::install(std::unique_ptr<ReconcileErrorDialog>(reconcileDialog));
    }

    void TearDown() override { ReconcileErrorDialog::install(std::move(previousDialog)); }

    // Voucher 1 with items 1 and 2, in the database and in the datasets.
    void resetRows()
    {
        for (const char* sql : {
                 "DELETE FROM MD_ITEMS",
                 "DELETE FROM MD_VOUCHERS",
                 "INSERT INTO MD_VOUCHERS VALUES (1, 'Opening')",
                 "INSERT INTO MD_ITEMS VALUES (1, 1, 5)",
                 "INSERT INTO MD_ITEMS VALUES (2, 1, 7)",
             })
            db.connection().execute(QString::fromLatin1(sql));
        for (ClientDataSet* ds : {vouchers, items}) {
            ds->cancelUpdates();
            ds->close();
            ds->open();
        }
    }

    ClientDataSet* table(const char* name, const char* sql)
    {
        auto* query = new SqlDataSet(dm.sqlConn, &dm);
        query->setSql(QString::fromLatin1(sql));
        auto* provider = new DataSetProvider(&dm);
        provider->setObjectName(QStringLiteral("dsp%1").arg(QLatin1String(name)));
        provider->setDataSet(query);
        auto* dataSet = new ClientDataSet(&dm);
        dataSet->setObjectName(QStringLiteral("cds%1").arg(QLatin1String(name)));
        dataSet->setProvider(provider);
        return dataSet;
    }

    // The database as another workstation sees it: "voucher memo | item:amount ...".
    QString inDb()
    {
        QString rows;
        DbQuery v(db.connection(), QStringLiteral("SELECT VOUCHER_ID, MEMO FROM MD_VOUCHERS ORDER BY VOUCHER_ID"));
        for (v.open(); !v.eof(); v.next())
            rows += QStringLiteral("%1 %2 ").arg(v.value(0).toInt()).arg(v.value(1).toString());
        rows += u'|';
        DbQuery i(db.connection(), QStringLiteral("SELECT ITEM_ID, AMOUNT FROM MD_ITEMS ORDER BY ITEM_ID"));
        for (i.open(); !i.eof(); i.next())
            rows += QStringLiteral(" %1:%2").arg(i.value(0).toInt()).arg(i.value(1).toInt());
        return rows;
    }

    static constexpr const char* Before = "1 Opening | 1:5 2:7";

    // A new voucher 2 with a changed memo on voucher 1, and an item of
    // voucher 2 with the amount given (a negative one is refused).
    void editVoucherAndItem(int amount)
    {
        ASSERT_TRUE(vouchers->locate(QStringLiteral("VOUCHER_ID"), 1));
        vouchers->edit();
        f(*vouchers, "MEMO").setAsString(text("Closing"));
        vouchers->post();
        vouchers->appendRecord({2, text("Year end")});
        items->appendRecord({3, 2, amount});
    }

    void editItem(int itemId, int amount)
    {
        ASSERT_TRUE(items->locate(QStringLiteral("ITEM_ID"), itemId));
        items->edit();
        f(*items, "AMOUNT").setAsInteger(amount);
        items->post();
    }

    TestDatabase db;
    TdmMis dm;
    ClientDataSet* vouchers = nullptr;
    ClientDataSet* items = nullptr;
    ScriptedReconcileDialog* reconcileDialog = new ScriptedReconcileDialog;
    std::unique_ptr<ReconcileErrorDialog> previousDialog;
};

// The second change log is refused after the first one went through: both
// go back, the user sees "Operation aborted" and decides about the logs.
TEST_F(MultiDataSetApply, RefusedSecondChangeLogRollsBothBackAndKeepsOrDiscardsAsAnswered)
{
    const struct {
        DialogAnswer answer;
        Outcome outcome;
        int voucherChanges;
        int itemChanges;
    } cases[] = {
        {DialogAnswer::No, Outcome::FailedKept, 2, 1},
        {DialogAnswer::Cancel, Outcome::FailedKept, 2, 1},
        {DialogAnswer::Yes, Outcome::FailedDiscarded, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        vouchers->cancelUpdates();
        items->cancelUpdates();
        editVoucherAndItem(-4);
        ScopedDialogScript script({{DialogKind::Message, text("Operation aborted")},
                                   {DialogKind::YesNoCancel, text("Do you want to cancel modifications?"), c.answer}});

        EXPECT_EQ(dm.UpdateMasterDetail(vouchers, items, false), c.outcome);
        script->verifyFinished();
        EXPECT_EQ(inDb(), text(Before));
        EXPECT_FALSE(dm.sqlConn.inTransaction());
        EXPECT_EQ(vouchers->changeCount(), c.voucherChanges);
        EXPECT_EQ(items->changeCount(), c.itemChanges);
        EXPECT_TRUE(reconcileDialog->messages.isEmpty()); // the refused row's own message is not shown
    }
    // The kept logs go through once the amount is put right.
    vouchers->cancelUpdates();
    items->cancelUpdates();
    editVoucherAndItem(-4);
    {
        ScopedDialogScript script({{DialogKind::Message, {}}, {DialogKind::YesNoCancel, {}, DialogAnswer::No}});
        ASSERT_EQ(dm.UpdateMasterDetail(vouchers, items, false), Outcome::FailedKept);
    }
    editItem(3, 4);
    ScopedDialogScript none;
    EXPECT_EQ(dm.UpdateMasterDetail(vouchers, items, false), Outcome::Applied);
    EXPECT_EQ(inDb(), text("1 Closing 2 Year end | 1:5 2:7 3:4"));
}

// Success merges both change logs and refreshes the datasets from the
// database, the second one first, also when a dataset had no changes.
TEST_F(MultiDataSetApply, SuccessMergesAndRefreshesBothSecondFirst)
{
    const struct {
        bool voucherChange;
        bool itemChange;
        const char* after;
    } cases[] = {
        {true, true, "1 Closing 2 Year end | 1:5 2:7 3:9"},
        {false, true, "1 Opening | 1:5 2:8"},
        {false, false, Before},
    };
    QStringList refreshed;
    for (ClientDataSet* ds : {vouchers, items})
        ds->afterRefresh = [&](ClientDataSet& d) { refreshed << d.objectName(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        resetRows();
        refreshed.clear();
        if (c.voucherChange)
            editVoucherAndItem(9);
        else if (c.itemChange)
            editItem(2, 8);
        // Another workstation's new item shows after the refresh.
        db.connection().execute(QStringLiteral("INSERT INTO MD_ITEMS VALUES (10, 1, 1)"));
        ScopedDialogScript none;

        EXPECT_EQ(dm.UpdateMasterDetail(vouchers, items, false), Outcome::Applied);
        none->verifyFinished();
        EXPECT_EQ(inDb(), text(c.after) + text(" 10:1"));
        EXPECT_EQ(refreshed, (QStringList{text("cdsItems"), text("cdsVouchers")}));
        EXPECT_EQ(vouchers->changeCount() + items->changeCount(), 0);
        EXPECT_TRUE(items->locate(QStringLiteral("ITEM_ID"), 10));
        EXPECT_FALSE(dm.sqlConn.inTransaction(TdmMis::MultiDataSetTransId));
    }
    EXPECT_EQ(dm.UpdateMasterDetail(nullptr, items, false), Outcome::Applied);
}

// In the caller's transaction (LastTrans) a refused row leaves that
// transaction open and untouched: the caller rolls it back, and the change
// logs stay. A success is the caller's to commit, which merges the logs.
TEST_F(MultiDataSetApply, CallersTransactionIsNeitherCommittedNorRolledBack)
{
    dm.LastTrans = 7;
    dm.sqlConn.startTransaction(dm.LastTrans);
    dm.sqlConn.execute(QStringLiteral("UPDATE MD_ITEMS SET AMOUNT = 6 WHERE ITEM_ID = 1"), {}, dm.LastTrans);
    editVoucherAndItem(-4);
    {
        ScopedDialogScript script({{DialogKind::Message, text("Operation aborted")},
                                   {DialogKind::YesNoCancel, {}, DialogAnswer::No}});
        EXPECT_EQ(dm.UpdateMasterDetail(vouchers, items, true), Outcome::FailedKept);
    }
    ASSERT_TRUE(dm.sqlConn.inTransaction(7));
    EXPECT_EQ(dm.sqlConn.execute(QStringLiteral("UPDATE MD_ITEMS SET AMOUNT = AMOUNT WHERE ITEM_ID = 1 AND AMOUNT = 6"),
                                 {}, 7),
              1); // the caller's own change is still there
    dm.sqlConn.rollback(7);
    EXPECT_EQ(inDb(), text(Before));
    EXPECT_EQ(vouchers->changeCount(), 2);
    EXPECT_EQ(items->changeCount(), 1);

    editItem(3, 4);
    dm.LastTrans = 8;
    dm.sqlConn.startTransaction(dm.LastTrans);
    {
        ScopedDialogScript none;
        EXPECT_EQ(dm.UpdateMasterDetail(vouchers, items, true), Outcome::Applied);
    }
    EXPECT_EQ(inDb(), text(Before)); // not yet committed
    EXPECT_EQ(vouchers->changeCount(), 2);
    dm.sqlConn.commit(8);
    EXPECT_EQ(inDb(), text("1 Closing 2 Year end | 1:5 2:7 3:4"));
    EXPECT_EQ(vouchers->changeCount() + items->changeCount(), 0);
}

// Failures other than a refused row: a pending edit that fails its
// validation (nothing is sent), a provider hook that raises (its message),
// a transaction that cannot start. Transaction 111 is never left open.
TEST_F(MultiDataSetApply, OtherFailuresShowTheirMessageAndKeepTheLogs)
{
    editItem(1, 6);
    items->append();
    f(*items, "ITEM_ID").setAsInteger(4); // VOUCHER_ID, required, left empty
    {
        ScopedDialogScript script({{DialogKind::Message, text("VOUCHER_ID")}});
        EXPECT_EQ(dm.UpdateMasterDetail(vouchers, items, false), Outcome::FailedKept);
        script->verifyFinished();
    }
    EXPECT_EQ(inDb(), text(Before));
    items->cancel();
    EXPECT_EQ(items->changeCount(), 1);

    auto* provider = dynamic_cast<DataSetProvider*>(items->provider());
    provider->beforeApplyUpdates = [](DataSetProvider&, ClientDataSet&) {
        throw AppError(QStringLiteral("Period is closed"));
    };
    editVoucherAndItem(4); // the vouchers go first and back again
    {
        ScopedDialogScript script({{DialogKind::Message, text("Period is closed")},
                                   {DialogKind::YesNoCancel, {}, DialogAnswer::No}});
        EXPECT_EQ(dm.UpdateMasterDetail(vouchers, items, false), Outcome::FailedKept);
    }
    provider->beforeApplyUpdates = nullptr;
    vouchers->cancelUpdates();
    ASSERT_TRUE(items->locate(QStringLiteral("ITEM_ID"), 3));
    items->revertRecord();
    EXPECT_FALSE(dm.sqlConn.inTransaction(TdmMis::MultiDataSetTransId));

    dm.sqlConn.startTransaction(TdmMis::MultiDataSetTransId); // someone else's 111
    {
        ScopedDialogScript script({{DialogKind::Message, text("111")}});
        EXPECT_EQ(dm.UpdateMasterDetail(vouchers, items, false), Outcome::FailedKept);
    }
    dm.sqlConn.rollback(TdmMis::MultiDataSetTransId);
    EXPECT_EQ(items->changeCount(), 1);
    EXPECT_EQ(inDb(), text(Before));
}

// The three handlers put the dialog's answer into effect: a refused row is
// skipped, corrected (and goes through the next time), cancelled or
// refreshed with the database's values; the collecting ones record the
// rows merged or corrected and stay silent during a second apply.
TEST_F(MultiDataSetApply, ReconcileHandlersCarryOutTheUsersChoice)
{
    using Handler = void (TdmMis::*)(ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction&);
    const struct {
        Handler handler;
        ScriptedReconcileDialog::Step answer;
        int amountAfter; // of item 2 in the dataset
        int changesAfter;
        QStringList oneKey;
        int twoKeys;
    } cases[] = {
        {&TdmMis::GeneralReconcileError, {ReconcileAction::Skip, {}}, -3, 1, {}, 0},
        {&TdmMis::GeneralReconcileError, {ReconcileAction::Cancel, {}}, 7, 0, {}, 0},
        {&TdmMis::GeneralReconcileError, {ReconcileAction::Refresh, {}}, 70, 0, {}, 0},
        {&TdmMis::OneKeyReconcileError, {ReconcileAction::Correct, {{text("AMOUNT"), 3}}}, 3, 1, {text("2")}, 0},
        {&TdmMis::OneKeyReconcileError, {ReconcileAction::Skip, {}}, -3, 1, {}, 0},
        {&TdmMis::TwoKeysReconcileError, {ReconcileAction::Merge, {}}, -3, 0, {}, 1},
        {&TdmMis::TwoKeysReconcileError, {ReconcileAction::Abort, {}}, -3, 1, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer.action));
        resetRows();
        dm.arOneKeyReconcilCorrectedErrors.clear();
        dm.arTwoKeysReconcilCorrectedErrors.clear();
        items->onReconcileError = [&](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind,
                                      ReconcileAction& action) { (dm.*c.handler)(ds, e, kind, action); };
        editItem(2, -3);
        if (c.answer.action == ReconcileAction::Refresh) // another workstation's value comes in
            db.connection().execute(QStringLiteral("UPDATE MD_ITEMS SET AMOUNT = 70 WHERE ITEM_ID = 2"));
        reconcileDialog->messages.clear();
        reconcileDialog->steps = {c.answer};

        EXPECT_EQ(items->applyUpdates(0), 1);
        EXPECT_EQ(reconcileDialog->messages.size(), 1);
        EXPECT_FALSE(reconcileDialog->messages.value(0).isEmpty()); // the database's message
        ASSERT_TRUE(items->locate(QStringLiteral("ITEM_ID"), 2));
        EXPECT_EQ(f(*items, "AMOUNT").asInteger(), c.amountAfter);
        EXPECT_EQ(items->changeCount(), c.changesAfter);
        EXPECT_EQ(dm.arOneKeyReconcilCorrectedErrors, c.oneKey);
        ASSERT_EQ(dm.arTwoKeysReconcilCorrectedErrors.size(), c.twoKeys);
        if (c.twoKeys) {
            EXPECT_EQ(dm.arTwoKeysReconcilCorrectedErrors[0], std::make_pair(text("2"), text("1")));
        }
        if (c.answer.action == ReconcileAction::Correct) {
            EXPECT_EQ(items->applyUpdates(0), 0);
            EXPECT_EQ(inDb(), text("1 Opening | 1:5 2:3"));
        }
    }

    // A second apply of the import: no dialog, nothing recorded, the row stays.
    for (Handler handler : {&TdmMis::OneKeyReconcileError, &TdmMis::TwoKeysReconcileError}) {
        resetRows();
        dm.ReAppliedUpdates = true;
        items->onReconcileError = [&](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind,
                                      ReconcileAction& action) { (dm.*handler)(ds, e, kind, action); };
        editItem(2, -3);
        reconcileDialog->steps.clear();
        EXPECT_EQ(items->applyUpdates(-1), 1);
        EXPECT_TRUE(dm.arOneKeyReconcilCorrectedErrors.isEmpty());
        EXPECT_TRUE(dm.arTwoKeysReconcilCorrectedErrors.isEmpty());
        EXPECT_EQ(items->changeCount(), 1);
        dm.ReAppliedUpdates = false;
    }
}

// SetDbUpdateAction sets the flag of the update kind and never clears one;
// the screens' provider hooks set them during an apply, and the apply
// leaves them for the screen to clear.
TEST_F(MultiDataSetApply, EditStateFlagsFollowTheUpdateKinds)
{
    const auto flags = [this] {
        return QStringLiteral("%1%2%3").arg(int(dm.updating)).arg(int(dm.Inserting)).arg(int(dm.Deleting));
    };
    EXPECT_EQ(flags(), text("000"));
    EXPECT_FALSE(dm.editing || dm.PrevRecordHasBeenDeleted || dm.ReAppliedUpdates);
    const struct {
        UpdateKind kind;
        const char* fromClear;
    } cases[] = {{UpdateKind::Modify, "100"}, {UpdateKind::Insert, "010"}, {UpdateKind::Delete, "001"}};
    for (const auto& c : cases) {
        dm.updating = dm.Inserting = dm.Deleting = false;
        dm.SetDbUpdateAction(c.kind);
        EXPECT_EQ(flags(), text(c.fromClear));
        dm.updating = dm.Inserting = dm.Deleting = true;
        dm.SetDbUpdateAction(c.kind);
        EXPECT_EQ(flags(), text("111"));
    }

    dm.updating = dm.Inserting = dm.Deleting = false;
    auto* provider = dynamic_cast<DataSetProvider*>(items->provider());
    provider->beforeUpdateRecord = [this](DataSetProvider&, ClientDataSet&, UpdateKind kind, bool&) {
        dm.SetDbUpdateAction(kind);
    };
    editItem(1, 6);
    ASSERT_TRUE(items->locate(QStringLiteral("ITEM_ID"), 2));
    items->deleteRecord();
    ScopedDialogScript none;
    EXPECT_EQ(dm.UpdateMasterDetail(items, nullptr, false), Outcome::Applied);
    EXPECT_EQ(flags(), text("101"));
}

// UpdateServer as a list's after-post handler sends each post at once; a
// refused row goes to the dataset's reconcile handler, a failure of the
// apply itself is shown.
TEST_F(MultiDataSetApply, UpdateServerAppliesEachPost)
{
    items->afterPost = [this](ClientDataSet& ds) { dm.UpdateServer(ds); };
    items->onReconcileError = [this](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind,
                                     ReconcileAction& action) { dm.GeneralReconcileError(ds, e, kind, action); };
    editItem(1, 6);
    EXPECT_EQ(inDb(), text("1 Opening | 1:6 2:7"));
    EXPECT_EQ(items->changeCount(), 0);

    reconcileDialog->steps = {{ReconcileAction::Cancel, {}}};
    editItem(2, -1);
    EXPECT_EQ(reconcileDialog->messages.size(), 1);
    EXPECT_EQ(items->changeCount(), 0);
    EXPECT_EQ(inDb(), text("1 Opening | 1:6 2:7"));

    ClientDataSet local; // no provider
    local.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    local.createDataSet();
    local.afterPost = items->afterPost;
    ScopedDialogScript script({{DialogKind::Message, text("Missing data provider")}});
    local.appendRecord({1});
    script->verifyFinished();
}

// The Qt form shows the kind of update, the message and the row's values;
// a value typed into the modified column chooses Correct and is written into
// the refused row, so that the next apply sends it.
TEST_F(MultiDataSetApply, UpdateErrorFormCorrectsTheTypedValue)
{
    items->onReconcileError = [](ClientDataSet&, const ReconcileError& e, UpdateKind kind, ReconcileAction& action) {
        ReconcileErrorForm form(e, kind, action);
        EXPECT_EQ(form.windowTitle(), text("Update Error"));
        EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("lbUpdateType"))->text().contains(text("Modified")));
        auto* values = form.findChild<QTableWidget*>(QStringLiteral("grValues"));
        ASSERT_EQ(values->rowCount(), 3);
        EXPECT_EQ(values->item(2, 0)->text(), text("AMOUNT"));
        EXPECT_EQ(values->item(2, 1)->text(), text("-3"));
        EXPECT_EQ(values->item(2, 2)->text(), text("7"));
        values->item(2, 1)->setText(text("2"));
        form.accept();
        action = form.action();
        EXPECT_EQ(action, ReconcileAction::Correct);
        form.writeCorrections();
    };
    editItem(2, -3);
    EXPECT_EQ(items->applyUpdates(0), 1);
    EXPECT_EQ(items->applyUpdates(0), 0);
    EXPECT_EQ(inDb(), text("1 Opening | 1:5 2:2"));
}
}
