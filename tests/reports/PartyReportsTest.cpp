// The receivable and payable report frames on fresh company books: overdue
// invoices, aged balances, the receivable analysis, the check register and
// the customer statement, printed through their Print buttons and read back.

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
#include "reports/ui/PartyReportFrames.h"
#include "reports/ui/ReportBook.h"
#include "reports/ui/ReportChoosers.h"
#include "sales/SalesDm.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/ReportDm.h"
#include "tests/inventory/ShownWorkbook.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
QDate partyPeriodEnd(int year, int month)
{
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

// The report window answered as a user does, to the next PDF of the folder;
// the runs named in failing are sent to a folder that does not exist.
struct PdfPrints : ToPdfFiles {
    QList<int> failing;
    int runs = 0;
    // The destination each setup window proposed.
    QList<ReportDestination> proposed;
    bool askSetup(ReportSetup& setup, const ReportSystem& system) override
    {
        proposed << setup.destination;
        ToPdfFiles::askSetup(setup, system);
        if (failing.contains(++runs))
            setup.fileName = folder + QStringLiteral("/missing/folder/print.pdf");
        return true;
    }
};

class PartyReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdfs = installPdfPrints<PdfPrints>(book.fixture.home().home.path(QStringLiteral("prints")));
        installReportFamilies({PayableFamily, ReceivableFamily}, ApplicData::ReportsFolder());
        Globals::PrefRec.PrintJob.PrintingLanguage = 2;
        year = QDate::currentDate().year();
        today = QDate::currentDate();
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Trading'"));
        book.mis().cdsCompany->refresh();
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
    void start()
    {
        book.createSales();
        book.report().CreateLookupKeyFields();
    }

    // A customer invoice of this year's fiscal year whose owed amount is
    // amount - payment, due on due.
    void customerInvoice(qint64 id, int customer, const QDate& entry, const QDate& due, const char* amount,
                         const char* payment = "0", const QVariantMap& more = {})
    {
        QVariantMap amounts{{QStringLiteral("AMOUNT"), QString::fromLatin1(amount)},
                            {QStringLiteral("PAYMENT"), QString::fromLatin1(payment)},
                            {QStringLiteral("DUE_DATE"), due}};
        amounts.insert(more);
        book.addCustomerInvoice(id, customer, entry, amounts);
    }
    void vendorInvoice(qint64 id, int vendor, const QDate& entry, const QDate& due, int amount, int fiscalYear)
    {
        book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, BRANCH_ID, PERIOD, FISCAL_YEAR,"
                                           " CURRENCY_ID, POSTED, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT, ENTRY_DATE,"
                                           " DUE_DATE) VALUES (:ID, :V, 1, :P, :F, 1, 1, :A, 0, 0, 0, 0, :E, :D)"),
                            {{QStringLiteral("ID"), id},
                             {QStringLiteral("V"), vendor},
                             {QStringLiteral("P"), partyPeriodEnd(entry.year(), entry.month())},
                             {QStringLiteral("F"), fiscalYear},
                             {QStringLiteral("A"), amount},
                             {QStringLiteral("E"), entry},
                             {QStringLiteral("D"), due}});
    }

    static void pickPeriod(DBLookupComboBox* box, int n)
    {
        QTest::keyClick(box, Qt::Key_Home);
        for (int k = 1; k < n; ++k)
            QTest::keyClick(box, Qt::Key_Down);
    }
    // Picks the row of a lookup box whose text is name, with the keyboard.
    static void pickByName(QComboBox* box, const QString& name)
    {
        QTest::keyClick(box, Qt::Key_Home);
        for (int k = 0; k < box->count() && box->currentText() != name; ++k)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), name);
    }
    static void printParty(TfrRepPartyReport& frame, int from, int to)
    {
        frame.show();
        pickPeriod(frame.cbFromPeriod, from);
        pickPeriod(frame.cbToPeriod, to);
        QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    }
    QString lastPdf() const { return pdfs->files.isEmpty() ? QString() : plainText(pdfText(pdfs->files.last())).simplified(); }

    // Parties and invoices as the print left them in the lists, kept by
    // the report's after-print handler: "party: invoice balance ...".
    struct Seen {
        QStringList parties;
        QStringList rows;
    };
    // Records what the report reads, at the moment it prints.
    void watch(const char* partyKey, ClientDataSet* parties, ClientDataSet* rows, const QStringList& rowFields)
    {
        dmReport->RvSystem1->onBeforePrint = [this, partyKey, parties, rows, rowFields] {
            seen = {};
            for (parties->first(); !parties->eof(); parties->next()) {
                seen.parties << parties->fieldByName(QString::fromLatin1(partyKey)).asString();
                for (rows->first(); !rows->eof(); rows->next()) {
                    QStringList values;
                    for (const QString& field : rowFields)
                        values << rows->fieldByName(field).displayText();
                    seen.rows << values.join(u' ');
                }
            }
        };
    }

    SalesBook book;
    ScopedDialogScript dialogs;
    PdfPrints* pdfs = nullptr;
    int year = 0;
    QDate today;
    Seen seen;
};
}

