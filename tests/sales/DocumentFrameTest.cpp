// The document frame scheme over the customer invoice: a posted document is
// read-only, changes enable Update and Cancel, leaving with changes asks,
// Update writes header and items together, and Delete removes the whole
// document in one transaction or nothing of it.

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/SalesDm.h"
#include "sales/ui/DocumentFrame.h"
#include "sales/ui/ReceivableListFrames.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
Field& F(ClientDataSet* dataSet, const char* name)
{
    return dataSet->fieldByName(QString::fromLatin1(name));
}

// The least member of the scheme: the customer invoice with its totals.
class InvoiceFrame : public TDocumentFrame {
public:
    explicit InvoiceFrame(TdmSales& sales)
        : TDocumentFrame(*sales.cdsCustInvoices, *sales.cdsCustInvItems, 0, 0, nullptr), m_sales(sales)
    {
        FinishConstruction();
    }
    int totalsWorkedOut = 0;

protected:
    void RecalculateTotals() override
    {
        ++totalsWorkedOut;
        m_sales.SetCustInvCalculateTotals();
    }

private:
    TdmSales& m_sales;
};

class DocumentFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCustomer(1, QStringLiteral("Acme"));
        book.addPart(7, QStringLiteral("Bolt"));
        // In the working period, the year's first.
        const QDate today(QDate::currentDate().year(), 1, 15);
        book.addCustomerInvoice(10, 1, today, {{QStringLiteral("AMOUNT"), 100}});
        book.addCustomerInvoice(11, 1, today, {{QStringLiteral("AMOUNT"), 100}});
        book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET POSTED = 0 WHERE INVOICE_ID = 11"));
        for (qint64 invoice : {10, 11})
            for (int item : {1, 2})
                book.conn().execute(QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE)"
                                                   " VALUES (:I, :N, 7, 1, 50)"),
                                    {{QStringLiteral("I"), invoice}, {QStringLiteral("N"), item}});
        book.createSales();
    }
    ClientDataSet& invoices() { return *book.sales().cdsCustInvoices; }
    ClientDataSet& items() { return *book.sales().cdsCustInvItems; }
    void showInvoice(qint64 id) { ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), id)); }
    int count(const QString& sql) { return book.value(sql).toInt(); }
    void changeFirstQuantity(const char* quantity)
    {
        items().first();
        items().edit();
        F(&items(), "QUANTITY").setAsMoney(money(quantity));
        items().post();
    }

    SalesBook book;
};
}

// A posted invoice cannot be changed: both datasets are read-only, only
// Back and Print are offered, and Delete refuses.
TEST_F(DocumentFrame, APostedDocumentIsReadOnly)
{
    showInvoice(10);
    InvoiceFrame frame(book.sales());
    EXPECT_FALSE(frame.EditingIsAllowed);
    EXPECT_TRUE(invoices().readOnly());
    EXPECT_TRUE(items().readOnly());
    EXPECT_EQ(items().recordCount(), 2);
    EXPECT_FALSE(frame.btnUpdate->isEnabled());
    EXPECT_FALSE(frame.btnDelete->isEnabled());
    EXPECT_FALSE(frame.btnPost->isEnabled());
    EXPECT_TRUE(frame.btnBack->isEnabled());
    EXPECT_THROW(frame.btnDeleteClick(), AppError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = 10")), 2);
}

// A changed item enables Update and Cancel and holds Back; the header's
// totals follow the item; leaving asks, Cancel keeps the frame, and Yes
// writes header and items.
TEST_F(DocumentFrame, LeavingAChangedDocumentAsksAndYesSavesBoth)
{
    showInvoice(11);
    InvoiceFrame frame(book.sales());
    EXPECT_TRUE(frame.EditingIsAllowed);
    EXPECT_FALSE(items().readOnly());
    EXPECT_TRUE(frame.btnPost->isEnabled());
    changeFirstQuantity("3");
    EXPECT_EQ(frame.totalsWorkedOut, 1);
    EXPECT_EQ(F(&invoices(), "AMOUNT").asMoney(), money("200"));
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_TRUE(frame.btnCancel->isEnabled());
    EXPECT_FALSE(frame.btnBack->isEnabled());
    EXPECT_FALSE(frame.btnPost->isEnabled());
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel}});
        EXPECT_FALSE(frame.OkToClose());
        script->verifyFinished();
    }
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Yes}});
    EXPECT_TRUE(frame.OkToClose());
    script->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT CAST(QUANTITY AS INTEGER) FROM CUST_INV_ITEMS WHERE INVOICE_ID = 11 AND ITEM_NO = 1")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT CAST(AMOUNT AS INTEGER) FROM CUST_INVOICES WHERE INVOICE_ID = 11")), 200);
    EXPECT_FALSE(frame.btnUpdate->isEnabled());
}

