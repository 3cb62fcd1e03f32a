#pragma once

#include <QDate>
#include <QString>

// The general-ledger prints that the ledger's screens call. Each runs
// under the run protocol of RptShared.h: with an empty FileName through
// the engine's current settings, else to that PDF file.

// "Journal Voutcher" of the general-ledger family for the current voucher
// of dmMain->cdsJournals (its items are read again first), with the
// report parameters Ledger, SubLedger and Period taken from it.
void PrintJournalVoucher(const QString& FileName = {});

// "Journal Voutcher List" of the general-ledger family: the rows of
// dmMain->cdsJournals as its filter and views leave them (the list on the
// screen), with the parameters of PrintJournalVoucher from the current row.
void PrintJournalVoucherList(const QString& FileName = {});

// "Account transaction list" of the accounts family: the voucher items of
// the account (AccountKey, or the current row of dmMain->cdsGlAccounts for
// 0) in the period ending PeriodEnd ("ForPeriod"), or in the periods from
// PeriodEnd to LastPeriodEnd ("FromPeriod", "ToPeriod") when that is
// given, filled into dmMain->cdsGenRepFields, with "AccountDescription" the
// account's number and name. Runs only when there are items; returns
// whether it ran.
bool PrintAccountTransactionList(const QDate& PeriodEnd, const QDate& LastPeriodEnd = {}, qint64 AccountKey = 0,
                                 const QString& FileName = {});
