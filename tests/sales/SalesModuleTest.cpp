// The sales data module as a container: what its creation opens for a
// user, the lists tied to the user's branch, the keys and references of
// new records, item numbers, the checks before a party is posted, and a
// party changed by another workstation.

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ScopedHandler.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"

#include <QDate>
#include <algorithm>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {
QStringList openOnes(const QList<ClientDataSet*>& dataSets, bool open)
{
    QStringList names;
    for (ClientDataSet* dataSet : dataSets)
        if (dataSet->active() == open)
            names << dataSet->objectName();
    return names;
}

QList<ClientDataSet*> documentAndPartyLists(TdmSales& s)
{
    return {s.cdsCustomers, s.cdsContByCust, s.cdsInvByCust, s.cdsShipers, s.cdsSaleOrders, s.cdsShipments,
            s.cdsCustInvoices, s.cdsPayments, s.cdsCreditNotes, s.cdsVendors, s.cdsContByVend, s.cdsInvByVend,
            s.cdsChecks, s.cdsBankTrans, s.cdsPurOrders, s.cdsVendInvoice, s.cdsDebitMemos, s.cdsPickupReq,
            s.cdsReceipts, s.cdsVendParts, s.cdsCashPayments, s.cdsCashVendInv};
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}
}

// Which lists a user gets: a user of level 1 the lists of his applications
// (application 6, sales: customers, shipping agents, sale orders and
// shipments, but no invoices below level 2); a manager every application's;
// an application the applications list does not hold opens nothing.
TEST(SalesModule, EachUserGetsTheListsOfHisApplications)
{
    const struct {
        const char* name;
        int employee;
        std::initializer_list<int> listed;
        std::initializer_list<const char*> open;
    } cases[] = {
        {"level 1, sales", 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {"cdsCustomers", "cdsContByCust", "cdsShipers", "cdsSaleOrders", "cdsShipments"}},
        {"level 1, sales not listed", 2, {0, 1, 2, 3, 4, 5}, {"cdsShipers"}},
        {"manager", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {"cdsCustomers", "cdsContByCust", "cdsInvByCust", "cdsShipers", "cdsSaleOrders", "cdsShipments",
          "cdsCustInvoices", "cdsPayments", "cdsCreditNotes", "cdsVendors", "cdsContByVend", "cdsInvByVend", "cdsChecks",
          "cdsBankTrans", "cdsPurOrders", "cdsVendInvoice", "cdsDebitMemos", "cdsPickupReq", "cdsReceipts",
          "cdsVendParts"}},
    };
    for (const auto& c : cases) {
        SalesBook book;
        applicationsList(book.mis(), c.listed);
        giveAccess(book, 2, {6});
        book.logIn(c.employee);
        book.createSales();
        QStringList expected;
        for (const char* name : c.open)
            expected << key(name);
        EXPECT_EQ(openOnes(documentAndPartyLists(book.sales()), true), expected) << c.name;
    }
}

