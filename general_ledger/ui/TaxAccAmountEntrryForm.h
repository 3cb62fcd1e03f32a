#pragma once

#include "foundation/ui/LanguageDialog.h"
#include "general_ledger/IncomeTaxEntry.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// One accounting unit's page of the income tax dialog: its period income,
// the running total income, the calculated tax and the final amount.
class TfrTaxInput : public QWidget {
    Q_OBJECT
public:
    TfrTaxInput(const TTaxUnitEntry& Entry, QWidget* parent);

    QLineEdit* Edit1; // "Account period income"
    QLineEdit* Edit3; // "Account total income"
    QLineEdit* Edit2; // "Calculated tax"
    QLineEdit* edTaxAmount;
    QLabel* lblDep;
    QLabel* lblDiv;
};

// "Company Income Taxes": a page per accounting unit of the branch whose
// period is being closed; "&Accept" hands the final amounts on. With units
// of departments and divisions, the department picker shows one
// department's pages (TaxPagesShown); the page shown positions the account
// list on the page's account.
class TfmTaxAccAmountEntrry : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmTaxAccAmountEntrry(QWidget* parent = nullptr);

    // Shows the entries; on "&Accept" their Amount holds what was entered
    // (false: cancelled).
    bool Confirm(TTaxEntries& Entries);

    QTabWidget* pages;
    QLabel* lblDepartment;
    QComboBox* dbluDepartment; // "All" first, then TaxEntryDepartments
    QLabel* lblProblem;
    QLineEdit* edPeriodTaxSum;
    QLineEdit* edYearTaxSum;
    QPushButton* btnAccept;
    QPushButton* btnCancel;
    QList<TfrTaxInput*> arFrames;

private:
    void ShowDepartment(int DepId);
    void PageChanged(int index);
    QList<TTaxUnitEntry> m_units;
};
