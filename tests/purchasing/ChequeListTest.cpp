// Banks and the vendor cheques: a bank kept only with its currency and
// ledger account and only by those who may change banks; the cheque and
// transfer lists with their views and orders; the cheque printed with its
// amount in words and marked printed only when the user accepts the
// print-out; the cheque and transfer reports in English and Arabic.

#include "banking/ui/BankDetailFrame.h"
#include "banking/ui/BankTransFrame.h"
#include "banking/ui/BanksFrame.h"
#include "banking/ui/CheckDetailFrame.h"
#include "banking/ui/ChecksFrame.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "platform/ui/FrameMessages.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QScopeGuard>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class ChequeList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        OpenReportFamily = -1;
        installReportFamilies({PayableFamily}, ApplicData::ReportsFolder());
        book.conn().execute(QStringLiteral("UPDATE CURRENCY SET UNIT_IDENT = 'Riyals', FRAC_IDENT = 'Halala', CONT_CODE = 682"
                                           " WHERE CURRENCY_ID = 1"));
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addVendor(2, QStringLiteral("Atlas Trading"));
        book.conn().execute(QStringLiteral("UPDATE VENDORS SET ADDRESS1 = 'King Fahd Road', CITY = 'Riyadh', ZIP = '11564'"
                                           " WHERE VENDOR_ID = 1"));
        book.addCategory(1005, QStringLiteral("Banks"), 1);
        account = book.addAccount(1005, 1);
        addBank(1, QStringLiteral("National Bank"));
        addBank(2, QStringLiteral("Al Rajhi Bank"));
        const QDate today = QDate::currentDate();
        period = QDate(today.year(), today.month(), today.daysInMonth());
        book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, PERIOD, FISCAL_YEAR, ENTRY_DATE,"
                                           " BRANCH_ID, CURRENCY_ID, AMOUNT, PAYMENT, DISCOUNT, TOTAL_TAX, DESCRIPTION, POSTED)"
                                           " VALUES (501, 1, :P, :Y, :D, 1, 1, 1000, 950, 50, 0, 'Steel bars', 1)"),
                            {{QStringLiteral("P"), period}, {QStringLiteral("Y"), book.yearStart()}, {QStringLiteral("D"), today}});
        // Cheque 801 pays 950 of invoice 501 (discount 50), posted; 802 and
        // 803 are unposted, of the other vendor and bank, earlier.
        // (A posted check's lines are final: 801 gets its line first.)
        addCheck(801, 1, 1, QStringLiteral("CHQ-0001"), today, 950, 50);
        addCheck(802, 2, 2, QStringLiteral("CHQ-0002"), today.addDays(-2), 300, 0);
        addCheck(803, 1, 2, QStringLiteral("CHQ-0003"), today.addDays(-1), 120, 0);
        book.conn().execute(QStringLiteral("INSERT INTO CHECK_ITEMS (CHECK_ID, ITEM_NO, INVOICE_ID, REFERENCE, CASH_DISCOUNT,"
                                           " PAYMENT_AMOUNT) VALUES (801, 1, 501, 'INV-501', 50, 950)"));
        book.conn().execute(QStringLiteral("UPDATE CHECKS SET POSTED = 1 WHERE CHECK_ID = 801"));
        book.createModules();
        for (ClientDataSet* list : {book.dm().cdsBanks, book.dm().cdsCurrency, book.sales().cdsVendors,
                                    book.sales().cdsVendInvoice, book.sales().cdsChecks})
            list->active() ? list->refresh() : list->open();
    }
    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        Globals::PrefRec.PrintJob.PrintingLanguage = 0;
        CurUserIsDepHead = CurUserIsBranchManager = false;
    }
    void addBank(int id, const QString& name)
    {
        book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, EXCHANGE_RATE,"
                                           " GLACCOUNT_ID, LAST_CHECK_DIGIT) VALUES (:ID, :NAME, '100200', 1, 1, :ACC, 0)"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), name}, {QStringLiteral("ACC"), account}});
    }
    void addCheck(qint64 id, int vendor, int bank, const QString& number, const QDate& date, int net, int discount)
    {
        book.conn().execute(QStringLiteral("INSERT INTO CHECKS (CHECK_ID, BANK_ID, CHECK_NO, VENDOR_ID, CHECK_DATE, TERMS, PERIOD,"
                                           " FISCAL_YEAR, DISCOUNT_AMOUNT, NET_PAY_AMOUNT, PRINTED, POSTED, BRANCH_ID)"
                                           " VALUES (:ID, :BANK, :NO, :VENDOR, :D, '', :P, :Y, :DISC, :NET, 0, 0, 1)"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("BANK"), bank}, {QStringLiteral("NO"), number},
                             {QStringLiteral("VENDOR"), vendor}, {QStringLiteral("D"), date}, {QStringLiteral("P"), period},
                             {QStringLiteral("Y"), book.yearStart()}, {QStringLiteral("DISC"), discount},
                             {QStringLiteral("NET"), net}});
    }
    ClientDataSet& checks() { return *book.sales().cdsChecks; }
    // Prints go into PDF files of the folder in the home, in English.
    ToPdfFiles* printsInto(const QString& folder)
    {
        auto interaction = std::make_unique<ToPdfFiles>();
        interaction->folder = book.fixture.home().home.path(folder);
        QDir().mkpath(interaction->folder);
        ToPdfFiles* output = interaction.get();
        ReportSystem::setInteraction(std::move(interaction));
        Globals::PrefRec.PrintJob.PrintingLanguage = 2;
        return output;
    }
    ClientDataSet& banks() { return *book.dm().cdsBanks; }
    QList<qint64> shownChecks()
    {
        QList<qint64> keys;
        for (checks().first(); !checks().eof(); checks().next())
            keys.append(checks().fieldByName(QStringLiteral("CHECK_ID")).asLargeInt());
        return keys;
    }
    QString printed(const std::function<void(const QString&)>& print, const QString& name)
    {
        const QString pdf = book.fixture.home().home.path(name);
        print(pdf);
        return plainText(pdfText(pdf)).simplified();
    }

    SalesBook book;
    qint64 account = 0;
    QDate period;
};
}

