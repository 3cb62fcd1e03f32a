// The opening balances of a company taken over: who may enter them, the
// vendor and customer sub-pages, the save that stores all rows or none, the
// year picker of a history line and the "Show again?" question at the close,
// offscreen, in English and in Arabic.

#include "configuration/OpeningBalances.h"
#include "configuration/ui/IniImpDataForm.h"
#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/SalesDm.h"
#include "shell/JcMainServices.h"
#include "shell/ShellModules.h"
#include "startup/MisDm.h"
#include "startup/ReconcileErrorDialog.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Refused rows stay pending (the user skips them in the update-error window).
class SkipRefusedRows : public ReconcileErrorDialog {
public:
    ReconcileAction ask(ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction) override
    {
        ++asked;
        return ReconcileAction::Skip;
    }
    int asked = 0;
};

const QString Done = QStringLiteral("InitialAccBalanceDone");

bool balancesDone()
{
    return ApplicData::SettingsStore().readBool(QStringLiteral("INITIALIZE"), Done, false);
}

bool hasArabicLetters(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    return false;
}

// Vendors "Alpha Supplies" (1, opening balance 100 this year) and "Beta
// Trading" (2, no totals, one history line in January), customer 1, the bank
// "Riyadh bank" with no lines, and next year's fiscal year beside this one.
class OpeningBalances : public ::testing::Test {
protected:
    OpeningBalances()
    {
        const int year = QDate::currentDate().year();
        book.addCalendarYear(year + 1);
        book.addVendor(1, QStringLiteral("Alpha Supplies"));
        book.addVendor(2, QStringLiteral("Beta Trading"));
        book.addCustomer(1, QStringLiteral("Local customer"));
        book.conn().execute(QStringLiteral("INSERT INTO VEND_ACC_TOTALS (VENDOR_ID, FISCAL_YEAR_START, OPEN_BALANCE)"
                                           " VALUES (1, :Y, 100)"),
                            {{QStringLiteral("Y"), book.yearStart()}});
        book.conn().execute(QStringLiteral("INSERT INTO VEND_TRANS_HISTORY (ENTRY_DATE, VENDOR_ID, FISCAL_YEAR_START, PERIOD,"
                                           " AMOUNT) VALUES (:D, 2, :Y, :P, 40)"),
                            {{QStringLiteral("D"), QDateTime(QDate(year, 1, 10), QTime(9, 0))},
                             {QStringLiteral("Y"), book.yearStart()},
                             {QStringLiteral("P"), QDate(year, 1, 31)}});
        book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID) VALUES (1, 'Riyadh bank', '001', 1)"));
        book.createSales();
        previous = ReconcileErrorDialog::install(std::unique_ptr<ReconcileErrorDialog>(refused));
        ApplicData::SettingsStore().writeString(QStringLiteral("INITIALIZE"), Done, QStringLiteral("0"));
    }
    ~OpeningBalances() override
    {
        ReconcileErrorDialog::install(std::move(previous));
        CurUserIsDbAdmin = savedAdmin;
        CurUserIsDepHead = CurUserIsBranchManager = false;
    }

    void addCustomerTotals()
    {
        book.conn().execute(QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START, OPEN_BALANCE)"
                                           " VALUES (1, :Y, 70)"),
                            {{QStringLiteral("Y"), book.yearStart()}});
    }
    void addBankLine()
    {
        book.conn().execute(QStringLiteral("INSERT INTO BANK_BOOK (ENTRY_ID, BANK_ID, CHECK_NO, AMOUNT) VALUES (1, 1, 'T-1', 500)"));
    }
    QVariant value(const QString& sql) { return book.value(sql); }

    static void clickRow(DBGrid* grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // The data set follows the grid's selection once the click is done.
        QCoreApplication::processEvents();
    }
    static void clickTab(QTabWidget* pages, int index)
    {
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(index).center());
    }
    static void typeInto(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    SalesBook book;
    SkipRefusedRows* refused = new SkipRefusedRows;
    std::unique_ptr<ReconcileErrorDialog> previous;
    bool savedAdmin = CurUserIsDbAdmin;
};

