// The vendor invoice frame: the amount follows the lines, a cash invoice's
// payment, saves that move no ledger balance, a posted invoice read-only
// for everyone, Post refused while changes are pending, and the vendor
// found or made by mobile number.

#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "ledger/MainDm.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/VendInvoiceRules.h"
#include "purchasing/ui/AccPayInvDetailFrame.h"
#include "sales/ui/RecordDialog.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
Field& F(ClientDataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

class VendInvoiceFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.conn().execute(QStringLiteral("UPDATE VENDORS SET MOBILE = '0551112222', DUE_DAYS = 30 WHERE VENDOR_ID = 1"));
        book.addCategory(5100, QStringLiteral("Supplies"), 5);
        account = book.addAccount(5100, 1);
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = 1"));
        book.mis().cdsCompany->refresh();
    }
    void TearDown() override { SalesUi::ModalRunner = nullptr; }
    ClientDataSet& invoices() { return *book.sales().cdsVendInvoice; }
    // A new invoice of vendor 1 in the year's first period.
    void newInvoice()
    {
        invoices().append();
        F(invoices(), "VENDOR_ID").setAsInteger(1);
        F(invoices(), "PERIOD").setAsDate(QDate(QDate::currentDate().year(), 1, 31));
        F(invoices(), "FISCAL_YEAR").setAsInteger(book.yearStart());
    }
    ClientDataSet& items() { return *book.sales().cdsVendInvItems; }
    void addLine(const char* amount)
    {
        items().append();
        F(items(), "ACCOUNT_ID").setValue(account);
        F(items(), "AMOUNT").setAsMoney(money(amount));
        items().post();
    }
    // Every period balance of the ledger, summed.
    QString balances()
    {
        QString sql = QStringLiteral("SELECT COUNT(*)");
        for (int period = 1; period <= 13; ++period)
            sql += QStringLiteral(" || '/' || COALESCE(SUM(PERIOD%1_BALANCE), 0)").arg(period);
        return book.value(sql + QStringLiteral(" FROM GL_ACC_BALANCES")).toString();
    }

    SalesBook book;
    qint64 account = 0;
};
}

// AMOUNT is the lines less the tax; a cash invoice pays amount plus tax
// less discount, any other nothing.
TEST_F(VendInvoiceFrame, TheAmountAndTheCashPayment)
{
    const struct {
        int cash;
        const char* lines;
        const char* tax;
        const char* discount;
        const char* amount;
        const char* payment;
    } cases[] = {
        {1, "1050", "50", "20", "1000", "1030"},
        {0, "1050", "50", "20", "1000", "0"},
        {1, "0.0001", "0", "0", "0.0001", "0.0001"},
        {1, "100", "0", "150", "100", "-50"},
    };
    book.createSales();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        invoices().append();
        F(invoices(), "VENDOR_ID").setAsInteger(1);
        F(invoices(), "CASH").setAsInteger(c.cash);
        F(invoices(), "TOTAL_TAX").setAsMoney(money(c.tax));
        F(invoices(), "DISCOUNT").setAsMoney(money(c.discount));
        items().refresh();
        addLine(c.lines);
        VendInvoiceRules::RecalculateAmount(invoices(), items());
        VendInvoiceRules::CompletePayment(invoices());
        EXPECT_EQ(F(invoices(), "AMOUNT").asMoney(), money(c.amount));
        EXPECT_EQ(F(invoices(), "PAYMENT").asMoney(), money(c.payment));
        items().cancelUpdates();
        invoices().cancel();
        invoices().cancelUpdates();
    }
}

// The cash payment method shows with its caption for a cash invoice only:
// neither stands alone while Cash is not ticked.
TEST_F(VendInvoiceFrame, TheCashMethodShowsWithItsCaptionOnlyWhenCashIsTicked)
{
    book.createSales();
    newInvoice();
    TfrAccPayInvDetail frame(nullptr);
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(frame.btnUpdateClick(false));
    frame.MasterAfterScroll();
    QLabel* caption = nullptr;
    for (QLabel* label : frame.findChildren<QLabel*>())
        caption = label->text() == QLatin1String("Cash method") ? label : caption;
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->isVisible());
    EXPECT_FALSE(frame.dbluCashPaymentMethod->isVisible());
    QTest::mouseClick(frame.cbCash, Qt::LeftButton, {}, QPoint(8, frame.cbCash->height() / 2));
    ASSERT_EQ(F(invoices(), "CASH").asInteger(), 1);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_TRUE(frame.dbluCashPaymentMethod->isVisible());
}