// A user's lists are read at their first use, not at the login: a customer
// written after the login is in the list when it is first read, and the
// list then keeps what it read until it is refreshed.
TEST(SalesModule, TheUsersListsAreReadAtTheirFirstUse)
{
    SalesBook book;
    book.logIn(1);
    book.createSales();
    book.addCustomer(41, QStringLiteral("Late customer"));
    ClientDataSet& customers = *book.sales().cdsCustomers;
    ASSERT_TRUE(customers.locate(QStringLiteral("CUSTOMER_ID"), 41));
    EXPECT_EQ(customers.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Late customer"));
    book.addCustomer(42, QStringLiteral("Later customer"));
    EXPECT_FALSE(customers.locate(QStringLiteral("CUSTOMER_ID"), 42));
    customers.refresh();
    EXPECT_TRUE(customers.locate(QStringLiteral("CUSTOMER_ID"), 42));
}

// The lists tied to the user's branch follow the user: after a change of
// user the same module lists the new user's branch.
TEST(SalesModule, TheUsersBranchIsBoundAtEachOpen)
{
    SalesBook book;
    book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                       " STATUS, TERMINATED) VALUES (3, 'Huda', 'Nasser', 'HUDA', 4, 2, 1, 0)"));
    book.mis().cdsEmployees->refresh();
    book.addCustomer(1, QStringLiteral("Acme"));
    for (const auto& [order, branch] : {std::pair(10, 1), std::pair(20, 2)})
        book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, STATUS, INVOICED,"
                                           " CURRENCY_ID) VALUES (:O, 1, :B, 3, 0, 1)"),
                            {{key("O"), order}, {key("B"), branch}});
    book.createSales();
    TdmSales& sales = book.sales();
    sales.cdsNonInvoicedSaleOrd->open();
    ASSERT_EQ(sales.cdsNonInvoicedSaleOrd->recordCount(), 1);
    EXPECT_EQ(sales.cdsNonInvoicedSaleOrd->fieldByName(key("ORDER_ID")).asInteger(), 10);
    EXPECT_EQ(sales.cdsSaleOrders->recordCount(), 1);

    sales.CloseAllTbls();
    sales.cdsNonInvoicedSaleOrd->close();
    book.logIn(3);
    sales.DataModuleCreate(false);
    sales.cdsNonInvoicedSaleOrd->open();
    ASSERT_EQ(sales.cdsNonInvoicedSaleOrd->recordCount(), 1);
    EXPECT_EQ(sales.cdsNonInvoicedSaleOrd->fieldByName(key("ORDER_ID")).asInteger(), 20);
    EXPECT_EQ(sales.cdsSaleOrders->fieldByName(key("ORDER_ID")).asInteger(), 20);
}

// New records take their keys from KEYS, each under its table's name; a
// sale order and an invoice their references: the branch's prefix, the
// year and month, a counter, "-" and the last (four) digits of the key.
TEST(SalesModule, NewRecordsTakeKeysAndReferences)
{
    SalesBook book;
    book.conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('CUST_INVOICES', 1041)"));
    book.createSales();
    TdmSales& sales = book.sales();
    const QString month = QDate::currentDate().toString(QStringLiteral("yyMM"));

    sales.cdsCustInvoices->append();
    EXPECT_EQ(sales.cdsCustInvoices->fieldByName(key("INVOICE_ID")).asLargeInt(), 1041);
    const QString reference = sales.cdsCustInvoices->fieldByName(key("INTERNAL_REF")).asString();
    EXPECT_TRUE(reference.startsWith(QStringLiteral("INV") + month)) << reference.toStdString();
    EXPECT_TRUE(reference.endsWith(QStringLiteral("-1041"))) << reference.toStdString();
    sales.cdsCustInvoices->cancel();

    sales.cdsSaleOrders->append();
    const qint64 order = sales.cdsSaleOrders->fieldByName(key("ORDER_ID")).asLargeInt();
    EXPECT_GT(order, 0);
    EXPECT_TRUE(sales.cdsSaleOrders->fieldByName(key("INTERNAL_REF")).asString().startsWith(QStringLiteral("OFR") + month));
    sales.cdsSaleOrders->cancel();

    for (ClientDataSet* dataSet : {sales.cdsCashVendInv, sales.cdsVendors, sales.cdsPickupReq})
        if (!dataSet->active())
            dataSet->open();
    sales.cdsCashVendInv->append();
    sales.cdsCashVendInv->cancel();
    sales.cdsCashVendInv->append();
    EXPECT_EQ(sales.cdsCashVendInv->fieldByName(key("INVOICE_ID")).asLargeInt(), 2);
    sales.cdsCashVendInv->cancel();
    EXPECT_EQ(book.value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'CASH_VENDOR_INVOICES'")).toInt(), 3);
}

// The first item is 1, the next the highest loaded item number plus one,
// also after an item in the middle was deleted.
TEST(SalesModule, ItemsAreNumberedAfterTheHighestLoadedOne)
{
    SalesBook book;
    book.createSales();
    TdmSales& sales = book.sales();
    sales.cdsCustInvoices->append();
    ClientDataSet& items = *sales.cdsCustInvItems;
    QList<int> numbers;
    for (int i = 0; i < 3; ++i) {
        items.append();
        items.fieldByName(key("PART_ID")).setAsInteger(7);
        numbers << items.fieldByName(key("ITEM_NO")).asInteger();
        items.post();
    }
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3}));
    ASSERT_TRUE(items.locate(key("ITEM_NO"), 2));
    items.deleteRecord();
    items.append();
    EXPECT_EQ(items.fieldByName(key("ITEM_NO")).asInteger(), 4);
    EXPECT_EQ(items.fieldByName(key("INVOICE_ID")).value(), sales.cdsCustInvoices->fieldByName(key("INVOICE_ID")).value());
    EXPECT_EQ(items.fieldByName(key("QUANTITY")).asMoney(), Money());
}

