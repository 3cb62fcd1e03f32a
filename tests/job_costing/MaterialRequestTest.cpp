// Stock material requests for jobs without a window: what their save
// reserves and takes off hand in their store (a changed store, more
// delivered, a deletion, a failed save), their totals, and their posting:
// the draws from the cost layers, one job-costing voucher that sums to 0,
// the job costs' material cost, the links and the mark, all or nothing,
// also for a clerk of level 1 on the test server.

#include "foundation/Globals.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/MaterialRequest.h"
#include "job_costing/MaterialRequestPosting.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ShellRights.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "tests/job_costing/JobCostingBook.h"
#include "tests/sales/ClerkLogin.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
enum Store { A = 1, B = 2 };
enum Part { P = 20, P1 = 21, P2 = 22, Service = 23 };
enum Cost { C1 = 1001, C2 = 1002 };
enum Category { Inventory = 1300, Expense = 5100 };

struct TLineSpec {
    qint64 part;
    qint64 cost; // 0: no cost centre
    const char* quantity;
    const char* delivered;
    const char* unitCost;
};

class MaterialRequests : public ::testing::Test {
protected:
    explicit MaterialRequests(TestDatabase::Where where = TestDatabase::Where::Embedded) : jc(where) {}

    void SetUp() override
    {
        Globals::ConfigRec.Operating.UseCreaterRecordPeriod = true;
        jc.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Store A', 1)"));
        jc.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (2, 'Store B', 1)"));
        for (const auto& [id, name, group] : {std::tuple{P, "Cable", 1}, {P1, "Conduit", 1}, {P2, "Switch", 1}, {Service, "Crane hire", 3}})
            jc.book.conn().execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (:ID, :D, :G)"),
                                   {{QStringLiteral("ID"), id}, {QStringLiteral("D"), QString::fromLatin1(name)},
                                    {QStringLiteral("G"), group}});
        jc.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (20, 1, 50, 0)"));
        jc.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (20, 2, 20, 0)"));
        for (int part : {P1, P2})
            jc.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (%1, 1, 10, 0)").arg(part));
        jc.book.addCategory(Inventory, QStringLiteral("Inventory"), 1);
        jc.book.addCategory(Expense, QStringLiteral("Hired equipment"), 5);
        inventory = jc.book.addAccount(Inventory, 1);
        expense = jc.book.addAccount(Expense, 1);
        overhead = jc.value(QStringLiteral("SELECT ACCOUNT_ID FROM ACCOUNTS WHERE FINANCIAL_ID = 2410")).toLongLong();
        jc.book.addCategory(4100, QStringLiteral("Sales"), 4);
        jc.book.addCategory(5000, QStringLiteral("Cost of sales"), 5);
        jc.book.addAccount(4100, 1);
        jc.book.addAccount(5000, 1);
        jc.execute(QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 4100,"
                                  " VEND_PART_SALE_COST_ACC = 5000, COST_CALC_METHOD = 2"));
        jc.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1002, 'Fittings')"));
        jc.execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, MATERIAL_COST) VALUES (10, 1002, 100)"));
        // The job's work-in-process accounts per cost centre, numbered as
        // the job-cost account generation numbers them.
        wip1 = jobAccount(9001, "1400-01-10-1001", C1);
        wip2 = jobAccount(9002, "1400-01-10-1002", C2);
        layer(1, P1, "5", "10");
        layer(2, P2, "4", "10");
        jc.book.reloadLedger();
        jc.book.mis().cdsCompany->refresh();
        jc.openModules();
        for (ClientDataSet* set : {jc.book.dm().cdsStores, jc.book.dm().cdsInvParts})
            set->active() ? set->refresh() : set->open();
        ASSERT_TRUE(jc.module().cdsProjects->locate(QStringLiteral("PROJECT_ID"), 1));
        ASSERT_TRUE(jc.module().cdsJobsByProject->locate(QStringLiteral("JOB_ID"), 10));
    }
    void TearDown() override { Globals::ConfigRec.Operating.UseCreaterRecordPeriod = false; }

    qint64 jobAccount(qint64 id, const char* number, qint64 cost)
    {
        jc.book.conn().execute(
            QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID, COST_ID,"
                           " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (:ID, :NAME, 1400, 1, 10, :COST, '45000', 0)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QString::fromLatin1(number)}, {QStringLiteral("COST"), cost}});
        return id;
    }
    void layer(int entry, qint64 part, const char* cost, const char* quantity)
    {
        jc.book.conn().execute(QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                              " VALUES (:E, :ACC, :P, :C, :Q)"),
                               {{QStringLiteral("E"), entry}, {QStringLiteral("ACC"), inventory}, {QStringLiteral("P"), part},
                                {QStringLiteral("C"), QString::fromLatin1(cost)}, {QStringLiteral("Q"), QString::fromLatin1(quantity)}});
    }

    // Project 1's customer 5 pays the 5% "VAT" (unless exempted), which
    // part P carries.
    void taxedCustomer(const char* exemption)
    {
        if (jc.value(QStringLiteral("SELECT COUNT(*) FROM TAXES WHERE ID = 1")).toInt() == 0) {
            jc.execute(QStringLiteral("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID)"
                                      " VALUES (1, 'VAT', 5, 'VAT', 1, 2410)"));
            jc.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID, TAX1_ID) VALUES (5, 'Nour', 0, 1, 1)"));
            jc.execute(QStringLiteral("UPDATE PARTS SET TAX_CODE = 'VAT' WHERE PART_ID = 20"));
            for (ClientDataSet* set : {jc.book.dm().cdsInvParts, jc.book.dm().cdsVatTaxes})
                set->active() ? set->refresh() : set->open();
        }
        jc.book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET EXEMPTION1 = :E WHERE CUSTOMER_ID = 5"),
                               {{QStringLiteral("E"), QString::fromLatin1(exemption)}});
        jc.execute(QStringLiteral("UPDATE PROJECTS SET CUSTOMER_ID = 5"));
    }

    ClientDataSet& header() { return *jc.module().cdsMatReqByJob; }
    ClientDataSet& items() { return *jc.module().cdsMatReqItems; }

    void addLine(const TLineSpec& line)
    {
        items().append();
        F(items(), "PART_ID").setAsLargeInt(line.part);
        if (line.cost)
            F(items(), "COST_ID").setAsLargeInt(line.cost);
        F(items(), "QUANTITY").setAsMoney(money(line.quantity));
        F(items(), "DELIVERED").setAsMoney(money(line.delivered));
        F(items(), "COST").setAsMoney(money(line.unitCost));
        items().post();
    }
    // A new request of job 10 from the store, its lines entered, not saved.
    qint64 enter(int store, std::initializer_list<TLineSpec> lines)
    {
        header().append();
        F(header(), "JOB_ID").setAsLargeInt(10);
        F(header(), "STORE_ID").setAsInteger(store);
        F(header(), "DESCRIPTION").setAsString(QStringLiteral("Material for the wiring"));
        header().post();
        for (const TLineSpec& line : lines)
            addLine(line);
        return F(header(), "REQUEST_ID").asLargeInt();
    }
    qint64 saved(int store, std::initializer_list<TLineSpec> lines)
    {
        const qint64 request = enter(store, lines);
        EXPECT_TRUE(SaveMatRequest(header(), items()));
        return request;
    }
    // ON_HAND / ALLOCATED of a part in a store.
    QString stock(qint64 part, int store)
    {
        DbQuery q(jc.book.conn(), QStringLiteral("SELECT ON_HAND, ALLOCATED FROM STORE_PARTS WHERE PART_ID = :P AND STORE_ID = :S"));
        q.setParam(QStringLiteral("P"), part);
        q.setParam(QStringLiteral("S"), store);
        q.open();
        return q.eof() ? QString() : moneyOf(q.value(0)).toString(0) + u'/' + moneyOf(q.value(1)).toString(0);
    }
    Money amount(const QString& sql) { return jc.amount(sql); }
    qint64 count(const QString& sql) { return jc.value(sql).toLongLong(); }
    // The voucher's lines in order: account and amount.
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
                                "SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME", "SELECT COUNT(*) FROM INVENTORY_PART_COST_DRAWINGS",
                                "SELECT LIST(QUANTITY, ';') FROM (SELECT QUANTITY FROM INVENTORY_PART_COSTS ORDER BY ENTRY_ID)",
                                "SELECT LIST(COALESCE(MATERIAL_COST, 0), ';') FROM (SELECT MATERIAL_COST FROM JOB_COSTS ORDER BY COST_ID)",
                                "SELECT LIST(COALESCE(POSTED, 0) || ':' || COALESCE(ITEMS_TOTAL, 0), ';') FROM MATERIAL_REQUSITIONS",
                                "SELECT LIST(COST, ';') FROM (SELECT COST FROM MATERIAL_REQ_ITEMS ORDER BY ITEM_NO)",
                                "SELECT COALESCE(RELEATED_REC_REF, 0) FROM PROJECTS WHERE PROJECT_ID = 1"})
            state << jc.value(QString::fromLatin1(sql)).toString();
        return state;
    }
    // The request: (P1, C1, 2 @ 5), (P2, C2, 3 @ 4), (P1, none, 1 @ 5).
    qint64 workedExample()
    {
        return saved(A, {{P1, C1, "2", "2", "5"}, {P2, C2, "3", "3", "4"}, {P1, 0, "1", "1", "5"}});
    }

    ScopedDialogScript dialogs;
    JobCostingBook jc;
    qint64 inventory = 0, expense = 0, overhead = 0, wip1 = 0, wip2 = 0;
};

