// Asset movements: the quantity left of a consumable follows its movements
// in the same transaction as the movements themselves.

#include "general_ledger/AssetMovements.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// Runs the tests on two assets: Paper, of class 1 with 10 left, and Drill, of class 2 with no
// quantity at all. Rows go straight into the database before the datasets open, so that the
// datasets read them.
class AssetMovementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.conn().execute(QStringLiteral("INSERT INTO ASSETS (ASSET_ID, NAME, CLASS, QUANTITY_LEFT) VALUES (1, 'Paper', 1, 10)"));
        book.conn().execute(QStringLiteral("INSERT INTO ASSETS (ASSET_ID, NAME, CLASS) VALUES (2, 'Drill', 2)"));
        book.createLedger();
        assets().open();
        // The current asset matters: the tests append movements without setting ASSET_ID, and the
        // movement belongs to the asset located here.
        ASSERT_TRUE(assets().locate(QStringLiteral("ASSET_ID"), 1));
        if (!movements().active())
            movements().open();
    }
    ClientDataSet& assets() { return *book.dm().cdsAssets; }
    ClientDataSet& movements() { return *book.dm().cdsAssMovements; }
    // Reads the database and not the open dataset, so it shows what was really saved. NULL comes
    // back as zero; a test that must tell the two apart has to query the column itself.
    Money left(int asset = 1)
    {
        const QVariant value = book.value(QStringLiteral("SELECT QUANTITY_LEFT FROM ASSETS WHERE ASSET_ID = %1").arg(asset));
        return value.isNull() ? Money() : value.value<Money>();
    }
    // Saves with an empty dialog script, for saves that should ask and report nothing. A save
    // expected to show a message needs its own script.
    AssetMovements::TSaveOutcome save()
    {
        ScopedDialogScript script;
        const AssetMovements::TSaveOutcome outcome = AssetMovements::SaveAssetMovements();
        script->verifyFinished();
        return outcome;
    }

    LedgerBook book;
};
}

TEST_F(AssetMovementsTest, AConsumablesQuantityFollowsItsMovement)
{
    movements().append();
    movements().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("3"));
    EXPECT_EQ(save(), AssetMovements::TSaveOutcome::Saved);
    EXPECT_EQ(left(), money("7"));

    // Only the difference to the saved movement counts: going from 3 to 5 takes 2 more, so 7
    // becomes 5 and not 2.
    movements().edit();
    movements().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("5"));
    EXPECT_EQ(save(), AssetMovements::TSaveOutcome::Saved);
    EXPECT_EQ(left(), money("5"));

    movements().edit();
    movements().fieldByName(QStringLiteral("COMMENTS")).setAsString(QStringLiteral("to the store"));
    EXPECT_EQ(save(), AssetMovements::TSaveOutcome::Saved);
    EXPECT_EQ(left(), money("5"));

    // Deleting gives the movement's whole 5 back, and the save after it finds no change left.
    movements().deleteRecord();
    EXPECT_EQ(save(), AssetMovements::TSaveOutcome::Saved);
    EXPECT_EQ(left(), money("10"));
    EXPECT_EQ(save(), AssetMovements::TSaveOutcome::NothingToSave);
}

TEST_F(AssetMovementsTest, ARefusedMovementLeavesTheQuantityAsItWas)
{
    // This row takes key 900 in the database behind the dataset's back. The dataset can therefore
    // post its own 900, and the clash comes only when the movements are saved.
    book.conn().execute(QStringLiteral("INSERT INTO ASSET_MOVEMENTS (MOVEMENT_ID, ASSET_ID, QUANTITY) VALUES (900, 2, 1)"));
    movements().append();
    movements().fieldByName(QStringLiteral("MOVEMENT_ID")).setAsLargeInt(900);
    movements().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("3"));
    movements().post();
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Have database manager to correct the asset quantity")}});
    EXPECT_EQ(AssetMovements::SaveAssetMovements(), AssetMovements::TSaveOutcome::Failed);
    script->verifyFinished();
    EXPECT_EQ(left(), money("10"));
    // The refused row is also dropped from the pending changes, so a later save does not try it
    // again.
    EXPECT_EQ(movements().changeCount(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM ASSET_MOVEMENTS WHERE ASSET_ID = 1")).toInt(), 0);
}

TEST_F(AssetMovementsTest, ToolsGoToTheMovementsEmployeeAndKeepTheirQuantity)
{
    ASSERT_TRUE(assets().locate(QStringLiteral("ASSET_ID"), 2));
    movements().append();
    movements().fieldByName(QStringLiteral("EMPLOYEE_ID")).setAsInteger(2);
    movements().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("1"));
    EXPECT_EQ(save(), AssetMovements::TSaveOutcome::Saved);
    EXPECT_EQ(book.value(QStringLiteral("SELECT EMPLOYEE_ID FROM ASSETS WHERE ASSET_ID = 2")).toInt(), 2);
    // Asked for directly because left() would turn NULL into zero and hide a quantity written by
    // mistake.
    EXPECT_TRUE(book.value(QStringLiteral("SELECT QUANTITY_LEFT FROM ASSETS WHERE ASSET_ID = 2")).isNull());
    // Movements of quantity 0 or of no asset change nothing.
    AssetMovements::UpdateAssetQuantity(Money(), 1);
    AssetMovements::UpdateAssetQuantity(money("4"), 0);
    EXPECT_EQ(left(), money("10"));
}
