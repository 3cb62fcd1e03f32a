#pragma once

#include <QString>
#include <QWidget>

class DBGrid;
class DataSource;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The pay details of a period for the employees of the user's branch: each
// employee's head amounts and day counts ("Paid leave" the family, work
// related and other paid leave), the salary list of a report design, and
// the overhead and work-in-process cost per department.
class TfrEmpPayDetails : public QWidget {
    Q_OBJECT
public:
    explicit TfrEmpPayDetails(QWidget* owner);

    Q_INVOKABLE bool OkToClose() { return true; }
    void SetBtns() {}

    QComboBox* dbluPeriod;
    QTableWidget* DBGrid2; // employees
    QTableWidget* DBGrid1; // the employee's head amounts
    QLineEdit* edPaidLeave;
    QLineEdit* edWip;
    QLineEdit* edFoh;
    // "Earn/Deduct": the current amount row.
    QLineEdit* edEdHead;
    QLineEdit* edEdEmployee;
    QLineEdit* edEdPeriod;
    QLineEdit* edEdAmount;
    QLineEdit* edEdContribution;
    // "Salary Details": the employee's day counts and costs of the period,
    // by column name, and the year-to-date leave table.
    QTableWidget* tblSalaryDetails;
    QTableWidget* sgYearToDate;
    QComboBox* cbReport;
    QPushButton* BtnPrint;
    QPushButton* Button2; // "calculate FOH totals"
    QPushButton* Button3; // "calculate WIP totals"
    QTableWidget* dbgDepTotals;
    // The report designs of the salary list and the heads of the current one.
    DBGrid* dbgReportNames;
    DBGrid* dbgReportHeads;
    QPushButton* btnUpdateDesign;
    QLineEdit* edBranchWip;
    QLineEdit* edBranchFoh;

    qint64 CurrentPeriod() const;
    int CurrentEmployee() const;
    // The salary list of the chosen design: to the file when given, else
    // through the engine's settings.
    void BtnPrintClick(const QString& fileName = {});
    // Saves the designs, then their heads; a refused save keeps the changes
    // and says why.
    void btnUpdateDesignClick();

private:
    void readPeriods();
    void readDesigns();
    void readEmployees();
    void readEmployee();
    void readSalaryDetails();
    void readAmountRow();
    void departmentTotals(bool overhead);
};

// The salary list "rptEmpListxx" of the period, the branch's employees in
// the columns of the design.
void PrintPaySalaryList(qint64 period, int branch, int reportId, const QString& fileName = {});
