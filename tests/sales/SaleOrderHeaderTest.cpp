// The sale order's header as the user fills it: the customer chosen gives
// the order its currency, title and terms, a department chosen its
// originator; Create is offered by the customer's back orders; the items
// grid opens the part's store quantities and cost layers; the header shows
// more or less of itself; a quotation is mailed as a PDF.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "inventory/ui/PartCostDetailForm.h"
#include "inventory/ui/PartSearchForm.h"
#include "inventory/ui/PartQuantDetailForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDm.h"
#include "sales/ui/ReceivableListFrames.h"
#include "sales/ui/SaleOrderDetailFrame.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/sales/SalesBook.h"
#include "tests/sales/TestMailPeer.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <tuple>

namespace {
class SaleOrderHeader : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCustomer(5, QStringLiteral("Nour Trading"), 1, 2);
        book.addCustomer(6, QStringLiteral("Karim Stores"), 1, 1);
        exec("UPDATE CUSTOMERS SET CURRENCY_ID = 0, BACK_ORDER = 0 WHERE CUSTOMER_ID = 6");
        exec("UPDATE BRANCHES SET CURRENCY_ID = 1 WHERE BRANCH_ID = 1");
        book.addPart(1, QStringLiteral("Cable"));
        book.createSales();
    }
    void TearDown() override
    {
        ArabicMode = false;
        Globals::PrefRec.PrintJob.PrintingLanguage = 0;
        SalesUi::ModalRunner = nullptr;
        book.mis().DepDivOrgChart.clear();
    }
    void exec(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    void addOrder(qint64 id, int customer, int state, const char* title)
    {
        book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, ORDER_DATE, BRANCH_ID, STORE_ID, STATUS,"
                                           " CURRENCY_ID, TITLE, ITEMS_TOTAL, TAX1, TAX2) VALUES (:ID, :C, CURRENT_DATE, 1, 1, :S, 2,"
                                           " :T, 0, 0, 0)"),
                            {{QStringLiteral("ID"), id},
                             {QStringLiteral("C"), customer},
                             {QStringLiteral("S"), state},
                             {QStringLiteral("T"), title ? QVariant(QString::fromLatin1(title)) : QVariant()}});
        book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DELIVERED,"
                                           " COMPLETED) VALUES (:ID, 1, 1, 4, 10, 0, 0)"),
                            {{QStringLiteral("ID"), id}});
    }
    void select(qint64 id)
    {
        book.sales().cdsCustomers->refresh();
        ClientDataSet& orders = *book.sales().cdsSaleOrders;
        orders.active() ? orders.refresh() : orders.open();
        ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), id));
        ClientDataSet& lines = *book.sales().cdsSaleOrdItems;
        lines.active() ? lines.refresh() : lines.open();
    }
    ClientDataSet& order() { return *book.sales().cdsSaleOrders; }
    Field& field(const char* name) { return order().fieldByName(QString::fromLatin1(name)); }

    ScopedDialogScript dialogs;
    SalesBook book;
};
}

// The terms box: discount, its days and the net days, the word "Net" in
// the language documents print in (an English print keeps "Net" under an
// Arabic interface).
TEST_F(SaleOrderHeader, TheTermsBoxSpeaksThePrintingLanguage)
{
    const struct {
        const char* discount;
        int discountDays;
        int netDays;
        int printing;
        bool arabicUi;
        const char* expected;
    } cases[] = {
        {"2.5", 10, 30, 2, false, "2.50% 10 Net 30"},
        {"0", 0, 30, 2, false, " Net 30"},
        {"0", 0, 0, 2, false, ""},
        {"2.5", 0, 0, 2, false, "2.50% 0 Net 0"},
        {"0", 10, 30, 2, true, "10 Net 30"},
        {"0", 0, 30, 1, false, " الصافي 30"},
        {"0", 0, 30, 0, true, " الصافي 30"},
        {"0", 0, 30, 0, false, " Net 30"},
    };
    for (const auto& c : cases) {
        book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET DISCOUNT = :D, DISCOUNT_DAYS = :DD, NET_DAYS = :N WHERE CUSTOMER_ID = 5"),
                            {{QStringLiteral("D"), QVariant::fromValue(money(c.discount))},
                             {QStringLiteral("DD"), c.discountDays},
                             {QStringLiteral("N"), c.netDays}});
        book.sales().cdsCustomers->refresh();
        Globals::PrefRec.PrintJob.PrintingLanguage = c.printing;
        ArabicMode = c.arabicUi;
        EXPECT_EQ(SaleOrderRules::TermsText(5), QString::fromUtf8(c.expected))
            << c.discount << " " << c.discountDays << " " << c.netDays << " " << c.printing << " " << c.arabicUi;
    }
}