// A bank is kept only with its currency and its ledger account; without
// either the save is refused and nothing reaches the book. A bank saved
// joins the bank lookup of the other screens at once.
TEST_F(ChequeList, ABankNeedsItsCurrencyAndLedgerAccount)
{
    const struct {
        bool currency;
        bool account;
    } cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency * 10 + c.account);
        banks().append();
        TfrBankDetail frame;
        banks().fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Riyad Bank"));
        banks().fieldByName(QStringLiteral("ACCOUNT_NO")).setAsString(QStringLiteral("300400"));
        if (c.currency)
            banks().fieldByName(QStringLiteral("CURRENCY_ID")).setAsInteger(1);
        if (c.account)
            banks().fieldByName(QStringLiteral("GLACCOUNT_ID")).setValue(account);
        const bool complete = c.currency && c.account;
        ScopedDialogScript script(
            complete ? QList<DialogStep>{}
                     : QList<DialogStep>{
                           {DialogKind::Message, QStringLiteral("You must enter the currency and the General Ledger Bank Account")}});
        EXPECT_EQ(frame.btnUpdateClick(false), complete);
        script->verifyFinished();
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BANKS WHERE NAME = 'Riyad Bank'")).toInt(), complete ? 1 : 0);
        if (complete)
            EXPECT_TRUE(book.report().cdsBankLu->locate(QStringLiteral("NAME"), QStringLiteral("Riyad Bank")));
        else
            frame.btnCancelClick(false);
    }
}

