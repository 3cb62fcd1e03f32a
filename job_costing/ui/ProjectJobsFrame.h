#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class DataSource;
class DBGrid;
class DBNavigator;
class QComboBox;
class QPushButton;
class QTabWidget;

// The projects and their jobs (job-cost command 3): a job edited with its
// job costs per cost centre (estimates and the labour and material cost
// collected), searched among the open or the closed jobs, and closed (its
// direct labour of the pay period holding its close date costed and
// booked). A closed job, and the jobs of a closed project, are read-only.
class TfrProjectJobs : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrProjectJobs(QWidget* owner);
    ~TfrProjectJobs() override;

    QTabWidget* PageControl1;
    DBNavigator* DBNavigator1;
    QComboBox* cbCustomer;
    QComboBox* cbEmployee;
    QComboBox* cbCostGroup;
    DBGrid* grdProjects;
    DBGrid* grdJobs;
    DBGrid* grdJobCosts;
    QWidget* pnlJobFields;
    QWidget* pnlList;
    QWidget* pnlEdit;
    QPushButton* btnSearchClosed;
    QPushButton* btnSearchOpen;
    QPushButton* btnNewJob;
    QPushButton* btnEditJob;
    QPushButton* btnDelete;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnCloseJob;
    QPushButton* btnPrintJobs;
    QPushButton* btnPrint;

    bool EditingIsAllowed = false;
    bool SkipDataChngEvent = false;
    bool FrameWasCreated = false;
    // The cost centres of the chosen cost group: "COST_ID = 1 OR COST_ID = 2".
    QString CostGroupFilter;

    Q_INVOKABLE bool OkToClose();
    void btnNewJobClick();
    void btnEditJobClick();
    bool btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();
    void btnCloseJobClick();
    void btnPrintClick();
    void SearchJob(bool closed);
    // The cost group whose cost centres the cost column offers (0: all).
    void CostGroupChosen(qint64 group);
    // The chosen employee's projects in the project grid (none chosen: every
    // project); pending job changes are saved or dropped first.
    void EmployeeChosen();
    void EmpProjectScrolled();
    void ProjectScrolled();
    void JobScrolled();
    void SetBtns();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* makeListPage();
    QWidget* makeEditPage();
    void makeButtons();
    void pageChanged(int index);
    void barOn(DataSource* source);
    void showCostsOfGroup(bool only);

    DataSource* dsProjects;
    DataSource* dsJobs;
    DataSource* dsJobCosts;
    DataSource* m_barSource = nullptr;
};
