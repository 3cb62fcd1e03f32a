#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
struct TTaxEntries;
struct TTaxUnitEntry;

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
// period is being closed; "&Accept" hands the final amounts on.
class TfmTaxAccAmountEntrry : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmTaxAccAmountEntrry(QWidget* parent = nullptr);

    // Shows the entries; on "&Accept" their Amount holds what was entered
    // (false: cancelled).
    bool Confirm(TTaxEntries& Entries);

    QTabWidget* pages;
    QLabel* lblProblem;
    QLineEdit* edPeriodTaxSum;
    QLineEdit* edYearTaxSum;
    QPushButton* btnAccept;
    QPushButton* btnCancel;
    QList<TfrTaxInput*> arFrames;
};
