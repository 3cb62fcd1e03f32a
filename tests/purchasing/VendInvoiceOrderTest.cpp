// A vendor invoice made from a purchase order: the received stock at its
// cost with the branch taxes, the taxes of parts sold on as lines of their
// own, the import tax without a line, nothing for parts that carry no
// stock; the order marked invoiced in the invoice's own save and offered
// again when the invoice is deleted; the paying account of a cash invoice
// by its method; and, on the test server, a clerk whose save and posting
// mark the order through the granted trigger and procedure only.

#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbSecurity.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/VendInvoiceOrderLines.h"
#include "purchasing/VendInvoicePosting.h"
#include "purchasing/VendInvoiceRules.h"
#include "purchasing/ui/AccPayInvDetailFrame.h"
#include "sales/CustInvoicePosting.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QTest>
#include <gtest/gtest.h>

namespace {
Field& F(ClientDataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

enum Category { Inventory = 1300, InputTax1 = 2310, InputTax2 = 2320, Cash = 1010, Bank = 1020, Card = 1030 };

struct OrderItem {
    qint64 part;
    const char* quantity;
    const char* cost;
    const char* received;
};

class VendInvoiceOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& [id, name, cls] : {std::tuple(Inventory, "Inventory", 1), std::tuple(InputTax1, "Input VAT", 1),
                                            std::tuple(InputTax2, "Input duty", 1), std::tuple(Cash, "Cash", 1),
                                            std::tuple(Bank, "Bank", 1), std::tuple(Card, "Company card", 2)}) {
            book.addCategory(id, QString::fromLatin1(name), cls);
            accounts.insert(id, book.addAccount(id, 1));
        }
        exec("UPDATE COMPANY SET CURRENCY_ID = 1, VEND_PART_INVENTORY_ACC = 1300");
        exec("UPDATE CURRENCY SET CASH_ACCOUNT_ID = 1010 WHERE CURRENCY_ID = 1");
        exec("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_RECEIVABLE_CATAG_ID) VALUES (1, 'VAT', 10, 'V', 1, 2310)");
        exec("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_RECEIVABLE_CATAG_ID) VALUES (2, 'Duty', 5, 'D', 1, 2320)");
        exec("UPDATE BRANCHES SET TAX1_ID = 1, TAX2_ID = 2 WHERE BRANCH_ID = 1");
        exec("INSERT INTO IMPORT_TAXES (CODE, DESCRIPTION, RATE, BRANCH_ID) VALUES (1, 'Customs', 20, 1)");
        book.addPart(11, QStringLiteral("Bolts"), QStringLiteral("V"), 1);
        book.addPart(12, QStringLiteral("Paint"), QStringLiteral("VD"), 1);
        book.addPart(13, QStringLiteral("Fitting service"), QStringLiteral("V"), 3);
        book.addPart(14, QStringLiteral("Imported service"), {}, 3);
        exec("UPDATE PARTS SET SOLD = 0 WHERE PART_ID = 11");
        exec("UPDATE PARTS SET IMPORT_TAX_CODE = 1 WHERE PART_ID = 14");
        exec("INSERT INTO STORES (STORE_ID, BRANCH_ID) VALUES (7, 1)");
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addVendor(3, QStringLiteral("Overseas Trading"));
        exec("UPDATE VENDORS SET IMPORT_TAX = 1 WHERE VENDOR_ID = 3");
        exec("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (4, 'City bank', '100', :ACC)",
             {{QStringLiteral("ACC"), accounts.value(Bank)}});
        exec("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, ACCOUNT_ID) VALUES (5, 'Company VISA', 1, :ACC)",
             {{QStringLiteral("ACC"), accounts.value(Card)}});
        book.createSales();
        for (ClientDataSet* set : {book.mis().cdsCompany, book.mis().cdsBranches, book.dm().cdsCurrency})
            set->refresh();
        for (ClientDataSet* set : {book.dm().cdsInvParts, book.dm().cdsStores})
            set->active() ? set->refresh() : set->open();
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), true);
    }

    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    int count(const QString& sql) { return book.value(sql).toInt(); }

    // A received purchase order of branch 1's store 7, entered by Sara.
    void addOrder(qint64 id, int vendor, const QList<OrderItem>& items)
    {
        book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, BRANCH_ID, STORE_ID, CURRENCY_ID,"
                                           " STATUS, INVOICED, EMPLOYEE_ID, TITLE, RELEATED_REC_REF)"
                                           " VALUES (:ID, :VENDOR, 1, 7, 1, 3, 0, 1, 'Order title', 0)"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("VENDOR"), vendor}});
        int itemNo = 0;
        for (const OrderItem& item : items)
            book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED)"
                                               " VALUES (:ID, :NO, :PART, :Q, :C, :R)"),
                                {{QStringLiteral("ID"), id},
                                 {QStringLiteral("NO"), ++itemNo},
                                 {QStringLiteral("PART"), item.part},
                                 {QStringLiteral("Q"), QVariant::fromValue(money(item.quantity))},
                                 {QStringLiteral("C"), QVariant::fromValue(money(item.cost))},
                                 {QStringLiteral("R"), QVariant::fromValue(money(item.received))}});
    }

    ClientDataSet& invoices() { return *book.sales().cdsVendInvoice; }
    ClientDataSet& items() { return *book.sales().cdsVendInvItems; }
    void newInvoice(int vendor)
    {
        invoices().setReadOnly(false);
        items().setReadOnly(false);
        invoices().append();
        F(invoices(), "VENDOR_ID").setAsInteger(vendor);
        F(invoices(), "PERIOD").setAsDate(QDate(QDate::currentDate().year(), 1, 31));
        F(invoices(), "FISCAL_YEAR").setAsInteger(book.yearStart());
        items().refresh();
    }
    // The invoice's lines by category.
    QHash<int, Money> lines()
    {
        QHash<int, Money> byCategory;
        for (items().first(); !items().eof(); items().next()) {
            const int category = accounts.key(F(items(), "ACCOUNT_ID").asLargeInt());
            byCategory[category] += F(items(), "AMOUNT").asMoney();
        }
        return byCategory;
    }
    void dropInvoice()
    {
        items().cancelUpdates();
        if (invoices().state() != DataSetState::Browse)
            invoices().cancel();
        invoices().cancelUpdates();
    }

    ScopedDialogScript dialogs;
    SalesBook book;
    QHash<int, qint64> accounts;
};
}

