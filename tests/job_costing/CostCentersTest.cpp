// Cost centres and cost groups: numbering from 1001 beside the card
// currencies' costs, the group copy and the guarded deletion.

#include "job_costing/CostCenters.h"
#include "job_costing/ExtraSaleDm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/job_costing/JobCostingBook.h"

#include <gtest/gtest.h>

namespace {
// Walks the dataset from its first row and returns the values in the dataset's own order. It
// leaves the dataset at its end, so a caller that needs a current row must locate it again.
QList<qint64> keys(ClientDataSet& rows, const char* field)
{
    QList<qint64> list;
    for (rows.first(); !rows.eof(); rows.next())
        list.append(F(rows, field).asLargeInt());
    return list;
}

// Reads the table itself, not the dataset, so it shows what was really stored. The sort makes the
// result comparable with a fixed list.
QList<qint64> groupItems(JobCostingBook& jc, int group)
{
    QList<qint64> list;
    DbQuery rows(jc.book.conn(), QStringLiteral("SELECT COST_ID FROM COST_GROUP_ITEMS WHERE GROUP_ID = :G ORDER BY COST_ID"));
    rows.setParam(QStringLiteral("G"), group);
    for (rows.open(); !rows.eof(); rows.next())
        list.append(rows.value(0).toLongLong());
    return list;
}
}

// A new company: no cost centre yet, the card currencies' costs seeded by
// the ledger when it first lists them (840 the US dollar among them).
TEST(CostCentersOfANewCompany, TheFirstCostCentreIs1001AndListedButNoCardCost)
{
    JobCostingBook jc;
    // JOB_COSTS refers to COSTS, so its rows go first. Costs up to 1000 are left alone, as they
    // are not cost centres.
    jc.execute(QStringLiteral("DELETE FROM JOB_COSTS"));
    jc.execute(QStringLiteral("DELETE FROM COSTS WHERE COST_ID > 1000"));
    if (!dmMain->cdsCardCosts->active())
        dmMain->cdsCardCosts->open();
    // Cost 840 has to exist, or the list below would leave out card costs simply because there
    // were none.
    ASSERT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM COSTS WHERE COST_ID = 840")).toInt(), 1);
    jc.openModules();

    ClientDataSet& costs = *dmExtraSale->cdsCosts;
    costs.append();
    // The number is given as soon as the row is appended. With no cost centre stored it is 1001;
    // 840 does not count towards it.
    EXPECT_EQ(F(costs, "COST_ID").asLargeInt(), 1001);
    F(costs, "DESCRIPTION").setAsString(QStringLiteral("Site labour"));
    CostCenters::SaveCosts();
    costs.refresh();
    // After rereading, the list holds the new centre alone: 840 is in the same table but is not
    // shown.
    EXPECT_EQ(keys(costs, "COST_ID"), QList<qint64>{1001});
    costs.append();
    // With 1001 stored the next number is 1002. The row is then cancelled, so nothing is left
    // pending.
    EXPECT_EQ(F(costs, "COST_ID").asLargeInt(), 1002);
    costs.cancel();
}

// An older book whose counter stood at 1000 (its first cost centre would
// have been 1000): a cost centre numbered 1000 or less is refused at post.
TEST(CostCentersOfANewCompany, ACostCentreOf1000OrLessIsRefused)
{
    JobCostingBook jc;
    jc.openModules();
    ClientDataSet& costs = *dmExtraSale->cdsCosts;
    // 1000 is the highest refused number, 840 is one a card currency uses, and 0 is the lowest
    // tried.
    for (const qint64 number : {qint64(1000), qint64(840), qint64(0)}) {
        costs.append();
        // Overwrites the number that append has just given, which would have been accepted.
        F(costs, "COST_ID").setAsLargeInt(number);
        F(costs, "DESCRIPTION").setAsString(QStringLiteral("Low"));
        try {
            // The refusal comes from post itself, before anything is sent to the database;
            // reaching the next line means the number was let through.
            costs.post();
            ADD_FAILURE() << number;
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Cost centers numbered 1000 or less are reserved"));
        }
        // A refused post leaves the new row open for editing, so it is dropped before the next
        // number is tried.
        costs.cancel();
    }
    EXPECT_EQ(costs.changeCount(), 0);
}

