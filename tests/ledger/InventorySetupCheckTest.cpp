// The first-use check of a new company's inventory costs: who sees it, the
// cost method set, the imports offered, and the cost entry asked for when
// an inventory account has a balance.

#include "foundation/Globals.h"
#include "ledger/InventorySetupCheck.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
class InventorySetupCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1300, QStringLiteral("Vendor parts inventory"), 1);
        book.addCategory(1310, QStringLiteral("Products inventory"), 1);
        vendorInventory = book.addAccount(1300, 1);
        productInventory = book.addAccount(1310, 1);
        // A cost method of 0 counts as not set and brings up the MethodNotSet notice. Tests that
        // start later in the sequence store 2 instead.
        execute("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, PROD_PART_INVENTORY_ACC = 1310, COST_CALC_METHOD = 0");
        // Access 16 includes the inventory application; the first test swaps it for 2, which does
        // not.
        execute("UPDATE EMPLOYEES SET APPLIC_ACCESS = 16 WHERE EMPLOYEE_ID = 1");
        book.addCalendarYear(2019);
        Globals::PrefRec.Acc.ActivePostingyear = Year2019;
        // The access was changed by SQL behind the dataset, so the employees are read again before
        // the login.
        book.mis().cdsEmployees->refresh();
        book.logIn(1);
        book.mis().cdsCompany->refresh();
        book.createLedger();
        // Starting from false means that a true found after a check was written by that check.
        Globals::ConfigRec.Initialize.InitialInvSetUpData = false;
        screens.ImportTextData = [this] { calls << QStringLiteral("import"); };
        screens.AddVendorPartFiles = [this] { calls << QStringLiteral("vendor files"); };
        // The lambda captures this, so it returns picked as it stands at the time of the call and
        // a test may change it between two checks.
        screens.SelectAdjustment = [this] {
            calls << QStringLiteral("select");
            return picked;
        };
        screens.EditAdjustment = [this](qint64 adjustment) { calls << QStringLiteral("edit %1").arg(adjustment); };
        // Records which accounts the check hands over, then returns 55 as the adjustment made. The
        // check has to pass that number on to EditAdjustment.
        screens.InitialCostWizard = [this](qint64 vendorAcc, qint64 productAcc) {
            calls << QStringLiteral("wizard %1 %2").arg(vendorAcc).arg(productAcc);
            return qint64(55);
        };
    }
    void TearDown() override
    {
        // These globals outlive the fixture, so they are not left as the test set them.
        Globals::PrefRec.Acc.ActivePostingyear = 0;
        Globals::ConfigRec.Initialize.InitialInvSetUpData = true;
    }
    void execute(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    // A voucher of the current period with one item on the account, whose
    // balance the database moves.
    void balance(qint64 account, const char* amount)
    {
        // The next free number, which is 1 while the table is still empty.
        const qint64 voucher = book.value(QStringLiteral("SELECT COALESCE(MAX(VOUCHER_ID), 0) + 1 FROM JOURNAL_VOUCHERS")).toLongLong();
        book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID) VALUES (:V, :P, :Y, 1)"),
                            {{QStringLiteral("V"), voucher},
                             {QStringLiteral("P"), book.dm().GetCurFiscalPeriod()},
                             {QStringLiteral("Y"), Year2019}});
        // One item without a counter line is enough here, because the check looks at the account's
        // balance and not at a balanced voucher.
        book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, 1, :A, :M)"),
                            {{QStringLiteral("V"), voucher}, {QStringLiteral("A"), account}, {QStringLiteral("M"), QVariant::fromValue(money(amount))}});
    }

    LedgerBook book;
    qint64 vendorInventory = 0, productInventory = 0;
    TInventorySetupScreens screens;
    QStringList calls;
    qint64 picked = 0;
};

const QString MethodNotSet = QStringLiteral("Inventory cost method is not set. It will be set to First In First Out");
const QString ImportParts = QStringLiteral("at least Parts has to be entered now");
const QString SetupNotComplete = QStringLiteral("New company setup is not complete");
const QString MoreLater = QStringLiteral("Do you have more parts or more cost data");
}

TEST_F(InventorySetupCheck, AUserWithoutTheInventoryApplicationSeesNothing)
{
    // The row is changed, read again and logged in anew, in the same order as in SetUp, so that
    // the session carries the reduced access.
    execute("UPDATE EMPLOYEES SET APPLIC_ACCESS = 2 WHERE EMPLOYEE_ID = 1");
    book.mis().cdsEmployees->refresh();
    book.logIn(1);
    {
        // With an empty script the check is expected to open no dialog at all.
        ScopedDialogScript script;
        CheckForInventoryInitialSetup(screens);
        script->verifyFinished();
    }
    // Chosen from the menu, the set-up tells him why it does nothing.
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("The initial set-up of the inventory is done by a user"
                                                                        " with access to the inventory application")}});
        ChooseInventoryInitialSetup(screens);
        script->verifyFinished();
    }
    EXPECT_TRUE(calls.isEmpty());
    // Still 0, so the check stopped before the step that sets the cost method.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COST_CALC_METHOD FROM COMPANY")).toInt(), 0);
}