// Answers every message and notes which list the window shows meanwhile.
class ListUnderMessages : public DialogSeam {
public:
    explicit ListUnderMessages(const TfmIniImpData& form) : m_form(form) {}
    DialogReply ask(const DialogRequest&) override
    {
        lists.append(m_form.DataSource1->dataSet());
        return {};
    }
    QList<ClientDataSet*> lists;

private:
    const TfmIniImpData& m_form;
};

class OpeningBalanceForm : public OpeningBalances, public ::testing::WithParamInterface<bool> {};

}

TEST(OpeningBalanceRights, WhoMayEnter)
{
    const struct {
        int level;
        bool admin;
        int branch;
        bool head;
        bool manager;
        bool enters;
    } cases[] = {
        {2, false, 5, false, false, true},  // a manager of any branch
        {1, false, 0, true, false, true},   // a head of department of the head office
        {1, false, 0, false, true, true},   // the head office's branch manager
        {0, false, 0, false, false, false}, // a head-office clerk
        {1, false, 2, false, true, false},  // a level-1 branch manager of branch 2
        {0, true, 3, false, false, true},   // the administrator
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOpeningBalances::MayEnter(c.level, c.admin, c.branch, c.head, c.manager), c.enters)
            << c.level << " " << c.branch << " " << c.head << c.manager;
}

// Beta Trading has no totals: "Opening balance" shows disabled; entering it
// (from "Opening History") starts his totals row, which takes the typed
// balance and is saved for this year; in Arabic the form reads right to left.
TEST_P(OpeningBalanceForm, AVendorWithoutTotalsGetsHisOpeningBalance)
{
    const bool arabic = GetParam();
    ArabicInterface language(book, arabic);
    ScopedDialogScript dialogs;
    TfmIniImpData form;
    form.show();
    if (arabic) {
        EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(form.pcVendors->layoutDirection(), Qt::RightToLeft);
        for (const QString& text : {form.pcMaster->tabText(0), form.pcVendors->tabText(1), form.btnNew->text(), form.btnDelete->text()})
            EXPECT_TRUE(hasArabicLetters(text)) << text.toStdString();
    }
    clickRow(form.grdVendors, 0);
    EXPECT_TRUE(form.pcVendors->widget(0)->isEnabled());
    clickRow(form.grdVendors, 1);
    ASSERT_EQ(dmSales->cdsVendors->fieldByName(QStringLiteral("VENDOR_ID")).asInteger(), 2);
    EXPECT_FALSE(form.pcVendors->widget(0)->isEnabled());
    EXPECT_TRUE(form.pcVendors->widget(1)->isEnabled());

    clickTab(form.pcVendors, 1);
    clickTab(form.pcVendors, 0);
    ClientDataSet& totals = *dmSales->cdsVendAccTotals;
    EXPECT_EQ(totals.state(), DataSetState::Insert);
    EXPECT_TRUE(form.pcVendors->widget(0)->isEnabled());
    EXPECT_EQ(totals.fieldByName(QStringLiteral("VENDOR_ID")).asInteger(), 2);
    typeInto(form.edVendOpenBalance, QStringLiteral("250"));
    EXPECT_TRUE(form.btnUpdate->isEnabled());
    QTest::mouseClick(form.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(OPEN_BALANCE AS VARCHAR(24)) FROM VEND_ACC_TOTALS WHERE VENDOR_ID = 2 AND FISCAL_YEAR_START = %1")
                        .arg(book.yearStart()))
                  .toString(),
              QStringLiteral("250.0000"));
    EXPECT_FALSE(form.btnUpdate->isEnabled());
    form.reject();
    dialogs->verifyFinished();
    EXPECT_FALSE(totals.filtered());
}