// The lines of an order: stock at received quantity x cost with the
// branch taxes of parts kept, taxes of parts sold on as their own lines
// (TOTAL_TAX their sum, replacing an import tax), the import tax of a vendor
// who pays it without a line, nothing for parts without stock.
TEST_F(VendInvoiceOrder, TheLinesOfAPurchaseOrder)
{
    const struct {
        const char* name;
        qint64 order;
        int vendor;
        QList<OrderItem> items;
        QList<std::pair<int, const char*>> lines;
        const char* totalTax;
        const char* amount;
    } cases[] = {
        {"stock kept, with its tax; a service skipped", 901, 1, {{11, "10", "5", "10"}, {13, "2", "100", "2"}},
         {{Inventory, "55"}}, "0", "55"},
        {"stock sold on: its taxes as lines", 902, 1, {{12, "4", "25", "2"}}, {{Inventory, "50"}, {InputTax1, "5"}, {InputTax2, "2.5"}},
         "7.5", "50"},
        {"no stock part: no line, the import tax all the same", 903, 3, {{14, "10", "10", "10"}}, {}, "20", "0"},
        {"the taxes of parts sold on replace the import tax", 904, 3, {{12, "4", "25", "2"}, {14, "10", "10", "10"}},
         {{Inventory, "50"}, {InputTax1, "5"}, {InputTax2, "2.5"}}, "7.5", "50"},
        {"half a unit received at an odd cost", 905, 1, {{11, "1", "0.3333", "0.5"}}, {{Inventory, "0.1833"}}, "0", "0.1833"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addOrder(c.order, c.vendor, c.items);
        newInvoice(c.vendor);
        VendInvoiceOrderLines::FillFromPurchaseOrder(invoices(), items(), c.order);
        QHash<int, Money> expected;
        for (const auto& [category, amount] : c.lines)
            expected.insert(category, money(amount));
        EXPECT_EQ(lines(), expected);
        EXPECT_EQ(F(invoices(), "ORDER_ID").asLargeInt(), c.order);
        EXPECT_EQ(F(invoices(), "TOTAL_TAX").asMoney(), money(c.totalTax));
        EXPECT_EQ(F(invoices(), "AMOUNT").asMoney(), money(c.amount));
        EXPECT_EQ(F(invoices(), "DESCRIPTION").asString(), QStringLiteral("Order title"));
        dropInvoice();
    }
    EXPECT_EQ(VendInvoiceOrderLines::ImportTaxOfOrder(903), money("20"));
}

// Refused: another vendor's order, an order that is gone, an order whose
// part is gone.
TEST_F(VendInvoiceOrder, AnOrderOfAnotherVendorOrAMissingOneIsRefused)
{
    addOrder(910, 3, {{11, "1", "1", "1"}});
    newInvoice(1);
    EXPECT_THROW(VendInvoiceOrderLines::FillFromPurchaseOrder(invoices(), items(), 910), AppError);
    EXPECT_THROW(VendInvoiceOrderLines::FillFromPurchaseOrder(invoices(), items(), 999), AppError);
    EXPECT_TRUE(items().isEmpty());
    dropInvoice();
    exec("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED) VALUES (910, 2, 77, 1, 1, 1)");
    EXPECT_THROW(VendInvoiceOrderLines::ImportTaxOfOrder(910), AppError);
}

// The frame: choosing an order fills the lines and closes the order box;
// the save marks the order invoiced in its own transaction; deleting the
// invoice offers the order again; the list of outstanding orders' vendors.
TEST_F(VendInvoiceOrder, TheFrameSavesTheOrdersInvoiceAndMarksTheOrder)
{
    addOrder(920, 1, {{11, "10", "5", "10"}});
    addOrder(921, 3, {{12, "1", "1", "1"}});
    EXPECT_EQ(VendInvoiceOrderLines::OutstandingOrderVendors(),
              QStringLiteral(" ID      NAME \r\n1    Gulf Supplies\r\n3    Overseas Trading\r\n"));
    newInvoice(1);
    TfrAccPayInvDetail frame(nullptr);
    frame.dblOrderNoClick(920);
    EXPECT_FALSE(frame.dblOrderNo->isEnabled());
    EXPECT_EQ(lines().value(Inventory), money("55"));
    const QString invoiced = QStringLiteral("SELECT INVOICED FROM PURCHASE_ORDERS WHERE ORDER_ID = 920");
    EXPECT_EQ(count(invoiced), 0);
    ASSERT_TRUE(frame.btnUpdateClick(false));
    EXPECT_EQ(count(invoiced), 1);
    const qint64 key = F(invoices(), "INVOICE_ID").asLargeInt();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = %1").arg(key)), 1);
    EXPECT_EQ(VendInvoiceOrderLines::OutstandingOrderVendors(), QStringLiteral(" ID      NAME \r\n3    Overseas Trading\r\n"));

    // The whole invoice deleted: Cancel keeps both, Yes removes both and
    // the order may be invoiced again.
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Cancel}});
        frame.btnDeleteClick();
        script->verifyFinished();
    }
    const QString stored = QStringLiteral("SELECT (SELECT COUNT(*) FROM VENDOR_INVOICES WHERE INVOICE_ID = %1) || '/' ||"
                                          " (SELECT COUNT(*) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = %1) FROM RDB$DATABASE")
                               .arg(key);
    EXPECT_EQ(book.value(stored).toString(), QStringLiteral("1/1"));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Yes}});
        frame.btnDeleteClick();
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(stored).toString(), QStringLiteral("0/0"));
    EXPECT_EQ(count(invoiced), 0);
}

