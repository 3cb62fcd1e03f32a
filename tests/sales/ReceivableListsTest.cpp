// The receivable lists: the invoice views and filter panels as tables, the
// duplicate of an invoice (an order's refused, the administrator's login
// refused before anything is written), the invoice mailed as a PDF that is
// gone afterwards, and every list opening on its dataset.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/InetUtl.h"
#include "foundation/LanguageSwitch.h"
#include "foundation/NetTransfer.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/ListViews.h"
#include "sales/OwedAmounts.h"
#include "sales/ReceivableLists.h"
#include "sales/SalesDm.h"
#include "sales/DocumentVoucher.h"
#include "sales/ui/CustInvFilterFrames.h"
#include "sales/ui/ReceivableListFrames.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"
#include "tests/sales/TestMailPeer.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QApplication>
#include <gtest/gtest.h>

namespace {
class ReceivableList : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCustomer(1, QStringLiteral("Gulf Trading"));
        book.addCustomer(2, QStringLiteral("Desert Retail"));
        book.addPart(1, QStringLiteral("P1"));
    }
    // An invoice of branch 1 in this year's period of today; the columns
    // not given are 0.
    void addInvoice(qint64 id, QVariantMap values)
    {
        for (const char* zero : {"AMOUNT", "TAX1", "TAX2", "PAYMENT", "DISCOUNT", "ONTIME_PAY_DISCOUNT", "WRITE_OFF", "POSTED",
                                 "CASH", "VOID", "ORDER_ID", "PROJECT_ID"})
            if (!values.contains(QString::fromLatin1(zero)))
                values.insert(QString::fromLatin1(zero), 0);
        const QDate today = QDate::currentDate();
        QVariantMap params{{QStringLiteral("ID"), id},
                           {QStringLiteral("PERIOD"), QDate(today.year(), today.month(), today.daysInMonth())},
                           {QStringLiteral("YEAR"), book.yearStart()}};
        QString columns = QStringLiteral("INVOICE_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, CURRENCY_ID");
        QString marks = QStringLiteral(":ID, :PERIOD, :YEAR, 1, 1");
        if (!values.contains(QStringLiteral("CUSTOMER_ID")))
            values.insert(QStringLiteral("CUSTOMER_ID"), 1);
        if (!values.contains(QStringLiteral("ENTRY_DATE")))
            values.insert(QStringLiteral("ENTRY_DATE"), today);
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns += QStringLiteral(", ") + it.key();
            marks += QStringLiteral(", :") + it.key();
            QVariant value = it.value();
            if (value.typeId() == QMetaType::QString && it.key() != QLatin1String("DESCRIPTION"))
                value = QVariant::fromValue(money(qPrintable(value.toString())));
            params.insert(it.key(), value);
        }
        book.conn().execute(QStringLiteral("INSERT INTO CUST_INVOICES (%1) VALUES (%2)").arg(columns, marks), params);
    }
    ClientDataSet& invoices() { return *book.sales().cdsCustInvoices; }
    QList<qint64> shown()
    {
        QList<qint64> keys;
        for (invoices().first(); !invoices().eof(); invoices().next())
            keys.append(invoices().fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    qint64 count(const QString& sql) { return book.value(sql).toLongLong(); }

    SalesBook book;
};
}

// Each view alone and two together; 0.05 still owed is settled, 0.10 is
// not (the one owed formula: taxes added, payments, discounts and
// write-off taken off).
// The invoice list's column titles read as words, each with its Arabic
// caption.
TEST_F(ReceivableList, TheInvoiceListsTitlesAreWordsWithArabicCaptions)
{
    book.createSales();
    TfrCustInvoices list(nullptr);
    const struct {
        const char* field;
        const char* title;
    } columns[] = {{"ENTRY_DATE", "Date"}, {"Status", "Posted"}, {"ORDER_ID", "Order"}, {"PeriodName", "Period"}};
    const ArabicInterface arabic(book, true);
    for (const auto& c : columns) {
        SCOPED_TRACE(c.field);
        const GridColumn* column = list.DBGrid1->columns().find(QString::fromLatin1(c.field));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->title(), QString::fromLatin1(c.title));
        EXPECT_TRUE(FindCaptionText(column->title(), true).has_value());
    }
}

