// The report frames on fresh company books: the payables charges and
// payment analysis printed through its Print button and read back.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "reports/ui/AccPayInvAnalysisFrame.h"
#include "sales/SalesDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QDate periodEnd(int year, int month)
{
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

class PayablesAnalysis : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto prints = std::make_unique<ToPdfFiles>();
        prints->folder = book.fixture.home().home.path(QStringLiteral("prints"));
        QDir().mkpath(prints->folder);
        pdfs = prints.get();
        ReportSystem::setInteraction(std::move(prints));
        installReportFamilies({PayableFamily}, ApplicData::ReportsFolder());
        Globals::PrefRec.PrintJob.PrintingLanguage = 2;
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Trading'"));
        book.addVendor(4, QStringLiteral("Zeta Supplies"));
        book.addVendor(5, QStringLiteral("Alpha Metals"));
        year = QDate::currentDate().year();
        // Invoices 21 (period 1) and 22 (period 2) of Zeta, 23 (period 3) of Alpha.
        addInvoice(21, 4, 1, 500, QVariant());
        addInvoice(22, 4, 2, 300, 81);
        addInvoice(23, 5, 3, 200, QVariant());
        book.conn().execute(QStringLiteral("INSERT INTO DEBIT_MEMOS (MEMO_ID, ENTRY_DATE, AMOUNT, PERIOD, FISCAL_YEAR, POSTED)"
                                           " VALUES (81, :E, 40, :P, :F, 0)"),
                            {{QStringLiteral("E"), QDate(year, 2, 20)}, {QStringLiteral("P"), periodEnd(year, 2)},
                             {QStringLiteral("F"), book.yearStart()}});
        book.conn().execute(QStringLiteral("INSERT INTO CHECKS (CHECK_ID, BANK_ID, CHECK_NO, VENDOR_ID, CHECK_DATE, TERMS, PERIOD,"
                                           " FISCAL_YEAR, DISCOUNT_AMOUNT, NET_PAY_AMOUNT, POSTED) VALUES (61, 1, 'C-61', 4, :D,"
                                           " 'net', :P, :F, 0, 450, 0)"),
                            {{QStringLiteral("D"), QDate(year, 3, 5)}, {QStringLiteral("P"), periodEnd(year, 3)},
                             {QStringLiteral("F"), book.yearStart()}});
        book.conn().execute(QStringLiteral("INSERT INTO CHECK_ITEMS (CHECK_ID, ITEM_NO, INVOICE_ID, PAYMENT_AMOUNT, CASH_DISCOUNT)"
                                           " VALUES (61, 1, 21, 450, 0)"));
        book.mis().cdsCompany->refresh();
        book.createSales();
        book.report().CreateLookupKeyFields();
    }
    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        try {
            dialogs->verifyFinished();
        } catch (const AppError& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
    }

    void addInvoice(qint64 id, int vendor, int month, int amount, const QVariant& memo)
    {
        book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, BRANCH_ID, PERIOD, FISCAL_YEAR,"
                                           " CURRENCY_ID, POSTED, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT, ENTRY_DATE,"
                                           " DEBIT_MEMO_ID) VALUES (:ID, :V, 1, :P, :F, 1, 1, :A, 0, 0, 0, 0, :E, :M)"),
                            {{QStringLiteral("ID"), id},
                             {QStringLiteral("V"), vendor},
                             {QStringLiteral("P"), periodEnd(year, month)},
                             {QStringLiteral("F"), book.yearStart()},
                             {QStringLiteral("A"), amount},
                             {QStringLiteral("E"), QDate(year, month, 10)},
                             {QStringLiteral("M"), memo}});
    }

    // Picks period n of the box as a user does with the keyboard.
    static void pickPeriod(DBLookupComboBox* box, int n)
    {
        QTest::keyClick(box, Qt::Key_Home);
        for (int k = 1; k < n; ++k)
            QTest::keyClick(box, Qt::Key_Down);
    }

    // Picks the periods and clicks Print.
    static void print(TfrRepAccPayInvAnalysis& frame, int from, int to)
    {
        frame.show();
        pickPeriod(frame.cbFromPeriod, from);
        pickPeriod(frame.cbToPeriod, to);
        QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    }

    // The rows of the amount items: type, invoice, item, date, amount.
    static QStringList amountItems()
    {
        ClientDataSet& items = *dmSales->cdsInvAmountItems;
        QStringList rows;
        for (items.first(); !items.eof(); items.next())
            rows << QStringLiteral("%1 %2/%3 %4 %5")
                        .arg(items.fieldByName(QStringLiteral("ItemType")).asString(),
                             items.fieldByName(QStringLiteral("InvoiceId")).asString(),
                             items.fieldByName(QStringLiteral("ItemId")).asString(),
                             items.fieldByName(QStringLiteral("EntryDate")).asDate().toString(Qt::ISODate),
                             items.fieldByName(QStringLiteral("Amount")).asMoney().toString());
        return rows;
    }

    SalesBook book;
    ScopedDialogScript dialogs;
    ToPdfFiles* pdfs = nullptr;
    int year = 0;
};
}