// Choosing a customer gives the order the customer's currency (the
// branch's when the customer has none) and, when it has no title, "Order
// no: ... for vendor: ..."; a title the user wrote stays.
TEST_F(SaleOrderHeader, TheCustomerChosenGivesCurrencyAndTitle)
{
    addOrder(900, 5, 0, nullptr);
    addOrder(901, 5, 0, "Tower cables");
    const struct {
        qint64 order;
        int customer;
        int currency;
        const char* title;
    } cases[] = {{900, 5, 2, "Order no: 900 for vendor: 5"}, {900, 6, 1, "Order no: 900 for vendor: 6"}, {901, 6, 1, "Tower cables"}};
    for (const auto& c : cases) {
        select(c.order);
        order().edit();
        field("CURRENCY_ID").setAsInteger(c.customer == 5 ? 1 : 2);
        field("CUSTOMER_ID").setAsInteger(c.customer);
        SaleOrderRules::CustomerChosen();
        EXPECT_EQ(field("CURRENCY_ID").asInteger(), c.currency) << c.order << "/" << c.customer;
        EXPECT_EQ(field("TITLE").asString(), QString::fromLatin1(c.title)) << c.order << "/" << c.customer;
        order().cancel();
    }
}

// Another department's order is entered by its head, or without one by the
// first employee of the user's own branch and department; the user's own
// department and a company without departments leave the originator.
TEST_F(SaleOrderHeader, ADepartmentChosenGivesItsOriginator)
{
    exec("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED, DEPARTMENT_ID)"
         " VALUES (3, 'Lina', 'Amin', 'LINA', 1, 1, 1, 0, 2)");
    exec("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED, DEPARTMENT_ID)"
         " VALUES (4, 'Adel', 'Abbas', 'ADEL', 1, 1, 1, 1, 2)");
    book.logIn(2); // Omar, of department 2
    addOrder(900, 5, 0, "Order");
    const struct {
        const char* chart;
        int head;
        int department;
        QVariant originator;
    } cases[] = {
        {"1", 1, 1, 1},          // the head of department 1
        {"1", 0, 1, 3},          // no head: Lina Amin, first by last name (Adel Abbas left)
        {"1", 1, 2, 9},          // the user's own department: unchanged
        {"", 1, 1, 9},           // no departments kept: unchanged
    };
    for (const auto& c : cases) {
        book.conn().execute(QStringLiteral("UPDATE BRANCH_DEPARTMENTS SET HEAD_ID = :H WHERE DEP_ID = 1"),
                            {{QStringLiteral("H"), c.head != 0 ? QVariant(c.head) : QVariant()}});
        book.mis().DepDivOrgChart = QString::fromLatin1(c.chart);
        select(900);
        order().edit();
        field("ORIGINATOR").setAsInteger(9);
        field("BR_DEP_ID").setAsInteger(c.department);
        SaleOrderRules::DepartmentChosen();
        EXPECT_EQ(field("ORIGINATOR").value(), c.originator) << c.chart << " " << c.head << " " << c.department;
        order().cancel();
    }
    // No head, and a user without a department: nobody.
    exec("UPDATE EMPLOYEES SET DEPARTMENT_ID = NULL WHERE EMPLOYEE_ID = 2");
    exec("UPDATE BRANCH_DEPARTMENTS SET HEAD_ID = NULL WHERE DEP_ID = 1");
    book.mis().DepDivOrgChart = QStringLiteral("1");
    book.mis().cdsEmployees->refresh();
    book.logIn(2);
    select(900);
    order().edit();
    field("ORIGINATOR").setAsInteger(9);
    field("BR_DEP_ID").setAsInteger(1);
    SaleOrderRules::DepartmentChosen();
    EXPECT_TRUE(field("ORIGINATOR").isNull());
    order().cancel();
}