class MaterialRequestsByClerk : public MaterialRequests {
protected:
    MaterialRequestsByClerk()
        : MaterialRequests(TestDatabase::serverConfigured() ? TestDatabase::Where::Server : TestDatabase::Where::Embedded)
    {
    }
};
}

// The quantities: P at A 50/0 and B 20/0; 10 requested, 4 handed
// out from A; the store changed to B; all 10 handed out; the request deleted.
TEST_F(MaterialRequests, SaveReservesAndHandsOutInItsStoreAndFollowsEveryChange)
{
    const qint64 request = saved(A, {{P, 0, "10", "4", "0"}});
    EXPECT_EQ(stock(P, A), QStringLiteral("46/6"));
    EXPECT_EQ(stock(P, B), QStringLiteral("20/0"));

    header().edit();
    F(header(), "STORE_ID").setAsInteger(B);
    header().post();
    ASSERT_TRUE(SaveMatRequest(header(), items()));
    EXPECT_EQ(stock(P, A), QStringLiteral("50/0"));
    EXPECT_EQ(stock(P, B), QStringLiteral("16/6"));

    items().first();
    items().edit();
    F(items(), "DELIVERED").setAsMoney(money("10"));
    items().post();
    ASSERT_TRUE(SaveMatRequest(header(), items()));
    EXPECT_EQ(stock(P, B), QStringLiteral("10/0"));

    ASSERT_TRUE(header().locate(QStringLiteral("REQUEST_ID"), request));
    DeleteMatRequest(header(), items());
    EXPECT_EQ(stock(P, A), QStringLiteral("50/0"));
    EXPECT_EQ(stock(P, B), QStringLiteral("20/0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MATERIAL_REQ_ITEMS")), 0);
    dialogs->verifyFinished();
}

