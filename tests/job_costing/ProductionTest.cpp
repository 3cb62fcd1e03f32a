// Productions without a window: the project's work in process as the total
// cost, the items held to it, the products put on hand in the receiving
// store at every save, and the posting: the cost layers, one job-costing
// voucher that moves each work-in-process balance exactly to the product
// inventory, the mark and the project's actual cost, all or nothing, also
// for a clerk of level 1 on the test server.

#include "foundation/Globals.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/Production.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/job_costing/JobCostingBook.h"
#include "tests/support/TestEnvironment.h"
#include "tests/sales/ClerkLogin.h"

#include <QScopeGuard>
#include <QStringList>
#include <gtest/gtest.h>

namespace production_test {
constexpr int S = 1;           // the receiving store
constexpr qint64 PR = 2;       // the project
constexpr qint64 J1 = 21, J2 = 22;
constexpr qint64 C1 = 1001, C2 = 1002;
constexpr qint64 X = 30;       // the product
constexpr int ProductInventory = 1320;

class Productions : public ::testing::Test {
protected:
    explicit Productions(TestDatabase::Where where = TestDatabase::Where::Embedded) : jc(where) {}

    void SetUp() override
    {
        Globals::ConfigRec.Operating.UseCreaterRecordPeriod = true;
        jc.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Store S', 1)"));
        jc.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, SOLD) VALUES (30, 'Cabinet', 2, 1)"));
        jc.book.addCategory(ProductInventory, QStringLiteral("Product inventory"), 1);
        inventory = jc.book.addAccount(ProductInventory, 1);
        jc.execute(QStringLiteral("UPDATE COMPANY SET PROD_PART_INVENTORY_ACC = 1320, COST_CALC_METHOD = 2"));
        jc.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1002, 'Fittings')"));
        jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, ENTRY_DATE,"
                                  " CLOSING_DATE, CLOSED) VALUES (2, 'Plant', 'PRJ1903002', 1, 1, '2019-03-01', '2019-06-30', 0)"));
        for (const auto& [job, cost] : {std::pair{J1, C1}, {J2, C2}}) {
            jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, START_DATE, CLOSED)"
                                      " VALUES (%1, 2, 'Job %1', '2019-03-01', 0)").arg(job));
            jc.execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID) VALUES (%1, %2)").arg(job).arg(cost));
        }
        wip1 = jobAccount(9001, J1, C1, "600");
        wip2 = jobAccount(9002, J2, C2, "400");
        jc.book.reloadLedger();
        jc.book.mis().cdsCompany->refresh();
        jc.openModules();
        for (ClientDataSet* set : {jc.book.dm().cdsStores, jc.book.dm().cdsInvParts})
            set->active() ? set->refresh() : set->open();
        for (ClientDataSet* set : {header(), items()})
            if (!set->active())
                set->open();
    }
    void TearDown() override { Globals::ConfigRec.Operating.UseCreaterRecordPeriod = false; }

    // A work-in-process account of a job and cost centre, numbered as the
    // job-cost account generation numbers them, closing 2019 at balance.
    qint64 jobAccount(qint64 id, qint64 job, qint64 cost, const char* balance)
    {
        jc.book.conn().execute(
            QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID, COST_ID,"
                           " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (:ID, :NAME, 1400, 1, :JOB, :COST, '45000', 0)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), JobAccountNumber(1400, 1, job, cost)},
             {QStringLiteral("JOB"), job}, {QStringLiteral("COST"), cost}});
        jc.book.conn().execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE,"
                                              " PERIOD3_BALANCE) VALUES (:ID, :YEAR, 0, :B)"),
                               {{QStringLiteral("ID"), id}, {QStringLiteral("YEAR"), year()},
                                {QStringLiteral("B"), QString::fromLatin1(balance)}});
        return id;
    }
    static int year() { return toDayNumber(QDate(2019, 1, 1)); }

    ClientDataSet* header() { return jc.module().cdsProducts; }
    ClientDataSet* items() { return jc.module().cdsProductItems; }

    // A new production for the project, its units and store, not saved.
    void enter(qint64 project, const char* units)
    {
        header()->append();
        ChooseProductionProject(*header(), project);
        F(*header(), "UNITS").setAsMoney(money(units));
        F(*header(), "STORE_ID").setAsInteger(S);
        header()->post();
    }
    void addItem(qint64 part, const char* quantity, const char* units)
    {
        items()->append();
        F(*items(), "PART_ID").setAsLargeInt(part);
        F(*items(), "QUANTITY").setAsMoney(money(quantity));
        F(*items(), "ITEM_UNITS").setAsMoney(money(units));
        items()->post();
    }
    // The production, saved: PR, 50 units, store S, X 10 x 5.
    qint64 workedExample()
    {
        enter(PR, "50");
        addItem(X, "10", "5");
        EXPECT_TRUE(SaveProduction(*header(), *items()));
        return F(*header(), "PRODUCTION_ID").asLargeInt();
    }
    Money onHand(qint64 part, int store)
    {
        return jc.amount(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE PART_ID = %1 AND STORE_ID = %2").arg(part).arg(store));
    }
    qint64 count(const QString& sql) { return jc.value(sql).toLongLong(); }
    QList<std::pair<qint64, Money>> lines(qint64 voucher)
    {
        DbQuery q(jc.book.conn(), QStringLiteral("SELECT ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :V ORDER BY ITEM_NO"));
        q.setParam(QStringLiteral("V"), voucher);
        QList<std::pair<qint64, Money>> result;
        for (q.open(); !q.eof(); q.next())
            result.append({q.value(0).toLongLong(), moneyOf(q.value(1))});
        return result;
    }
    // What the posting leaves behind, to compare before and after a failure.
    QStringList book()
    {
        QStringList state;
        for (const char* sql : {"SELECT COUNT(*) FROM JOURNAL_VOUCHERS", "SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS",
                                "SELECT COUNT(*) FROM INVENTORY_PART_COSTS", "SELECT LIST(COALESCE(POSTED, 0), ';') FROM PRODUCTIONS",
                                "SELECT COALESCE(ACTUALL_COST, -1) FROM PROJECTS WHERE PROJECT_ID = 2"})
            state << jc.value(QString::fromLatin1(sql)).toString();
        return state;
    }
    // The posting of the worked example: the layer, the voucher, the mark
    // and the project's cost; the project cannot be chosen again.
    void expectPosted(qint64 production)
    {
        EXPECT_EQ(jc.amount(QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_COSTS WHERE PART_ID = 30 AND INVENTORY_ID = %1")
                                .arg(inventory)),
                  money("10"));
        EXPECT_EQ(jc.amount(QStringLiteral("SELECT COST FROM INVENTORY_PART_COSTS WHERE PART_ID = 30")), money("100"));
        const qint64 voucher = count(QStringLiteral("SELECT MAX(VOUCHER_ID) FROM JOURNAL_VOUCHERS"));
        EXPECT_EQ(jc.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID || '/' || SOURCE_KEY"
                                          " FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toString(),
                  QStringLiteral("9/904/32/%1").arg(production));
        const QList<std::pair<qint64, Money>> expected{{inventory, money("1000")}, {wip1, money("-600")}, {wip2, money("-400")}};
        EXPECT_EQ(lines(voucher), expected);
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM PRODUCTIONS WHERE PRODUCTION_ID = %1").arg(production)), 1);
        EXPECT_EQ(jc.amount(QStringLiteral("SELECT ACTUALL_COST FROM PROJECTS WHERE PROJECT_ID = 2")), money("1000"));
        EXPECT_EQ(F(*header(), "POSTED").asInteger(), 1);

        header()->append();
        EXPECT_THROW(
            {
                try {
                    ChooseProductionProject(*header(), PR);
                } catch (const AppError& e) {
                    EXPECT_EQ(e.message(), QStringLiteral("This project was handled before"));
                    throw;
                }
            },
            AppError);
        header()->cancel();
    }

    ScopedDialogScript dialogs;
    JobCostingBook jc;
    qint64 inventory = 0, wip1 = 0, wip2 = 0;
};