// The store chosen gives the order its branch; a store of no branch is
// refused and leaves the branch as it was.
TEST_F(SaleOrderHeader, AStoreChosenGivesItsBranch)
{
    exec("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (7, 'North store', 2)");
    exec("INSERT INTO STORES (STORE_ID, NAME) VALUES (8, 'Loose store')");
    addOrder(901, 5, 0, "Order");
    select(901);
    order().edit();
    field("STORE_ID").setAsInteger(7);
    SaleOrderRules::StoreChosen();
    EXPECT_EQ(field("BRANCH_ID").asInteger(), 2);
    field("STORE_ID").setAsInteger(8);
    EXPECT_THROW(SaleOrderRules::StoreChosen(), AppError);
    EXPECT_EQ(field("BRANCH_ID").asInteger(), 2);
    order().cancel();
}

// Create is offered until an invoice is made from the order, and always
// for a customer who takes no back orders; choosing a customer through the
// frame fills the terms box and the title.
TEST_F(SaleOrderHeader, CreateFollowsTheInvoiceAndTheCustomersBackOrders)
{
    exec("UPDATE CUSTOMERS SET NET_DAYS = 30 WHERE CUSTOMER_ID = 5");
    addOrder(910, 5, 3, "Done");
    addOrder(911, 6, 3, "Done too");
    const struct {
        qint64 order;
        bool invoiced;
        bool enabled;
    } cases[] = {{910, false, true}, {910, true, false}, {911, true, true}};
    for (const auto& c : cases) {
        exec("DELETE FROM RECORDS_RELEATED_TO_ME");
        if (c.invoiced)
            book.conn().execute(QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL,"
                                               " RELEATED_REC) VALUES (1, 22, :ID, 23, 77)"),
                                {{QStringLiteral("ID"), c.order}});
        select(c.order);
        TfrSaleOrderDetail frame;
        EXPECT_EQ(frame.btnCreate->isEnabled(), c.enabled) << c.order << " " << c.invoiced;
        EXPECT_EQ(frame.btnCreate->text(), QStringLiteral("Create Invoice"));
        EXPECT_EQ(frame.Edit1->text(), c.order == 910 ? QStringLiteral(" Net 30") : QString());
    }

    addOrder(920, 6, 0, nullptr);
    select(920);
    TfrSaleOrderDetail frame;
    order().edit();
    field("CUSTOMER_ID").setAsInteger(5);
    frame.dbluCustomerClick();
    EXPECT_EQ(field("TITLE").asString(), QStringLiteral("Order no: 920 for vendor: 5"));
    EXPECT_EQ(field("CURRENCY_ID").asInteger(), 2);
    EXPECT_EQ(frame.Edit1->text(), QStringLiteral(" Net 30"));
    // Pending changes: Create asks for the update first.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Apply updates first")}});
    frame.btnCreateClick();
    script->verifyFinished();
    order().cancel();
}