// The header's totals are the items' as they stand when saved, each item's
// tax computed from its part and the project's customer, not typed.
TEST_F(MaterialRequests, TheHeaderTotalsAreTheItemsCostTaxAndTheirSum)
{
    taxedCustomer("");
    const qint64 request = enter(A, {{P, 0, "10", "4", "2.5"}, {P1, C1, "3", "3", "1.3333"}});
    items().first();
    items().edit();
    F(items(), "TAX_TOTAL").setAsMoney(money("1.5"));
    items().post();
    ASSERT_TRUE(SaveMatRequest(header(), items()));
    const QString row = QStringLiteral(" FROM MATERIAL_REQUSITIONS WHERE REQUEST_ID = %1").arg(request);
    EXPECT_EQ(amount(QStringLiteral("SELECT ITEMS_TOTAL") + row), money("13.9999")); // 4 x 2.5 + 3 x 1.3333
    EXPECT_EQ(amount(QStringLiteral("SELECT TAX1") + row), money("0.5"));            // 5% of P's 10; P1 untaxed
    EXPECT_EQ(amount(QStringLiteral("SELECT CUST_TOTAL") + row), money("14.4999"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT LIST(TAX_TOTAL, ';') FROM (SELECT TAX_TOTAL FROM MATERIAL_REQ_ITEMS ORDER BY ITEM_NO)"))
                  .toString(),
              QStringLiteral("0.5000;0.0000"));
}

// An item's tax: the project customer's taxes that apply to the part by its
// code, on DELIVERED x COST; none when exempted, for an untaxed part or a
// project without a customer that is no service work order, which needs one.
TEST_F(MaterialRequests, AnItemsTaxIsTheProjectCustomersOnTheDeliveredCost)
{
    const struct {
        const char* exemption; // nullptr: the project has no customer
        const char* serviceWo;
        qint64 part;
        const char* tax; // nullptr: "Customer was not found"
    } cases[] = {
        {"", "1", P, "0.5"}, {"", "0", P, "0.5"},     {"E-7", "1", P, "0"},
        {"", "1", P1, "0"},  {nullptr, "0", P, "0"}, {nullptr, "NULL", P, "0"}, {nullptr, "1", P, nullptr},
    };
    enter(A, {});
    for (const auto& c : cases) {
        const QString label = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.exemption ? c.exemption : "-"),
                                                            QString::fromLatin1(c.serviceWo)).arg(c.part);
        if (c.exemption)
            taxedCustomer(c.exemption);
        else
            jc.execute(QStringLiteral("UPDATE PROJECTS SET CUSTOMER_ID = NULL"));
        jc.execute(QStringLiteral("UPDATE PROJECTS SET SERVICE_WO = %1").arg(QString::fromLatin1(c.serviceWo)));
        if (!c.tax) {
            EXPECT_THROW(MatReqItemTax(header(), c.part, money("10")), AppError) << label.toStdString();
            continue;
        }
        EXPECT_EQ(MatReqItemTax(header(), c.part, money("10")), money(c.tax)) << label.toStdString();
    }
}

