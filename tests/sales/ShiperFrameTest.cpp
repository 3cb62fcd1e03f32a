// Shipping agents: who may change them, a new agent offered at once in the
// shipper lookup, and a save the database refuses keeping the frame with
// its changes.

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/SalesDm.h"
#include "sales/ui/ShiperFrames.h"
#include "startup/MisDm.h"
#include "startup/ReconcileErrorDialog.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Refused rows stay pending (the user skips them in the update-error window).
class SkipRefusedRows : public ReconcileErrorDialog {
public:
    ReconcileAction ask(ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction) override
    {
        return ReconcileAction::Skip;
    }
};

class ShiperFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = ReconcileErrorDialog::install(std::make_unique<SkipRefusedRows>());
        book.conn().execute(QStringLiteral("INSERT INTO SHIPERS (SHIPER_ID, COMPANY) VALUES (1, 'Fast Freight')"));
        book.createSales();
        agents().active() ? agents().refresh() : agents().open();
    }
    void TearDown() override
    {
        CurUserIsDepHead = CurUserIsBranchManager = false;
        ReconcileErrorDialog::install(std::move(previous));
    }
    ClientDataSet& agents() { return *book.sales().cdsShipers; }

    SalesBook book;
    std::unique_ptr<ReconcileErrorDialog> previous;
};
}

// Managers, department heads and branch managers change agents; others
// see them read-only and cannot delete them.
TEST_F(ShiperFrame, OnlyManagersAndHeadsChangeAgents)
{
    const struct {
        int employee;
        bool depHead;
        bool branchManager;
        bool editable;
    } cases[] = {{2, false, false, false}, {2, true, false, true}, {2, false, true, true}, {1, false, false, true}};
    for (const auto& c : cases) {
        book.logIn(c.employee);
        CurUserIsDepHead = c.depHead;
        CurUserIsBranchManager = c.branchManager;
        ASSERT_TRUE(agents().locate(QStringLiteral("SHIPER_ID"), 1));
        TfrShiperDetail frame;
        EXPECT_EQ(frame.EditingIsAllowed, c.editable) << c.employee << c.depHead << c.branchManager;
        EXPECT_EQ(agents().readOnly(), !c.editable);
        EXPECT_EQ(frame.btnDelete->isEnabled(), c.editable);
        if (c.editable && c.employee == 1) {
            // A manager deletes at once, without a question.
            ScopedDialogScript script;
            frame.btnDeleteClick(false);
            EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM SHIPERS")).toInt(), 0);
        }
        if (!c.editable) {
            frame.btnDeleteClick(false);
            EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM SHIPERS")).toInt(), 1);
        }
    }
}

// A new agent is saved and offered in the shipper lookup; a save the
// database refuses says so and keeps the frame and its changes.
TEST_F(ShiperFrame, ANewAgentJoinsTheLookupAndARefusedSaveStays)
{
    agents().append();
    TfrShiperDetail frame;
    EXPECT_TRUE(frame.EditingIsAllowed);
    agents().fieldByName(QStringLiteral("COMPANY")).setAsString(QStringLiteral("Desert Cargo"));
    agents().post();
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    ASSERT_TRUE(frame.btnUpdateClick(false));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM SHIPERS WHERE COMPANY = 'Desert Cargo'")).toInt(), 1);
    EXPECT_TRUE(book.report().cdsShiperLu->locate(QStringLiteral("COMPANY"), QStringLiteral("Desert Cargo")));

    // Another workstation changed the row meanwhile: the save is refused.
    ASSERT_TRUE(agents().locate(QStringLiteral("SHIPER_ID"), 1));
    agents().edit();
    agents().fieldByName(QStringLiteral("CITY")).setAsString(QStringLiteral("Jeddah"));
    agents().post();
    book.conn().execute(QStringLiteral("UPDATE SHIPERS SET PHONE = '555' WHERE SHIPER_ID = 1"));
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The changes you made was not saved")}});
        EXPECT_FALSE(frame.btnUpdateClick(false));
        script->verifyFinished();
    }
    EXPECT_GT(agents().changeCount(), 0);
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_FALSE(frame.btnBack->isEnabled());
}
