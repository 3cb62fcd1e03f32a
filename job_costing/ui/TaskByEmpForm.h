#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>
#include <memory>

class DataSource;
class DBEdit;
class DBGrid;
class QPushButton;
class QTabWidget;

// "Projects/Job": the projects, the current project's jobs and the current
// job's tasks; "Employee/Task" the project's staff with their tasks on its
// jobs; a task is entered, changed or copied on "Edit task" and
// stored by "Update" (JobTasks); "&Add to time recording" turns the hours
// of the job's tasks not yet converted into hour items (ConvertJobTasks)
// and shows how many tasks it converted.
class TfmTaskByEmp : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmTaskByEmp(QWidget* parent = nullptr);
    ~TfmTaskByEmp() override;

    QTabWidget* PageControl1;
    DBGrid* grdProjects;
    DBGrid* grdJobs;
    DBGrid* grdTasks;
    // "Employee/Task": the project's staff and the tasks of the one chosen.
    DBGrid* grdStaff;
    DBGrid* grdStaffTasks;
    DBEdit* edtAccount;
    QPushButton* btnAccount;
    QPushButton* btnNewTask;
    QPushButton* btnEditTask;
    QPushButton* btnDuplicate;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnAddToTimeRecording;
    QPushButton* btnClose;
    // Opens the detailed time entry.
    QPushButton* btnTimeSheet;

    void btnNewTaskClick();
    void btnEditTaskClick();
    void btnDuplicateClick();
    void btnUpdateClick();
    void btnCancelClick();
    void btnAccountClick();
    void btnAddToTimeRecordingClick();
    void SetBtns();
    // Closing with pending task changes asks "Do you want to cancel
    // modification?"; No stays.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void jobChanged();
    void showTask();
    void readStaffTasks();
    void staffChanged();

    DataSource* dsProjects;
    DataSource* dsJobs;
    DataSource* dsTasks;
    DataSource* dsStaff;
    DataSource* dsStaffTasks;
    // The jobs' scroll handler in place while the dialog is open; the one
    // before it (a frame showing the same jobs) comes back when it closes.
    struct JobsScroll;
    std::unique_ptr<JobsScroll> m_jobsScroll;
};
