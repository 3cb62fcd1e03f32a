#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class DataSource;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBText;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// Time recording (job-cost command 10, "EMPLOYEE JOB TIME"): an employee's
// projects and their open jobs on the first page; on the second his days of
// the chosen pay period, the job's cost centres (a double click books 8
// hours of the day on one) and the day's hour items. Update stores days and
// items together (EmpJobHours). A closed project or job shows them read-only.
class TfrEmpJobHours : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrEmpJobHours(QWidget* owner);
    ~TfrEmpJobHours() override;

    QComboBox* dbluEmp;
    QComboBox* dbluPeriod;
    QCheckBox* chkShowClosed;
    QTabWidget* PageControl1;
    DBGrid* grdProjects;
    DBGrid* grdJobs;
    DBGrid* grdTimeSheets;
    DBEdit* edtHours;
    // The day panel: enabled by "&Edit day data" (and a new day), stored by
    // "Save"; left while the day is in edit it asks to save.
    QWidget* pnlDay;
    DBText* txtPeriod1Type;
    DBLookupComboBox* dbluPeriod2Type;
    QPushButton* btnEditDay;
    QPushButton* btnSaveDay;
    DBGrid* grdJobCosts;
    DBGrid* grdHours;
    QLabel* lblProject;
    QLabel* lblJob;
    QLabel* lblOvertime;
    QLabel* lblDoubleTime;
    QPushButton* btnNewDay;
    QPushButton* btnDelete;
    // Deletes the current hour item and stores that at once.
    QPushButton* btnDeleteItem;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnPrint;
    // The current job's tasks, to turn into hour items.
    QPushButton* btnTasks;
    bool EditingIsAllowed = false;

    Q_INVOKABLE bool OkToClose();
    void EmployeeChosen();
    void PeriodChosen();
    void ProjectScrolled();
    void JobScrolled();
    void btnNewDayClick();
    void btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();
    void btnDeleteItemClick();
    void btnEditDayClick();
    void btnSaveDayClick();
    void btnPrintClick();
    void btnTasksClick();
    void SetBtns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The parts of the frame, built in this order.
    void openSources();
    // The title, the employee and period boxes.
    QHBoxLayout* buildEmployeeBar();
    // The employee's projects and their jobs.
    QWidget* buildListPage();
    // The days with their hours beside the job's costs and hour items.
    QWidget* buildEditPage();
    void buildEditControls(QWidget* editPage);
    QVBoxLayout* dayColumn();
    QVBoxLayout* hoursColumn(QWidget* editPage);
    void buildPages(QWidget* listPage, QWidget* editPage);
    QHBoxLayout* buildButtonRow();
    void layOutFrame(QHBoxLayout* top, QHBoxLayout* buttons);
    void connectEvents();
    void fillPeriods();
    void fillInformation();
    bool askToSave();
    void grdJobCostsDblClick();
    void focusMoved(QWidget* from, QWidget* to);
    void dayScrolled();

    DataSource* dsProjects;
    DataSource* dsJobs;
    DataSource* dsJobCosts;
    DataSource* dsDays;
    DataSource* dsHours;
    bool m_skip = false;
    // Delete works on the days when their grid was entered last, else on
    // the day's hour items.
    bool m_daysEnteredLast = false;
};