// Groups 1 "Civil" (1001, 1002) and 2 "Site" (1002, 1003) of the costs
// 1001 to 1003.
class CostGroupsTest : public ::testing::Test {
protected:
    // Cost 1001 is not inserted here because the book already has it. The modules open last so
    // that their datasets load these rows.
    CostGroupsTest()
    {
        jc.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1002, 'Concrete')"));
        jc.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1003, 'Cranes')"));
        jc.execute(QStringLiteral("INSERT INTO COST_GROUPS (COST_GROUP_ID, DESCRIPTION) VALUES (1, 'Civil')"));
        jc.execute(QStringLiteral("INSERT INTO COST_GROUPS (COST_GROUP_ID, DESCRIPTION) VALUES (2, 'Site')"));
        for (const char* item : {"1, 1001", "1, 1002", "2, 1002", "2, 1003"})
            jc.execute(QStringLiteral("INSERT INTO COST_GROUP_ITEMS (GROUP_ID, COST_ID) VALUES (%1)").arg(QString::fromLatin1(item)));
        jc.openModules();
    }

    JobCostingBook jc;
};

TEST_F(CostGroupsTest, CopyingAGroupAddsOnlyTheCostCentresTheTargetLacks)
{
    // Group 2 already has 1002, so 1001 is the one centre added, and the result is the number
    // added, not the size of the source group.
    EXPECT_EQ(CostCenters::CopyGroup(1, 2), 1);
    EXPECT_EQ(groupItems(jc, 2), (QList<qint64>{1001, 1002, 1003}));
    EXPECT_EQ(groupItems(jc, 1), (QList<qint64>{1001, 1002}));
    // Again, into itself, or without a target: nothing.
    EXPECT_EQ(CostCenters::CopyGroup(1, 2), 0);
    EXPECT_EQ(CostCenters::CopyGroup(1, 1), 0);
    EXPECT_EQ(CostCenters::CopyGroup(1, 0), 0);
    EXPECT_EQ(groupItems(jc, 2), (QList<qint64>{1001, 1002, 1003}));
}

TEST_F(CostGroupsTest, AddingACostTwiceToAGroupFailsQuietly)
{
    ClientDataSet& groups = *dmExtraSale->cdsCostGroups;
    // The group is made the current one before its items are reread.
    ASSERT_TRUE(groups.locate(QStringLiteral("COST_GROUP_ID"), 1));
    dmExtraSale->cdsCostGroupItems->refresh();
    EXPECT_TRUE(CostCenters::AddCostToGroup(1, 1003));
    // The second attempt is reported by the return value, not by an exception. The refused row
    // must not stay pending either, or a later save would send it again.
    EXPECT_FALSE(CostCenters::AddCostToGroup(1, 1003));
    EXPECT_EQ(dmExtraSale->cdsCostGroupItems->changeCount(), 0);
    EXPECT_EQ(groupItems(jc, 1), (QList<qint64>{1001, 1002, 1003}));
}

TEST_F(CostGroupsTest, AGroupOrCostInUseIsNotDeletedAndTheReferringRecordsAreShown)
{
    ClientDataSet& groups = *dmExtraSale->cdsCostGroups;
    ASSERT_TRUE(groups.locate(QStringLiteral("COST_GROUP_ID"), 2));
    {
        // Both questions are answered Yes, and the deletion is still refused. The 2 after the
        // column name counts the referring rows (1002 and 1003); it is not the group's number.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Sure you want to delete?"), DialogAnswer::Yes},
                                   {DialogKind::YesNo, QStringLiteral("All Depending records"), DialogAnswer::Yes},
                                   {DialogKind::Information, QStringLiteral("COST_GROUP_ITEMS.GROUP_ID: 2")}});
        EXPECT_EQ(CostCenters::DeleteGroup(groups), CostCenters::DeleteOutcome::InUse);
        script->verifyFinished();
        EXPECT_TRUE(script->asked().last().text.startsWith(
            QStringLiteral("Before deleting you have to visit the following records and have them deleted or changed")));
    }
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM COST_GROUPS")).toInt(), 2);

    // Cost 1001 is on job 10 and in group 1.
    ClientDataSet& costs = *dmExtraSale->cdsCosts;
    ASSERT_TRUE(costs.locate(QStringLiteral("COST_ID"), 1001));
    // The figures are again row counts: cost 1001 is in one group item and in one job cost, each
    // given on its own line.
    EXPECT_EQ(CostCenters::CostReferences(1001), QStringLiteral("COST_GROUP_ITEMS.COST_ID: 1\nJOB_COSTS.COST_ID: 1"));

    // Emptied, the group goes.
    jc.execute(QStringLiteral("DELETE FROM COST_GROUP_ITEMS WHERE GROUP_ID = 2"));
    // With no referring rows left, the same two questions come but no list of records. The dataset
    // still stands on group 2 from the locate above.
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Sure you want to delete?"), DialogAnswer::Yes},
                               {DialogKind::YesNo, QStringLiteral("All Depending records"), DialogAnswer::Yes}});
    EXPECT_EQ(CostCenters::DeleteGroup(groups), CostCenters::DeleteOutcome::Deleted);
    script->verifyFinished();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM COST_GROUPS WHERE COST_GROUP_ID = 2")).toInt(), 0);
}