// A double click on the quantity shows the part's rows in every store, on
// the price its cost layers; the header's button shows more or less of it.
TEST_F(SaleOrderHeader, TheGridOpensThePartsQuantitiesAndCosts)
{
    exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED, BACK_ORDERED, ON_ORDER) VALUES (1, 1, 12, 4, 0, 0)");
    exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED, BACK_ORDERED, ON_ORDER) VALUES (1, 2, 3, 0, 1, 0)");
    addOrder(930, 5, 1, "Cables");
    select(930);
    TfrSaleOrderDetail frame;
    QStringList shown;
    SalesUi::ModalRunner = [&shown](QDialog& dialog) {
        if (qobject_cast<TfmPartQuantDetail*>(&dialog)) {
            ClientDataSet& rows = *dmMain->cdsStorePartQuant;
            for (rows.first(); !rows.eof(); rows.next())
                shown << rows.fieldByName(QStringLiteral("STORE_NAME")).asString() + u':'
                             + rows.fieldByName(QStringLiteral("ON_HAND")).asMoney().toString(0);
        } else if (auto* costs = qobject_cast<TfmPartCostDetail*>(&dialog)) {
            shown << QStringLiteral("costs of ") + costs->PartNo;
        }
        return int(QDialog::Rejected);
    };
    for (const char* column : {"QUANTITY", "PRICE"}) {
        GridColumns& columns = frame.itemsGrid->columns();
        ASSERT_NE(columns.find(QString::fromLatin1(column)), nullptr) << column;
        frame.itemsGrid->setSelectedIndex(columns.indexOf(columns.find(QString::fromLatin1(column))));
        frame.itemsGrid->onDblClick(*frame.itemsGrid);
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Riyadh main store:12"), QStringLiteral("Riyadh south store:3"), QStringLiteral("costs of 1")}));
    EXPECT_FALSE(dmMain->cdsStorePartQuant->active());

    frame.pnlMain->setFixedHeight(165);
    frame.BitBtn2Click();
    EXPECT_EQ(frame.pnlMain->height(), 325);
    frame.BitBtn2Click();
    EXPECT_EQ(frame.pnlMain->height(), 165);
}

// A double click on a line's part opens the part search offering "New
// part" for a part not entered yet.
TEST_F(SaleOrderHeader, ThePartSearchOffersANewPart)
{
    const FrameClass partRecord{"TfrInvPartDetail", [](QWidget* owner, WId) { return new QWidget(owner); },
                                [](const QWidget*) { return false; }};
    FrameRegistry::Register(partRecord);
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrInvPartDetail")); });
    addOrder(931, 5, 0, "Cables");
    select(931);
    TfrSaleOrderDetail frame;
    bool offered = false;
    whenModal<TfmPartSearch>([&offered](TfmPartSearch& search) {
        offered = !search.btnNewPart->isHidden();
        search.reject();
    });
    GridColumns& columns = frame.itemsGrid->columns();
    ASSERT_NE(columns.find(QStringLiteral("PART_ID")), nullptr);
    frame.itemsGrid->setSelectedIndex(columns.indexOf(columns.find(QStringLiteral("PART_ID"))));
    frame.itemsGrid->onDblClick(*frame.itemsGrid);
    EXPECT_TRUE(offered);
}

