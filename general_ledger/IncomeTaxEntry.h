#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QString>
#include <functional>

// The income tax vouchers of the period being closed (ClosingPeriodState),
// without a window: the period's tax is worked out per accounting unit of
// the branch, the user confirms or corrects each unit's amount, and the
// vouchers set each unit's income-tax expense for the period to the amount
// against its accrued-tax account (the deferred tax asset for a loss).

// One unit's figures and the amount the user settles on.
struct TTaxUnitEntry {
    qint64 TaxAcc = 0;    // income-tax expense account of the unit
    qint64 AcrTaxAcc = 0; // accrued tax, or deferred tax asset for a loss
    int DepId = -1;
    int DivId = -1;
    QString Caption;      // the unit's account name, the page caption
    QString DepName, DivName;
    Money PeriodIncome;   // the period's income; none without a tax rate
    bool HasIncome = false;
    Money PeriodTax;      // the tax expense in the period (proposed amount)
    Money YearTax;        // the tax expense of the year to the period
    Money TotalIncome;    // the running sum of the incomes up to this unit
    Money Amount;         // the final amount
    bool Loss() const { return PeriodTax < Money(); }
};

struct TTaxEntries {
    QString Problem;      // why no entry can be made; empty when they can
    QList<TTaxUnitEntry> Units;
    Money PeriodTaxSum, TotalTaxSum;
};

// Works out the period's accruals of the branch (CreateIncomeTaxAccruals,
// committed on their own) and reads each unit's figures. A problem text
// ("Income tax financial categories are not set", "Income tax is not an
// income function") leaves no unit. A branch without a tax rate shows no
// income.
TTaxEntries PrepareIncomeTaxEntries();

// The dialog's department picker: the departments of the units, each once
// in page order, offered only when the units are split by department and
// division (with departments alone each page is a department already):
// otherwise none and the picker is hidden.
struct TTaxDepartment {
    int DepId = -1;
    QString DepName;
    bool operator==(const TTaxDepartment&) const = default;
};
QList<TTaxDepartment> TaxEntryDepartments(const QList<TTaxUnitEntry>& Units);
// The pages shown for the department picked: its units' pages; every page
// for -1 (no department picked).
QList<bool> TaxPagesShown(const QList<TTaxUnitEntry>& Units, int DepId);

// The entries as the dialog hands them on: a unit whose tax account is the
// one of the last kept entry is set aside and gets a voucher of its own.
struct TTaxEntrySplit {
    QList<TTaxUnitEntry> Kept, Separated;
};
TTaxEntrySplit SplitTaxEntries(const QList<TTaxUnitEntry>& Entries);

// Writes the income tax vouchers in one transaction: the main voucher with
// the kept entries, one voucher per separated entry (after which the
// branch period is shut), every voucher posted with its totals; the
// balances follow: each tax account's period cell ends at the sum of its
// entries, each counter account moves by what the tax account moved.
// Refused while unposted vouchers remain in the period. Saves step 6 of
// the check list. Returns the main voucher's key.
qint64 WriteIncomeTaxVouchers(const TTaxEntrySplit& Entries);

// The check list's "Create income tax journal voucher": refused while
// unposted vouchers remain; asks "You will not be able to post anymore
// records to this period, Sure to continue?" (No: 0, nothing written);
// prepares the entries and hands them to Confirm (the dialog), which sets
// each unit's Amount and returns false when cancelled ("Changes were
// aborted"); then writes the vouchers. Returns the main voucher's key.
qint64 CreateIncomeTaxVoucher(const std::function<bool(TTaxEntries&)>& Confirm);