INSTANTIATE_TEST_SUITE_P(Languages, OpeningBalanceForm, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Arabic" : "English"; });

// Omar, level 1 in branch 2, neither head nor manager: the balance does not
// take his typing, New and Update are off and refused by the entry itself,
// and the data sets are writable again once the entry is closed.
TEST_F(OpeningBalances, ALevelOneEmployeeOfBranchTwoCanNeitherTypeNorSave)
{
    CurUserIsDbAdmin = false;
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 1, BRANCH_ID = 2 WHERE EMPLOYEE_ID = 2"));
    book.mis().cdsEmployees->refresh();
    book.logIn(2);
    ScopedDialogScript dialogs;
    {
        TfmIniImpData form;
        form.show();
        clickRow(form.grdVendors, 0);
        typeInto(form.edVendOpenBalance, QStringLiteral("999"));
        EXPECT_EQ(dmSales->cdsVendAccTotals->fieldByName(QStringLiteral("OPEN_BALANCE")).asMoney(), Money::fromInt(100));
        EXPECT_FALSE(form.btnNew->isEnabled());
        EXPECT_FALSE(form.btnUpdate->isEnabled());
        form.reject();
    }
    {
        TOpeningBalances entry;
        EXPECT_FALSE(entry.EditingIsAllowed());
        EXPECT_TRUE(dmSales->cdsCustHistory->readOnly());
        EXPECT_THROW(entry.New(), AppError);
        EXPECT_THROW(entry.Update(), AppError);
        EXPECT_EQ(dmSales->cdsVendAccTotals->changeCount(), 0);
    }
    EXPECT_FALSE(dmSales->cdsVendAccTotals->readOnly());
    EXPECT_FALSE(dmMain->cdsBankBook->readOnly());
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(OPEN_BALANCE AS VARCHAR(24)) FROM VEND_ACC_TOTALS WHERE VENDOR_ID = 1")).toString(), QStringLiteral("100.0000"));
    dialogs->verifyFinished();
}

// The close asks "Show again?" only when the customer totals, the vendor
// totals and the bank book all have rows; No records the balances as done,
// and "Initialize records" leaves the main window's menu.
TEST_F(OpeningBalances, TheCloseAsksToShowAgainOnlyWithCustomerTotals)
{
    ShellModules::Register(&book.sales());
    const struct {
        bool customerTotals;
        DialogAnswer answer; // Ok: not asked
        bool done;
    } cases[] = {
        {false, DialogAnswer::Ok, false},
        {true, DialogAnswer::Yes, false},
        {true, DialogAnswer::No, true},
    };
    addBankLine();
    for (const auto& c : cases) {
        if (c.customerTotals && !dmSales->cdsCustAccTotals->hasRows()) {
            addCustomerTotals();
            dmSales->cdsCustAccTotals->refresh();
        }
        ApplicData::SettingsStore().writeString(QStringLiteral("INITIALIZE"), Done, QStringLiteral("0"));
        ScopedDialogScript dialogs;
        if (c.answer != DialogAnswer::Ok)
            dialogs->expect({DialogKind::YesNo, QStringLiteral("Show again?"), c.answer});
        {
            TOpeningBalances entry;
            entry.Close();
        }
        dialogs->verifyFinished();
        EXPECT_EQ(balancesDone(), c.done) << c.customerTotals << int(c.answer);
        EXPECT_EQ(ApplicData::SettingsIniFile().readBool(QStringLiteral("INITIALIZE"), Done, false), c.done);
        EXPECT_EQ(JcMain::AdjustMenusToApplications().iniImportedRecords, !c.done);
    }
    ShellModules::Unregister(&book.sales());
}

// Picking next year in Beta Trading's history line clears its period.
TEST_F(OpeningBalances, AnotherYearInAHistoryLineClearsItsPeriod)
{
    ScopedDialogScript dialogs;
    TfmIniImpData form;
    form.show();
    clickRow(form.grdVendors, 1);
    clickTab(form.pcVendors, 1);
    ClientDataSet& history = *dmSales->cdsVendHistory;
    ASSERT_EQ(history.recordCount(), 1);
    ASSERT_FALSE(history.fieldByName(QStringLiteral("PERIOD")).isNull());
    const int nextYear = value(QStringLiteral("SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS")).toInt();
    form.dbluFiscalYear->setFocus();
    QTest::keyClick(form.dbluFiscalYear, Qt::Key_End);
    EXPECT_EQ(history.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger(), nextYear);
    EXPECT_TRUE(history.fieldByName(QStringLiteral("PERIOD")).isNull());
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    EXPECT_EQ(history.changeCount(), 0);
    form.reject();
    dialogs->verifyFinished();
}

// Alpha's balance changed to 300 and a second row for him (the key he has)
// saved together: the server refuses the second, so neither is stored, the
// balance stays 100 and both rows stay pending until Cancel.
TEST_F(OpeningBalances, ARefusedRowLeavesTheTotalsAsTheyWereAndPending)
{
    ScopedDialogScript dialogs;
    TfmIniImpData form;
    form.show();
    clickRow(form.grdVendors, 0);
    typeInto(form.edVendOpenBalance, QStringLiteral("300"));
    QTest::mouseClick(form.btnNew, Qt::LeftButton);
    typeInto(form.edVendOpenBalance, QStringLiteral("50"));
    QTest::mouseClick(form.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(refused->asked, 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM VEND_ACC_TOTALS WHERE VENDOR_ID = 1")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(OPEN_BALANCE AS VARCHAR(24)) FROM VEND_ACC_TOTALS WHERE VENDOR_ID = 1")).toString(),
              QStringLiteral("100.0000"));
    EXPECT_EQ(dmSales->cdsVendAccTotals->changeCount(), 2);
    EXPECT_TRUE(form.btnUpdate->isEnabled());
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    EXPECT_EQ(dmSales->cdsVendAccTotals->changeCount(), 0);
    form.reject();
    dialogs->verifyFinished();
}