// Who may change a request: not once posted; a user of level 1 needs the
// job-costing bit and, where the branch restricts views to departments, a
// request of his own department (another one is hidden from him and its
// save refused); a higher level is held by neither.
TEST_F(MaterialRequests, WhoMayChangeARequest)
{
    const struct {
        int level;
        quint32 access;
        int restricted;
        int department; // the request's; the user has none
        int posted;
        bool may;
        bool hidden;
    } cases[] = {
        {4, 0, 1, 7, 0, true, false},      {1, App(9), 1, 7, 0, false, true}, {1, App(9), 1, 0, 0, true, false},
        {1, App(9), 0, 7, 0, true, false}, {1, 0, 0, 0, 0, false, false},     {4, 0, 0, 0, 1, false, false},
    };
    enter(A, {{P, 0, "10", "4", "2"}});
    for (const auto& c : cases) {
        jc.execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = %1, APPLIC_ACCESS = %2, DEPARTMENT_ID = NULL WHERE EMPLOYEE_ID = 2")
                       .arg(c.level)
                       .arg(c.access));
        jc.execute(QStringLiteral("UPDATE BRANCHES SET RESTRECT_VIEW_TO_DEPARTMENT = %1").arg(c.restricted));
        jc.book.mis().cdsEmployees->refresh();
        jc.book.mis().cdsBranches->refresh();
        jc.book.logIn(2);
        header().edit();
        c.department ? F(header(), "BR_DEP_ID").setAsInteger(c.department) : F(header(), "BR_DEP_ID").clear();
        F(header(), "POSTED").setAsInteger(c.posted);
        header().post();
        const QString label = QStringLiteral("level %1 access %2 restricted %3 department %4 posted %5")
                                  .arg(c.level).arg(c.access).arg(c.restricted).arg(c.department).arg(c.posted);
        EXPECT_EQ(MatReqMayBeChanged(header()), c.may) << label.toStdString();
        EXPECT_EQ(MatReqOutsideUsersDepartment(header()), c.hidden) << label.toStdString();
    }
    // The last but one user, kept out by his department, saves nothing.
    jc.execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 1, APPLIC_ACCESS = %1 WHERE EMPLOYEE_ID = 2").arg(App(9)));
    jc.execute(QStringLiteral("UPDATE BRANCHES SET RESTRECT_VIEW_TO_DEPARTMENT = 1"));
    jc.book.mis().cdsEmployees->refresh();
    jc.book.mis().cdsBranches->refresh();
    jc.book.logIn(2);
    header().edit();
    F(header(), "BR_DEP_ID").setAsInteger(7);
    F(header(), "POSTED").setAsInteger(0);
    header().post();
    dialogs->expect({DialogKind::Message, QStringLiteral("This order can not be modified")});
    EXPECT_FALSE(SaveMatRequest(header(), items()));
    dialogs->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MATERIAL_REQUSITIONS")), 0);
}