// The totals follow a line as its figures are typed, before the line is
// left: a new line counts once it has its part and a figure, and each later
// figure of it counts at once; Update saves the same figures.
TEST_F(DocumentFrame, TheTotalsFollowTheFiguresOfALineAsTheyAreTyped)
{
    showInvoice(11);
    InvoiceFrame frame(book.sales());
    // A cell typed as the grid writes it: the line edited unless it is.
    const auto typeInto = [this](const char* field, const char* figure) {
        if (!items().editing())
            items().edit();
        F(&items(), field).setAsMoney(money(figure));
        QCoreApplication::processEvents();
    };
    items().append();
    F(&items(), "PART_ID").setAsLargeInt(7);
    typeInto("QUANTITY", "2");
    typeInto("PRICE", "12.5");
    EXPECT_EQ(F(&invoices(), "AMOUNT").asMoney(), money("125"));
    typeInto("QUANTITY", "4");
    EXPECT_EQ(F(&invoices(), "AMOUNT").asMoney(), money("150"));
    ASSERT_TRUE(frame.btnUpdateClick(false));
    EXPECT_EQ(count(QStringLiteral("SELECT CAST(AMOUNT AS INTEGER) FROM CUST_INVOICES WHERE INVOICE_ID = 11")), 150);
    EXPECT_EQ(count(QStringLiteral("SELECT CAST(SUM(QUANTITY * PRICE) AS INTEGER) FROM CUST_INV_ITEMS WHERE INVOICE_ID = 11")),
              150);
}

// Cancel drops the item's change and the header's totals with it.
TEST_F(DocumentFrame, CancelDropsTheChanges)
{
    showInvoice(11);
    InvoiceFrame frame(book.sales());
    changeFirstQuantity("4");
    frame.btnCancelClick(false);
    EXPECT_EQ(items().changeCount(), 0);
    EXPECT_EQ(invoices().changeCount(), 0);
    items().first();
    EXPECT_EQ(F(&items(), "QUANTITY").asMoney(), money("1"));
    EXPECT_TRUE(frame.btnBack->isEnabled());
}

// Delete with the grid active removes one item; from the header it removes
// the whole document, items and header together.
TEST_F(DocumentFrame, DeleteRemovesAnItemOrTheWholeDocument)
{
    showInvoice(11);
    InvoiceFrame frame(book.sales());
    frame.ChildeIsActive = true;
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Record will be deleted"), DialogAnswer::Yes}});
        frame.btnDeleteClick();
        script->verifyFinished();
    }
    EXPECT_EQ(items().recordCount(), 1);
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    frame.ChildeIsActive = false;
    ScopedDialogScript script(
        {{DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Yes}});
    frame.btnDeleteClick();
    script->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES WHERE INVOICE_ID = 11")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = 11")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = 10")), 2);
}

// When the database refuses the header's deletion nothing is deleted: the
// items stay too, and the deletions stay pending for Cancel.
TEST_F(DocumentFrame, ARefusedDeletionDeletesNothing)
{
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION E_KEEP_INVOICE 'The invoice is kept'"));
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER CUST_INVOICES_KEEP FOR CUST_INVOICES BEFORE DELETE AS"
                                             " BEGIN EXCEPTION E_KEEP_INVOICE; END"));
    showInvoice(11);
    InvoiceFrame frame(book.sales());
    ScopedDialogScript script(
        {{DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Yes}});
    EXPECT_THROW(frame.btnDeleteClick(), AppError);
    script->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES WHERE INVOICE_ID = 11")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = 11")), 2);
    EXPECT_GT(invoices().changeCount() + items().changeCount(), 0);
    frame.btnCancelClick(false);
    EXPECT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), 11));
}