// Who may change banks: a security level above 1; below it only the heads
// of departments and the managers of the head office. The others see the
// banks read-only and are refused on Update with their change dropped.
TEST_F(ChequeList, OnlyManagersAndHeadOfficeHeadsChangeBanks)
{
    const struct {
        int employee;
        int branch;
        bool depHead;
        bool branchManager;
        bool editable;
    } cases[] = {{1, 1, false, false, true}, {2, 1, false, false, false}, {2, 1, true, true, false},
                 {2, 0, false, false, false}, {2, 0, true, false, true},   {2, 0, false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.employee * 1000 + c.branch * 100 + c.depHead * 10 + c.branchManager);
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET BRANCH_ID = %1 WHERE EMPLOYEE_ID = 2").arg(c.branch));
        book.mis().cdsEmployees->refresh();
        book.logIn(c.employee);
        CurUserIsDepHead = c.depHead;
        CurUserIsBranchManager = c.branchManager;
        ASSERT_TRUE(banks().locate(QStringLiteral("BANK_ID"), 1));
        TfrBankDetail frame;
        EXPECT_EQ(frame.EditingIsAllowed, c.editable);
        EXPECT_EQ(banks().readOnly(), !c.editable);
        if (c.editable)
            continue;
        banks().setReadOnly(false);
        banks().edit();
        banks().fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Changed"));
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("This record can not be modified")}});
        EXPECT_FALSE(frame.btnUpdateClick(false));
        script->verifyFinished();
        EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM BANKS WHERE BANK_ID = 1")).toString(), QStringLiteral("National Bank"));
        EXPECT_EQ(banks().changeCount(), 0);
    }
}

// The bank list shows its banks with their currency by name.
TEST_F(ChequeList, TheBankListShowsEachBankWithItsCurrency)
{
    TfrBanks list;
    QStringList fields;
    for (int n = 0; n < list.DBGrid1->columns().count(); ++n)
        fields << list.DBGrid1->columns()[n].fieldName();
    EXPECT_EQ(fields, QStringList({"BANK_ID", "NAME", "ACCOUNT_NO", "EXCHANGE_RATE", "Currency"}));
    ASSERT_TRUE(banks().locate(QStringLiteral("BANK_ID"), 2));
    EXPECT_EQ(banks().fieldByName(QStringLiteral("Currency")).asString(), QStringLiteral("Riyal"));
}

// Outside the workbook (the main window's "Banks") the bank list lives in
// the modal host: New opens a new bank in a host of its own above it, the
// bank book and the reconciliation open there too (placeholders until
// they are built), and Close closes the list's host.
TEST_F(ChequeList, OutsideTheWorkbookTheBankListOpensItsFramesInHostsOfTheirOwn)
{
    FrameRegistry::Register<TfrBanks>();
    FrameRegistry::Register<TfrBankDetail>();
    fmHost = new TfmHost;
    QStringList opened;
    bool newBank = false;
    bool placeholders = true;
    // Each frame opened above the list is looked at, then closed as frames
    // close their host.
    const auto lookAndClose = [&] {
        QTimer::singleShot(0, [&] {
            opened << NestedHost->HostedClass();
            if (opened.last() == QLatin1String("TfrBankDetail")) {
                newBank = banks().state() == DataSetState::Insert;
                banks().cancel();
            } else {
                placeholders = placeholders && FrameRegistry::IsPlaceholder(NestedHost->Frame());
            }
            postFrameMessage(NestedHost, CLOSE_FORM_BY_FRAME, 1);
        });
    };
    QTimer::singleShot(0, [&] {
        auto* list = qobject_cast<TfrBanks*>(fmHost->Frame());
        ASSERT_NE(list, nullptr);
        lookAndClose();
        list->btnNew->click();
        lookAndClose();
        list->Button1->click();
        lookAndClose();
        list->Button2->click();
        list->btnClose->click();
    });
    fmHost->Enter(QStringLiteral("TfrBanks"), -1, {});
    EXPECT_EQ(opened, QStringList({"TfrBankDetail", "TfrBankBook", "TfrBankReconcile"}));
    EXPECT_TRUE(newBank);
    EXPECT_TRUE(placeholders);
    EXPECT_FALSE(fmHost->isVisible());
    delete fmHost;
    fmHost = nullptr;
    FrameRegistry::Unregister(QStringLiteral("TfrBanks"));
    FrameRegistry::Unregister(QStringLiteral("TfrBankDetail"));
}

