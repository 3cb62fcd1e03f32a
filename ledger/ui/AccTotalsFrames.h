#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class ClientDataSet;
class DataSource;
class DBGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAccTotalsView;
class TGlAccountFilters;
class TfmAccSelect;
class GridColumn;

// The totals lists of the workbook: the owners (accounts, customers or
// vendors) in one grid and, for the current owner, the periods of the
// chosen fiscal year with their budgets and balances, the year's opening
// and closing balances. Choosing a year moves the ledger's years list,
// which reloads every totals list for that year. "&Totals Details" and
// "&Edit Budget" send the detail codes of the list, "&Close" posts code 1.
class TAccTotalsListFrame : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        ClientDataSet* totals;
        ClientDataSet* owners;
        QString ownerKey;
        QStringList ownerColumns;
        int detailsCode;
        int budgetCode;
        bool budgetShown;
    };
    TAccTotalsListFrame(const Setup& setup, QWidget* owner);
    ~TAccTotalsListFrame() override;

    DBGrid* grdOwners;
    DBGrid* grdPeriods;
    QComboBox* cbFiscalYear;
    QLineEdit* edOpeningBalance;
    QLineEdit* edClosingBalance;
    QPushButton* btnDetails;
    QPushButton* btnBudget;
    QPushButton* btnClose;

    // The year box's pick: the ledger moves to the year, the lists reload.
    void SelectYear(int fiscalYearStart);
    // The period table of the current owner.
    void ShowCurrentOwner();

private:
    Setup m_setup;
    std::unique_ptr<TAccTotalsView> m_view;
    std::function<void(ClientDataSet&)> m_previousAfterScroll;
};

// The account totals list also finds and filters the accounts (number,
// category, class, "Advance search", "Selected Accounts", "Accounts of
// JV", "Remove filter"; the rules are TGlAccountFilters'), orders them by
// a click on the number or name title, and prints the current account's
// transactions of the chosen period ("Period totals") or of the whole year
// ("Year totals") and the list's "Account Totals".
class TfrGlAccTotals : public TAccTotalsListFrame {
    Q_OBJECT
public:
    explicit TfrGlAccTotals(QWidget* owner);
    ~TfrGlAccTotals() override;

    QLineEdit* edAccNumber;
    QComboBox* combCatagory;
    QComboBox* CombBranch;
    QComboBox* combClass;
    QPushButton* btnAdvanceSearch;
    QPushButton* btnSelectedAccounts;
    QPushButton* btnAccountsOfJv;
    QPushButton* btnRemoveFilter;
    QPushButton* btnPeriodTotals;
    QPushButton* btnYearTotals;
    QPushButton* btnPrint;
    TfmAccSelect* fmAccSelect;

    void edAccNumberChange();
    void combCatagoryClick();
    void CombBranchClick();
    void combClassClick();
    void combClassClear();
    void btnAdvanceSearchClick();
    void btnSelectedAccountsClick();
    void btnAccountsOfJvClick();
    void btnRemoveFilterClick();
    void TitleClick(GridColumn& column);
    // Return whether a report ran.
    bool btnPeriodTotalsClick(const QString& FileName = {});
    bool btnYearTotalsClick(const QString& FileName = {});
    void btnPrintClick(const QString& FileName = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCategories();
    std::unique_ptr<TGlAccountFilters> m_filters;
    ClientDataSet* m_choices;
};

class TfrArAccTotals : public TAccTotalsListFrame {
    Q_OBJECT
public:
    explicit TfrArAccTotals(QWidget* owner);
};

class TfrApAccTotals : public TAccTotalsListFrame {
    Q_OBJECT
public:
    explicit TfrApAccTotals(QWidget* owner);
};

// The totals detail (opening balance and the thirteen period balances,
// read-only) and the budget detail (the thirteen budgets, editable by a
// user the editing rule allows) of the current totals row. "&Update" saves,
// "&Cancel" drops the changes, "&Back" returns to the list, "&Delete"
// removes a row that holds only budgets; OkToClose asks about changes not
// saved.
class TAccTotalsDetailFrame : public QWidget {
    Q_OBJECT
public:
    TAccTotalsDetailFrame(ClientDataSet* totals, bool budget, int backCode, QWidget* owner);

    QLabel* lblAccNmbr;
    QLabel* lblAccName;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnBack;
    QPushButton* btnDelete;
    bool EditingIsAllowed = false;

    Q_INVOKABLE bool OkToClose();
    // Only a user the editing rule allows, and only a row without balances
    // (TAccTotalsView::RowMayBeDeleted): deletes the totals row and goes
    // back; returns whether it was deleted.
    bool btnDeleteClick();
    bool btnUpdateClick();
    void btnCancelClick();
    void btnBackClick();

private:
    void setButtons();
    ClientDataSet* m_totals;
    DataSource* m_source;
    int m_backCode;
};

class TfrGlAccTotalsDetail : public TAccTotalsDetailFrame {
    Q_OBJECT
public:
    explicit TfrGlAccTotalsDetail(QWidget* owner);
};

class TfrGlAccBudjetDetail : public TAccTotalsDetailFrame {
    Q_OBJECT
public:
    explicit TfrGlAccBudjetDetail(QWidget* owner);
};

class TfrArAccTotalsDetail : public TAccTotalsDetailFrame {
    Q_OBJECT
public:
    explicit TfrArAccTotalsDetail(QWidget* owner);
};

class TfrArAccBudjetDetail : public TAccTotalsDetailFrame {
    Q_OBJECT
public:
    explicit TfrArAccBudjetDetail(QWidget* owner);
};

class TfrApAccTotalsDetail : public TAccTotalsDetailFrame {
    Q_OBJECT
public:
    explicit TfrApAccTotalsDetail(QWidget* owner);
};

class TfrApAccBudjetDetail : public TAccTotalsDetailFrame {
    Q_OBJECT
public:
    explicit TfrApAccBudjetDetail(QWidget* owner);
};