// The items grid shows the columns of the order's state, titled in the
// frame's language: a request neither prices nor deliveries; a quotation
// its shortfall under "Back Ord" and what the branch has under "On hand"
// (5 ordered, 3 available: -2 and 3), without Done; an order what was
// delivered and what remains (3 of 5: 2). Another order shown brings its
// own columns; the frame gone, the item fields are as the module made them.
TEST_F(SaleOrderHeader, TheItemsGridShowsTheColumnsOfTheOrdersState)
{
    const QStringList managed{"PRICE", "Amount", "DELIVERED", "Remainder", "Done"};
    // The titles of those columns the grid shows, in its order.
    const auto shown = [&](const TfrSaleOrderDetail& frame) {
        QStringList titles;
        const QAbstractItemModel& model = *frame.itemsGrid->model();
        for (int column = 0; column < model.columnCount(); ++column)
            if (managed.contains(frame.itemsGrid->columns()[column].fieldName()))
                titles << model.headerData(column, Qt::Horizontal).toString();
        return titles.join(u'|').toStdString();
    };
    const auto remainder = [](const TfrSaleOrderDetail& frame) {
        return frame.itemsGrid->columns().find(QStringLiteral("Remainder"))->field()->asMoney();
    };
    const struct {
        int state;
        bool arabic;
        const char* delivered;
        const char* titles;
        const char* remainder;
    } cases[] = {
        {0, false, "0", "", nullptr},
        {1, false, "-2", "PRICE|Back Ord|Amount|On hand", "3"},
        {1, false, "0", "PRICE|Back Ord|Amount|On hand", "5"},
        {2, false, "3", "PRICE|DELIVERED|Amount|Remainder|Done", "2"},
        {4, false, "5", "PRICE|DELIVERED|Amount|Remainder|Done", "0"},
        {0, true, "0", "", nullptr},
        {1, true, "-2", "السعر|المؤجل|المبلغ|المتوفر في المستودع", "3"},
        {2, true, "3", "السعر|المسلّم|المبلغ|المتبقي|منجز", "2"},
    };
    qint64 id = 940;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.delivered << (c.arabic ? " Arabic" : ""));
        addOrder(++id, 5, c.state, "Cables");
        book.conn().execute(QStringLiteral("UPDATE SALE_ORDER_ITEMS SET QUANTITY = 5, DELIVERED = :D WHERE ORDER_ID = :ID"),
                            {{QStringLiteral("D"), QVariant::fromValue(money(c.delivered))}, {QStringLiteral("ID"), id}});
        select(id);
        // In Arabic the frame translates through the built dictionaries.
        struct Language {
            FoundationTestHome& home;
            bool arabic;
            ~Language()
            {
                if (arabic)
                    home.endTranslation();
            }
        } language{book.fixture.home().home, c.arabic};
        if (c.arabic)
            language.home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        TfrSaleOrderDetail frame;
        EXPECT_EQ(shown(frame), c.titles);
        ASSERT_NE(frame.itemsGrid->columns().find(QStringLiteral("QUANTITY")), nullptr);
        if (c.remainder) {
            EXPECT_EQ(remainder(frame), money(c.remainder));
        }
    }

    // One frame over a quotation, then an order, then a request.
    {
        select(942);
        TfrSaleOrderDetail frame;
        EXPECT_EQ(shown(frame), "PRICE|Back Ord|Amount|On hand");
        select(944);
        EXPECT_EQ(shown(frame), "PRICE|DELIVERED|Amount|Remainder|Done");
        EXPECT_EQ(remainder(frame), money("2"));
        select(941);
        EXPECT_EQ(shown(frame), "");
    }
    ClientDataSet& items = *book.sales().cdsSaleOrdItems;
    for (const QString& name : managed) {
        EXPECT_TRUE(items.fieldByName(name).visible()) << name.toStdString();
        EXPECT_EQ(items.fieldByName(name).displayLabel(), name);
    }
}

// On an Arabic interface every column the items grid shows is titled in
// Arabic, the part's bar code and lot among them.
TEST_F(SaleOrderHeader, TheItemsGridTitlesEveryColumnInArabic)
{
    addOrder(960, 5, 2, "Cables");
    select(960);
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    {
        TfrSaleOrderDetail frame;
        const QAbstractItemModel& model = *frame.itemsGrid->model();
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (int column = 0; column < model.columnCount(); ++column) {
            if (frame.itemsGrid->isColumnHidden(column))
                continue;
            const QString title = model.headerData(column, Qt::Horizontal).toString();
            EXPECT_FALSE(title.contains(latin)) << title.toStdString();
        }
    }
    book.fixture.home().home.endTranslation();
}