// Ordered by date, the list shows the latest date first and, within a date,
// the latest invoice first, whatever order the book wrote them in.
TEST_F(ReceivableList, TheInvoiceListByDateShowsTheLatestInvoiceFirstWithinADate)
{
    const QDate today = QDate::currentDate();
    const struct {
        qint64 id;
        QDate date;
    } written[] = {{7, today}, {3, today.addDays(-1)}, {5, today}, {9, today}, {8, today.addDays(-1)}};
    for (const auto& w : written)
        addInvoice(w.id, {{QStringLiteral("ENTRY_DATE"), w.date}});
    book.createSales();
    TfrCustInvoices list(nullptr);
    list.DBGrid1TitleClick(QStringLiteral("ENTRY_DATE"));
    QList<qint64> keys;
    for (invoices().first(); !invoices().eof(); invoices().next())
        keys.append(invoices().fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt());
    EXPECT_EQ(keys, (QList<qint64>{9, 7, 5, 8, 3}));
}

// The language switched in a session: the list's rows, read in English,
// say how each invoice is paid in Arabic afterwards.
TEST_F(ReceivableList, TheInvoiceListSaysHowEachIsPaidInTheLanguageSwitchedTo)
{
    addInvoice(1, {{QStringLiteral("AMOUNT"), "100"}});
    book.createSales();
    invoices().active() ? invoices().refresh() : invoices().open();
    ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), 1));
    EXPECT_EQ(invoices().fieldByName(QStringLiteral("PaidUsing")).asString(), QStringLiteral("Bank check or transfer"));
    const ArabicInterface arabic(book, true);
    RunLanguageSwitchSteps();
    ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), 1));
    EXPECT_EQ(invoices().fieldByName(QStringLiteral("PaidUsing")).asString(), QStringLiteral("شيك بنكي أو تحويل"));
}

TEST_F(ReceivableList, TheViewsOfTheInvoiceList)
{
    addInvoice(1, {{QStringLiteral("AMOUNT"), "100"}, {QStringLiteral("PAYMENT"), "100"}, {QStringLiteral("POSTED"), 1}});
    addInvoice(2, {{QStringLiteral("AMOUNT"), "100"}, {QStringLiteral("PAYMENT"), "99.95"}});
    addInvoice(3, {{QStringLiteral("AMOUNT"), "100"}, {QStringLiteral("TAX1"), "5"}, {QStringLiteral("PAYMENT"), "104.90"},
                   {QStringLiteral("POSTED"), 1}, {QStringLiteral("CASH"), 1}});
    addInvoice(4, {{QStringLiteral("AMOUNT"), "50"}, {QStringLiteral("WRITE_OFF"), "20"}, {QStringLiteral("VOID"), 1}});
    addInvoice(5, {{QStringLiteral("AMOUNT"), "50"}, {QStringLiteral("DISCOUNT"), "10"}, {QStringLiteral("ONTIME_PAY_DISCOUNT"), "39.95"},
                   {QStringLiteral("POSTED"), 1}});
    book.createSales();
    TfrCustInvoices list(nullptr);
    const struct {
        int view;
        QList<qint64> rows;
    } views[] = {{1, {3, 4}}, {2, {2, 4}}, {3, {3}}, {4, {4}}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        list.SetView(v.view, true);
        EXPECT_EQ(shown(), v.rows);
        list.SetView(v.view, false);
        EXPECT_FALSE(invoices().filtered());
        EXPECT_EQ(shown().size(), 5);
    }
    list.SetView(1, true);
    list.SetView(2, true);
    EXPECT_EQ(invoices().filter(),
              ListViews::NotPostedView() + QStringLiteral(" AND ") + OwedAmount::OutstandingCustomerFilter());
    EXPECT_EQ(shown(), (QList<qint64>{4}));
    list.SetView(1, false);
    EXPECT_EQ(invoices().filter(), QStringLiteral("(POSTED = 0)"));
    list.SetView(2, false);
}

