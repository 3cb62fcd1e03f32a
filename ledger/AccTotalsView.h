#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QVariant>

class ClientDataSet;

// What the account, customer and vendor totals lists show for one owner:
// the period table (dmMain->cdsAccTotalByPeriod: each period of the year
// in cdsPeriods with its budget and balance from the owner's totals row)
// and the year's opening and closing balances. The totals dataset holds one
// fiscal year's rows (owner key, FISCAL_YEAR_START, OPEN_BALANCE and
// PERIODn_BUDGET and PERIODn_BALANCE for n = 1 to 13, read by name: the
// accounts' table keeps its budgets before its balances, the customers'
// and vendors' side by side) and follows the current row of
// dmMain->cdsFiscalYears.
class TAccTotalsView {
public:
    // ownerKey: "ACCOUNT_ID", "CUSTOMER_ID" or "VENDOR_ID".
    TAccTotalsView(ClientDataSet& totals, const QString& ownerKey);

    // Filters the totals to the owner and rebuilds the period table; false
    // (an empty table) when the owner has no row for the year.
    bool ShowOwner(const QVariant& owner);
    // Moves the ledger to the fiscal year (which reloads every totals list
    // of the year) and shows the owner again; false when there is no such
    // year.
    bool ChangeYear(int fiscalYearStart, const QVariant& owner);
    // Empty without a row.
    QVariant OpeningBalance() const;
    QVariant ClosingBalance() const;
    // The budgets may be edited: the employee heads his department,
    // manages the current branch or has a security level above 1.
    static bool EditingIsAllowed();
    // A totals row may be deleted only while it holds no balance (its
    // opening balance and every period balance zero or empty): the
    // balances are the ledger's own, kept with the postings; budgets alone
    // may go.
    static bool RowMayBeDeleted(const ClientDataSet& totals);
    // Removes the owner filter (when the list goes).
    void Release();

private:
    ClientDataSet& m_totals;
    QString m_ownerKey;
    bool m_hasRow = false;
};