// A party without a main contact is posted with its name as the contact;
// one without a name, or a vendor without a currency, is refused before
// anything is written.
TEST(SalesModule, PartiesArePostedWithTheirRequiredData)
{
    SalesBook book;
    book.createSales();
    TdmSales& sales = book.sales();
    ClientDataSet& customers = *sales.cdsCustomers;
    customers.append();
    EXPECT_THROW(customers.post(), AppError);
    customers.fieldByName(key("NAME")).setAsString(QStringLiteral("شركة الأمل"));
    customers.post();
    EXPECT_EQ(customers.fieldByName(key("MAIN_CONTACT")).asString(), QStringLiteral("شركة الأمل"));
    ASSERT_EQ(customers.applyUpdates(0), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT MAIN_CONTACT FROM CUSTOMERS")).toString(), QStringLiteral("شركة الأمل"));

    ClientDataSet& vendors = *sales.cdsVendors;
    vendors.append();
    vendors.fieldByName(key("NAME")).setAsString(QStringLiteral("Zeta"));
    vendors.fieldByName(key("CURRENCY_ID")).clear();
    EXPECT_THROW(vendors.post(), AppError);
    vendors.cancel();
}

// A customer another workstation changed after it was read is refused
// when saved, and the change stays pending instead of overwriting theirs.
TEST(SalesModule, ACustomerChangedElsewhereIsNotOverwritten)
{
    SalesBook book;
    book.addCustomer(1, QStringLiteral("Acme"));
    book.createSales();
    ClientDataSet& customers = *book.sales().cdsCustomers;
    ASSERT_TRUE(customers.locate(key("CUSTOMER_ID"), 1));
    book.fixture.db().connect()->execute(QStringLiteral("UPDATE CUSTOMERS SET PHONE = '555' WHERE CUSTOMER_ID = 1"));
    customers.edit();
    customers.fieldByName(key("NAME")).setAsString(QStringLiteral("Acme Trading"));
    customers.post();
    ScopedHandler skip(customers.onReconcileError,
                       [](ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction& action) { action = ReconcileAction::Skip; });
    EXPECT_EQ(customers.applyUpdates(0), 1);
    EXPECT_GT(customers.changeCount(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM CUSTOMERS")).toString(), QStringLiteral("Acme"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PHONE FROM CUSTOMERS")).toString(), QStringLiteral("555"));
}

// A field found by name once is found again after the dataset's fields
// were made anew in another order, and a name the dataset lost is refused.
TEST(SalesModule, FieldsFoundByNameFollowTheDatasetsFields)
{
    ClientDataSet dataSet;
    dataSet.fieldDefs().add(QStringLiteral("AMOUNT"), FieldType::Integer);
    dataSet.fieldDefs().add(QStringLiteral("TAX1"), FieldType::Integer);
    dataSet.createDataSet();
    dataSet.appendRecord({5, 7});
    EXPECT_EQ(F(dataSet, "TAX1").asInteger(), 7);
    dataSet.close();
    dataSet.clearFields();
    dataSet.fieldDefs().clear();
    dataSet.fieldDefs().add(QStringLiteral("TAX1"), FieldType::Integer);
    dataSet.fieldDefs().add(QStringLiteral("PAYMENT"), FieldType::Integer);
    dataSet.createDataSet();
    dataSet.appendRecord({9, 3});
    EXPECT_EQ(F(dataSet, "TAX1").asInteger(), 9);
    EXPECT_EQ(F(dataSet, "PAYMENT").asInteger(), 3);
    EXPECT_THROW(F(dataSet, "AMOUNT"), AppError);
}