// An item's proposed cost: the first layer's for a stocked part, else the
// part's average cost.
TEST_F(MaterialRequests, AnItemIsProposedAtItsFirstLayersCostElseTheAverage)
{
    jc.execute(QStringLiteral("UPDATE PARTS SET AVRG_COST = 7 WHERE PART_ID IN (20, 21)"));
    jc.execute(QStringLiteral("UPDATE PARTS SET AVRG_COST = 30 WHERE PART_ID = 23"));
    jc.book.dm().cdsInvParts->refresh();
    enter(A, {});
    const struct {
        qint64 part;
        const char* cost;
    } cases[] = {{P1, "5"}, {P, "7"}, {Service, "30"}};
    for (const auto& c : cases)
        EXPECT_EQ(ProposedItemCost(header(), c.part), money(c.cost)) << c.part;
}

// More handed out than requested would reserve a negative quantity; a
// negative request or delivery would put stock on hand that no layer holds.
TEST_F(MaterialRequests, DeliveringMoreThanRequestedOrBelowZeroIsRefusedAndMovesNothing)
{
    const struct {
        const char* quantity;
        const char* delivered;
        const char* said;
    } cases[] = {{"10", "11", "Delivered can not be more than requested"},
                 {"-3", "-3", "A quantity can not be negative"},
                 {"2", "-2", "A quantity can not be negative"}};
    for (const auto& c : cases) {
        enter(A, {{P, 0, c.quantity, c.delivered, "0"}});
        dialogs->expect({DialogKind::Message, QString::fromLatin1(c.said)});
        EXPECT_FALSE(SaveMatRequest(header(), items())) << c.quantity << "/" << c.delivered;
        dialogs->verifyFinished();
        EXPECT_EQ(stock(P, A), QStringLiteral("50/0"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MATERIAL_REQUSITIONS")), 0);
        items().cancelUpdates();
        header().cancelUpdates();
    }
}

// A save that fails at its last item writes nothing and moves nothing.
TEST_F(MaterialRequests, ASaveFailingAtItsLastItemMovesNothing)
{
    jc.book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_LAST_ITEM 'refused at the last item'"));
    jc.book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_LAST_ITEM FOR MATERIAL_REQ_ITEMS BEFORE INSERT AS BEGIN"
                                                " IF (NEW.ITEM_NO = 2) THEN EXCEPTION TEST_LAST_ITEM; END"));
    enter(A, {{P, 0, "10", "4", "0"}, {P1, 0, "2", "2", "0"}});
    dialogs->expect({DialogKind::Message, QStringLiteral("refused at the last item")});
    dialogs->expect({DialogKind::YesNo, QStringLiteral("Do you want to apply changes again?"), DialogAnswer::No});
    dialogs->expect({DialogKind::YesNo, QStringLiteral("Changes can be kept or canceled"), DialogAnswer::No});
    EXPECT_FALSE(SaveMatRequest(header(), items()));
    dialogs->verifyFinished();
    EXPECT_EQ(stock(P, A), QStringLiteral("50/0"));
    EXPECT_EQ(stock(P1, A), QStringLiteral("10/0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MATERIAL_REQUSITIONS")), 0);
}