// Opening a quotation names each line priced below zero, in the
// interface's language; a request or an order with such lines says nothing.
TEST_F(SaleOrderHeader, OpeningAQuotationWarnsOfEachLinePricedBelowZero)
{
    book.addPart(2, QStringLiteral("Socket"));
    book.report().SetPartLookup();
    const QStringList english = {QStringLiteral("Check price for Part: Cable"), QStringLiteral("Check price for Part: Socket")};
    const QStringList arabic = {QStringLiteral("تحقق من سعر الصنف: Cable"), QStringLiteral("تحقق من سعر الصنف: Socket")};
    const struct {
        int state;
        bool arabic;
        QStringList warned;
    } cases[] = {
        {SaleOrderRules::RequestForQuote, false, {}},
        {SaleOrderRules::Quote, false, english},
        {SaleOrderRules::Quote, true, arabic},
        {SaleOrderRules::OnOrder, false, {}},
    };
    qint64 id = 940;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        addOrder(++id, 5, c.state, "Cables");
        // Item 1 at 10, then below zero, at zero and just below zero.
        for (const auto& [item, part, price] : {std::tuple(2, 1, "-5"), std::tuple(3, 2, "0"), std::tuple(4, 2, "-0.01")})
            book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, PRICE,"
                                               " DELIVERED, COMPLETED) VALUES (%1, %2, %3, 1, %4, 0, 0)")
                                    .arg(id)
                                    .arg(item)
                                    .arg(part)
                                    .arg(QString::fromLatin1(price)));
        select(id);
        FoundationTestHome& home = book.fixture.home().home;
        if (c.arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        const auto back = qScopeGuard([&home, arabic = c.arabic] {
            if (arabic)
                home.endTranslation();
        });
        ScopedDialogScript script;
        for (const QString& text : c.warned)
            script->expect({DialogKind::Message, text});
        TfrSaleOrderDetail frame;
        QStringList asked;
        for (const DialogQuestion& question : script->asked())
            asked << question.text;
        EXPECT_EQ(asked, c.warned);
        EXPECT_EQ(book.sales().cdsSaleOrdItems->fieldByName(QStringLiteral("ITEM_NO")).asInteger(), 1);
    }
}

// A quotation goes out from the order list as a PDF printed into a private
// file of its own and removed afterwards, to the customer's address, with
// "OFFER FOR RFQ: " and its key as subject; once the user confirms it the
// quotation is marked e-mailed. (Skipped without the network peers that
// ./test.sh starts.)
TEST_F(SaleOrderHeader, AQuotationIsMailedAsPdf)
{
    const TestMailPeer peer({"ENG_SALES.orpt", "ARB_SALES.orpt"});
    if (!peer.available())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    const qint64 quotation = 5000 + QRandomGenerator::global()->bounded(1000000);
    exec("UPDATE CUSTOMERS SET EMAIL = 'buyer@nour.example' WHERE CUSTOMER_ID = 5");
    addOrder(quotation, 5, 1, "Cables");
    exec("UPDATE SALE_ORDERS SET EMAILED = 0");
    book.report().SetPartLookup();
    select(quotation);
    const QStringList before = QDir(ApplicData::TempFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::System);
    TfrSaleOrders list(nullptr);
    ASSERT_TRUE(order().locate(QStringLiteral("ORDER_ID"), quotation));
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Was email sending successful?"), DialogAnswer::Yes}});
        list.btnEmailClick();
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT EMAILED FROM SALE_ORDERS WHERE ORDER_ID = %1").arg(quotation)).toInt(), 1);
    EXPECT_EQ(QDir(ApplicData::TempFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::System), before);
    const QJsonObject message = TestMailPeer::Received(QStringLiteral("OFFER FOR RFQ: %1").arg(quotation));
    ASSERT_FALSE(message.isEmpty());
    EXPECT_TRUE(message[QStringLiteral("headers")].toObject()[QStringLiteral("To")].toString().contains(
        QStringLiteral("buyer@nour.example")));
}