class ProductionsByClerk : public Productions {
protected:
    ProductionsByClerk()
        : Productions(TestDatabase::serverConfigured() ? TestDatabase::Where::Server : TestDatabase::Where::Embedded)
    {
    }
};

// The production: total cost 1000, 20 a unit, the item 10 x 5 at
// 20 worth 1000; a second item 1 x 1 refused; 10 on hand at the save; the
// posting's layer, voucher, mark and project cost.
TEST_F(Productions, TheProjectsWorkInProcessBecomesTheProductsOnHandAndInTheLayers)
{
    enter(PR, "50");
    EXPECT_EQ(F(*header(), "TOTAL_COST").asMoney(), money("1000"));
    EXPECT_EQ(F(*header(), "CostPerUnit").asMoney(), money("20"));
    addItem(X, "10", "5");
    EXPECT_EQ(F(*items(), "UNIT_COST").asMoney(), money("20"));
    EXPECT_EQ(F(*items(), "ItemTotal").asMoney(), money("1000"));

    dialogs->expect({DialogKind::Message,
                     QStringLiteral("The items total amount exceeds the project total cost. operation will be aborted")});
    items()->append();
    F(*items(), "PART_ID").setAsLargeInt(X);
    F(*items(), "QUANTITY").setAsMoney(money("1"));
    F(*items(), "ITEM_UNITS").setAsMoney(money("1"));
    EXPECT_THROW(items()->post(), AbortError);
    items()->cancel();
    dialogs->verifyFinished();

    ASSERT_TRUE(SaveProduction(*header(), *items()));
    const qint64 production = F(*header(), "PRODUCTION_ID").asLargeInt();
    EXPECT_EQ(onHand(X, S), money("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT STORE_ID FROM PRODUCTIONS WHERE PRODUCTION_ID = %1").arg(production)), S);

    ASSERT_EQ(PostProduction(*header(), *items()), TProductionPostOutcome::Posted) << LastErrorText.toStdString();
    dialogs->verifyFinished();
    expectPosted(production);
    EXPECT_EQ(onHand(X, S), money("10"));

    dialogs->expect({DialogKind::Message, QStringLiteral("Already posted")});
    EXPECT_EQ(PostProduction(*header(), *items()), TProductionPostOutcome::Refused);
    dialogs->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
}