// A document list read in the order of its keys opens on its newest
// document, the first row of the latest-date-first order it is shown in
// (within a date the latest document): not on the document read first,
// which that order puts last.
TEST(SalesModule, ADocumentListOpensOnItsNewestDocument)
{
    SalesBook book;
    book.logIn(1);
    book.addCustomer(1, QStringLiteral("Acme"));
    const int year = QDate::currentDate().year();
    const struct {
        qint64 id;
        QDate date;
    } documents[] = {{1, QDate(year, 1, 5)}, {2, QDate(year, 3, 9)}, {3, QDate(year, 3, 9)}, {4, QDate(year, 2, 1)}};
    for (const auto& document : documents) {
        book.addCustomerInvoice(document.id, 1, document.date);
        book.conn().execute(QStringLiteral("INSERT INTO RECEIPTS (RECEIPT_ID, ORDER_ID, PERIOD, RECEIVED_ON, FISCAL_YEAR,"
                                           " BRANCH_ID) VALUES (:ID, 1, :ON, :ON, :YEAR, 1)"),
                            {{key("ID"), document.id}, {key("ON"), document.date}, {key("YEAR"), book.yearStart()}});
    }
    book.createSales();
    TdmSales& sales = book.sales();
    const struct {
        ClientDataSet* list;
        const char* key;
    } lists[] = {{sales.cdsCustInvoices, "INVOICE_ID"}, {sales.cdsReceipts, "RECEIPT_ID"}};
    for (const auto& list : lists) {
        ClientDataSet& documents = *list.list;
        ASSERT_EQ(documents.recordCount(), 4) << list.key;
        EXPECT_EQ(documents.recNo(), 1) << list.key;
        EXPECT_EQ(F(documents, list.key).asInteger(), 3) << list.key;
    }
}

// A branch's invoice list reads its invoices a few screens at a time, the
// database giving them in the list's order (the latest date first, within
// a date the latest invoice), and reads on as it is scrolled; another order
// reads the rest first.
TEST(SalesModule, TheInvoiceListReadsItsLatestInvoicesFirstAFewScreensAtATime)
{
    SalesBook book;
    book.logIn(1);
    book.addCustomer(1, QStringLiteral("Acme"));
    const QDate start(QDate::currentDate().year(), 1, 1);
    constexpr int Invoices = 250;
    std::vector<std::pair<QDate, int>> expected; // the list's order
    for (int id = 1; id <= Invoices; ++id) {
        const QDate date = start.addDays(id * 37 % 90); // dates in no order of the numbers
        book.addCustomerInvoice(id, 1, date);
        expected.emplace_back(date, id);
    }
    std::sort(expected.begin(), expected.end(), std::greater<>());
    book.createSales();
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    EXPECT_LT(invoices.recordCount(), Invoices) << "the first screens alone";
    for (int recNo = 1; recNo <= Invoices; ++recNo, invoices.next()) {
        ASSERT_EQ(invoices.recNo(), recNo);
        ASSERT_EQ(F(invoices, "INVOICE_ID").asInteger(), expected[size_t(recNo - 1)].second) << recNo;
    }
    invoices.first();
    invoices.refresh();
    ASSERT_LT(invoices.recordCount(), Invoices);
    invoices.setIndexName(QStringLiteral("ndxId"));
    EXPECT_EQ(invoices.recordCount(), Invoices);
    invoices.last();
    EXPECT_EQ(F(invoices, "INVOICE_ID").asInteger(), Invoices);
}