// The panels' expressions: dates as literals that never depend on the
// locale, the due and discount dates from the from-date only; persons in
// the order customer, originator, editor.
TEST(ReceivableListPanels, TheExpressionsOfThePanels)
{
    using ReceivableLists::DateUse;
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    const struct {
        DateUse use;
        const char* expression;
    } dates[] = {
        {DateUse::PeriodDate, "PERIOD >= '2026-03-01' AND PERIOD <= '2026-03-31'"},
        {DateUse::EntryDate, "ENTRY_DATE >= '2026-03-01' AND ENTRY_DATE <= '2026-03-31'"},
        {DateUse::DueDate, "DUE_DATE >= '2026-03-01'"},
        {DateUse::DiscountDate, "ONTIME_PAY_DIS_DATE >= '2026-03-01'"},
    };
    for (const auto& d : dates)
        EXPECT_EQ(ReceivableLists::DateFilterExpression(d.use, from, to), QString::fromLatin1(d.expression));
    const struct {
        std::optional<int> customer, originator, editor;
        const char* expression;
    } persons[] = {
        {{}, {}, {}, ""},
        {7, {}, {}, "CUSTOMER_ID = 7"},
        {{}, 3, 4, "ORIGINATOR = 3 AND EMPLOYEE_ID = 4"},
        {7, 3, 4, "CUSTOMER_ID = 7 AND ORIGINATOR = 3 AND EMPLOYEE_ID = 4"},
    };
    for (const auto& p : persons)
        EXPECT_EQ(ReceivableLists::PersonFilterExpression(p.customer, p.originator, p.editor), QString::fromLatin1(p.expression));
}

// "Keep existing filter" is disabled without a filter at opening and joins
// it otherwise; Clear without it leaves no filter at all; while applied,
// the Delete key in the customer box rebuilds the filter without it, and
// with every box empty every invoice shows; the list gives back its
// opening filter when it goes.
TEST_F(ReceivableList, TheFilterPanelsOfTheInvoiceList)
{
    addInvoice(1, {{QStringLiteral("CUSTOMER_ID"), 1}, {QStringLiteral("POSTED"), 1}});
    addInvoice(2, {{QStringLiteral("CUSTOMER_ID"), 2}});
    addInvoice(3, {{QStringLiteral("CUSTOMER_ID"), 1}, {QStringLiteral("DUE_DATE"), QDate::currentDate().addDays(40)}});
    book.createSales();
    book.report().cdsCustLu->active() ? book.report().cdsCustLu->refresh() : book.report().cdsCustLu->open();
    {
        TfrCustInvoices list(nullptr);
        EXPECT_FALSE(list.PersonFilter->cbKeepExisting->isEnabled());
        TfrCustInvPersonFilter& persons = *list.PersonFilter;
        persons.dbluCustomer->setCurrentIndex(persons.dbluCustomer->findData(1));
        persons.btnGoClick();
        EXPECT_EQ(persons.btnGo->text(), QStringLiteral("Clear"));
        EXPECT_EQ(shown(), (QList<qint64>{1, 3}));
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(persons.dbluCustomer, &del);
        EXPECT_EQ(invoices().filter(), QString());
        EXPECT_EQ(shown(), (QList<qint64>{1, 2, 3}));
        persons.btnGoClick();
        EXPECT_FALSE(invoices().filtered());

        TfrCustInvDateFilter& dates = *list.DateFilter;
        dates.RadioGroup1->button(2)->setChecked(true);
        dates.tdpFromDate->setDate(QDate::currentDate().addDays(30));
        dates.btnGoClick();
        EXPECT_EQ(shown(), (QList<qint64>{3}));
        dates.btnGoClick();
        EXPECT_FALSE(invoices().filtered());
    }
    // A list opened on a filter: the panels may keep it.
    invoices().setFilter(QStringLiteral("(POSTED = 0)"));
    invoices().setFiltered(true);
    {
        TfrCustInvoices list(nullptr);
        TfrCustInvPersonFilter& persons = *list.PersonFilter;
        ASSERT_TRUE(persons.cbKeepExisting->isEnabled());
        persons.cbKeepExisting->setChecked(true);
        persons.dbluCustomer->setCurrentIndex(persons.dbluCustomer->findData(1));
        persons.btnGoClick();
        EXPECT_EQ(invoices().filter(), QStringLiteral("CUSTOMER_ID = 1 AND (POSTED = 0)"));
        EXPECT_EQ(shown(), (QList<qint64>{3}));
        persons.cbKeepExisting->setChecked(false);
        persons.btnGoClick();
        EXPECT_FALSE(invoices().filtered());
        EXPECT_EQ(invoices().filter(), QString());
    }
    EXPECT_EQ(invoices().filter(), QStringLiteral("(POSTED = 0)"));
    EXPECT_TRUE(invoices().filtered());
}