// The posting: three debit lines in the order of their cost
// centres, one credit of the drawn cost; the job costs, layers, links and
// mark; a second posting refused.
TEST_F(MaterialRequests, PostingDrawsTheLayersDebitsEachCostCentreAndMarksTheRequest)
{
    const qint64 request = workedExample();
    const QString stockBefore = stock(P1, A) + stock(P2, A);
    dialogs->expect({DialogKind::Message, QStringLiteral("A journal voucher was created to accommodate material drawing")});
    ASSERT_EQ(PostMatRequest(header(), items()), TMatReqPostOutcome::Posted) << LastErrorText.toStdString();
    dialogs->verifyFinished();

    const qint64 voucher = count(QStringLiteral("SELECT MAX(VOUCHER_ID) FROM JOURNAL_VOUCHERS"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID || '/' || SOURCE_KEY"
                                      " FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toString(),
              QStringLiteral("9/902/11/10"));
    const QList<std::pair<qint64, Money>> expected{
        {wip1, money("10")}, {wip2, money("12")}, {overhead, money("5")}, {inventory, money("-27")}};
    EXPECT_EQ(lines(voucher), expected);
    EXPECT_EQ(amount(QStringLiteral("SELECT DEBIT_AMOUNT FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)), money("27"));

    // P1 drawn once for its 3 units.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY_PART_COST_DRAWINGS WHERE PART_ID = 21")), 1);
    EXPECT_EQ(amount(QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_COSTS WHERE PART_ID = 21")), money("7"));
    EXPECT_EQ(amount(QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_COSTS WHERE PART_ID = 22")), money("7"));
    EXPECT_EQ(amount(QStringLiteral("SELECT MATERIAL_COST FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 1001")), money("10"));
    EXPECT_EQ(amount(QStringLiteral("SELECT MATERIAL_COST FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 1002")), money("112"));
    const QString row = QStringLiteral(" FROM MATERIAL_REQUSITIONS WHERE REQUEST_ID = %1").arg(request);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED") + row), 1);
    EXPECT_EQ(amount(QStringLiteral("SELECT ITEMS_TOTAL") + row), money("27"));
    EXPECT_EQ(amount(QStringLiteral("SELECT CUST_TOTAL") + row), money("27"));
    EXPECT_NE(count(QStringLiteral("SELECT COST_ID") + row), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME R JOIN MATERIAL_REQUSITIONS M"
                                   " ON M.RELEATED_REC_REF = R.ENTRY_ID WHERE R.RELEATED_TBL = 25 AND R.RELEATED_REC = %1"
                                   " AND R.I_AM_TBL = 11 AND R.MY_REC_ID = %2").arg(voucher).arg(request)),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME R JOIN PROJECTS P ON P.RELEATED_REC_REF = R.ENTRY_ID"
                                   " WHERE R.RELEATED_TBL = 11 AND R.RELEATED_REC = %1 AND R.I_AM_TBL = 17 AND R.MY_REC_ID = 1")
                  .arg(request)),
              1);
    EXPECT_EQ(stock(P1, A) + stock(P2, A), stockBefore);
    EXPECT_EQ(F(header(), "POSTED").asInteger(), 1);

    dialogs->expect({DialogKind::Message, QStringLiteral("Already posted")});
    EXPECT_EQ(PostMatRequest(header(), items()), TMatReqPostOutcome::Refused);
    dialogs->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
}

// The debit is what the layers gave, not the cost on the screen; a part
// that keeps no stock is credited to its expense category's account, and
// refused without one. Each voucher sums to 0.
TEST_F(MaterialRequests, TheDebitIsTheDrawnCostAndEveryVoucherSumsToZero)
{
    jc.execute(QStringLiteral("UPDATE PARTS SET MONEY_TRANS_FINANCIAL = 5100 WHERE PART_ID = 23"));
    const DialogStep done{DialogKind::Message, QStringLiteral("A journal voucher was created")};
    dialogs->expect(done);
    dialogs->expect(done);

    saved(A, {{P1, C1, "1", "1", "6"}});
    ASSERT_EQ(PostMatRequest(header(), items()), TMatReqPostOutcome::Posted) << LastErrorText.toStdString();
    qint64 voucher = count(QStringLiteral("SELECT MAX(VOUCHER_ID) FROM JOURNAL_VOUCHERS"));
    EXPECT_EQ(lines(voucher), (QList<std::pair<qint64, Money>>{{wip1, money("5")}, {inventory, money("-5")}}));
    EXPECT_EQ(amount(QStringLiteral("SELECT COST FROM MATERIAL_REQ_ITEMS WHERE PART_ID = 21")), money("5"));

    saved(A, {{Service, C2, "2", "2", "30"}});
    ASSERT_EQ(PostMatRequest(header(), items()), TMatReqPostOutcome::Posted) << LastErrorText.toStdString();
    voucher = count(QStringLiteral("SELECT MAX(VOUCHER_ID) FROM JOURNAL_VOUCHERS"));
    EXPECT_EQ(lines(voucher), (QList<std::pair<qint64, Money>>{{wip2, money("60")}, {expense, money("-60")}}));

    jc.execute(QStringLiteral("UPDATE PARTS SET MONEY_TRANS_FINANCIAL = NULL WHERE PART_ID = 23"));
    saved(A, {{Service, C2, "1", "1", "30"}});
    const QStringList before = book();
    EXPECT_THROW(PostMatRequest(header(), items()), AppError);
    EXPECT_TRUE(LastErrorText.startsWith(QStringLiteral("The part has no expense account category: 23"))) << LastErrorText.toStdString();
    EXPECT_EQ(book(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE DEBIT_AMOUNT + CREDIT_AMOUNT <> 0")), 0);
}

// A failure at the request's mark leaves no voucher and the layers, job
// costs and request as they were.
TEST_F(MaterialRequests, AFailureAtTheMarkLeavesEverythingAsItWas)
{
    workedExample();
    jc.book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_MARK 'refused at the mark'"));
    jc.book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_MARK FOR MATERIAL_REQUSITIONS BEFORE UPDATE AS BEGIN"
                                                " IF (NEW.POSTED = 1) THEN EXCEPTION TEST_MARK; END"));
    const QStringList before = book();
    EXPECT_THROW(PostMatRequest(header(), items()), AppError);
    EXPECT_TRUE(LastErrorText.contains(QStringLiteral("refused at the mark"))) << LastErrorText.toStdString();
    EXPECT_EQ(book(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
}

// A clerk of level 1 whose own rights change no request or project posts:
// the mark and the project's link are written in his posting's transaction
// by the granted procedures, and his own UPDATE of the request is refused.
TEST_F(MaterialRequestsByClerk, AClerkOfLevelOnePostsThroughTheGrantedMark)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    const qint64 request = workedExample();
    ClerkLogin clerk(jc.book, 2, {}, 1);
    // What a clerk who posts requests is given; requests and projects stay
    // read only.
    const std::unique_ptr<DbConnection> admin = jc.book.fixture.db().connect();
    for (const char* table : {"JOURNAL_VOUCHERS", "JOURNAL_VOUCHER_ITEMS", "INVENTORY_PART_COSTS", "INVENTORY_PART_COST_DRAWINGS",
                              "MATERIAL_REQ_ITEMS", "JOB_COSTS", "RECORDS_RELEATED_TO_ME", "KEYS"})
        DbSecurity::grantOnTable(*admin, DbSecurity::Select | DbSecurity::Insert | DbSecurity::Update,
                                 QString::fromLatin1(table), clerk.user());
    const int administrators = clerk.administratorAttachments();
    jc.module().cdsMatReqByJob->refresh();
    ASSERT_TRUE(header().locate(QStringLiteral("REQUEST_ID"), request));

    dialogs->expect({DialogKind::Message, QStringLiteral("A journal voucher was created to accommodate material drawing")});
    ASSERT_EQ(PostMatRequest(header(), items()), TMatReqPostOutcome::Posted) << LastErrorText.toStdString();
    dialogs->verifyFinished();
    EXPECT_EQ(clerk.administratorAttachments(), administrators);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM MATERIAL_REQUSITIONS WHERE REQUEST_ID = %1").arg(request)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT EMPLOYEE_ID FROM MATERIAL_REQUSITIONS WHERE REQUEST_ID = %1").arg(request)), 2);
    EXPECT_NE(count(QStringLiteral("SELECT RELEATED_REC_REF FROM PROJECTS WHERE PROJECT_ID = 1")), 0);

    DbConnection& own = jc.book.mis().sqlConn;
    EXPECT_THROW(own.execute(QStringLiteral("UPDATE MATERIAL_REQUSITIONS SET POSTED = 0 WHERE REQUEST_ID = :ID"),
                             {{QStringLiteral("ID"), request}}),
                 DbError);
    EXPECT_THROW(own.execute(QStringLiteral("EXECUTE PROCEDURE LINK_MATERIAL_REQUEST_PROJECT(:ID, 99)"), {{QStringLiteral("ID"), request}}),
                 DbError);
}