// The cheque list: the branch's cheques, newest first; "Not Posted" keeps
// the unposted ones; title clicks on the vendor, the date and the bank
// order the list by them.
TEST_F(ChequeList, TheChequeListViewsAndOrders)
{
    TfrChecks list;
    EXPECT_EQ(shownChecks(), QList<qint64>({801, 803, 802}));
    list.actViewNonePostedChecks();
    EXPECT_TRUE(list.NotPostedShown());
    EXPECT_EQ(shownChecks(), QList<qint64>({803, 802}));
    list.actViewNonePostedChecks();
    EXPECT_EQ(shownChecks().size(), 3);
    const struct {
        const char* title;
        const char* field;
        QList<qint64> values;
    } orders[] = {{"Vendor", "VENDOR_ID", {1, 1, 2}},
                  {"Bank", "BANK_ID", {1, 2, 2}},
                  {"CHECK_DATE", "CHECK_ID", {801, 803, 802}},
                  {"CHECK_ID", "CHECK_ID", {801, 802, 803}}};
    for (const auto& o : orders) {
        list.DBGrid1TitleClick(QString::fromLatin1(o.title));
        QList<qint64> values;
        for (checks().first(); !checks().eof(); checks().next())
            values.append(checks().fieldByName(QString::fromLatin1(o.field)).asLargeInt());
        EXPECT_EQ(values, o.values) << o.title;
    }
}

// The vendor lines of a cheque: the second address line and the state only
// when there are.
TEST_F(ChequeList, TheVendorLinesOfACheque)
{
    const struct {
        const char* address1;
        const char* address2;
        const char* address12;
    } addresses[] = {{"King Fahd Road", "", "King Fahd Road"},
                     {"King Fahd Road", "Building 7", "King Fahd Road, Building 7"},
                     {"", "Building 7", "Building 7"},
                     {"", "", ""}};
    for (const auto& a : addresses)
        EXPECT_EQ(CheckVendAddress12(QString::fromUtf8(a.address1), QString::fromUtf8(a.address2)), QString::fromUtf8(a.address12));
    const struct {
        const char* city;
        const char* state;
        const char* zip;
        const char* country;
        const char* cityCont;
    } places[] = {{"Riyadh", "", "11564", "Saudi Arabia", "Riyadh 11564 Saudi Arabia"},
                  {"Riyadh", "Central", "11564", "", "Riyadh, Central 11564"},
                  {"", "Central", "", "", "Central"},
                  {"جدة", "", "", "السعودية", "جدة السعودية"}};
    for (const auto& p : places)
        EXPECT_EQ(CheckVendCityCont(QString::fromUtf8(p.city), QString::fromUtf8(p.state), QString::fromUtf8(p.zip),
                                    QString::fromUtf8(p.country)),
                  QString::fromUtf8(p.cityCont));
}

// The cheque prints with its vendor, bank, lines and amount in words in
// both languages. The print-out is final only when the user accepts it:
// No leaves it unprinted and "Issue check" offered; Yes marks it printed in
// the book, and a printed cheque prints again without the question.
TEST_F(ChequeList, TheChequePrintsAndIsMarkedPrintedOnlyWhenAccepted)
{
    TfrChecks list;
    ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), 801));
    EXPECT_TRUE(CheckMayBeIssued());
    const QString question = QStringLiteral("Print out was accepted. If you choose ok, you will not be able to print it again");
    const struct {
        int language;
        DialogAnswer answer;
        std::initializer_list<const char*> texts;
    } runs[] = {
        {2, DialogAnswer::No, {"CHQ-0001", "Gulf Supplies", "King Fahd Road", "Riyadh 11564", "National Bank", "950.00",
                               "Nine Hundred and Fifty Riyals", "501", "INV-501", "50.00"}},
        {1, DialogAnswer::Cancel, {"CHQ-0001", "Gulf Supplies", "National Bank", "950.00", "تسعمئة و خمسون", "ادفعوا لأمر", "501"}},
        {2, DialogAnswer::Yes, {"CHQ-0001", "950.00"}},
    };
    int n = 0;
    for (const auto& r : runs) {
        SCOPED_TRACE(n);
        Globals::PrefRec.PrintJob.PrintingLanguage = r.language;
        ScopedDialogScript script({{DialogKind::YesNoCancel, question, r.answer}});
        const QString text = printed([](const QString& pdf) { PrintCheck(pdf); }, QStringLiteral("check-%1.pdf").arg(n++));
        script->verifyFinished();
        for (const char* expected : r.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected), Qt::CaseInsensitive)) << expected << "\n" << text.toStdString();
        const bool marked = r.answer == DialogAnswer::Yes;
        EXPECT_EQ(book.value(QStringLiteral("SELECT PRINTED FROM CHECKS WHERE CHECK_ID = 801")).toInt(), marked ? 1 : 0);
        EXPECT_EQ(CheckMayBeIssued(), !marked);
    }
    // Printed once: no question any more.
    ScopedDialogScript script;
    printed([](const QString& pdf) { PrintCheck(pdf); }, QStringLiteral("check-again.pdf"));
    script->verifyFinished();
}