// A local invoice's copy: a new unposted, unpaid invoice of today with the
// source's items, their stock taken; an order's invoice is refused, and so
// is the administrator's login before anything is written.
TEST_F(ReceivableList, DuplicatingACustomerInvoice)
{
    book.conn().execute(QStringLiteral("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, 1, 10)"));
    addInvoice(7, {{QStringLiteral("AMOUNT"), "300"}, {QStringLiteral("PAYMENT"), "300"}, {QStringLiteral("DISCOUNT"), "3"},
                   {QStringLiteral("WRITE_OFF"), "1"}, {QStringLiteral("POSTED"), 1}, {QStringLiteral("STORE_ID"), 1},
                   {QStringLiteral("RELEATED_REC_REF"), 99}, {QStringLiteral("CREDIT_NOTE_ID"), 5}, {QStringLiteral("EMAILED"), 1},
                   {QStringLiteral("DESCRIPTION"), QStringLiteral("Cement")}, {QStringLiteral("ENTRY_DATE"), QDate(2020, 5, 1)}});
    book.conn().execute(QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT, COST)"
                                       " VALUES (7, 1, 1, 3, 100, 0, 60)"));
    addInvoice(8, {{QStringLiteral("ORDER_ID"), 5}});
    book.createSales();
    book.dm().cdsInvParts->active() ? book.dm().cdsInvParts->refresh() : book.dm().cdsInvParts->open();
    TfrCustInvoices list(nullptr);
    ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), 8));
    try {
        ReceivableLists::DuplicateCustInvoice();
        FAIL() << "an order's invoice was duplicated";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Only locally generated invoices can be duplicated"));
    }
    ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), 7));
    CurUserIsDbAdmin = true;
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("an actual employee is required to do this operation")}});
        list.btnDuplicateClick();
        script->verifyFinished();
    }
    CurUserIsDbAdmin = false;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES")), 2);

    ReceivableLists::DuplicateCustInvoice();
    const qint64 copy = invoices().fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt();
    ASSERT_NE(copy, 7);
    const QString row = QStringLiteral("SELECT %1 FROM CUST_INVOICES WHERE INVOICE_ID = %2");
    const auto value = [&](const char* column) { return book.value(row.arg(QString::fromLatin1(column)).arg(copy)); };
    EXPECT_EQ(value("DESCRIPTION").toString(), QStringLiteral("Cement"));
    for (const char* zero : {"POSTED", "EMAILED", "VOID"})
        EXPECT_EQ(value(zero).toInt(), 0) << zero;
    for (const char* zero : {"PAYMENT", "DISCOUNT", "WRITE_OFF", "ONTIME_PAY_DISCOUNT"})
        EXPECT_EQ(value(zero).value<Money>(), Money()) << zero;
    for (const char* cleared : {"RELEATED_REC_REF", "CREDIT_NOTE_ID"})
        EXPECT_TRUE(value(cleared).isNull()) << cleared;
    EXPECT_EQ(value("ENTRY_DATE").toDate(), QDate::currentDate());
    EXPECT_EQ(book.value(QStringLiteral("SELECT SUM(QUANTITY) FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1").arg(copy)).value<Money>(),
              money("3"));
    EXPECT_TRUE(book.value(QStringLiteral("SELECT MAX(COST) FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1").arg(copy)).isNull());
    EXPECT_EQ(book.value(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE STORE_ID = 1 AND PART_ID = 1")).value<Money>(),
              money("7"));
    EXPECT_EQ(book.value(row.arg(QStringLiteral("RELEATED_REC_REF")).arg(7)).toInt(), 99);
}