// A cash invoice saved from the frame: PAYMENT 1030; unticked and saved
// again: 0. Neither save moves a ledger balance.
TEST_F(VendInvoiceFrame, SavingMovesNoBalanceAndCompletesThePayment)
{
    book.createSales();
    const QString before = balances();
    newInvoice();
    TfrAccPayInvDetail frame(nullptr);
    EXPECT_TRUE(frame.EditingIsAllowed);
    F(invoices(), "CASH").setAsInteger(1);
    F(invoices(), "TOTAL_TAX").setAsMoney(money("50"));
    F(invoices(), "DISCOUNT").setAsMoney(money("20"));
    addLine("600");
    addLine("450");
    EXPECT_EQ(F(invoices(), "AMOUNT").asMoney(), money("1000"));
    ASSERT_TRUE(frame.btnUpdateClick(false));
    const qint64 key = F(invoices(), "INVOICE_ID").asLargeInt();
    const QString payment = QStringLiteral("SELECT PAYMENT FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(key);
    EXPECT_EQ(book.value(payment).value<Money>(), money("1030"));
    invoices().edit();
    F(invoices(), "CASH").setAsInteger(0);
    ASSERT_TRUE(frame.btnUpdateClick(false));
    EXPECT_EQ(book.value(payment).value<Money>(), Money());
    EXPECT_EQ(balances(), before);
}

// A posted invoice is read-only even for a manager; Post with changes not
// yet saved is refused.
TEST_F(VendInvoiceFrame, APostedInvoiceIsReadOnlyAndPostNeedsASavedInvoice)
{
    book.createSales();
    newInvoice();
    TfrAccPayInvDetail frame(nullptr);
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Press update button first")}});
        frame.btnPostClick();
        script->verifyFinished();
    }
    ASSERT_TRUE(frame.btnUpdateClick(false));
    const qint64 key = F(invoices(), "INVOICE_ID").asLargeInt();
    book.conn().execute(QStringLiteral("UPDATE VENDOR_INVOICES SET POSTED = 1 WHERE INVOICE_ID = %1").arg(key));
    invoices().refresh();
    ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), key));
    EXPECT_FALSE(frame.EditingIsAllowed);
    EXPECT_TRUE(invoices().readOnly());
    EXPECT_TRUE(items().readOnly());
}

// "New" beside the vendor: a known mobile number picks its vendor; an
// unknown one makes the vendor in the quick form; a user the vendor rule
// refuses is told and nothing is made.
TEST_F(VendInvoiceFrame, AVendorByMobileNumber)
{
    book.createSales();
    invoices().append();
    TfrAccPayInvDetail frame(nullptr);
    frame.BitBtn2Click(QStringLiteral("0551112222"));
    EXPECT_EQ(F(invoices(), "VENDOR_ID").asInteger(), 1);
    EXPECT_EQ(F(invoices(), "DUE_DATE").asDate(), F(invoices(), "ENTRY_DATE").asDate().addDays(30));

    SalesUi::ModalRunner = [](QDialog& dialog) {
        ClientDataSet& vendors = *dmSales->cdsVendors;
        F(vendors, "NAME").setAsString(QStringLiteral("Corner shop"));
        static_cast<TRecordDialog&>(dialog).btnUpdateClick();
        return dialog.result();
    };
    frame.BitBtn2Click(QStringLiteral("0559990000"));
    const int made = book.value(QStringLiteral("SELECT VENDOR_ID FROM VENDORS WHERE MOBILE = '0559990000'")).toInt();
    EXPECT_GT(made, 1);
    EXPECT_EQ(F(invoices(), "VENDOR_ID").asInteger(), made);

    book.logIn(2);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("You are not allowed to add vendors")}});
    frame.BitBtn2Click(QStringLiteral("0550000000"));
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM VENDORS WHERE MOBILE = '0550000000'")).toInt(), 0);
}

