#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class ClientDataSet;

// Finding and filtering the account list of the account totals list
// (dmMain->cdsGlAccounts) without a window. The filter is rebuilt from its
// parts each time; values go in through FilterBuilder, and the voucher
// items are read with bound parameters.
//
// - The category box and the branch box each hold one part (Combo1Filter,
//   Combo2Filter); the account filter is the two joined by " and ".
// - A class replaces every other part with the range of its categories
//   (the first and last FINANCIAL_ID of dmMain->cdsFinancial filtered on
//   the class, which stays filtered so that the category box lists only the
//   class's categories).
// - Chosen accounts ("Selected Accounts", "Accounts of JV") replace the
//   filter with those accounts; none chosen shows every account.
class TGlAccountFilters {
public:
    TGlAccountFilters();
    // Removes the filters of cdsGlAccounts and cdsFinancial.
    ~TGlAccountFilters();

    QString Combo1Filter;
    QString Combo2Filter;

    // The number box: the text cut back, one character at a time from its
    // end, until it reads as the beginning of an account number (digits,
    // then digits and the company's separators, "4300-0") or is empty.
    static QString NumberText(const QString& text);
    // Makes current the account whose number (ACCOUNT_NAME) is that text,
    // else the first in the list's order whose number begins with it; false
    // when the text is empty or no account's number begins with it.
    bool GoToAccount(const QString& text);

    // A category picked (null: the box emptied).
    void PickCategory(const QVariant& financialId);
    // A branch picked (null: the box emptied).
    void PickBranch(const QVariant& branchId);
    // A class picked: the account list shows the range of the class's
    // categories. Returns false (nothing changed) when the class has none.
    bool PickClass(int accountClass);
    // The class box emptied: the categories are no longer filtered; the
    // account filter stays.
    void ClearClass();

    // The account list shows only these accounts; none: every account.
    void ShowAccounts(const QList<qint64>& accounts);
    // The accounts that the items of the vouchers use, each once, in the
    // order of the vouchers and their items.
    static QList<qint64> AccountsOfVouchers(const QList<qint64>& vouchers);
    // The source of "Selected Accounts": every account with its category's
    // description (ACCOUNT_ID, DESCRIPTION), filled into rows.
    static void FillAccountChoices(ClientDataSet& rows);
    // The source of "Accounts of JV": the branch's vouchers of
    // dmMain->cdsJournals (VOUCHER_ID, DESCRIPTION), filled into rows.
    static void FillVoucherChoices(ClientDataSet& rows);
    // The keys ticked in a selection list (SelectedAsInt 1), in list order.
    static QList<qint64> Ticked(ClientDataSet& list);

    // "Remove filter": the boxes keep their contents.
    void RemoveFilter();

    // Column sorting: only ACCOUNT_NAME and ACCOUNT_ID order the list;
    // returns whether the list was ordered.
    static bool SortBy(const QString& fieldName);

private:
    void apply(const QString& filter);
    // The two parts that hold text, joined by " and ".
    void applyParts(const QString& first, const QString& second);
};
