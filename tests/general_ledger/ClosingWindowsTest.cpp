// The closing windows over a book: the period list of a branch and its
// "Close period" button, the period check list's currency page and VAT
// panel, the year closing check list's steps.

#include "banking/ExchangeRateUpdate.h"
#include "foundation/NetTransfer.h"
#include "general_ledger/PeriodClosing.h"
#include "general_ledger/ui/FiscalPeriodDetailForm.h"
#include "general_ledger/ui/PerCloseCheckListForm.h"
#include "general_ledger/ui/YearCloseCheckListForm.h"
#include "ledger/MainDm.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/general_ledger/ClosingBook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QStackedWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <gtest/gtest.h>

TEST(ClosingWindows, ClosePeriodIsOfferedForOpenPeriodsOnly)
{
    ClosingBook c;
    c.book.shutPeriods(1, ClosingBook::January);
    c.create();
    TfmFiscalPeriodDetail window;
    window.SetYearAndBranch(ClosingBook::Year2019, 1);
    ASSERT_EQ(window.dbgPeriods->rowCount(), 12);
    window.dbgPeriods->setCurrentCell(0, 0);
    EXPECT_FALSE(window.btnClosePeriod->isEnabled());
    window.dbgPeriods->setCurrentCell(1, 0);
    EXPECT_TRUE(window.btnClosePeriod->isEnabled());
}

TEST(ClosingWindows, TheYearCheckListRefusesAYearWithOpenPeriods)
{
    ClosingBook c;
    c.create();
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("All branches periods have to be closed first")}});
    TfmYearCloseCheckList window;
    EXPECT_FALSE(window.Prepare());
    script->verifyFinished();
}

namespace {
// The period check list of branch 1's January, shown with the step the
// period's row records; the rows of CURRENCY_RATES as the book has them.
struct CheckListWindow {
    explicit CheckListWindow(ClosingBook& c, int closingFlag)
    {
        c.book.conn().execute(QStringLiteral("UPDATE BRANCH_PERIODS SET CLOSING_FLAG = :F WHERE BRANCH_ID = 1 AND END_DATE = :D"),
                              {{QStringLiteral("F"), closingFlag}, {QStringLiteral("D"), ClosingBook::January}});
        EXPECT_FALSE(BeginPeriodClosing(1, ClosingBook::January));
        window.Prepare(QStringLiteral("Main branch"), false);
    }
    TfmPerCloseCheckList window;
};
}

// The currency page is reached after "Check for unposted vouchers" and
// "&Next"; its rate buttons follow the step (free only before any step is
// done) and its grid lists the exchange rates, read-only.
TEST(ClosingWindows, TheCurrencyPageShowsTheRatesAndFreesTheRateButtonsOnlyBeforeTheFirstStep)
{
    const struct {
        int flag;
        bool rateButtons, currencyWizard;
    } cases[] = {{0, true, true}, {1, false, false}, {4, false, false}};
    for (const auto& c : cases) {
        ClosingBook book;
        book.create();
        CheckListWindow list(book, c.flag);
        QList<DialogStep> steps;
        if (c.flag > 1)
            steps << DialogStep(DialogKind::YesNo, QStringLiteral("Do you want to continue from last step?"), DialogAnswer::Yes);
        steps << DialogStep(DialogKind::Message, QStringLiteral("All JV are posted"));
        ScopedDialogScript script(steps);
        TfmPerCloseCheckList& w = list.window;
        w.show();
        w.btnCheckUnposted->click();
        w.btnNext0->click();
        script->verifyFinished();
        ASSERT_EQ(w.pages->currentIndex(), 1) << c.flag;
        EXPECT_EQ(w.btnUpdateRate->isEnabled(), c.rateButtons) << c.flag;
        EXPECT_EQ(w.btnCancelRate->isEnabled(), c.rateButtons) << c.flag;
        EXPECT_EQ(w.btnCurrencyWizard->isEnabled(), c.currencyWizard) << c.flag;
        EXPECT_TRUE(w.btnAutoUpdate->isVisibleTo(&w));
        EXPECT_EQ(w.dbgXchngRates->model()->rowCount(), book.count(QStringLiteral("SELECT COUNT(*) FROM CURRENCY_RATES")));
        EXPECT_TRUE(w.dbgXchngRates->readOnly());
    }
}