// A changed balance left for another vendor or another page is asked about:
// Yes saves it, No drops it; the customers' page then filters their totals.
TEST_F(OpeningBalances, LeavingAChangedBalanceAsksToSaveIt)
{
    const struct {
        bool toCustomers; // else to the next vendor
        DialogAnswer answer;
        const char* stored;
    } cases[] = {
        {false, DialogAnswer::Yes, "300.0000"},
        {false, DialogAnswer::No, "100.0000"},
        {true, DialogAnswer::Yes, "300.0000"},
        {true, DialogAnswer::No, "100.0000"},
    };
    addCustomerTotals();
    for (const auto& c : cases) {
        book.conn().execute(QStringLiteral("UPDATE VEND_ACC_TOTALS SET OPEN_BALANCE = 100 WHERE VENDOR_ID = 1"));
        ScopedDialogScript dialogs;
        dialogs->expect({DialogKind::YesNo, QStringLiteral("Changes were made. Do you want to save?"), c.answer});
        TfmIniImpData form;
        form.show();
        clickRow(form.grdVendors, 0);
        typeInto(form.edVendOpenBalance, QStringLiteral("300"));
        if (c.toCustomers)
            clickTab(form.pcMaster, 1);
        else
            clickRow(form.grdVendors, 1);
        dialogs->verifyFinished();
        EXPECT_EQ(value(QStringLiteral("SELECT CAST(OPEN_BALANCE AS VARCHAR(24)) FROM VEND_ACC_TOTALS WHERE VENDOR_ID = 1")).toString(),
                  QString::fromLatin1(c.stored))
            << c.toCustomers << int(c.answer);
        EXPECT_EQ(dmSales->cdsVendAccTotals->changeCount(), 0);
        if (c.toCustomers) {
            EXPECT_EQ(form.DataSource1->dataSet(), dmSales->cdsCustomers);
            EXPECT_EQ(dmSales->cdsCustAccTotals->recordCount(), 1);
            EXPECT_TRUE(form.pcCustomers->widget(0)->isEnabled());
        }
        form.reject();
    }
}

