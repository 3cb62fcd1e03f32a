/*
 * Edits the tasks of jobs on three tabs: projects with their jobs and tasks, a project's staff
 * with their tasks, and the fields of one task. The selection lives in the shared job-costing
 * datasets: a scroll of the jobs leads to jobChanged, which loads the tasks, and a change of the
 * staff row leads to staffChanged, which filters the staff tasks. JobTasks makes the changes, and
 * its Pending state governs the buttons, the reload of the tasks and the question on closing. The
 * result of runFormAction decides whether an action goes on to the task page.
 */
#include "job_costing/ui/TaskByEmpForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobTasks.h"
#include "job_costing/ui/JobCostUi.h"
#include "job_costing/ui/SetJobCostAccForm.h"
#include "job_costing/ui/TimeSheetHoursForm.h"
#include "payroll/TaskConversion.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// These indexes must match the order of the addTab calls, where the list page is 0.
constexpr int StaffPage = 1;
constexpr int TaskPage = 2;
}

// Keeps the jobs' earlier afterScroll handler while the dialog has its own in place; the
// constructor gets it back through guard.previous().
struct TfmTaskByEmp::JobsScroll {
    ScopedHandler<ClientDataSet::Notify> guard;
};

TfmTaskByEmp::TfmTaskByEmp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmTaskByEmp"));
    setWindowTitle(QStringLiteral("Projects/Job"));
    ClientDataSet& projects = *dmExtraSale->cdsProjects;
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    ClientDataSet& tasks = *dmExtraSale->cdsTaskByJob;
    // Datasets already open are left alone and keep their current row. The tasks are not opened
    // here, because they need the job parameter that jobChanged sets.
    for (ClientDataSet* rows : {&projects, &jobs})
        if (!rows->active())
            rows->open();
    dsProjects = new DataSource(&projects, this);
    dsJobs = new DataSource(&jobs, this);
    dsTasks = new DataSource(&tasks, this);
    grdProjects = JobCostUi::Grid(this, dsProjects, "grdProjects", {{"ENTRY_DATE", "Date"}, {"DESCRIPTION", "Description"}}, true);
    grdJobs = JobCostUi::Grid(this, dsJobs, "grdJobs", {{"JOB_ID", "Job"}, {"DESCRIPTION", "Description"}}, true);
    grdTasks = JobCostUi::Grid(this, dsTasks, "grdTasks",
                               {{"DESCRIPTION", "Description"},
                                {"ESTIMATED_HOURS", "EST. HOURS"},
                                {"ACTUAL_HOURS", "ACTUAL"},
                                {"STARTED_AT", "STARTED ON"},
                                {"CLOSED_AT", "CLOSED ON"},
                                {"POSTED", "POSTED"}},
                               true);
    // Both task grids share this handler, which tells them apart by the current tab.
    grdTasks->onDblClick = [this](DBGrid&) { btnEditTaskClick(); };

    auto* listPage = new QWidget(this);
    auto* lists = new QHBoxLayout;
    lists->addWidget(grdProjects, 1);
    lists->addWidget(grdJobs, 1);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addLayout(lists, 1);
    listLayout->addWidget(grdTasks, 1);
    // The grids were created as children of the dialog, before listPage existed. They must belong
    // to the page to be shown and hidden with its tab.
    for (QWidget* grid : {static_cast<QWidget*>(grdProjects), static_cast<QWidget*>(grdJobs), static_cast<QWidget*>(grdTasks)})
        grid->setParent(listPage);

    // The project's staff and, for the one chosen, his tasks on its jobs.
    auto* staffPage = new QWidget(this);
    dsStaff = new DataSource(dmExtraSale->cdsProjEmployees, this);
    dsStaffTasks = new DataSource(dmExtraSale->cdsTaskByProject, this);
    grdStaff = JobCostUi::Grid(staffPage, dsStaff, "grdStaff", {{"EMPLOYEE_ID", "Id"}, {"Employee", "Employee"}}, true);
    grdStaffTasks = JobCostUi::Grid(staffPage, dsStaffTasks, "grdStaffTasks",
                                    {{"Job", "Job"},
                                     {"DESCRIPTION", "Description"},
                                     {"ACTUAL_HOURS", "ACTUAL"},
                                     {"STARTED_AT", "STARTED ON"},
                                     {"CLOSED_AT", "CLOSED ON"},
                                     {"POSTED", "POSTED"}},
                                    true);
    grdStaffTasks->onDblClick = [this](DBGrid&) { btnEditTaskClick(); };
    auto* staffLayout = new QHBoxLayout(staffPage);
    staffLayout->addWidget(grdStaff, 1);
    staffLayout->addWidget(grdStaffTasks, 2);
    // A change reported for a single field does not alter whose tasks are wanted; only a report
    // without a field can mean another staff member.
    dsStaff->onDataChange = [this](DataSource&, const Field* field) {
        if (!field)
            staffChanged();
    };

    auto* taskPage = new QWidget(this);
    auto* form = new QFormLayout(taskPage);
    form->addRow(QStringLiteral("Description"), SalesUi::Bound<DBEdit>(taskPage, dsTasks, "edtDescription", "DESCRIPTION"));
    // The task stores the EMPLOYEE_ID; FirstLast is only what the box displays.
    form->addRow(QStringLiteral("Assigned To"),
                 SalesUi::Lookup(taskPage, dsTasks, "dbluEmployee", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast"));
    form->addRow(QStringLiteral("EST. HOURS"), SalesUi::Bound<DBEdit>(taskPage, dsTasks, "edtEstimated", "ESTIMATED_HOURS"));
    form->addRow(QStringLiteral("ACTUAL"), SalesUi::Bound<DBEdit>(taskPage, dsTasks, "edtActual", "ACTUAL_HOURS"));
    form->addRow(QStringLiteral("STARTED ON"), JobCostUi::DatePicker(taskPage, dsTasks, "dtpStarted", "STARTED_AT"));
    form->addRow(QStringLiteral("CLOSED ON"), JobCostUi::DatePicker(taskPage, dsTasks, "dtpClosed", "CLOSED_AT"));
    // Shows the account's name only. The account itself is SERVICE_EXPENSE_ACC, which
    // btnAccountClick sets.
    edtAccount = SalesUi::Bound<DBEdit>(taskPage, dsTasks, "edtAccount", "AccName");
    edtAccount->setReadOnly(true);
    btnAccount = JobCostUi::Button(taskPage, "btnAccount", "...");
    auto* account = new QHBoxLayout;
    account->addWidget(edtAccount, 1);
    account->addWidget(btnAccount);
    form->addRow(QStringLiteral("Job / cost account"), account);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(listPage, QStringLiteral("Project/Jobs"));
    PageControl1->addTab(staffPage, QStringLiteral("Employee/Task"));
    PageControl1->addTab(taskPage, QStringLiteral("Edit task"));

    btnNewTask = JobCostUi::Button(this, "btnNewTask", "&New Task");
    btnEditTask = JobCostUi::Button(this, "btnEditTask", "&Edit Task");
    btnDuplicate = JobCostUi::Button(this, "btnDuplicate", "&Duplicate");
    btnUpdate = JobCostUi::Button(this, "btnUpdate", "Update");
    btnCancel = JobCostUi::Button(this, "btnCancel", "&Cancel");
    btnAddToTimeRecording = JobCostUi::Button(this, "btnAddToTimeRecording", "&Add to time recording");
    btnClose = JobCostUi::Button(this, "btnClose", "Close");
    btnTimeSheet = JobCostUi::Button(this, "btnTimeSheet", "New Daily Time Sheet");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnNewTask, btnEditTask, btnDuplicate, btnUpdate, btnCancel})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnTimeSheet);
    buttons->addWidget(btnAddToTimeRecording);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(980, 560);
    // Connected without a wrapper, unlike the site frame's buttons: the handlers that need
    // runFormAction call it themselves.
    connect(btnNewTask, &QPushButton::clicked, this, &TfmTaskByEmp::btnNewTaskClick);
    connect(btnEditTask, &QPushButton::clicked, this, &TfmTaskByEmp::btnEditTaskClick);
    connect(btnDuplicate, &QPushButton::clicked, this, &TfmTaskByEmp::btnDuplicateClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfmTaskByEmp::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmTaskByEmp::btnCancelClick);
    connect(btnAccount, &QPushButton::clicked, this, &TfmTaskByEmp::btnAccountClick);
    connect(btnAddToTimeRecording, &QPushButton::clicked, this, &TfmTaskByEmp::btnAddToTimeRecordingClick);
    // The call is virtual, so "Close" reaches the override below and its question about unsaved
    // changes, as do Esc and the window's own close button.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnTimeSheet, &QPushButton::clicked, this, [this] {
        TfmTimeSheetHours dialog(this);
        dialog.exec();
    });
    // The staff tasks are read again on each visit to their tab, since tasks may have been changed
    // on the other pages meanwhile.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == StaffPage)
            readStaffTasks();
        SetBtns();
    });
    // Both notifications are needed to keep "Update" and "Cancel" in step: one for entering or
    // leaving an edit, the other for changed data.
    dsTasks->onStateChange = [this](DataSource&) { SetBtns(); };
    dsTasks->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
    // Must be built before the assignment below, while the slot still holds the earlier handler,
    // which the lambda passes each scroll on to.
    m_jobsScroll.reset(new JobsScroll{{jobs.afterScroll, nullptr}});
    jobs.afterScroll = [this, previous = m_jobsScroll->guard.previous()](ClientDataSet& rows) {
        // The earlier handler, if there is one, runs first, so its work on the new job is done
        // before the tasks are read.
        if (previous)
            previous(rows);
        jobChanged();
    };
    // No scroll has happened yet, so the tasks of the current job are loaded by hand.
    jobChanged();
    SetBtns();
}