// "Press to auto update all currency" runs the rate update under its right:
// a clerk is told he may not, and no rate moves.
TEST(ClosingWindows, TheAutoUpdateButtonRunsTheRateUpdateUnderItsRight)
{
    ClosingBook c;
    c.create();
    c.book.logIn(2);
    const QString rates = QStringLiteral("SELECT LIST(ISO_CURR_ID || '=' || COALESCE(XCHNG_RATE, 0)) FROM CURRENCY_RATES");
    const QVariant before = c.value(rates);
    CheckListWindow list(c, 1);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("All JV are posted")},
                               {DialogKind::Error, QStringLiteral("The exchange rates were not updated\nYou are not allowed to change the exchange rates")}});
    list.window.show();
    list.window.btnCheckUnposted->click();
    list.window.btnNext0->click();
    list.window.btnAutoUpdate->click();
    script->verifyFinished();
    EXPECT_EQ(c.value(rates), before);
}

// With the right and the rates document of the test peer, "Press to auto
// update all currency" applies the rates that moved (the riyal company's
// dollar from 3.75 to 3.76), and the currency page's grid shows the new rate
// at once.
TEST(ClosingWindows, TheAutoUpdateButtonAppliesTheDocumentsRatesAndShowsThemOnTheCurrencyPage)
{
    if (qEnvironmentVariable("ORBLEK_TEST_HTTPS").isEmpty())
        GTEST_SKIP() << "The test network peer is not running (./test.sh starts it)";
    ClosingBook c;
    c.book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE) VALUES (1, 'Riyal', 682)"));
    c.book.conn().execute(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)"));
    c.book.conn().execute(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, XCHNG_RATE) VALUES (840, 3.75)"));
    c.create();
    NetTransfer::setTrustedCaFile(qEnvironmentVariable("ORBLEK_TEST_PEER_CA"));
    const auto untrust = qScopeGuard([] { NetTransfer::setTrustedCaFile({}); });
    ExchangeRateUpdate::SetFeedAddress(servedByTestPeer("Saudi Riyal SAR3.76\n"));
    CheckListWindow list(c, 1);
    TfmPerCloseCheckList& w = list.window;
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("All JV are posted")},
                               {DialogKind::Information, QStringLiteral("Exchange rates changed: 1")}});
    w.show();
    w.btnCheckUnposted->click();
    w.btnNext0->click();
    w.btnAutoUpdate->click();
    script->verifyFinished();
    EXPECT_EQ(c.value(QStringLiteral("SELECT CAST(XCHNG_RATE AS VARCHAR(20)) FROM CURRENCY_RATES WHERE ISO_CURR_ID = 840")).toString(),
              QStringLiteral("3.7600"));
    const GridColumn* iso = w.dbgXchngRates->columns().find(QStringLiteral("ISO_CURR_ID"));
    const GridColumn* rate = w.dbgXchngRates->columns().find(QStringLiteral("XCHNG_RATE"));
    ASSERT_TRUE(iso && rate);
    QString dollar;
    for (int row = 0; row < w.dbgXchngRates->model()->rowCount(); ++row)
        if (w.dbgXchngRates->model()->index(row, iso->index()).data().toString() == QStringLiteral("840"))
            dollar = w.dbgXchngRates->model()->index(row, rate->index()).data().toString();
    EXPECT_DOUBLE_EQ(QLocale().toDouble(dollar), 3.76) << dollar.toStdString();
}

// "Print Check for" shows the beneficiary's field while ticked, and says
// the cheque is not printed yet.
TEST(ClosingWindows, PrintCheckForShowsTheBeneficiaryFieldWhileTicked)
{
    ClosingBook c;
    c.create();
    CheckListWindow list(c, 0);
    TfmPerCloseCheckList& w = list.window;
    w.show();
    EXPECT_FALSE(w.edBeneficiary->isVisible());
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("not yet implemented")}});
        w.chkPrintCheck->click();
        script->verifyFinished();
    }
    EXPECT_TRUE(w.edBeneficiary->isVisible());
    ScopedDialogScript quiet;
    w.chkPrintCheck->click();
    quiet->verifyFinished();
    EXPECT_FALSE(w.edBeneficiary->isVisible());
}