// The paying account of a cash invoice: the currency's cash account, the
// bank's for a cheque or transfer, the company card's; no bank chosen says
// so and pays cash; a currency without a cash category asks for one.
TEST_F(VendInvoiceOrder, TheCashMethodChoosesThePayingAccount)
{
    newInvoice(1);
    F(invoices(), "CASH").setAsInteger(1);
    F(invoices(), "CURRENCY_ID").setAsInteger(1);
    F(invoices(), "BRANCH_ID").setAsInteger(1);
    const auto paying = [this] { return F(invoices(), "PAY_ACC_ID").asLargeInt(); };
    VendInvoiceRules::CashAccountChosen(invoices());
    EXPECT_EQ(paying(), accounts.value(Cash));
    VendInvoiceRules::BankChosen(invoices(), 4);
    EXPECT_EQ(paying(), accounts.value(Bank));
    VendInvoiceRules::CardChosen(invoices(), 5);
    EXPECT_EQ(paying(), accounts.value(Card));
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("No selection, cash account will be used")}});
        VendInvoiceRules::BankChosen(invoices(), 0);
        script->verifyFinished();
    }
    EXPECT_EQ(paying(), accounts.value(Cash));
    VendInvoiceRules::PaymentMethodCleared(invoices());
    EXPECT_TRUE(F(invoices(), "PAY_ACC_ID").isNull());
    EXPECT_THROW(VendInvoiceRules::BankChosen(invoices(), 99), AppError);

    exec("UPDATE CURRENCY SET CASH_ACCOUNT_ID = NULL WHERE CURRENCY_ID = 1");
    book.dm().cdsCurrency->refresh();
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Cash Account category for this currency is missing"),
                                DialogAnswer::No}});
    try {
        VendInvoiceRules::CashAccountChosen(invoices());
        ADD_FAILURE() << "a currency without a cash category paid cash";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The invoice currency Cash Account category for invoice not found"));
    }
    script->verifyFinished();
    dropInvoice();
}