TfmTaskByEmp::~TfmTaskByEmp()
{
    // Once the module is gone there is nothing to restore. Otherwise an unsaved task is dropped
    // and the staff filter lifted, because the datasets are shared and would carry both on after
    // the dialog.
    if (!dmExtraSale)
        return;
    JobTasks::Cancel();
    dmExtraSale->cdsTaskByProject->setFiltered(false);
}

// The tasks of the job reached; a task waiting to be saved keeps the list
// as it is (the account dialog moves the jobs to the task's own job).
void TfmTaskByEmp::jobChanged()
{
    if (JobTasks::Pending())
        return;
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    ClientDataSet& tasks = *dmExtraSale->cdsTaskByJob;
    // Without a job the parameter becomes an empty value instead of keeping the former job's id.
    tasks.setParam(QStringLiteral("JOB_ID"), jobs.hasRows() ? F(jobs, "JOB_ID").value() : QVariant());
    // A closed dataset is opened and an open one read again, so either way the new parameter takes
    // effect.
    runFormAction([&tasks] { tasks.active() ? tasks.refresh() : tasks.open(); });
}

void TfmTaskByEmp::SetBtns()
{
    // With nothing pending the list page offers "New Task", "Edit Task" and "Add to time
    // recording", and the task page "New Task" and "Duplicate". A pending task leaves only
    // "Update", "Cancel" and the account button of this group, whatever the page.
    const bool pending = JobTasks::Pending();
    const bool onTask = PageControl1->currentIndex() == TaskPage;
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnNewTask->setEnabled(!pending);
    btnEditTask->setEnabled(!onTask && !pending);
    btnDuplicate->setEnabled(onTask && !pending);
    btnAddToTimeRecording->setEnabled(!onTask && !pending);
    btnAccount->setEnabled(pending);
}

