#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBGrid;
class DBNavigator;
class DataSource;
class QPushButton;
class QTabWidget;
class QTableWidget;

// "Payroll Checks Form": the pay periods of the user's branch, each edited
// in the pay period dialog; the checks generated for the period with the
// head amounts of the check's employee; the branch's employees of the
// period's type; "Vacation leave" opens the vacation form. "Print checks"
// prints the report "Employee pay check" of the payroll family, one run an
// employee: with the employee grid entered last his alone, else, asked, every
// employee of the branch of the period's type, or one picked. Turning to the
// periods while a period in state 1 is current leaves the list read-only
// until the window closes. "&Update" and "&Cancel" save or drop changes
// of the checks, then close.
class TfmPayrollChecks : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmPayrollChecks(QWidget* parent = nullptr);
    ~TfmPayrollChecks() override;

    QTabWidget* PageControl1;
    QWidget* tsPayPeriods;
    QWidget* tsPeriodCheck;
    QWidget* tsTimeDetails;
    DBGrid* dbgPayPeriods;
    DBGrid* DBGrid4;
    DBGrid* DBGrid3;
    QTableWidget* dbgCheckItems;
    DBNavigator* DBNavigator1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button1;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    QPushButton* btnEdit;
    QPushButton* btnNew;
    QPushButton* BtnPrint;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnClose;

    bool DataSetWasModified = false;
    bool dbgPayPeriodIsActive = true;
    bool dbgEmployeeIsActive = false;

    void btnEditClick();
    void btnNewClick();
    void BtnPrintClick();
    void btnUpdateClick();
    void btnCancelClick();
    void Button6Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    void PageControl1Change();
    void periodScrolled();
    void checkScrolled();
    void checksChanged();
    void setUpdateButtons();
    // The employees of the branch of the current period's type on
    // dmMis->cdsEmployees; false without a current period.
    bool filterEmployees();
    void clearEmployeeFilter();
    // Who is printed: the employee numbers, empty for nobody.
    QList<int> employeesToPrint();
    void unhook();
    // A pending change of the checks saved (Yes), dropped (No) or kept with
    // the window open (Cancel, false).
    bool OkToClose();

    DataSource* dsPayPeriods;
    DataSource* dsEmployees;
    DataSource* dsPayChecks;
    int m_branch = 0;
    bool m_hooked = false;
};