// Receivable overdue: every fiscal year, due today counts, owed exactly
// 0.10 does not; the owed amount takes taxes, on-time discounts and write
// offs in; the balance is that owed amount.
TEST_F(PartyReports, ReceivableOverdueListsWhatIsStillOwedAndDue)
{
    book.addCustomer(7, QStringLiteral("Nadia Stores"));
    book.addCustomer(8, QStringLiteral("Basel Trading"));
    const QVariantMap taxed{{QStringLiteral("TAX1"), QStringLiteral("15")},
                            {QStringLiteral("ONTIME_PAY_DISCOUNT"), QStringLiteral("5")}};
    customerInvoice(31, 7, today.addDays(-40), today, "100", "0", taxed);          // owed 110, due today
    customerInvoice(32, 7, today.addDays(-20), today.addDays(1), "80");            // not due yet
    customerInvoice(33, 8, today.addDays(-50), today.addDays(-3), "50", "49.90");  // owed 0.10
    customerInvoice(34, 8, today.addDays(-50), today.addDays(-3), "50", "49.89");  // owed 0.11
    book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET FISCAL_YEAR = 0 WHERE INVOICE_ID = 34"));
    start();
    watch("CUSTOMER_ID", dmSales->cdsCustomerList, dmSales->cdsInvSelectedSet,
          {QStringLiteral("INVOICE_ID"), QStringLiteral("Balance"), QStringLiteral("LateDays")});
    TfrRepAccRecOverdue frame(nullptr);
    printParty(frame, 1, 1);

    ASSERT_EQ(pdfs->files.size(), 1);
    EXPECT_EQ(seen.parties, (QStringList{QStringLiteral("8"), QStringLiteral("7")}));
    EXPECT_EQ(seen.rows, (QStringList{QStringLiteral("34 0.11 3"), QStringLiteral("31 110.00 0")}));
    const QString text = lastPdf();
    for (const char* expected : {"Over Due Invoices", "Nadia Stores", "Basel Trading", "110.00", "0.11"})
        EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(dmSales->cdsInvSelectedSet->active());
    EXPECT_FALSE(dmReport->Reporting);
}

// Payables overdue: only invoices of the window's periods and of the
// chosen fiscal year.
TEST_F(PartyReports, PayablesOverdueKeepsToTheWindowAndTheYear)
{
    book.addVendor(4, QStringLiteral("Zeta Supplies"));
    const QDate due = today.addDays(-1);
    vendorInvoice(41, 4, QDate(year, 1, 10), due, 100, book.yearStart());
    vendorInvoice(42, 4, QDate(year, 2, 10), due, 200, book.yearStart());
    vendorInvoice(43, 4, QDate(year, 4, 10), due, 300, book.yearStart());
    // In the window's periods, but booked in another fiscal year.
    vendorInvoice(44, 4, QDate(year, 2, 12), due, 400, toDayNumber(QDate(year - 1, 1, 1)));
    start();
    watch("VENDOR_ID", dmSales->cdsVendorList, dmSales->cdsVendInvSelectedSet, {QStringLiteral("INVOICE_ID")});
    TfrRepAccPayOverdue frame(nullptr);
    printParty(frame, 1, 3);

    ASSERT_EQ(pdfs->files.size(), 1);
    EXPECT_EQ(seen.rows, (QStringList{QStringLiteral("41"), QStringLiteral("42")}));
}