void TfmTaskByEmp::showTask()
{
    PageControl1->setCurrentIndex(TaskPage);
    // currentChanged is not emitted when the task page is already in front, as after "Duplicate",
    // so the buttons are set here too.
    SetBtns();
}

void TfmTaskByEmp::btnNewTaskClick()
{
    // The task page opens only when New succeeded; on failure the user stays on the page he was
    // on.
    if (runFormAction([] { JobTasks::New(); }))
        showTask();
}

// From "Employee/Task" the task chosen there, found among the project's jobs
// and their tasks; else the job's current task.
void TfmTaskByEmp::btnEditTaskClick()
{
    const bool fromStaff = PageControl1->currentIndex() == StaffPage;
    ClientDataSet& staffTasks = *dmExtraSale->cdsTaskByProject;
    // Raising the missing task inside the action gives it the same treatment as an error from
    // JobTasks: the action returns false and the page does not change. The staff row supplies both
    // ids, since its job need not be the current one.
    if (runFormAction([fromStaff, &staffTasks] {
            if (!fromStaff)
                JobTasks::Edit();
            else if (!staffTasks.hasRows())
                fail("Could not find the task");
            else
                JobTasks::EditTaskOf(F(staffTasks, "JOB_ID").asLargeInt(), F(staffTasks, "TASK_ID").asLargeInt());
        }))
        showTask();
}

// The tasks of the project's jobs read again, shown for the staff member
// chosen.
void TfmTaskByEmp::readStaffTasks()
{
    runFormAction([this] {
        // The staff are read before the tasks, and the filter comes last because it depends on the
        // staff row current after both reads.
        for (ClientDataSet* rows : {dmExtraSale->cdsProjEmployees, dmExtraSale->cdsTaskByProject})
            rows->active() ? rows->refresh() : rows->open();
        staffChanged();
    });
}

