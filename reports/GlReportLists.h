#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class FilterBuilder;

// The general-ledger reports of the report frames, without a window: the
// lists each report prints (dmMain's cdsAccountList, cdsAccVouchItems,
// cdsGlAccounts with cdsRepPeriodTotals) filled from the choices of a
// frame, and the run of the report itself. Values reach the statements as
// bound parameters and the list filters through FilterBuilder.

// The progress of a long fill: Done of Total steps.
using GlProgress = std::function<void(int Done, int Total)>;

// Which accounts the account balance and trial balance reports list.
struct GlAccountSelection {
    enum Accounts { All, OneAccount, Financial, FinancialClass };
    enum Order { ByAccountId, ByAccountName, ByDescription };
    std::optional<int> Branch;
    Accounts Which = All;
    qint64 Key = 0; // the account, the financial category or the class code
    Order ArrangeBy = ByAccountId;
    // Only the accounts with a balance of the list's kind other than zero.
    bool OnlyWithFigures = false;
};

// A condition of a statement with the values bound to its parameters.
struct SqlCondition {
    QString Text;
    QVariantMap Params;
};

// The financial categories of an account class (the rows of
// dmMain->cdsFinancial whose CLASS is ClassCode) as one bracketed
// condition on FI.FINANCIAL_ID; a class without categories gives a
// condition that no account meets.
SqlCondition BuildFinancialClassCondition(int ClassCode);

// The account list statement over ACCOUNTS (AC) and FINANCIAL (FI) with
// ACCOUNT_NAME, ACCOUNT_ID and DESCRIPTION, restricted and ordered by the
// selection; with a FiscalYear also the account's balance cells of that
// year (GL_ACC_BALANCES, B), empty without a row.
SqlCondition AccountListStatement(const GlAccountSelection& Selection, int FiscalYear = 0);

// The period window of a report: the fiscal year (FISCAL_YEAR_START as a
// day number), the first and last periods' end dates, and, in date mode,
// the entry dates instead.
struct GlReportWindow {
    int FiscalYear = 0;
    QDate FromPeriod, ToPeriod;
    bool DateMode = false;
    QDate FromDate, ToDate;
};

// Fills dmMain->cdsAccountList with the selection's accounts; their
// figures follow Kind (1 opening balances before the from-period, 2
// balances and budgets of the to-period and the year to date, the balances
// also as debits and credits), computed from the balance cells of the
// fiscal year, periods numbered in that year.
void FillAccountList(const GlAccountSelection& Selection, const GlReportWindow& Window, int Kind,
                     const GlProgress& Progress = {});

// Fills dmMain->cdsAccVouchItems: for each account of cdsAccountList, in
// its order, one row per voucher of the window with items on the account,
// the row carrying the sum of those items (Debit when above zero, else
// Credit). Period mode takes the vouchers of the fiscal year from the
// first day of the from-period's month to the to-period's end; date mode
// those entered between the two dates, both included.
void FillAccountVoucherItems(const GlReportWindow& Window, const GlProgress& Progress = {});

// "ACCOUNT BALANCE" of the general-ledger family: the accounts with their
// opening balances and voucher rows; "Branch" is the branch's name or
// "Consolidated report", "Period" the window's periods or dates in the
// family's language. The lists are emptied and closed afterwards, also on
// an error.
void PrintAccountBalance(const GlAccountSelection& Selection, const GlReportWindow& Window, const QString& BranchText,
                         const QString& FileName = {}, const GlProgress& Progress = {});

// "Trail Balance" of the general-ledger family: the accounts (all or of one
// branch, those with a balance or a movement; or one account), by number,
// with the to-period's movement and the balance through it as debits and
// credits, each column totalled; "Period" the window's periods in the
// family's language.
void PrintTrialBalance(const GlAccountSelection& Selection, const GlReportWindow& Window,
                       const QString& FileName = {}, const GlProgress& Progress = {});

// Which accounts the account total reports list.
struct GlAccountTotalsSelection {
    enum Accounts { All, OneAccount, Financial, JournalVoucher };
    std::optional<int> Branch;
    Accounts Which = All;
    qint64 Key = 0; // the account, the financial category or the voucher
    GlAccountSelection::Order ArrangeBy = GlAccountSelection::ByAccountId;
};

// The accounts of a voucher's items, each once, as a filter of
// dmMain->cdsGlAccounts; a voucher without items matches no account.
FilterBuilder BuildVoucherAccountsFilter(qint64 VoucherId);

// The filter of dmMain->cdsGlAccounts for the selection: the branch part
// and the account part, each bracketed, joined by AND; empty for all.
QString AccountTotalsFilter(const GlAccountTotalsSelection& Selection);

// Makes the fiscal year current, filters and orders dmMain->cdsGlAccounts
// by the selection and fills dmMain->cdsRepPeriodTotals: for each account
// with a row of the year (an opening row when OpeningRow, then one row per
// period); accounts without a row are filtered out of cdsGlAccounts.
// Returns the accounts kept.
int FillAccountPeriodTotals(const GlAccountTotalsSelection& Selection, int FiscalYear, bool OpeningRow);
// Removes the filter FillAccountPeriodTotals set and empties the totals.
void ReleaseAccountPeriodTotals();

// "Account Total List" of the open family (OpenReportFamily; Family names
// it when the caller opens it): the filled accounts with their period
// rows. The lists are released afterwards, also on an error.
void PrintAccountTotalList(const GlAccountTotalsSelection& Selection, int FiscalYear, bool OpeningRow, int Family,
                           const QString& FileName = {});