// A cheque whose bank is gone is not printed.
TEST_F(ChequeList, AChequeWithoutItsBankIsNotPrinted)
{
    ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), 803));
    book.conn().execute(QStringLiteral("DELETE FROM BANKS WHERE BANK_ID = 2"));
    banks().refresh();
    ScopedDialogScript script;
    try {
        PrintCheck(book.fixture.home().home.path(QStringLiteral("nobank.pdf")));
        ADD_FAILURE() << "printed";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Bank was not found"));
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT PRINTED FROM CHECKS WHERE CHECK_ID = 803")).toInt(), 0);
}

// The cheque's details, the cheque list, a transfer and the transfer list
// print their rows in both languages.
TEST_F(ChequeList, TheChequeAndTransferReportsPrintTheirRows)
{
    book.conn().execute(QStringLiteral("INSERT INTO BANK_TRANSFERS (TRANSFER_ID, BANK_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                       " DISCOUNT_AMOUNT, NET_PAY_AMOUNT, POSTED, BRANCH_ID, TRANSFER_NO, CARD_PAID, VENDOR_ID)"
                                       " VALUES (901, 1, CURRENT_DATE, :P, :Y, 0, 640, 0, 1, 'TRF-0901', 0, 1)"),
                        {{QStringLiteral("P"), period}, {QStringLiteral("Y"), book.yearStart()}});
    book.conn().execute(QStringLiteral("INSERT INTO BANK_TRANS_ITEMS (TRANSFER_ID, ITEM_NO, VENDOR_ID, INVOICE_ID, TRANS_REFERENCE,"
                                       " CASH_DISCOUNT, PAYMENT_AMOUNT) VALUES (901, 1, 1, 501, 'WIRE-77', 0, 640)"));
    ClientDataSet& transfers = *book.sales().cdsBankTrans;
    transfers.active() ? transfers.refresh() : transfers.open();
    ASSERT_TRUE(transfers.locate(QStringLiteral("TRANSFER_ID"), 901));
    ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), 801));
    const struct {
        int language;
        const char* report;
        std::initializer_list<const char*> texts;
    } cases[] = {
        {2, "Check Details", {"Cheque Details", "CHQ-0001", "Gulf Supplies", "National Bank", "501", "Steel bars", "950.00", "50.00"}},
        {1, "Check Details", {"تفاصيل الشيك", "CHQ-0001", "Gulf Supplies", "Steel bars", "950.00"}},
        {2, "Check List", {"Cheque List", "CHQ-0001", "CHQ-0002", "CHQ-0003", "Atlas Trading", "Al Rajhi Bank", "1,370.00"}},
        {1, "Check List", {"قائمة الشيكات", "CHQ-0002", "Atlas Trading", "1,370.00"}},
        {2, "Electronic Bank Tranfer", {"Electronic Bank Transfer", "TRF-0901", "Gulf Supplies", "WIRE-77", "640.00"}},
        {1, "Electronic Bank Tranfer", {"تحويل بنكي إلكتروني", "TRF-0901", "WIRE-77", "640.00"}},
        {2, "Electronic Bank Transfer List", {"Electronic Bank Transfer List", "TRF-0901", "640.00"}},
        {1, "Electronic Bank Transfer List", {"قائمة التحويلات البنكية الإلكترونية", "TRF-0901", "640.00"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromLatin1(c.report).toStdString() + QString::number(c.language).toStdString());
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString report = QString::fromLatin1(c.report);
        const QString text = printed(
            [&report](const QString& pdf) {
                if (report == QLatin1String("Check Details"))
                    PrintCheckDetails(pdf);
                else if (report == QLatin1String("Electronic Bank Tranfer"))
                    PrintMoneyTransfer(pdf);
                else
                    PrintSalesList(PayableFamily, report, pdf);
            },
            QStringLiteral("report-%1.pdf").arg(n++));
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
}

// The electronic payment list drops changes left pending in its transfers
// (told) and shows the unposted ones in its "Not Posted" view.
TEST_F(ChequeList, TheTransferListDropsPendingChangesAndViewsTheUnposted)
{
    for (const auto& [id, posted] : {std::pair(901, 0), std::pair(902, 1)})
        book.conn().execute(QStringLiteral("INSERT INTO BANK_TRANSFERS (TRANSFER_ID, BANK_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                           " DISCOUNT_AMOUNT, NET_PAY_AMOUNT, POSTED, BRANCH_ID, TRANSFER_NO, CARD_PAID)"
                                           " VALUES (:ID, 1, CURRENT_DATE, :P, :Y, 0, 100, :POSTED, 1, 'TRF', 0)"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("P"), period}, {QStringLiteral("Y"), book.yearStart()},
                             {QStringLiteral("POSTED"), posted}});
    ClientDataSet& transfers = *book.sales().cdsBankTrans;
    transfers.active() ? transfers.refresh() : transfers.open();
    ASSERT_TRUE(transfers.locate(QStringLiteral("TRANSFER_ID"), 901));
    transfers.edit();
    transfers.fieldByName(QStringLiteral("TRANSFER_NO")).setAsString(QStringLiteral("Left over"));
    transfers.post();
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Some changes were made and most probably canceled")}});
    TfrBankTrans list;
    script->verifyFinished();
    EXPECT_EQ(transfers.changeCount(), 0);
    ASSERT_TRUE(transfers.locate(QStringLiteral("TRANSFER_ID"), 901));
    EXPECT_EQ(transfers.fieldByName(QStringLiteral("TRANSFER_NO")).asString(), QStringLiteral("TRF"));
    list.actViewNonePostedMoneyTransfer();
    EXPECT_TRUE(list.NotPostedShown());
    EXPECT_EQ(transfers.recordCount(), 1);
    EXPECT_EQ(transfers.fieldByName(QStringLiteral("TRANSFER_ID")).asLargeInt(), 901);
    list.actViewNonePostedMoneyTransfer();
    EXPECT_EQ(transfers.recordCount(), 2);
}

