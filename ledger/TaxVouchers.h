#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The period-end tax services of the ledger: the income-tax accrual of a
// period for the income-tax, accrued-tax and deferred-tax-asset accounts,
// and the due-VAT voucher that clears each VAT tax's payable and receivable
// accounts against the company's default bank. Both run on dmMis->sqlConn in the caller's transaction, or in one
// of their own when the caller has none; a failure rolls the whole run
// back.

// An accounting unit of a branch: department and division at account
// level, -1 where the company's accounts carry none.
struct TAccountingUnit {
    int branch = 0;
    int department = -1;
    int division = -1;
};
// The units of a branch: each department with each division when the
// company's accounts carry both (dmMis->cdsAccountingDep and
// cdsAccountingDiv open), each department when they carry departments
// only, else the branch alone.
QList<TAccountingUnit> AccountingUnitsOf(int Branch);

// The income tax of Period for every accounting unit (branch, department,
// division) of the branch (BranchId -1: of every branch whose period is not
// shut): the unit's period revenue and expense (classes 3 and 4, the
// income-tax category left out) times the branch's INCOME_TAX_RATE, taken
// to four decimals; by account: each unit's income-tax account receives
// its tax, its accrued-tax account (a profit) or deferred-tax-asset account
// (a loss) the opposite, units sharing an account adding up. Nothing is
// written to the balances: they move only with the income tax voucher's
// items. A missing account of a tax category is created for the unit;
// failing that, the run fails.
QHash<qint64, Money> CreateIncomeTaxAccruals(int BranchId, int FiscalYear, const QDate& Period);

// The lines of the due-VAT voucher of the current employee's branch for a
// period: per VAT tax of dmMain->cdsVatTaxes with something due (payable
// and receivable year-to-date balances summing below 0), the two accounts
// cleared; then the default bank's account, the control account, with the
// sum. Taxes with nothing due are told "<tax> processing will be delayed
// for next submission date". "Edit company data and add a default bank "
// when the company has no bank with a ledger account.
struct TVatDueLine {
    qint64 account = 0;
    Money amount;
};
QList<TVatDueLine> GetVatDueLines(const QDate& Period);

// Writes the due-VAT voucher of Period (ledger 1, sub-ledger 111, items
// numbered from 1, header totals from the items; a voucher without a
// source document, whose items move the balances as they are written);
// with Post the voucher is posted. Runs in the caller's transaction,
// else in one of its own. Returns the voucher's key, 0 when nothing is due
// (no voucher written).
qint64 CreateVatDueJournal(bool Post, const QDate& Period);