// The keep-only box drops the parties without invoices from one print;
// they are back at the next print without it.
TEST_F(PartyReports, KeepOnlyDropsPartiesWithoutInvoicesForOnePrint)
{
    book.addCustomer(7, QStringLiteral("Nadia Stores"));
    book.addCustomer(8, QStringLiteral("Basel Trading"));
    customerInvoice(31, 7, today.addDays(-40), today.addDays(-1), "100");
    start();
    watch("CUSTOMER_ID", dmSales->cdsCustomerList, dmSales->cdsInvSelectedSet, {QStringLiteral("INVOICE_ID")});
    TfrRepAccRecOverdue frame(nullptr);
    frame.show();
    QTest::mouseClick(frame.cbKeepOnly, Qt::LeftButton);
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    EXPECT_EQ(seen.parties, QStringList{QStringLiteral("7")});
    EXPECT_FALSE(lastPdf().contains(QStringLiteral("Basel Trading")));

    QTest::mouseClick(frame.cbKeepOnly, Qt::LeftButton);
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    EXPECT_EQ(seen.parties, (QStringList{QStringLiteral("8"), QStringLiteral("7")}));
    EXPECT_TRUE(lastPdf().contains(QStringLiteral("Basel Trading")));
    EXPECT_EQ(pdfs->files.size(), 2);
}

// The aged receivables fill the age columns when opened from the report
// book, whatever kind an earlier report left; the buckets of each invoice
// sum to its owed amount.
TEST_F(PartyReports, AgedReceivablesFillTheAgeColumnsFromTheReportBook)
{
    FrameRegistry::Register<TfrRepBackGround>();
    FrameRegistry::Register<TfrRepAccRecAged>();
    book.addCustomer(7, QStringLiteral("Nadia Stores"));
    const struct {
        qint64 id;
        int age;
        const char* bucket;
    } cases[] = {{51, 10, "Current"}, {52, 30, "Current"}, {53, 31, "Over30"}, {54, 61, "Over60"}, {55, 120, "Over90"}};
    for (const auto& c : cases)
        customerInvoice(c.id, 7, today.addDays(-c.age), today.addDays(60), "100", "25");
    start();
    SetPartyReportKind(1);
    QStringList buckets;
    dmReport->RvSystem1->onBeforePrint = [&] {
        ClientDataSet& rows = *dmSales->cdsInvSelectedSet;
        for (rows.first(); !rows.eof(); rows.next()) {
            Money sum;
            QString filled;
            for (const char* bucket : {"Current", "Over30", "Over60", "Over90"}) {
                const Money value = rows.fieldByName(QString::fromLatin1(bucket)).asMoney();
                sum += value;
                if (!value.isZero())
                    filled = QString::fromLatin1(bucket);
            }
            EXPECT_EQ(sum, rows.fieldByName(QStringLiteral("Balance")).asMoney());
            buckets << filled;
        }
    };
    {
        TfmMainReport window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        TfmDocMainRep& list = *window.DockForm;
        QTreeWidgetItem* aged = list.Node(5, 3);
        list.tvReport->scrollToItem(aged);
        QTest::mouseClick(list.tvReport->viewport(), Qt::LeftButton, {}, list.tvReport->visualItemRect(aged).center());
        auto* frame = qobject_cast<TfrRepAccRecAged*>(window.CurFrame);
        ASSERT_NE(frame, nullptr);
        QTest::mouseClick(frame->BtnPrint, Qt::LeftButton);
    }
    FrameRegistry::Unregister(QStringLiteral("TfrRepAccRecAged"));
    FrameRegistry::Unregister(QStringLiteral("TfrRepBackGround"));
    QStringList expected; // in entry-date order, the oldest first
    for (const auto& c : cases)
        expected.prepend(QString::fromLatin1(c.bucket));
    EXPECT_EQ(buckets, expected);
    ASSERT_EQ(pdfs->files.size(), 1);
    EXPECT_TRUE(lastPdf().contains(QStringLiteral("375.00"))) << lastPdf().toStdString();
}