void TfmTaskByEmp::staffChanged()
{
    ClientDataSet& staff = *dmExtraSale->cdsProjEmployees;
    ClientDataSet& tasks = *dmExtraSale->cdsTaskByProject;
    // The staff source can report a change before the staff tasks were first opened;
    // readStaffTasks calls again once they are.
    if (!tasks.active())
        return;
    // Employee 17 gives "EMPLOYEE_ID = 17". A project without staff gives "EMPLOYEE_ID = 0", so
    // the filter does not stay on the person shown before.
    tasks.setFilter(QStringLiteral("EMPLOYEE_ID = %1").arg(staff.hasRows() ? F(staff, "EMPLOYEE_ID").asInteger() : 0));
    tasks.setFiltered(true);
}

void TfmTaskByEmp::btnDuplicateClick()
{
    // When the task page is already in front, showTask only brings the buttons up to date with the
    // copy.
    if (runFormAction([] { JobTasks::Duplicate(); }))
        showTask();
}

void TfmTaskByEmp::btnUpdateClick()
{
    // The result is not needed: SetBtns asks Pending, so "Update" stays enabled as long as the
    // task is still unsaved.
    runFormAction([] { JobTasks::Save(); });
    SetBtns();
}

// Drops the task's changes and closes.
void TfmTaskByEmp::btnCancelClick()
{
    // The qualified call below goes past this class's reject, so "Cancel" closes without asking.
    JobTasks::Cancel();
    QDialog::reject();
}

void TfmTaskByEmp::reject()
{
    // Answering no keeps the dialog open with the changes intact. With nothing pending no question
    // is asked.
    if (JobTasks::Pending()
        && !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel modification?"))))
        return;
    // Reached when nothing is pending or the user agreed to drop it, so the shared dataset is not
    // left in an edit.
    JobTasks::Cancel();
    QDialog::reject();
}

// The job's work-in-process account of a cost centre, the task's project and
// job given, becomes the task's job / cost account.
void TfmTaskByEmp::btnAccountClick()
{
    ClientDataSet& tasks = *dmExtraSale->cdsTaskByJob;
    // The account is written into the task's row at the end, which needs that row to be in an
    // edit.
    if (!JobTasks::Pending() || !tasks.editing())
        return;
    const qint64 job = F(tasks, "JOB_ID").asLargeInt();
    const qint64 project = F(*dmExtraSale->cdsProjects, "PROJECT_ID").asLargeInt();
    TfmSetJobCostAcc dialog(this);
    // Locating the project and job moves the shared datasets and so can set off jobChanged, which
    // returns at once because the task is pending. Disabling both boxes leaves only the cost
    // centre to choose, so the account belongs to the task's own job.
    dialog.Preset(project, job);
    dialog.dbluProject->setEnabled(false);
    dialog.dbluJob->setEnabled(false);
    dialog.exec();
    // 0 means the dialog was closed without finding an account, and the task keeps the one it had.
    // The edit state is tested again because datasets were moved while the dialog ran.
    if (dialog.WorkInProcessAccId != 0 && tasks.editing())
        F(tasks, "SERVICE_EXPENSE_ACC").setAsLargeInt(dialog.WorkInProcessAccId);
}

void TfmTaskByEmp::btnAddToTimeRecordingClick()
{
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    if (!jobs.hasRows())
        return;
    const qint64 job = F(jobs, "JOB_ID").asLargeInt();
    int converted = 0;
    // The count comes back through the captured reference; a failed conversion leaves before the
    // reread and the message.
    if (!runFormAction([job, &converted] { converted = ConvertJobTasks(job); }))
        return;
    // The conversion is given only the job's id, so the open task list must be read again to show
    // what it changed.
    jobChanged();
    Dialogs::instance().showMessage(DialogKind::Message, {},
                                    TranslateMessageText(QStringLiteral("Tasks added to time recording: ")) + QString::number(converted));
}

void TfmTaskByEmp::showEvent(QShowEvent* event)
{
    // The language hook comes before the base class, as in the site frame.
    onShow(this, event);
    QDialog::showEvent(event);
}

bool TfmTaskByEmp::event(QEvent* event)
{
    // QDialog gets only the events that the language handling did not take.
    if (handleEvent(this, event))
        return true;
    return QDialog::event(event);
}