// In the workbook the cheque list fills the File menu: "Issue check" only
// for a posted cheque not yet printed, the cheque's details and the list;
// the issued cheque is marked printed and "Issue check" withdrawn. New
// hides the list's own entries while the cheque is entered.
TEST_F(ChequeList, TheWorkbookIssuesAPostedChequeOnce)
{
    ToPdfFiles* output = printsInto(QStringLiteral("prints"));
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    const auto done = qScopeGuard([] { fmMainAcc = nullptr; });
    auto* list = new TfrChecks(workbook.pnlMain);
    EXPECT_EQ(workbook.Print1->text().remove(u'&'), QStringLiteral("Issue check"));
    ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), 803));
    EXPECT_FALSE(workbook.Print1->isEnabled());
    ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), 801));
    EXPECT_TRUE(workbook.Print1->isEnabled());
    for (QAction* entry : {workbook.Prin2, workbook.Print3, workbook.actView1})
        EXPECT_TRUE(entry->isVisible() && entry->isEnabled()) << entry->text().toStdString();
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Print out was accepted"), DialogAnswer::Yes}});
        workbook.Print1->trigger();
        script->verifyFinished();
    }
    ASSERT_EQ(output->files.size(), 1);
    EXPECT_TRUE(plainText(pdfText(output->files[0])).contains(QStringLiteral("CHQ-0001")));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PRINTED FROM CHECKS WHERE CHECK_ID = 801")).toInt(), 1);
    EXPECT_FALSE(workbook.Print1->isEnabled());
    workbook.Prin2->trigger();
    workbook.Print3->trigger();
    ASSERT_EQ(output->files.size(), 3);
    EXPECT_TRUE(plainText(pdfText(output->files[2])).contains(QStringLiteral("CHQ-0003")));
    list->btnNew->click();
    EXPECT_FALSE(workbook.Print3->isVisible());
    EXPECT_FALSE(workbook.actView1->isVisible());
    EXPECT_EQ(checks().state(), DataSetState::Insert);
    checks().cancel();
    delete list;
}