// The receivable analysis: each invoice of the window with its payments
// and credit notes.
TEST_F(PartyReports, ReceivableAnalysisListsPaymentsAndCreditNotes)
{
    book.addCustomer(7, QStringLiteral("Nadia Stores"));
    customerInvoice(61, 7, QDate(year, 1, 10), QDate(year, 2, 10), "500", "200");
    customerInvoice(62, 7, QDate(year, 3, 10), QDate(year, 4, 10), "300");
    book.conn().execute(QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID,"
                                       " AMOUNT, DISCOUNT_AMOUNT, WRITE_OFF_AMOUNT, POSTED, PAYMENT_METHOD, ORIGINATOR)"
                                       " VALUES (91, 7, :E, :P, :Y, 1, 200, 0, 0, 1, 1, 1)"),
                        {{QStringLiteral("E"), QDate(year, 1, 15)}, {QStringLiteral("P"), partyPeriodEnd(year, 1)},
                         {QStringLiteral("Y"), book.yearStart()}});
    book.conn().execute(QStringLiteral("INSERT INTO PAYMENT_ITEMS (PAYMENT_ID, ITEM_NO, INVOICE_ID, PAYMENT, DISCOUNT) VALUES (91, 1, 61, 200, 0)"));
    book.conn().execute(QStringLiteral("INSERT INTO CREDIT_NOTES (CREDIT_NOTE_ID, INVOICE_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                       " BRANCH_ID, AMOUNT, POSTED) VALUES (92, 61, :E, :P, :Y, 1, 40, 1)"),
                        {{QStringLiteral("E"), QDate(year, 1, 20)}, {QStringLiteral("P"), partyPeriodEnd(year, 1)},
                         {QStringLiteral("Y"), book.yearStart()}});
    start();
    TfrRepAccRecInvAnalysis frame(nullptr);
    printParty(frame, 1, 2);

    ASSERT_EQ(pdfs->files.size(), 1);
    const QString text = lastPdf();
    for (const char* expected : {"Charges and Payment Analysis", "Nadia Stores", "Rec. Invoice Payment", "Rec. Credit Note",
                                 "200.00", "40.00"})
        EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("300.00")));
}

// The check register for one bank: that bank's cheques of the window, in
// cheque-date order.
TEST_F(PartyReports, CheckRegisterOfOneBankInChequeDateOrder)
{
    book.addVendor(4, QStringLiteral("Zeta Supplies"));
    book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO) VALUES (1, 'First Bank', '0042')"));
    book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO) VALUES (2, 'Second Bank', '0077')"));
    const struct {
        int id;
        int bank;
        int day;
    } checks[] = {{71, 2, 20}, {72, 2, 5}, {73, 1, 12}, {74, 2, 12}};
    for (const auto& c : checks)
        book.conn().execute(QStringLiteral("INSERT INTO CHECKS (CHECK_ID, BANK_ID, CHECK_NO, VENDOR_ID, CHECK_DATE, TERMS, PERIOD,"
                                           " FISCAL_YEAR, DISCOUNT_AMOUNT, NET_PAY_AMOUNT, POSTED) VALUES (:ID, :B, :N, 4, :D, 'net', :P,"
                                           " :F, 0, 10, 0)"),
                            {{QStringLiteral("ID"), c.id},
                             {QStringLiteral("B"), c.bank},
                             {QStringLiteral("N"), QStringLiteral("C-%1").arg(c.id)},
                             {QStringLiteral("D"), QDate(year, 2, c.day)},
                             {QStringLiteral("P"), partyPeriodEnd(year, 2)},
                             {QStringLiteral("F"), book.yearStart()}});
    start();
    watch("BANK_ID", dmSales->cdsBankList, dmSales->cdsCheckSelectedSet, {QStringLiteral("CHECK_ID")});
    TfrRepAccPayCheckReg frame(nullptr);
    frame.show();
    pickPeriod(frame.cbFromPeriod, 2);
    pickPeriod(frame.cbToPeriod, 2);
    QTest::mouseClick(frame.cbOneAccount, Qt::LeftButton);
    pickByName(frame.cbParty, QStringLiteral("Second Bank/0077"));
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);

    ASSERT_EQ(pdfs->files.size(), 1);
    EXPECT_EQ(seen.rows.mid(0, 3), (QStringList{QStringLiteral("72"), QStringLiteral("74"), QStringLiteral("71")}));
    const QString text = lastPdf();
    EXPECT_TRUE(text.contains(QStringLiteral("C-72"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("C-73")));
}