// The very first item is held to the total cost like any other.
TEST_F(Productions, AFirstItemWorthMoreThanTheTotalCostIsRefused)
{
    enter(PR, "50");
    dialogs->expect({DialogKind::Message,
                     QStringLiteral("The items total amount exceeds the project total cost. operation will be aborted")});
    items()->append();
    F(*items(), "PART_ID").setAsLargeInt(X);
    F(*items(), "QUANTITY").setAsMoney(money("11"));
    F(*items(), "ITEM_UNITS").setAsMoney(money("5"));
    EXPECT_THROW(items()->post(), AbortError);
    items()->cancel();
    dialogs->verifyFinished();
}

// A branch currency at 3.75 with a gain/loss account changes nothing: each
// work-in-process account gives up exactly its balance, no exchange line.
TEST_F(Productions, ABranchCurrencyWithARateWritesTheSameLines)
{
    jc.execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, EXCHANGE_GAIN_LOSE_ACC_ID, EXCHANGE_RATE)"
                              " VALUES (7, 'Dollar', 1400, 3.75)"));
    jc.execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 7 WHERE BRANCH_ID = 1"));
    jc.book.mis().cdsBranches->refresh();

    const qint64 production = workedExample();
    ASSERT_EQ(PostProduction(*header(), *items()), TProductionPostOutcome::Posted) << LastErrorText.toStdString();
    expectPosted(production);
    dialogs->verifyFinished();
}

// Every save moves the difference in the store: 10 changed to 12 adds 2,
// deleting the production takes the 12 off.
TEST_F(Productions, SavesMoveTheDifferenceAndDeletingTakesTheProductsOff)
{
    enter(PR, "100");
    addItem(X, "10", "5");
    ASSERT_TRUE(SaveProduction(*header(), *items()));
    EXPECT_EQ(onHand(X, S), money("10"));
    items()->first();
    items()->edit();
    F(*items(), "QUANTITY").setAsMoney(money("12"));
    items()->post();
    ASSERT_TRUE(SaveProduction(*header(), *items()));
    EXPECT_EQ(onHand(X, S), money("12"));

    DeleteProduction(*header(), *items());
    EXPECT_EQ(onHand(X, S), money("0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PRODUCTION_ITEMS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PRODUCTIONS")), 0);
    dialogs->verifyFinished();
}

