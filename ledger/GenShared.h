#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>

class ClientDataSet;

// Builders of fiscal years and periods on dmMain's fiscal-year list
// (cdsFiscalYears), its period list (cdsPeriods) and the branch periods
// (cdsBranchPeriodsByYear). Each write is applied at once, all or nothing:
// a refused row raises AppError with the database's reason and leaves no
// change behind in the database or the datasets.

// The key column of FISCAL_YEARS and FISCAL_YEAR_PERIODS, and a period
// column of a fiscal year's row: PeriodColumn(3, "DESCRIPTION") is
// "PERIOD3_DESCRIPTION".
extern const QString FiscalYearStartColumn;
QString PeriodColumn(int n, const char* part);

// Applies the change logs of the datasets in one transaction: all of them,
// or, when the database refuses a row, none: their changes are then
// discarded and AppError "The fiscal periods could not be saved: " with the
// database's reason raised. Inside a transaction the caller opened
// (DbTransactionScope) the applies join it and the caller commits.
void ApplyAllOrNothing(std::initializer_list<ClientDataSet*> dataSets);

// Empties cdsPeriods and fills it with Count periods from Start, each
// ending 12 / Count months after the one before it, less one day (a day the
// month lacks gives its last day). Twelve periods take the names of their
// months in the interface language; others the names PeriodName gives them
// (1 to Count).
void BuildPeriods(const QDate& Start, int Count, const std::function<QString(int Period)>& PeriodName = {});
// Empties cdsPeriods and fills it with the twelve calendar months of Year,
// each ending on its last day and named after its month in the interface
// language.
void BuildCalendarPeriods(int Year);
// Writes cdsPeriods into the current year of cdsFiscalYears (end dates,
// names, no transactions, PERIOD_COUNT, open) and applies it; the Post
// form leaves the change in the year list for the caller's apply.
void StorePeriodsInFiscalYear();
void PostPeriodsInFiscalYear();
// A BRANCH_PERIODS row, open, for every period of cdsPeriods and every
// branch, in the year of the current row of cdsFiscalYears, applied; the
// Append form leaves the rows for the caller's apply.
void CreateBranchPeriods();
void AppendBranchPeriods();
// The same rows written straight in the numbered transaction (one statement
// prepared once, for the thousands of a year of many branches); the caller
// commits and reads cdsBranchPeriodsByYear again. AppError "The fiscal
// periods could not be saved: " with the database's reason when a row is
// refused.
void WriteBranchPeriods(int transaction);
// Deletes the branch periods of every period of cdsPeriods and every branch.
void DeleteBranchPeriods();
// Makes sure a fiscal year starting on 1 January of this year exists: when
// none does, a new year is inserted (never an existing year changed) and
// cdsPeriods holds its calendar periods; the caller stores them and applies.
// A year whose months cover a day of this calendar year refuses it.
void EnsureCalendarFiscalYear();
// The end date of period 1 of the year after the working year, that year
// being made (from the working year's periods, a year later, with its branch
// periods) when missing.
QDate GetNextFiscalYearFirstPeriod();
// Reopens dmMain->cdsRelTblRecords on the links owned by records of kind Value.
void OpenRelatedRecordsOfTable(int Value);