// On the server: a clerk who may save and post vendor invoices, with no
// right to change purchase orders, marks the order invoiced by saving the
// invoice (the trigger, in the save's transaction) and links it by posting
// (the procedure, in the posting's transaction); rolled back, neither mark
// stays.
TEST(VendInvoiceOrderMark, AClerkMarksTheOrderOnlyThroughSaveAndPosting)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server, TestDatabase::Content::Schema);
    DbConnection& admin = db.connection();
    const QDate period(QDate::currentDate().year(), 1, 31);
    admin.execute(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (1, 'Gulf Supplies', 1)"));
    admin.execute(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, CURRENCY_ID, STATUS, INVOICED) VALUES (70, 1, 1, 3, 0)"));
    const QString clerkLogin = QStringLiteral("VINV%1").arg(QCoreApplication::applicationPid() % 1000000);
    db.addUser(clerkLogin, QStringLiteral("Secret-1"));
    DbSecurity::grantOnTable(admin, DbSecurity::Select | DbSecurity::Insert | DbSecurity::Update | DbSecurity::Delete,
                             QStringLiteral("VENDOR_INVOICES"), clerkLogin);
    DbSecurity::grantOnTable(admin, DbSecurity::Select, QStringLiteral("PURCHASE_ORDERS"), clerkLogin);
    DbSecurity::grantExecute(admin, QStringLiteral("MARK_PURCHASE_ORDER_INVOICED"), clerkLogin);
    const std::unique_ptr<DbConnection> clerk = db.connect(clerkLogin, QStringLiteral("Secret-1"));
    const auto order = [&] {
        return readValue(admin, QStringLiteral("SELECT COALESCE(INVOICED, 0) || '/' || COALESCE(INVOICE_ID, 0) || '/'"
                                               " || COALESCE(RELEATED_REC_REF, 0) FROM PURCHASE_ORDERS WHERE ORDER_ID = 70"))
            .toString();
    };

    EXPECT_THROW(clerk->execute(QStringLiteral("UPDATE PURCHASE_ORDERS SET INVOICED = 1 WHERE ORDER_ID = 70")), DbError);
    const QString save = QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, PERIOD, FISCAL_YEAR, CURRENCY_ID,"
                                        " ORDER_ID, POSTED) VALUES (640, 1, :P, 1, 1, 70, 0)");
    for (const bool commit : {false, true}) {
        clerk->startTransaction(7);
        clerk->execute(save, {{QStringLiteral("P"), period}}, 7);
        commit ? clerk->commit(7) : clerk->rollback(7);
        EXPECT_EQ(order(), commit ? QStringLiteral("1/0/0") : QStringLiteral("0/0/0"));
    }
    for (const bool commit : {false, true}) {
        clerk->startTransaction(8);
        clerk->execute(QStringLiteral("UPDATE VENDOR_INVOICES SET POSTED = 1, RELEATED_REC_REF = 9 WHERE INVOICE_ID = 640"), {}, 8);
        clerk->execute(QStringLiteral("EXECUTE PROCEDURE MARK_PURCHASE_ORDER_INVOICED(640, 12)"), {}, 8);
        commit ? clerk->commit(8) : clerk->rollback(8);
        EXPECT_EQ(order(), commit ? QStringLiteral("1/640/12") : QStringLiteral("1/0/0"));
    }
}

