#pragma once

#include <QDate>
#include <QString>

class DbConnection;

// What the benchmarks of the sales and payables modules share: the year
// their books work in and the four data modules over a book.

// The first day of this calendar year as a day number, and a month's end.
int BenchYearStart();
QDate BenchMonthEnd(const QDate& day);

// This calendar year with its twelve periods, open for branch 1.
void AddBenchYear(DbConnection& connection);

// Costing first in first out, the company's part accounts (the categories of
// bought and made stock given, sales 4000, 4100 and services 4200, costs
// 5000 and 5010), the company currency's receivable and cash categories
// given with gain and loss 4800, the invoice prefix of branch 1 and its
// warehouse 1.
void SetBenchSaleAccounts(DbConnection& connection, int boughtStock, int madeStock, int receivable, int cash);

// The login of employee 1 as the program makes it (OpenBenchLogin, every
// application listed) and the ledger, second and sales data modules over
// the book; CloseBenchModules frees all four.
void OpenBenchModules(const QString& file);
// The login, then the second and the ledger's data modules in the program's
// order (the ledger's lookup fields find their lists); CloseBenchModules
// frees them.
void OpenBenchLedgerModules(const QString& file);
void CloseBenchModules();
// Opens every dataset of the data modules that waits for its first use
// (the tables the login gave the user), as the screens would: the
// benchmarks time their work on open tables. OpenBenchModules ends with it.
void OpenWaitingDataSets();

// No question is expected of the saves and postings a benchmark times: from
// now on one stops the benchmark, naming it.
void StopAtAnyQuestion();