// The check frame's Print issues a posted cheque as the list's "Issue
// check" does: once accepted it is printed in the book and Print is
// withdrawn; an unposted cheque is not offered.
TEST_F(ChequeList, ThePostedChequeIsIssuedOnceFromItsFrame)
{
    ToPdfFiles* output = printsInto(QStringLiteral("frame-prints"));
    ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), 803));
    {
        TfrCheckDetail unposted(nullptr);
        EXPECT_FALSE(unposted.BtnPrint->isEnabled());
    }
    ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), 801));
    TfrCheckDetail frame(nullptr);
    frame.show();
    ASSERT_TRUE(frame.BtnPrint->isEnabled());
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Print out was accepted"), DialogAnswer::Yes}});
    frame.BtnPrint->click();
    script->verifyFinished();
    ASSERT_EQ(output->files.size(), 1);
    EXPECT_TRUE(plainText(pdfText(output->files[0])).contains(QStringLiteral("CHQ-0001")));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PRINTED FROM CHECKS WHERE CHECK_ID = 801")).toInt(), 1);
    EXPECT_EQ(checks().fieldByName(QStringLiteral("PRINTED")).asInteger(), 1);
    EXPECT_EQ(checks().changeCount(), 0);
    EXPECT_FALSE(frame.BtnPrint->isEnabled());
}

// A cheque on a bank whose currency is not in the currency list says its
// amount in riyals and halalas.
TEST_F(ChequeList, AChequeInACurrencyNotListedIsWrittenInRiyals)
{
    book.conn().execute(QStringLiteral("UPDATE BANKS SET CURRENCY_ID = 9 WHERE BANK_ID = 2"));
    banks().refresh();
    ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), 803));
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Print out was accepted"), DialogAnswer::No}});
    const QString text = printed([](const QString& pdf) { PrintCheck(pdf); }, QStringLiteral("riyals.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("One Hundred and Twenty Rials"), Qt::CaseInsensitive)) << text.toStdString();
}

// A cheque printed while the user changes it takes the printed mark into
// its changes: nothing of it reaches the book before its own save.
TEST_F(ChequeList, AChequeBeingChangedKeepsTheMarkForItsOwnSave)
{
    ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), 801));
    checks().edit();
    checks().fieldByName(QStringLiteral("REFERENCE")).setAsString(QStringLiteral("Not saved"));
    checks().post();
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Print out was accepted"), DialogAnswer::Yes}});
    EXPECT_TRUE(PrintCheck(book.fixture.home().home.path(QStringLiteral("changing.pdf"))));
    script->verifyFinished();
    EXPECT_EQ(checks().fieldByName(QStringLiteral("PRINTED")).asInteger(), 1);
    EXPECT_GT(checks().changeCount(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CHECKS WHERE CHECK_ID = 801 AND PRINTED = 0 AND REFERENCE IS NULL"))
                  .toInt(),
              1);
}

// Delete takes a bank out of the book at once, without a question, for
// those who may change banks only.
TEST_F(ChequeList, DeleteTakesABankOutAtOnceForThoseWhoMayChangeBanks)
{
    for (const int employee : {2, 1}) {
        SCOPED_TRACE(employee);
        book.logIn(employee);
        ASSERT_TRUE(banks().locate(QStringLiteral("BANK_ID"), 2));
        TfrBankDetail frame;
        EXPECT_EQ(frame.btnDelete->isEnabled(), employee == 1);
        ScopedDialogScript noQuestion;
        frame.btnDeleteClick(false);
        noQuestion->verifyFinished();
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BANKS WHERE BANK_ID = 2")).toInt(), employee == 1 ? 0 : 1);
    }
}
