#pragma once

#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>

// Closing a fiscal year, one branch at a time, without a window:
// "&Generate vouchers" writes the branch's closing vouchers into the
// year's closing period 13 (revenue and expense to the income summary or
// retained earnings, the income summary to retained earnings, the
// departments' income-tax balances to the branch's administration
// department, and for branch 0 the drawings), "Set accounts opening
// balances" carries the year's balances into the new year and marks the
// branch, "Close year" closes the year once every branch is marked. Every
// step runs in one transaction on dmMis->sqlConn with every value bound;
// questions go through the dialog seam.

struct TYearClosing {
    int Year = 0;              // FISCAL_YEAR_START of the year being closed
    int BalanceMovingYear = 0; // of the year receiving the opening balances; 0 not yet known
    QDate Period13Date;        // the closing date: the day after the year's last period
    int IncomeSummaryFinan = 0;
    int RetainedEarningsFinan = 0;
    int DividentExpenseFinan = 0;
    int YearStatus = 0;        // YEAR_IS_CLOSED: 0 open, -1 vouchers generated, 1 closed
    QStringList Log;           // one line per step done

    // The year's closing date and status (read from the book).
    void Load(int FiscalYear);
    // The three categories from the company row, as the window shows them.
    void LoadCategories();
};

// What the window shows first: the year to close (the second oldest open
// year when two or more are open, the new year then being the newest; the
// only open year otherwise), refused with "All years are close" or, unless
// vouchers were generated already, "All branches periods have to be closed
// first".
TYearClosing PrepareYearClosing();

// The year receiving the opening balances: the year after the working
// year, made with the same periods when missing (after "Do you want to
// keep the same arrangements?"; No shows the period set-up); -1 with "This
// year can not be reclosed" for a year more than a year before it.
int ComputeBalanceMovingYear(TYearClosing& State);

// "&Generate vouchers" for the branch. True when the vouchers were written
// (the year's status then -1, its closing date recorded); false when a
// check stopped it (told) or the user declined.
bool GenerateClosingVouchers(TYearClosing& State, int Branch);

// "Set accounts opening balances" for the branch, then marks it.
void SetOpeningBalances(TYearClosing& State, int Branch);

// "Close year" for the branch: refused for a branch whose opening balances
// were not set; moves the branch's closing vouchers from the closing date
// onto the year's last day (still of period 13, so their balances stay in
// the period-13 cells); closes the year once every branch is marked. True
// when the year is closed.
bool CloseYear(TYearClosing& State, int Branch);