// Cost 5 (a card currency's) and 1003 are in no group; the list of costs in
// no group shows both, the usual list again only those above 1000.
TEST_F(CostGroupsTest, TheCostsInNoGroupShowWhateverTheirNumber)
{
    jc.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (5, 'Card fee')"));
    // 1003 was in group 2 alone, so removing that item leaves it in no group.
    jc.execute(QStringLiteral("DELETE FROM COST_GROUP_ITEMS WHERE COST_ID = 1003"));
    ClientDataSet& costs = *dmExtraSale->cdsCosts;
    CostCenters::ShowCostsInNoGroup(true);
    EXPECT_TRUE(CostCenters::ShowingCostsInNoGroup());
    const QList<qint64> shown = keys(costs, "COST_ID");
    // 1001 and 1002 are still in groups and must be missing; 5 appears although it is below the
    // cost centre range.
    EXPECT_TRUE(shown.contains(5) && shown.contains(1003) && !shown.contains(1001) && !shown.contains(1002));
    CostCenters::ShowCostsInNoGroup(false);
    // Back in the usual list, 5 is gone, while 1003 stays although it has no group.
    EXPECT_EQ(keys(costs, "COST_ID"), (QList<qint64>{1001, 1002, 1003}));
}

// Omar (level 1, no application bit) may change no cost centre or group,
// whatever screen he comes from.
TEST_F(CostGroupsTest, AUserWithoutTheEditRightChangesNothing)
{
    jc.execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 1, APPLIC_ACCESS = 0 WHERE EMPLOYEE_ID = 2"));
    // The rights were changed by SQL, so the employees are reread before the login that is to use
    // them.
    jc.book.mis().cdsEmployees->refresh();
    jc.book.logIn(2);
    const QString refused = QStringLiteral("You are not allowed");
    // Gives the message of the refusal, or an empty text when the action went through, so an
    // action wrongly allowed fails the comparison.
    const auto thrown = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const AppError& error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_EQ(thrown([] { CostCenters::CopyGroup(1, 2); }), refused);
    ClientDataSet& costs = *dmExtraSale->cdsCosts;
    ASSERT_TRUE(costs.locate(QStringLiteral("COST_ID"), 1003));
    EXPECT_EQ(thrown([&] { CostCenters::DeleteCost(costs); }), refused);
    // The row itself may be edited; it is the save that is refused. The edit is then thrown away
    // so that it does not affect the checks that follow.
    costs.edit();
    F(costs, "DESCRIPTION").setAsString(QStringLiteral("Tower cranes"));
    EXPECT_EQ(thrown([] { CostCenters::SaveCosts(); }), refused);
    costs.cancelUpdates();
    // Here the missing right gives false, where the other calls throw.
    EXPECT_FALSE(CostCenters::AddCostToGroup(1, 1003));
    EXPECT_EQ(groupItems(jc, 2), (QList<qint64>{1002, 1003}));
    // The closing checks read the tables, to show that none of the refused actions stored anything
    // before it was stopped.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM COSTS WHERE COST_ID = 1003")).toString(), QStringLiteral("Cranes"));
    EXPECT_EQ(groupItems(jc, 1), (QList<qint64>{1001, 1002}));
}
