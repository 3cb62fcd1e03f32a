// The receivables totals list of the workbook: the chosen year's rows of
// the current customer, read again at every change of year.

#include "ledger/MainDm.h"
#include "ledger/ui/AccTotalsFrames.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/SalesDm.h"
#include "tests/sales/SalesBook.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

// Gives one customer totals rows in two fiscal years and switches the list between them, there and
// back, checking the balances shown. The opening balances, 19 and 20, tell the years apart, so a
// list that kept the rows of the year before would show the wrong figure.
TEST(ArTotalsList, ShowsTheChosenYearsRowsAfterAChangeOfYear)
{
    SalesBook book;
    const int thisYear = QDate::currentDate().year();
    book.addCalendarYear(thisYear + 1);
    const int nextYear = toDayNumber(QDate(thisYear + 1, 1, 1));
    book.addCustomer(5, QStringLiteral("Nadia"));
    // Both rows share customer 5 and differ in the year's start, kept as a day number, and in the
    // opening balance.
    for (const auto& [year, opening] : {std::pair(book.yearStart(), 19), std::pair(nextYear, 20)})
        book.conn().execute(QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE)"
                                           " VALUES (5, %1, %2, 1)").arg(year).arg(opening));
    book.createSales();
    book.reloadLedger();
    ScopedDialogScript script;
    // The customer is made current before the list is built, because the list is never told whose
    // totals to show.
    book.sales().cdsCustomers->locate(QStringLiteral("CUSTOMER_ID"), 5);
    TfrArAccTotals list(nullptr);
    list.SelectYear(book.yearStart());
    EXPECT_EQ(list.edOpeningBalance->text(), QStringLiteral("19.00"));
    list.SelectYear(nextYear);
    EXPECT_EQ(list.edOpeningBalance->text(), QStringLiteral("20.00"));
    // Opening 20 plus the 1 of period 1.
    EXPECT_EQ(list.edClosingBalance->text(), QStringLiteral("21.00"));
    list.SelectYear(book.yearStart());
    EXPECT_EQ(list.edOpeningBalance->text(), QStringLiteral("19.00"));
}