// The department chosen makes the originator: its head, else the first
// employee of the user's branch and department; the user's own department,
// or an organisation without departments, leaves the originator alone.
TEST_F(VendInvoiceFrame, TheDepartmentChosenSetsTheOriginator)
{
    const struct {
        const char* chart;
        int user;
        int department;
        QVariant head;
        int originator;
    } cases[] = {
        {"1", 2, 1, 1, 1},          // the head of department 1
        {"1", 2, 1, QVariant(), 2}, // no head: Omar, of the user's department 2
        {"1", 2, 2, 1, 7},          // Omar's own department: left alone
        {"", 2, 1, 1, 7},           // no departments in the organisation
        {"12", 1, 2, 2, 2},         // Sara (no department) choosing department 2
    };
    book.createSales();
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.chart)).arg(c.user).arg(c.department).toStdString());
        book.logIn(c.user);
        book.mis().DepDivOrgChart = QString::fromLatin1(c.chart);
        book.conn().execute(QStringLiteral("UPDATE BRANCH_DEPARTMENTS SET HEAD_ID = :H WHERE DEP_ID = :D"),
                            {{QStringLiteral("H"), c.head}, {QStringLiteral("D"), c.department}});
        book.mis().cdsBrDepartments->refresh();
        newInvoice();
        F(invoices(), "ORIGINATOR").setAsInteger(7);
        F(invoices(), "BR_DEP_ID").setAsInteger(c.department);
        VendInvoiceRules::DepartmentChosen(invoices());
        EXPECT_EQ(F(invoices(), "ORIGINATOR").asInteger(), c.originator);
        invoices().cancel();
    }
}

// The frame's small helpers: the period list narrowed to the invoice's
// year while the box has the focus, the discount date following a due date
// typed, the header panel's two heights and the status texts.
TEST_F(VendInvoiceFrame, PeriodListDueDateAndPanel)
{
    book.addCalendarYear(QDate::currentDate().year() - 1);
    book.createSales();
    newInvoice();
    TfrAccPayInvDetail frame(nullptr);
    ClientDataSet& periods = *book.dm().cdsPeriodLu;
    const int all = periods.recordCount();
    frame.dbluPeriodEnter();
    EXPECT_EQ(periods.recordCount(), 12);
    EXPECT_LT(periods.recordCount(), all);
    for (periods.first(); !periods.eof(); periods.next())
        EXPECT_EQ(F(periods, "END_DATE").asDate().year(), QDate::currentDate().year());
    frame.dbluPeriodExit();
    EXPECT_EQ(periods.recordCount(), all);

    const QDate due(QDate::currentDate().year(), 3, 15);
    F(invoices(), "DUE_DATE").setAsDate(due);
    frame.DBDateTimePicker2Click();
    EXPECT_EQ(F(invoices(), "DISCOUNT_D").asDate(), due);

    frame.pnlMain->setFixedHeight(190);
    frame.btnFullInfoClick();
    EXPECT_EQ(frame.pnlMain->height(), 260);
    frame.btnFullInfoClick();
    EXPECT_EQ(frame.pnlMain->height(), 185);

    ASSERT_TRUE(frame.btnUpdateClick(false));
    frame.MasterAfterScroll();
    EXPECT_EQ(SalesUi::RecordInfo[0], QStringLiteral("INVOICE IS "));
    EXPECT_EQ(SalesUi::RecordInfo[1], QStringLiteral("NOT POSTED"));
}