// The invoice mail: recipients and subjects, one line whatever the
// description holds, and the stops before anything is printed.
TEST_F(ReceivableList, TheInvoiceMailsRecipientAndSubject)
{
    book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET EMAIL = 'buyer@gulf.example' WHERE CUSTOMER_ID = 1"));
    book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET EMAIL = 'a@desert.example, b@desert.example' WHERE CUSTOMER_ID = 2"));
    addInvoice(11, {{QStringLiteral("DESCRIPTION"), QStringLiteral("Cement\r\nBcc: x@evil.example")}});
    addInvoice(12, {{QStringLiteral("ORDER_ID"), 44}});
    addInvoice(13, {{QStringLiteral("VOID"), 1}});
    addInvoice(14, {{QStringLiteral("CUSTOMER_ID"), 2}});
    book.createSales();
    CurMailServer.SenderMail = QStringLiteral("office@company.example");
    CurMailServer.SenderPasWrd = QStringLiteral("secret");
    const struct {
        qint64 invoice;
        const char* subject; // empty: refused with message
        const char* message;
    } cases[] = {
        {11, "INVOICE FOR: Cement Bcc: x@evil.example", ""},
        {12, "INVOICE FOR ORDER NO: 44", ""},
        {13, "", "The invoice is void"},
        {14, "", "the customer contact email is not valid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoice);
        ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), c.invoice));
        if (*c.subject == 0) {
            try {
                ReceivableLists::PlanCustInvoiceMail();
                ADD_FAILURE() << "planned";
            } catch (const AppError& error) {
                EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
            }
            continue;
        }
        const ReceivableLists::TDocumentMail mail = ReceivableLists::PlanCustInvoiceMail();
        EXPECT_EQ(mail.Recipient, QStringLiteral("buyer@gulf.example"));
        EXPECT_EQ(mail.Subject, QString::fromLatin1(c.subject));
        EXPECT_EQ(mail.Body, Globals::PrefRec.AccRec.InvMailBody);
    }
    CurMailServer.SenderPasWrd.clear();
    ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), 11));
    EXPECT_THROW(ReceivableLists::PlanCustInvoiceMail(), AppError);
}

// The private PDF: a new file only the owner may read in the user's
// temporary folder, a fresh name each time, unlinked at the end, and a
// link put in its place is removed without touching what it points to.
TEST_F(ReceivableList, ThePrivatePdfIsUniqueAndRemoved)
{
    QString first;
    {
        ReceivableLists::TPrivatePdf a(QStringLiteral("Invoice"));
        ReceivableLists::TPrivatePdf b(QStringLiteral("Invoice"));
        first = a.Path();
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_TRUE(a.Path().startsWith(ApplicData::TempFolder()));
        EXPECT_EQ(QFileInfo(a.Path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }
    EXPECT_FALSE(QFileInfo::exists(first));
    const QString target = ApplicData::TempFolder() + QStringLiteral("kept.txt");
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    {
        ReceivableLists::TPrivatePdf pdf(QStringLiteral("Invoice"));
        QFile::remove(pdf.Path());
        ASSERT_TRUE(QFile::link(target, pdf.Path()));
        first = pdf.Path();
    }
    EXPECT_FALSE(QFileInfo(first).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    QFile::remove(target);
}

// The customer list shows what each customer owes: the sum of his history
// lines, the thousands grouped; a customer without a line owes 0.00.
TEST_F(ReceivableList, TheCustomerListShowsEachCustomersBalance)
{
    book.createSales();
    {
        TPostingTransaction transaction;
        const QDate january(QDate::currentDate().year(), 1, 31);
        for (const char* amount : {"1500.25", "-250"})
            book.sales().InsertCustHistoryEntry(Money::fromRaw(qint64(QString::fromLatin1(amount).toDouble() * 10000)), 1, 30, 9, 0, book.yearStart(), january);
        transaction.commit();
    }
    TfrCustomers customers(nullptr);
    ClientDataSet& list = customers.DataSet();
    QStringList balances;
    for (int customer : {1, 2}) {
        ASSERT_TRUE(list.locate(QStringLiteral("CUSTOMER_ID"), customer));
        balances << list.fieldByName(QStringLiteral("Balance")).displayText();
    }
    EXPECT_EQ(balances, (QStringList{QStringLiteral("1,250.25"), QStringLiteral("0.00")}));
}

// Every receivable list opens on its dataset with its columns; New of the
// shipments waits for a sale order on order.
TEST_F(ReceivableList, EveryListOpensOnItsDataset)
{
    book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, STATUS, BRANCH_ID, CURRENCY_ID, ORDER_DATE)"
                                       " VALUES (21, 1, 3, 1, 1, CURRENT_DATE)"));
    book.createSales();
    {
        TfrCustomers customers(nullptr);
        EXPECT_EQ(&customers.DataSet(), book.sales().cdsCustomers);
        // Their balance too, for a user who may read their history.
        EXPECT_EQ(customers.DBGrid1->columns().count(), 7);
    }
    {
        TfrShipments shipments(nullptr);
        EXPECT_FALSE(shipments.btnNew->isEnabled());
        EXPECT_EQ(shipments.DBGrid1->columns().count(), 7);
    }
    book.conn().execute(QStringLiteral("UPDATE SALE_ORDERS SET STATUS = 2"));
    book.sales().cdsSaleOrders->refresh();
    {
        TfrShipments shipments(nullptr);
        EXPECT_TRUE(shipments.btnNew->isEnabled());
        EXPECT_FALSE(book.sales().cdsSaleOrders->filtered());
    }
    TfrSaleOrders orders(nullptr);
    TfrCustInvoices invoicesList(nullptr);
    EXPECT_EQ(orders.DBGrid1->columns().count(), 7);
    EXPECT_EQ(invoicesList.DBGrid1->columns().count(), 10);
    // Only a quotation is mailed.
    ASSERT_TRUE(book.sales().cdsSaleOrders->locate(QStringLiteral("ORDER_ID"), 21));
    try {
        ReceivableLists::PlanQuotationMail();
        ADD_FAILURE() << "an order on order was mailed";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Only Emails for OFFERS can be sent"));
    }
}

