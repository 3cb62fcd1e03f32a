#pragma once

#include "foundation/ui/TranslateUi.h"
#include "payroll/PayrollValues.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QTableWidget;
class QTabWidget;

// The year working calendar of a branch: twelve month rows of 37 day
// columns from Monday, weekend columns "W" yellow on red, holidays "H"
// white on blue; "Print" prints the grid. Right to left in Arabic.
class TfmYearCaland : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmYearCaland(QWidget* parent = nullptr);

    // Lays out FiscalYear (a year number) for the branch's week and holidays.
    void ShowYear(int FiscalYear, const BranchWorkTime& branch, const std::vector<BranchHoliday>& holidays);

    QTabWidget* PC;
    QTableWidget* StringGrid1;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* e) override;
    void customEvent(QEvent* e) override;

private:
    void Button1Click();
};