namespace {
class Statements : public PartyReports {
protected:
    void SetUp() override
    {
        PartyReports::SetUp();
        book.addCustomer(7, QStringLiteral("Nadia Stores"));
        book.addCustomer(8, QStringLiteral("Basel Trading"));
        book.addCustomer(9, QStringLiteral("Camel Cafe"));
        book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET MAIN_CONTACT = 'Huda' WHERE CUSTOMER_ID = 7"));
        book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET MAIN_CONTACT = 'Fadi' WHERE CUSTOMER_ID = 8"));
        customerInvoice(81, 7, QDate(year, today.month(), 1), today, "120");
        customerInvoice(82, 8, QDate(year, today.month(), 1), today.addDays(-1), "70");
        customerInvoice(83, 9, QDate(year, today.month(), 1), today.addDays(10), "90"); // not due
        start();
    }
    void chooseFor(TfrRepAccRecStatement& frame, int mode)
    {
        frame.show();
        QTest::mouseClick(frame.rgPrintFor->button(mode), Qt::LeftButton);
    }
};
}

// All customers with "Print if invoices are due": Camel Cafe, whose only
// invoice is not due, gets no statement; each statement names its own
// customer and contact, and the user printing as its creator.
TEST_F(Statements, AllCustomersSkipThoseWithNothingDue)
{
    TfrRepAccRecStatement frame(nullptr);
    chooseFor(frame, 1);
    QTest::mouseClick(frame.cbOnlyDue, Qt::LeftButton);
    QStringList contacts;
    dmReport->RvSystem1->onBeforePrint = [&] {
        contacts << dmReport->RvProject->param(QStringLiteral("CustomerName")) + u'/'
                        + dmReport->RvProject->param(QStringLiteral("Contact")) + u'/'
                        + dmReport->RvProject->param(QStringLiteral("Creator"));
    };
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);

    EXPECT_EQ(contacts, (QStringList{QStringLiteral("Basel Trading/Fadi/Sara Haddad"),
                                     QStringLiteral("Nadia Stores/Huda/Sara Haddad")}));
    ASSERT_EQ(pdfs->files.size(), 2);
    EXPECT_TRUE(plainText(pdfText(pdfs->files[1])).contains(QStringLiteral("120.00")));
    EXPECT_FALSE(dmSales->cdsCustomerList->active());
    EXPECT_EQ(dmReport->RvSystem1->defaultDestination(), ReportDestination::Preview);
}

// In date mode the statement takes the invoices entered between the two
// dates, both days included, that are due by today.
TEST_F(Statements, DateModeTakesInvoicesEnteredBetweenTheDates)
{
    customerInvoice(84, 7, today.addDays(-30), today.addDays(-1), "11");
    customerInvoice(85, 7, today.addDays(-31), today.addDays(-1), "13");
    TfrRepAccRecStatement frame(nullptr);
    chooseFor(frame, 0);
    pickByName(frame.dbluCustomer, QStringLiteral("Nadia Stores"));
    QTest::mouseClick(frame.cbDate, Qt::LeftButton);
    frame.dtpFromDate->setFocus();
    frame.dtpFromDate->setDate(today.addDays(-30));
    frame.dtpToDate->setDate(today);
    QStringList rows;
    dmReport->RvSystem1->onBeforePrint = [&] {
        ClientDataSet& set = *dmSales->cdsInvSelectedSet;
        for (set.first(); !set.eof(); set.next())
            rows << set.fieldByName(QStringLiteral("INVOICE_ID")).asString();
    };
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("84"), QStringLiteral("81")}));
}

// Chosen customers only; one whose run fails does not stop the others, and
// the failure is counted and named at the end. The printer choice holds for
// the run only.
TEST_F(Statements, ChosenCustomersAndFailedStatementsNamed)
{
    TfrRepAccRecStatement frame(nullptr);
    chooseFor(frame, 2);
    for (int i = 0; i < frame.lbCustomers->count(); ++i) {
        QListWidgetItem* item = frame.lbCustomers->item(i);
        if (item->text() != QStringLiteral("Basel Trading")) {
            const QRect box = frame.lbCustomers->visualItemRect(item);
            QTest::mouseClick(frame.lbCustomers->viewport(), Qt::LeftButton, {}, QPoint(box.left() + box.height() / 2, box.center().y()));
        }
    }
    QTest::mouseClick(frame.rgDestination->button(1), Qt::LeftButton);
    pdfs->failing = {1};
    dialogs->expect({DialogKind::Error, QStringLiteral("Statements not printed: 1 of 2")});
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);

    dialogs->verifyFinished();
    const QString shown = dialogs->asked().last().text;
    EXPECT_TRUE(shown.contains(QStringLiteral("9 Camel Cafe"))) << shown.toStdString();
    ASSERT_EQ(pdfs->files.size(), 2);
    EXPECT_TRUE(plainText(pdfText(pdfs->files[1])).contains(QStringLiteral("Nadia Stores")));
    EXPECT_EQ(pdfs->proposed, QList<ReportDestination>(2, ReportDestination::Printer));
    EXPECT_EQ(dmReport->RvSystem1->defaultDestination(), ReportDestination::Preview);
    EXPECT_FALSE(dmReport->Reporting);
}