// Saving into a period that is not the working one asks first; No keeps
// the changes unsaved.
TEST_F(DocumentFrame, SavingOutsideTheWorkingPeriodAsks)
{
    book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET PERIOD = :P WHERE INVOICE_ID = 11"),
                        {{QStringLiteral("P"), QDate(QDate::currentDate().year(), 12, 31)}});
    invoices().refresh();
    showInvoice(11);
    InvoiceFrame frame(book.sales());
    changeFirstQuantity("2");
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("closed period"), DialogAnswer::No}});
    EXPECT_FALSE(frame.btnUpdateClick(false));
    script->verifyFinished();
    EXPECT_GT(items().changeCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT CAST(QUANTITY AS INTEGER) FROM CUST_INV_ITEMS WHERE INVOICE_ID = 11 AND ITEM_NO = 1")), 1);
}

// Invoices deleted from their frame one after another, each time the one
// the list stands on after the delete before: the list holds the book's
// invoices, and its Edit shows the invoice it now stands on with that
// invoice's own items (the delete held back the frame's reading of them).
TEST_F(DocumentFrame, AfterADeleteTheListsEditShowsTheInvoiceItStandsOnWithItsOwnItems)
{
    const QDate today(QDate::currentDate().year(), 1, 15);
    for (qint64 invoice : {12, 13, 14}) {
        book.addCustomerInvoice(invoice, 1, today, {{QStringLiteral("AMOUNT"), 100}});
        for (int item : {1, 2})
            book.conn().execute(QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE)"
                                               " VALUES (:I, :N, 7, :I, 50)"),
                                {{QStringLiteral("I"), invoice}, {QStringLiteral("N"), item}});
    }
    book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET POSTED = 0 WHERE INVOICE_ID > 10"));
    invoices().refresh();
    showInvoice(13);
    InvoiceFrame frame(book.sales());
    TfrCustInvoices list(nullptr);
    const auto keys = [](ClientDataSet& rows, const char* a, const char* b) {
        QStringList shown;
        for (int recNo = 1; recNo <= rows.recordCount(); ++recNo) {
            const QVariant second = rows.valueAt(recNo, F(&rows, b));
            shown << rows.valueAt(recNo, F(&rows, a)).toString() + u' '
                         + (second.metaType() == QMetaType::fromType<Money>() ? second.value<Money>().toString() : second.toString());
        }
        shown.sort();
        return shown;
    };
    const auto inBook = [&](const QString& sql) {
        QStringList rows;
        for (const QString& row : book.value(sql).toString().split(u',', Qt::SkipEmptyParts))
            rows << row.trimmed();
        rows.sort();
        return rows;
    };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const qint64 deleted = F(&invoices(), "INVOICE_ID").asLargeInt();
        ASSERT_EQ(F(&invoices(), "POSTED").asInteger(), 0);
        {
            ScopedDialogScript script(
                {{DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Yes}});
            frame.btnDeleteClick();
            script->verifyFinished();
        }
        EXPECT_EQ(keys(invoices(), "INVOICE_ID", "CUSTOMER_ID"),
                  inBook(QStringLiteral("SELECT LIST(INVOICE_ID || ' ' || CUSTOMER_ID) FROM CUST_INVOICES")));
        list.btnEdit->click();
        const qint64 shown = F(&invoices(), "INVOICE_ID").asLargeInt();
        EXPECT_NE(shown, deleted);
        EXPECT_EQ(keys(items(), "INVOICE_ID", "QUANTITY"),
                  inBook(QStringLiteral("SELECT LIST(INVOICE_ID || ' ' || CAST(QUANTITY AS NUMERIC(18, 4)))"
                                        " FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1")
                             .arg(shown)));
        EXPECT_EQ(items().recordCount(), 2);
        EXPECT_EQ(frame.btnDelete->isEnabled(), F(&invoices(), "POSTED").asInteger() == 0);
        if (F(&invoices(), "POSTED").asInteger() != 0)
            break;
    }
}