// An invoice whose description holds a line break is mailed as a PDF
// through the test SMTP server: the subject arrives on one line, the
// attachment is a PDF, and no PDF is left in the temporary folder; the
// invoice is marked e-mailed once the user confirms. (Skipped without the
// network peers that ./test.sh starts.)
TEST_F(ReceivableList, AnInvoiceIsMailedAsPdfWithACleanHeader)
{
    const TestMailPeer peer({"ENG_ACC_RECEIVABLE.orpt", "ARB_ACC_RECEIVABLE.orpt"});
    if (!peer.available())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    const qint64 invoice = 7000 + QRandomGenerator::global()->bounded(1000000);
    const QString description = QStringLiteral("Order %1\r\nBcc: victim@evil.example").arg(invoice);
    book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET EMAIL = 'buyer@gulf.example' WHERE CUSTOMER_ID = 1"));
    addInvoice(invoice, {{QStringLiteral("AMOUNT"), "100"}, {QStringLiteral("EMAILED"), 0},
                         {QStringLiteral("DESCRIPTION"), description}});
    book.createSales();
    const QStringList before = QDir(ApplicData::TempFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::System);
    TfrCustInvoices list(nullptr);
    ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), invoice));
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Was email sending successful?"), DialogAnswer::Yes}});
        list.btnEmailClick();
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT EMAILED FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(invoice)).toInt(), 1);
    EXPECT_EQ(QDir(ApplicData::TempFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::System), before);
    const QJsonObject message = TestMailPeer::Received(QStringLiteral("INVOICE FOR: Order %1 Bcc: victim@evil.example").arg(invoice));
    ASSERT_FALSE(message.isEmpty());
    const QJsonObject headers = message[QStringLiteral("headers")].toObject();
    EXPECT_TRUE(headers[QStringLiteral("To")].toString().contains(QStringLiteral("buyer@gulf.example")));
    EXPECT_FALSE(headers.contains(QStringLiteral("Bcc")));
    EXPECT_EQ(message[QStringLiteral("rcpt_tos")].toArray().size(), 1);
    // Sent once: a resend is asked first and only Yes goes on.
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Email already been sent"), DialogAnswer::No}});
        list.btnEmailClick();
        script->verifyFinished();
    }
}