// With changes pending the close asks "Data was modified, Do you want to
// save": Cancel keeps the entry open, No drops them.
TEST_F(OpeningBalances, PendingChangesAreNeverDroppedSilentlyAtTheClose)
{
    ScopedDialogScript dialogs;
    dialogs->expect({DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel});
    dialogs->expect({DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::No});
    TfmIniImpData form;
    form.show();
    clickRow(form.grdVendors, 0);
    typeInto(form.edVendOpenBalance, QStringLiteral("300"));
    form.reject();
    EXPECT_TRUE(form.isVisible());
    form.reject();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dmSales->cdsVendAccTotals->changeCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(OPEN_BALANCE AS VARCHAR(24)) FROM VEND_ACC_TOTALS WHERE VENDOR_ID = 1")).toString(), QStringLiteral("100.0000"));
    dialogs->verifyFinished();
}

// The Bank page warns twice about the initial voucher's banks; a new bank
// book line typed in takes the bank and is saved with it.
TEST_F(OpeningBalances, ABankBookLineIsEnteredForTheCurrentBank)
{
    ScopedDialogScript dialogs;
    dialogs->expect({DialogKind::Information, QStringLiteral("No initializing is needed")});
    dialogs->expect({DialogKind::Information, QStringLiteral("Be careful not to end up with duplicate records")});
    TfmIniImpData form;
    form.show();
    clickTab(form.pcMaster, 2);
    EXPECT_FALSE(form.pcBanks->widget(0)->isEnabled());
    QTest::mouseClick(form.btnNew, Qt::LeftButton);
    EXPECT_EQ(dmMain->cdsBankBook->fieldByName(QStringLiteral("BANK_ID")).asInteger(), 1);
    typeInto(form.edCheckNo, QStringLiteral("CH-77"));
    typeInto(form.edBookAmount, QStringLiteral("-120"));
    QTest::mouseClick(form.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(AMOUNT AS VARCHAR(24)) FROM BANK_BOOK WHERE BANK_ID = 1 AND CHECK_NO = 'CH-77'")).toString(),
              QStringLiteral("-120.0000"));
    form.reject();
    dialogs->verifyFinished();
}

// While the Bank page's two warnings are shown, the page lists the banks.
TEST_F(OpeningBalances, TheBankWarningsStandOverTheBanks)
{
    TfmIniImpData form;
    auto seam = std::make_unique<ListUnderMessages>(form);
    ListUnderMessages* messages = seam.get();
    std::unique_ptr<DialogSeam> previous = Dialogs::install(std::move(seam));
    form.show();
    clickTab(form.pcMaster, 2);
    const QList<ClientDataSet*> lists = messages->lists;
    form.reject();
    Dialogs::install(std::move(previous));
    EXPECT_EQ(lists, QList<ClientDataSet*>({dmMain->cdsBanks, dmMain->cdsBanks}));
}

// In Arabic the bank's lines show the references the postings word
// themselves ("deposit") in Arabic.
TEST_F(OpeningBalances, TheBankLinesShowTheirReferencesInArabic)
{
    book.conn().execute(QStringLiteral("INSERT INTO BANK_BOOK (ENTRY_ID, BANK_ID, CHECK_NO, AMOUNT) VALUES (1, 1, 'deposit', 500)"));
    book.conn().execute(QStringLiteral("INSERT INTO BANK_RECONCILE (ENTRY_ID, BANK_ID, CHECK_NO, AMOUNT, RECONCILED)"
                                       " VALUES (1, 1, 'deposit', 500, 0)"));
    ArabicInterface language(book, true);
    ScopedDialogScript dialogs;
    dialogs->expect({DialogKind::Information, {}});
    dialogs->expect({DialogKind::Information, {}});
    TfmIniImpData form;
    form.show();
    clickTab(form.pcMaster, 2);
    for (DBGrid* grid : {form.grdBankBook, form.grdBankReconcile}) {
        QStringList cells;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            cells.append(grid->model()->index(0, column).data().toString());
        EXPECT_FALSE(cells.contains(QStringLiteral("deposit"))) << cells.join(u' ').toStdString();
        EXPECT_TRUE(cells.contains(QStringLiteral("إيداع"))) << cells.join(u' ').toStdString();
    }
    form.reject();
    dialogs->verifyFinished();
}