// The order box as the user picks from it: its drop-down list offers the
// vendor's orders not yet invoiced (opening the list does not leave the
// box), and the order picked fills the lines and still shows in the box
// once the focus has left it, though it was placed after the list of all
// orders was read.
TEST_F(VendInvoiceOrder, TheOrderBoxOffersTheVendorsOpenOrdersAndShowsTheOnePicked)
{
    addOrder(940, 1, {{11, "2", "5", "2"}});
    addOrder(941, 3, {{11, "1", "5", "1"}});
    ClientDataSet& allOrders = *dmReport->cdsPurOrdLu;
    allOrders.active() ? allOrders.refresh() : allOrders.open();
    newInvoice(1);
    TfrAccPayInvDetail frame(nullptr);
    addOrder(942, 1, {{11, "4", "5", "4"}});
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(frame.dblOrderNo->isEnabled());
    frame.dblOrderNo->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    frame.dblOrderNo->showPopup();
    QCoreApplication::processEvents();
    QStringList offered;
    for (int row = 0; row < frame.dblOrderNo->count(); ++row)
        offered << frame.dblOrderNo->itemText(row);
    offered.removeAll(QString());
    offered.sort();
    EXPECT_EQ(offered, QStringList({QStringLiteral("940"), QStringLiteral("942")}));
    const int picked = frame.dblOrderNo->findText(QStringLiteral("942"));
    ASSERT_GE(picked, 0);
    QAbstractItemView* list = frame.dblOrderNo->view();
    list->setCurrentIndex(list->model()->index(picked, frame.dblOrderNo->modelColumn()));
    QTest::keyClick(list->viewport(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(F(invoices(), "ORDER_ID").asLargeInt(), 942);
    EXPECT_EQ(lines().value(Inventory), money("22"));
    frame.edDescrip->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.dblOrderNo->currentText(), QStringLiteral("942"));
    dropInvoice();
}

// Another vendor for an invoice with lines: No keeps the lines and the
// vendor; Yes drops the former vendor's lines.
TEST_F(VendInvoiceOrder, AnotherVendorDropsTheLinesOnlyWhenTheUserAgrees)
{
    addOrder(930, 1, {{11, "2", "5", "2"}});
    newInvoice(1);
    TfrAccPayInvDetail frame(nullptr);
    frame.dblOrderNoClick(930);
    ASSERT_EQ(items().recordCount(), 1);
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        frame.LastVendorId = 1;
        F(invoices(), "VENDOR_ID").setAsInteger(3);
        QList<DialogStep> steps{{DialogKind::YesNo, QStringLiteral("Old order items will be deleted"),
                                 agree ? DialogAnswer::Yes : DialogAnswer::No}};
        if (!agree)
            steps.append({DialogKind::Message, QStringLiteral("changes aborted")});
        ScopedDialogScript script(steps);
        frame.dbluVendorClick(true);
        script->verifyFinished();
        EXPECT_EQ(F(invoices(), "VENDOR_ID").asInteger(), agree ? 3 : 1);
        EXPECT_EQ(items().recordCount(), agree ? 0 : 1);
    }
    dropInvoice();
}

// Another fiscal year chosen clears the period; the same year keeps it. A
// new invoice shows no returns.
TEST_F(VendInvoiceOrder, AnotherYearClearsThePeriod)
{
    book.addYear(QDate(QDate::currentDate().year() - 1, 1, 1));
    newInvoice(1);
    TfrAccPayInvDetail frame(nullptr);
    EXPECT_TRUE(frame.lblReturns->isHidden());
    ClientDataSet& years = *book.dm().cdsFiscalYears;
    years.active() ? years.refresh() : years.open();
    ASSERT_TRUE(years.locate(QStringLiteral("FISCAL_YEAR_START"), book.yearStart()));
    frame.dbluFiscalYearClick();
    EXPECT_FALSE(F(invoices(), "PERIOD").isNull());
    F(invoices(), "FISCAL_YEAR").setAsInteger(toDayNumber(QDate(QDate::currentDate().year() - 1, 1, 1)));
    frame.dbluFiscalYearClick();
    EXPECT_TRUE(F(invoices(), "PERIOD").isNull());
    dropInvoice();
}
