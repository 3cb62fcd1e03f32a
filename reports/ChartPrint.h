#pragma once

#include <QString>

// The prints of the chart of accounts: "Account List" (dmMain->cdsAccounts
// as it stands, filter and order included) and "Financial List"
// (dmMain->cdsFinancial) of the accounts family, in the printing language
// given: 0 the interface language, 1 Arabic, 2 English (the codes of the
// "PRINT_JOB" preference PrintingLanguage). Each runs under the run
// protocol of RptShared.h: with an empty FileName through the engine's
// current settings, else to that PDF file.

// The accounts family's definition file of the language exists in the
// reports folder; without it the screens offer no printing.
bool ChartPrintingAvailable(int PrintingLanguage);
// "Report file was not found" when the definition is missing.
void PrintAccountList(int PrintingLanguage, const QString& FileName = {});
void PrintFinancialList(int PrintingLanguage, const QString& FileName = {});
// "Financial List" of every financial category, or of those of the
// account class Class (0: every class), whatever the category list's own
// filter, which is as it was afterwards. "There is no financial category
// to print" when none is of the class.
void PrintFinancialCategories(int PrintingLanguage, int Class, const QString& FileName = {});

// "Account Totals" of the accounts family: the accounts of
// dmMain->cdsGlAccounts as the totals list shows them (its filter and
// order), each with its category, the opening balance, the movement of
// the year (periods 1 to 13), the closing balance and the year's budget
// from GL_ACC_BALANCES for the fiscal year FiscalYearStart (zero where the
// account has no row); "FiscalYear" is the year's first day.
void PrintAccountTotals(int PrintingLanguage, int FiscalYearStart, const QString& FileName = {});