// A chosen customer that is gone from the book: the error with its number,
// nothing printed.
TEST_F(Statements, AMissingCustomerIsNamedAndNothingPrints)
{
    TfrRepAccRecStatement frame(nullptr);
    chooseFor(frame, 0);
    pickByName(frame.dbluCustomer, QStringLiteral("Camel Cafe"));
    book.conn().execute(QStringLiteral("DELETE FROM CUST_INVOICES WHERE CUSTOMER_ID = 9"));
    book.conn().execute(QStringLiteral("DELETE FROM CUSTOMERS WHERE CUSTOMER_ID = 9"));
    dialogs->expect({DialogKind::Error, QStringLiteral("Error: 003; Could not find the customer no: 9")});
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    dialogs->verifyFinished();
    EXPECT_TRUE(pdfs->files.isEmpty());
}

// The Arabic workbook's receivable reports: "Customer Statement" for one
// customer, to PDF from the Arabic family, carries the Arabic name; the
// frame lays out right to left.
TEST_F(PartyReports, ArabicStatementFromTheReceivableChooser)
{
    book.addCustomer(7, QStringLiteral("مؤسسة النخيل"));
    customerInvoice(81, 7, QDate(year, today.month(), 1), today, "120");
    start();
    ArabicInterface language(book, true);
    Globals::PrefRec.PrintJob.PrintingLanguage = 0;
    ShownWorkbook<TfrRepAccReceivable, TfrRepAccRecStatement> workbook("accAccRecReports");
    auto* chooser = workbook.list();
    ASSERT_NE(chooser, nullptr);
    QPushButton* statement = chooser->findChild<QPushButton*>(QStringLiteral("Button4"));
    ASSERT_NE(statement, nullptr);
    QTest::mouseClick(statement, Qt::LeftButton);
    TfrRepAccRecStatement* frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    // The workbook's title is the group's, in Arabic, with no stand-in suffix.
    EXPECT_FALSE(workbook->pnlTitle->text().contains(QStringLiteral("XXXX"))) << workbook->pnlTitle->text().toStdString();
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(frame->BtnPrint->text(), TranslateMessageText(QStringLiteral("Print")));
    pickByName(frame->dbluCustomer, QStringLiteral("مؤسسة النخيل"));
    QTest::mouseClick(frame->BtnPrint, Qt::LeftButton);

    ASSERT_EQ(pdfs->files.size(), 1);
    // The glyphs in drawing order spell the words in reading order.
    const QString glyphs = plainText(pdfText(pdfs->files.first(), {QStringLiteral("-raw")})).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(glyphs.contains(QStringLiteral("مؤسسةالنخيل"))) << glyphs.toStdString();
    EXPECT_TRUE(glyphs.contains(QStringLiteral("كشفحسابعميل"))) << glyphs.toStdString();
}

// Every member made in an Arabic session, as the workbook makes it, lays
// out right to left with its captions in Arabic, the aged members too.
TEST_F(PartyReports, EveryMemberSpeaksArabicInAnArabicSession)
{
    start();
    ArabicInterface language(book, true);
    const QString print = TranslateMessageText(QStringLiteral("Print"));
    ASSERT_NE(print, QStringLiteral("Print"));
    const std::function<TfrRepPartyReport*()> members[] = {
        [] { return new TfrRepAccRecOverdue(nullptr); },     [] { return new TfrRepAccPayOverdue(nullptr); },
        [] { return new TfrRepAccRecAged(nullptr); },        [] { return new TfrRepAccPayAged(nullptr); },
        [] { return new TfrRepAccRecInvAnalysis(nullptr); }, [] { return new TfrRepAccPayCheckReg(nullptr); }};
    for (const auto& make : members) {
        std::unique_ptr<TfrRepPartyReport> frame(make());
        SCOPED_TRACE(frame->objectName().toStdString());
        EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(frame->BtnPrint->text(), print);
        EXPECT_TRUE(frame->cbOneAccount->text().front().script() == QChar::Script_Arabic) << frame->cbOneAccount->text().toStdString();
    }
}