// A double click on a line's name or description picks its account;
// leaving the grid posts a line with an account and drops one without.
TEST_F(VendInvoiceFrame, TheLineAccountPickerAndLeavingTheGrid)
{
    book.createSales();
    newInvoice();
    TfrAccPayInvDetail frame(nullptr);
    int asked = 0;
    frame.PickAccount = [&](qint64& chosen) {
        ++asked;
        chosen = account;
        return true;
    };
    // The focus into the grid, then out of it to the description.
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    const auto leaveGrid = [&] {
        frame.itemsGrid->setFocus();
        QCoreApplication::processEvents();
        frame.edDescrip->setFocus();
        QCoreApplication::processEvents();
    };
    items().append();
    F(items(), "AMOUNT").setAsMoney(money("25"));
    frame.itemsGrid->setSelectedIndex(2);   // AMOUNT: no picker
    frame.itemsGrid->onDblClick(*frame.itemsGrid);
    EXPECT_EQ(asked, 0);
    leaveGrid();
    EXPECT_EQ(items().recordCount(), 0);

    items().append();
    F(items(), "AMOUNT").setAsMoney(money("25"));
    for (int column : {0, 1}) {
        frame.itemsGrid->setSelectedIndex(column);
        frame.itemsGrid->onDblClick(*frame.itemsGrid);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(F(items(), "ACCOUNT_ID").asLargeInt(), account);
    leaveGrid();
    EXPECT_EQ(items().state(), DataSetState::Browse);
    ASSERT_EQ(items().recordCount(), 1);
    EXPECT_EQ(F(invoices(), "AMOUNT").asMoney(), money("25"));
}

// Typed on a line's account cell, the account's number (any letter case)
// or its name's start picks the account, as the picker does; an unknown
// text says so and leaves the line; Escape drops the typing.
TEST_F(VendInvoiceFrame, TypingANumberOrANameOnTheAccountCellPicksTheAccount)
{
    book.addCategory(5200, QStringLiteral("Rent"), 5);
    const qint64 rent = book.addAccount(5200, 1);
    const QString rentNumber =
        book.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(rent)).toString();
    book.createSales();
    newInvoice();
    TfrAccPayInvDetail frame(nullptr);
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    auto* editor = frame.findChild<QLineEdit*>(QStringLiteral("edAccount"));
    ASSERT_TRUE(editor);
    // The text typed on the selected column of the first line, then the key.
    const auto typeOn = [&](int column, const QString& text, Qt::Key end) {
        frame.itemsGrid->setFocus();
        frame.itemsGrid->setSelectedIndex(column);
        QCoreApplication::processEvents();
        QTest::keyClicks(frame.itemsGrid, text.left(1));
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, end);
        QCoreApplication::processEvents();
    };
    const struct {
        int column;
        QString typed;
        qint64 picked;
    } cases[] = {
        {0, rentNumber.toLower(), rent},
        {1, QStringLiteral("supp"), account},
        {0, QStringLiteral("Ren"), rent},
    };
    items().append();
    for (const auto& c : cases) {
        typeOn(c.column, c.typed, Qt::Key_Return);
        EXPECT_EQ(F(items(), "ACCOUNT_ID").asLargeInt(), c.picked) << c.typed.toStdString();
        EXPECT_FALSE(editor->isVisible());
    }
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The Account was not found")}});
        typeOn(0, QStringLiteral("zz-none"), Qt::Key_Return);
        script->verifyFinished();
    }
    typeOn(1, QStringLiteral("Supplies"), Qt::Key_Escape);
    EXPECT_EQ(F(items(), "ACCOUNT_ID").asLargeInt(), rent);
}

// A saved invoice shows who entered it, who changed it last and its branch,
// under their captions in the user's language.
TEST_F(VendInvoiceFrame, TheHeaderShowsWhoEnteredAndLastChangedTheInvoiceAndItsBranch)
{
    book.createSales();
    const struct {
        bool arabic;
        const char* entered;
        const char* editor;
        const char* branch;
    } languages[] = {{false, "Entered by:", "Last editor:", "Branch:"}, {true, "أدخله:", "آخر محرر:", "الفرع:"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.arabic ? "Arabic" : "English");
        const ArabicInterface arabic(book, language.arabic);
        newInvoice();
        F(invoices(), "ORIGINATOR").setAsInteger(2);
        F(invoices(), "EMPLOYEE_ID").setAsInteger(1);
        F(invoices(), "BRANCH_ID").setAsInteger(1);
        TfrAccPayInvDetail frame(nullptr);
        frame.show();
        QApplication::processEvents();
        QStringList captions;
        for (const QLabel* label : frame.pnlMain->findChildren<QLabel*>())
            captions << label->text();
        for (const char* caption : {language.entered, language.editor, language.branch})
            EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
        EXPECT_TRUE(frame.DBText2->text().contains(QStringLiteral("Omar"))) << frame.DBText2->text().toStdString();
        EXPECT_TRUE(frame.DBText1->text().contains(QStringLiteral("Sara"))) << frame.DBText1->text().toStdString();
        EXPECT_EQ(frame.DBText3->text(), QStringLiteral("Riyadh"));
        invoices().cancel();
    }
}
