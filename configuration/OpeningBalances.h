#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class ClientDataSet;

// The open items of a company taken over in the middle of its life, entered
// once: each vendor's and customer's opening balance of the fiscal year
// (VEND_ACC_TOTALS, CUST_ACC_TOTALS), the history lines behind it
// (VEND_TRANS_HISTORY, CUST_TRANS_HISTORY), and each bank's open bank book
// and reconciliation lines. No window: the form over it only shows the
// data sets of the sales and ledger modules and forwards its buttons here.
//
// Without the editing right every data set is read-only while the entry is
// open, and New and Update are refused: the book keeps the parties' opening
// balances and history lines and the banks' opening lines for its managers,
// and refuses anyone else's save.
class TOpeningBalances {
public:
    enum class Page { Vendors, Customers, Bank };
    // The two sub-pages of a page: "Opening balance" / "Opening History" on
    // the party pages, "Bank book" / "Bank reconcile" on the Bank page.
    enum SubPage { First = 0, Second = 1 };

    // Who may enter: exactly those whose save the book accepts, the
    // database administrator and the managers (security level 4).
    static bool MayEnter(int SecurityLevel, bool IsDbAdmin);
    static bool CurrentUserMayEnter();
    // Why the others only read: "Only a manager (security level 4) or the
    // database administrator can enter opening balances; the book refuses
    // anyone else's save. The entries are shown read-only."
    static QString RefusalText();

    // Hooks the record change to the scrolls of the vendor, customer and
    // bank lists, refreshes the totals, the bank book and the
    // reconciliation, and starts on the Vendors page.
    TOpeningBalances();
    // Puts back the scroll handlers, filters and read-only states.
    ~TOpeningBalances();
    TOpeningBalances(const TOpeningBalances&) = delete;
    TOpeningBalances& operator=(const TOpeningBalances&) = delete;

    bool EditingIsAllowed() const { return m_editingIsAllowed; }
    Page page() const { return m_page; }
    int subPage() const { return m_subPage; }
    // The data sets of the current page: the list, the totals and history
    // (the party pages), the bank book and reconciliation (always).
    ClientDataSet* List() const;
    ClientDataSet* Totals() const;
    ClientDataSet* History() const;
    ClientDataSet* BankBook() const;
    ClientDataSet* BankReconcile() const;
    // The data set of a sub-page of the current page.
    ClientDataSet* SubPageData(int sub) const;
    bool SubPageEnabled(int sub) const { return m_subPageEnabled[sub]; }

    // Another page: pending changes of the four data sets asked about
    // ("Changes were made. Do you want to save?"), then the page's data sets.
    void SetPage(Page page);
    // After a scroll of the current page's list.
    void RecordChanged();
    // Leaving the sub-page shown applies its changes; entering one whose data
    // set is empty starts a row there.
    void SetSubPage(int sub);
    // A row for the current list row in the sub-page shown.
    void New();
    // Applies the changes of the sub-page shown (all rows or none); false when
    // the database refused a row (the rows stay pending).
    bool Update();
    // Drops the pending changes of the four data sets.
    void Cancel();
    // Whether any of the four data sets holds changes (Update and Cancel on).
    bool HasChanges() const;
    // A year picked in a history row: its period must be picked again.
    void HistoryYearPicked();
    // The entry is asked to close: with pending changes, "Data was modified,
    // Do you want to save": Yes applies them (false when a row was refused),
    // No drops them, Cancel keeps the entry open (false).
    bool OkToClose();
    // The entry closes: when the customer and vendor totals and the bank book
    // all have rows, asks whether it is to be shown again; No records in the
    // settings that the opening balances are done.
    void Close();

    // Told after the record change and the page and sub-page changes, so
    // that the window shows the sub-pages' states.
    std::function<void()> onStateChange;

private:
    struct Saved;
    void refreshEditingRight();
    void askToSave(const QList<ClientDataSet*>& dataSets);
    QList<ClientDataSet*> pending() const;
    void applySubPage(int sub);
    void checkMayEdit() const;
    void filterTotals();
    void told();

    Page m_page = Page::Vendors;
    int m_subPage = First;
    bool m_editingIsAllowed = false;
    bool m_subPageEnabled[2] = {true, true};
    std::unique_ptr<Saved> m_saved;
};