// Periods 1 to 3 of two vendors: the cheque paying invoice 21 and the debit
// memo of invoice 22 in entry-date order, "Period" from 1 to 3, and the
// print naming both vendors and the company.
TEST_F(PayablesAnalysis, PrintsInvoicesWithTheirPaymentsAndDebitMemos)
{
    TfrRepAccPayInvAnalysis frame(nullptr);
    print(frame, 1, 3);

    ASSERT_EQ(pdfs->files.size(), 1);
    EXPECT_EQ(amountItems(), (QStringList{QStringLiteral("Invoice Payment 21/61 %1-01-10 450.0000").arg(year),
                                          QStringLiteral("Invoice Credit Note 22/81 %1-02-20 40.0000").arg(year)}));
    EXPECT_EQ(dmReport->RvProject->param(QStringLiteral("Period")), QStringLiteral("From Period: 1 To Period: 3"));
    EXPECT_EQ(frame.ProgressBar1->value(), 3);
    const QString text = plainText(pdfText(pdfs->files.first())).simplified();
    for (const char* expected : {"Orbit Trading", "Charges and Payment Analysis", "From Period: 1 To Period: 3", "Zeta Supplies",
                                 "Alpha Metals", "Invoice Payment", "Invoice Credit Note", "450.00", "40.00"})
        EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << "\n" << text.toStdString();
    // The print leaves its lists closed and the project closed.
    EXPECT_FALSE(dmSales->cdsVendInvSelectedSet->active());
    EXPECT_FALSE(dmSales->cdsVendorList->active());
    EXPECT_FALSE(dmReport->RvProject->isOpen());
    EXPECT_FALSE(dmReport->Reporting);
}

// One period, one vendor: "For Period: 2" still set, and only that vendor's
// invoice of the period with its memo.
TEST_F(PayablesAnalysis, OnePeriodOfOneVendor)
{
    TfrRepAccPayInvAnalysis frame(nullptr);
    frame.show();
    pickPeriod(frame.cbFromPeriod, 2);
    pickPeriod(frame.cbToPeriod, 2);
    QTest::mouseClick(frame.cbOneAccount, Qt::LeftButton);
    ASSERT_TRUE(frame.cbVendor->isEnabled());
    QTest::keyClick(frame.cbVendor, Qt::Key_End); // Zeta Supplies, last by name
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);

    ASSERT_EQ(pdfs->files.size(), 1);
    EXPECT_EQ(dmReport->RvProject->param(QStringLiteral("Period")), QStringLiteral("For Period: 2"));
    EXPECT_EQ(amountItems(), (QStringList{QStringLiteral("Invoice Credit Note 22/81 %1-02-20 40.0000").arg(year)}));
}

// Printed from the Arabic reports, the period and the item types are in
// Arabic too.
TEST_F(PayablesAnalysis, TheArabicReportSpeaksArabic)
{
    ArabicInterface language(book, true);
    Globals::PrefRec.PrintJob.PrintingLanguage = 1;
    TfrRepAccPayInvAnalysis frame(nullptr);
    print(frame, 1, 3);

    ASSERT_EQ(pdfs->files.size(), 1);
    EXPECT_EQ(dmReport->RvProject->param(QStringLiteral("Period")), QStringLiteral("من الفترة: 1 إلى الفترة: 3"));
    EXPECT_EQ(amountItems(), (QStringList{QStringLiteral("دفعة فاتورة 21/61 %1-01-10 450.0000").arg(year),
                                          QStringLiteral("إشعار دائن للفاتورة 22/81 %1-02-20 40.0000").arg(year)}));
}

// A window without invoices still prints, with no amount items.
TEST_F(PayablesAnalysis, AWindowWithoutInvoicesStillPrints)
{
    TfrRepAccPayInvAnalysis frame(nullptr);
    print(frame, 5, 6);
    ASSERT_EQ(pdfs->files.size(), 1);
    EXPECT_TRUE(amountItems().isEmpty());
}

// The periods of the report's own fiscal year are numbered in that year,
// not in the working one.
TEST_F(PayablesAnalysis, PeriodsAreNumberedInTheChosenYear)
{
    book.addCalendarYear(year - 1);
    book.reloadLedger();
    const int previous = toDayNumber(QDate(year - 1, 1, 1));
    EXPECT_EQ(ReportPeriodText(periodEnd(year - 1, 2), periodEnd(year - 1, 4), previous),
              QStringLiteral("From Period: 2 To Period: 4"));
    EXPECT_EQ(ReportPeriodText(periodEnd(year, 3), periodEnd(year, 3), book.yearStart()),
              QStringLiteral("For Period: 3"));
}

// A print that fails (the from-period box emptied) shows why, in the
// interface language, and leaves nothing behind: not reporting, the project
// closed, no bar handed over, the lists closed without the print's provider.
TEST_F(PayablesAnalysis, AFailingPrintShowsWhyAndCleansUp)
{
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        ArabicInterface language(book, arabic);
        const QString message = TranslateMessageText(QStringLiteral("The period was not found in the fiscal year"));
        dialogs->expect({DialogKind::Error, message});
        TfrRepAccPayInvAnalysis frame(nullptr);
        frame.show();
        QTest::keyClick(frame.cbFromPeriod, Qt::Key_Delete);
        QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);

        dialogs->verifyFinished();
        EXPECT_TRUE(pdfs->files.isEmpty());
        EXPECT_FALSE(dmReport->Reporting);
        EXPECT_FALSE(dmReport->RvProject->isOpen());
        EXPECT_EQ(ReportWindow.ProgressBar, nullptr);
        EXPECT_FALSE(dmSales->cdsVendorList->active());
        EXPECT_EQ(dmSales->cdsVendorList->provider(), nullptr);
        EXPECT_EQ(TranslateMessageText(QStringLiteral("Print")) != QStringLiteral("Print"), arabic);
    }
}