// A negative quantity of products would take products off hand that no
// layer holds: refused at the save, nothing moved.
TEST_F(Productions, ANegativeQuantityIsRefusedAtTheSave)
{
    enter(PR, "100");
    addItem(X, "-10", "5");
    dialogs->expect({DialogKind::Message, QStringLiteral("A quantity can not be negative")});
    EXPECT_FALSE(SaveProduction(*header(), *items()));
    dialogs->verifyFinished();
    EXPECT_EQ(onHand(X, S), Money());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PRODUCTIONS")), 0);
}

// Letters or a number too large for the total units, typed on an Arabic
// screen: refused in Arabic, naming the box, the units left as they were.
TEST_F(Productions, ABadNumberIsRefusedInTheInterfaceLanguage)
{
    enter(PR, "100");
    FoundationTestHome& home = jc.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&home] { home.endTranslation(); });
    header()->edit();
    for (const char* typed : {"abc-5", "99999999999999999999"}) {
        try {
            F(*header(), "UNITS").setAsString(QString::fromLatin1(typed));
            ADD_FAILURE() << typed << " was taken";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("للحقل 'الوحدات'"))) << typed << ": " << error.message().toStdString();
        }
        EXPECT_EQ(F(*header(), "UNITS").asMoney(), money("100")) << typed;
    }
    header()->cancel();
}

// A failure forced at the project's actual cost leaves no layer, no
// voucher and the production open.
TEST_F(Productions, AFailureAtTheProjectsCostLeavesEverythingAsItWas)
{
    workedExample();
    jc.book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_COST 'refused at the cost'"));
    jc.book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_COST FOR PROJECTS BEFORE UPDATE AS BEGIN"
                                                " IF (NEW.ACTUALL_COST IS NOT NULL) THEN EXCEPTION TEST_COST; END"));
    const QStringList before = book();
    EXPECT_THROW(PostProduction(*header(), *items()), AppError);
    EXPECT_TRUE(LastErrorText.contains(QStringLiteral("refused at the cost"))) << LastErrorText.toStdString();
    EXPECT_EQ(book(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY_PART_COSTS")), 0);
}

// A unit cost that differs from the production's is reset to it at the
// save.
TEST_F(Productions, AnItemsUnitCostIsResetToTheProductions)
{
    enter(PR, "50");
    addItem(X, "2", "5");
    items()->edit();
    F(*items(), "UNIT_COST").setAsMoney(money("7"));
    items()->post();
    dialogs->expect({DialogKind::Message,
                     QStringLiteral("Some of the items have different unit cost. It was reset to the Master record unit cost")});
    ASSERT_TRUE(SaveProduction(*header(), *items()));
    dialogs->verifyFinished();
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT UNIT_COST FROM PRODUCTION_ITEMS")), money("20"));
}

// A clerk of level 1 whose own rights change no production or project
// posts: the mark and the project's cost are written in his posting's
// transaction by the granted procedure, and his own UPDATE of the project
// is refused.
TEST_F(ProductionsByClerk, AClerkOfLevelOnePostsThroughTheGrantedMark)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    const qint64 production = workedExample();
    ClerkLogin clerk(jc.book, 2, {}, 1);
    const std::unique_ptr<DbConnection> admin = jc.book.fixture.db().connect();
    for (const char* table : {"JOURNAL_VOUCHERS", "JOURNAL_VOUCHER_ITEMS", "INVENTORY_PART_COSTS", "KEYS"})
        DbSecurity::grantOnTable(*admin, DbSecurity::Select | DbSecurity::Insert | DbSecurity::Update,
                                 QString::fromLatin1(table), clerk.user());
    DbSecurity::grantExecute(*admin, QStringLiteral("MARK_PRODUCTION_POSTED"), clerk.user());
    const int administrators = clerk.administratorAttachments();
    header()->refresh();
    ASSERT_TRUE(header()->locate(QStringLiteral("PRODUCTION_ID"), production));

    ASSERT_EQ(PostProduction(*header(), *items()), TProductionPostOutcome::Posted) << LastErrorText.toStdString();
    EXPECT_EQ(clerk.administratorAttachments(), administrators);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM PRODUCTIONS WHERE PRODUCTION_ID = %1").arg(production)), 1);
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT ACTUALL_COST FROM PROJECTS WHERE PROJECT_ID = 2")), money("1000"));

    DbConnection& own = jc.book.mis().sqlConn;
    EXPECT_THROW(own.execute(QStringLiteral("UPDATE PROJECTS SET ACTUALL_COST = NULL WHERE PROJECT_ID = 2")), DbError);
}
} // namespace production_test
