#pragma once

#include "foundation/ui/LanguageDialog.h"

class QComboBox;
class QPushButton;
class QTableWidget;

// "Fiscal Period Maintenance": the periods of one branch in one fiscal
// year, and "Close period", which runs the checks of the period closing
// and leads through its check list. The rules live in
// general_ledger/PeriodClosing.h.
class TfmFiscalPeriodDetail : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmFiscalPeriodDetail(QWidget* parent = nullptr);

    QComboBox* dbluFiscalYear;
    QComboBox* dbluBranch;
    QTableWidget* dbgPeriods;
    QPushButton* btnClosePeriod;

    // Puts the lookups on a year and a branch (the main window: the working
    // year and branch 0).
    void SetYearAndBranch(int FiscalYear, int Branch);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadPeriods();
    void rowChanged();
    void closePeriod();
    int branch() const;
    int year() const;
};