TEST_F(InventorySetupCheck, ANewCompanyIsLedFromTheCostMethodToTheCostWizard)
{
    // Only the product account gets a balance, which is why the wizard is later expected with 0 in
    // the vendor's place.
    balance(productInventory, "900");
    // No parts exist, so the import is offered right after the cost method. Refusing the vendor
    // files still leads on to the cost entry, and the wizard is offered there because the company
    // has no adjustment to choose from.
    ScopedDialogScript script({{DialogKind::Information, MethodNotSet},
                               {DialogKind::YesNo, ImportParts, DialogAnswer::Yes},
                               {DialogKind::Information, QStringLiteral("Part files for some famous vendors are available")},
                               {DialogKind::YesNo, QStringLiteral("add some of those files"), DialogAnswer::No},
                               {DialogKind::YesNo, SetupNotComplete, DialogAnswer::Yes},
                               {DialogKind::YesNo, QStringLiteral("helping wizard"), DialogAnswer::Yes},
                               {DialogKind::Information, QStringLiteral("Correct and post record")},
                               {DialogKind::YesNo, MoreLater, DialogAnswer::No}});
    CheckForInventoryInitialSetup(screens);
    script->verifyFinished();
    // The text import ran, the refused vendor files did not, and the wizard's 55 reached the edit
    // screen.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("import"), QStringLiteral("wizard 0 %1").arg(productInventory), QStringLiteral("edit 55")}));
    // 2 is the stored value for First In First Out, the method the notice announced.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COST_CALC_METHOD FROM COMPANY")).toInt(), 2);
    EXPECT_FALSE(Globals::ConfigRec.Initialize.InitialInvSetUpData);
}

TEST_F(InventorySetupCheck, CostLayersOrNoInventoryBalanceEndTheCheck)
{
    // One part is enough to keep the import questions away.
    execute("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (10, 'Cable', 1)");
    {
        // No inventory account has a balance: nothing more is asked.
        ScopedDialogScript script({{DialogKind::Information, MethodNotSet}});
        CheckForInventoryInitialSetup(screens);
        script->verifyFinished();
    }
    // Layers of the method: done, even with a balance.
    balance(vendorInventory, "100");
    execute("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, PART_ID, COST, QUANTITY) VALUES (1, 10, 2, 5)");
    // The first call stored the cost method, so the notice does not come again. The balance alone
    // would now ask for costs; the layer is what keeps the script empty.
    ScopedDialogScript script;
    CheckForInventoryInitialSetup(screens);
    script->verifyFinished();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(InventorySetupCheck, APostedAdjustmentIsReplacedOnlyWhenTheUserAgrees)
{
    execute("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (10, 'Cable', 1)");
    execute("UPDATE COMPANY SET COST_CALC_METHOD = 2");
    // Brings the method stored by SQL into the company dataset, so the check starts past the
    // notice.
    book.mis().cdsCompany->refresh();
    // With adjustments present the user selects one instead of being offered the wizard. 31 is
    // posted and 32 is not, which decides whether the extra question appears.
    execute("INSERT INTO PART_ADJUSMENTS (ADJUSMENT_ID, POSTED) VALUES (31, 1)");
    execute("INSERT INTO PART_ADJUSMENTS (ADJUSMENT_ID, POSTED) VALUES (32, 0)");
    balance(vendorInventory, "100");

    picked = 31;
    {
        ScopedDialogScript script({{DialogKind::YesNo, SetupNotComplete, DialogAnswer::Yes},
                                   {DialogKind::YesNo, QStringLiteral("already posted"), DialogAnswer::No}});
        // Declining to replace the posted adjustment ends the check with an exception, before any
        // edit screen opens.
        EXPECT_THROW(CheckForInventoryInitialSetup(screens), AppError);
        script->verifyFinished();
    }
    picked = 32;
    // Drops the select recorded by the refused attempt, so the list below holds the second run
    // alone.
    calls.clear();
    ScopedDialogScript script({{DialogKind::YesNo, SetupNotComplete, DialogAnswer::Yes},
                               {DialogKind::Information, QStringLiteral("Correct and post record")},
                               {DialogKind::YesNo, MoreLater, DialogAnswer::Yes}});
    CheckForInventoryInitialSetup(screens);
    script->verifyFinished();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("select"), QStringLiteral("edit 32")}));
    // Answering Yes to more data later leaves the flag true; the No in the wizard test leaves it
    // false.
    EXPECT_TRUE(Globals::ConfigRec.Initialize.InitialInvSetUpData);
}

TEST_F(InventorySetupCheck, WithoutAProductInventoryCategoryTheUserIsSentToTheConfiguration)
{
    execute("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (10, 'Cable', 1)");
    // The method and a part are in place, so the missing product category is the first thing left
    // to report. The check then stops without asking about costs.
    execute("UPDATE COMPANY SET COST_CALC_METHOD = 2, PROD_PART_INVENTORY_ACC = NULL");
    book.mis().cdsCompany->refresh();
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("set the company product inventory account category")}});
    CheckForInventoryInitialSetup(screens);
    script->verifyFinished();
}
