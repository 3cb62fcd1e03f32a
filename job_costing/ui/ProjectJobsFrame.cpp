/*
 * Shows projects, their jobs and each job's costs, and edits a job together with its costs.
 * Scrolling runs down a chain: an employee's project moves the project list, ProjectScrolled
 * reloads the jobs, and JobScrolled reloads the costs, decides whether the job is open to editing
 * and ends in SetBtns. Edits wait in the jobs and job cost sets until btnUpdateClick applies both
 * or btnCancelClick drops both. These sets belong to dmExtraSale, so the destructor removes the
 * hooks, filters and read-only state put on them here. m_barSource tells which set the navigator
 * and Delete work on.
 */
#include "job_costing/ui/ProjectJobsFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/GenSearchForm.h"
#include "foundation/ui/LanguageDialog.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobClosing.h"
#include "job_costing/ProjectRules.h"
#include "job_costing/ui/CostCenterForm.h"
#include "job_costing/ui/JobCostUi.h"
#include "job_costing/ui/ProjectsForm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "reports/JobCostPrint.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The page numbers follow the order of the addTab calls in the constructor and must change with
// it.
constexpr int JobListPage = 0;
constexpr int JobEditPage = 1;

ClientDataSet& jobProjects()
{
    return *dmExtraSale->cdsProjects;
}

ClientDataSet& jobs()
{
    return *dmExtraSale->cdsJobsByProject;
}

ClientDataSet& jobCosts()
{
    return *dmExtraSale->cdsJobCosts;
}


void showError(const AppError& error)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
}

// Does nothing for a set that is not being edited, so callers need not check the state first. A
// row that cannot be posted raises an AppError, which they handle.
void postPending(ClientDataSet& dataSet)
{
    if (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert)
        dataSet.post();
}

// Undoes two levels: first the row still being typed, then the posted rows that wait to be
// applied. A closed set has neither and is left alone.
void cancelPending(ClientDataSet& dataSet)
{
    if (!dataSet.active())
        return;
    if (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert)
        dataSet.cancel();
    dataSet.cancelUpdates();
}
}

TfrProjectJobs::TfrProjectJobs(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frProjectJobs"));
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 500);
    dsProjects = new DataSource(&jobProjects(), this);
    dsJobs = new DataSource(&jobs(), this);
    dsJobCosts = new DataSource(&jobCosts(), this);
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    btnSearchClosed = JobCostUi::Button(this, "btnSearchClosed", "Search for a closed job");
    btnSearchOpen = JobCostUi::Button(this, "btnSearchOpen", "Search for an open job");
    // Both project lists get the customer filter, because the grid shows one or the other
    // depending on whether an employee is chosen.
    cbCustomer = JobCostUi::CustomerBox(this, [this](qint64 customer) {
        JobCostUi::FilterProjectsByCustomer(jobProjects(), customer);
        JobCostUi::FilterProjectsByCustomer(*dmExtraSale->cdsEmpProjects, customer);
    });
    cbEmployee = new QComboBox(this);
    cbEmployee->setObjectName(QStringLiteral("cbEmployee"));
    FillEmployeeBox(*cbEmployee, *dmMis);
    connect(cbEmployee, &QComboBox::activated, this, [this] { EmployeeChosen(); });
    // Emptying the box from code raises no activated signal, so this way needs its own call of the
    // same handler.
    JobCostUi::EmptyOnDelete(cbEmployee, [this](qint64) { EmployeeChosen(); });
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Customer"), this));
    top->addWidget(cbCustomer, 1);
    top->addWidget(new QLabel(QStringLiteral("Employee"), this));
    top->addWidget(cbEmployee, 1);
    top->addWidget(DBNavigator1);
    top->addStretch();
    top->addWidget(btnSearchClosed);
    top->addWidget(btnSearchOpen);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(makeListPage(), QStringLiteral("Project/Job List"));
    PageControl1->addTab(makeEditPage(), QStringLiteral("Edit/Insert jobs"));
    makeButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(pnlList);
    layout->addWidget(pnlEdit);
    connect(btnSearchClosed, &QPushButton::clicked, this, [this] { SearchJob(true); });
    connect(btnSearchOpen, &QPushButton::clicked, this, [this] { SearchJob(false); });
    // Connected after the tabs were added: adding the first one already raises currentChanged, and
    // pageChanged needs the panels that makeButtons creates.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrProjectJobs::pageChanged);
    // A filter left on the shared project list would hide projects here.
    jobProjects().setFiltered(false);
    // These three hooks form the chain from an employee's project to the project and on to the
    // job.
    jobProjects().afterScroll = [this](ClientDataSet&) { ProjectScrolled(); };
    dmExtraSale->cdsEmpProjects->afterScroll = [this](ClientDataSet&) { EmpProjectScrolled(); };
    jobs().afterScroll = [this](ClientDataSet&) { JobScrolled(); };
    // dsProjects is left out because SetBtns looks only at pending changes of jobs and job costs.
    for (DataSource* each : {dsJobs, dsJobCosts})
        each->onStateChange = [this](DataSource&) { SetBtns(); };
    barOn(dsProjects);
    // ProjectScrolled, JobScrolled and SetBtns return at once until this is set, so it must come
    // before the first ProjectScrolled.
    FrameWasCreated = true;
    ProjectScrolled();
    // The signal for the first page came before the connect, so the panels and the navigator are
    // set by hand.
    pageChanged(JobListPage);
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrProjectJobs::~TfrProjectJobs()
{
    if (!dmExtraSale)
        return;
    // It is too late to save here, so the user is only told. The question with a choice is asked
    // by OkToClose.
    if (JobCostUi::Pending(jobs()) || JobCostUi::Pending(jobCosts()))
        ShowTranslatedMessage(QStringLiteral("Not saved changes! All will be aborted"));
    // Costs are dropped before the jobs they belong to.
    cancelPending(jobCosts());
    cancelPending(jobs());
    // The hooks go before the filters are lifted: a filter change can move the current row, which
    // would call back into a frame being destroyed.
    jobProjects().afterScroll = nullptr;
    dmExtraSale->cdsEmpProjects->afterScroll = nullptr;
    // Customer 0 stands for no customer and shows all projects again.
    JobCostUi::FilterProjectsByCustomer(*dmExtraSale->cdsEmpProjects, 0);
    jobs().afterScroll = nullptr;
    jobs().setReadOnly(false);
    jobs().setFiltered(false);
    JobCostUi::FilterProjectsByCustomer(jobProjects(), 0);
    // The cost list is shared too, and a group filter left on it would hide cost centres
    // elsewhere.
    showCostsOfGroup(false);
}

QWidget* TfrProjectJobs::makeListPage()
{
    auto* page = new QWidget(this);
    grdProjects = JobCostUi::Grid(page, dsProjects, "grdProjects", {{"PROJECT_ID", "Id"}, {"DESCRIPTION", "Name"}}, true);
    grdJobs = JobCostUi::Grid(page, dsJobs, "grdJobs",
                              {{"JOB_ID", "Job id"}, {"DESCRIPTION", "Description"}, {"START_DATE", "Begin On"},
                               {"CLOSE_DATE", "End On"}, {"Completed", "Closed"}},
                              true);
    // Entering a grid makes its set the one the navigator moves and Delete works on.
    grdProjects->onEnter = [this](DBGrid&) { barOn(dsProjects); };
    grdJobs->onEnter = [this](DBGrid&) { barOn(dsJobs); };
    grdJobs->onDblClick = [this](DBGrid&) { btnEditJobClick(); };
    // The project's own fields, in the projects dialog without its list.
    grdProjects->onDblClick = [this](DBGrid&) {
        TfmProjects dialog(this);
        dialog.pnlTop->hide();
        dialog.pnlBottom->hide();
        dialog.PageControl1->setTabVisible(0, false);
        dialog.PageControl1->setCurrentIndex(1);
        dialog.exec();
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grdProjects, 1);
    layout->addWidget(grdJobs, 1);
    return page;
}

QWidget* TfrProjectJobs::makeEditPage()
{
    auto* page = new QWidget(this);
    pnlJobFields = new QWidget(page);
    pnlJobFields->setObjectName(QStringLiteral("pnlJobFields"));
    auto* form = new QFormLayout(pnlJobFields);
    SalesUi::AddEditRow(*form, dsJobs, "Job id", "JOB_ID", true);
    SalesUi::AddLookupRow(*form, dsJobs, "Project", "PROJECT_ID", dmReport->cdsProjectLu, "PROJECT_ID", "DESCRIPTION");
    SalesUi::AddEditRow(*form, dsJobs, "Description", "DESCRIPTION");
    SalesUi::AddEditRow(*form, dsJobs, "Sell estimate", "SELL_ESTIMATE");
    // Adds one row with a date picker and its clear button. The lambda may capture by reference
    // because it is used only inside this method.
    const auto datePicker = [&](const char* caption, const char* name, const char* field, const char* clearName) {
        auto* picker = JobCostUi::DatePicker(pnlJobFields, dsJobs, name, field);
        auto* clear = JobCostUi::Button(pnlJobFields, clearName, "X");
        clear->setMaximumWidth(30);
        // The click handler outlives this call, so it keeps its own copy of the column name.
        const QString column = QString::fromLatin1(field);
        connect(clear, &QPushButton::clicked, this, [column] {
            // A field can be changed only while the row is being edited. The emptied date stays a
            // pending change until Update.
            jobs().edit();
            jobs().fieldByName(column).clear();
        });
        auto* row = new QHBoxLayout;
        row->addWidget(picker, 1);
        row->addWidget(clear);
        form->addRow(new QLabel(QString::fromLatin1(caption), pnlJobFields), row);
    };
    datePicker("Start date", "dtpStartDate", "START_DATE", "btnClearStart");
    datePicker("Close date", "dtpCloseDate", "CLOSE_DATE", "btnClearClose");
    SalesUi::AddEditRow(*form, dsJobs, "Reference", "INTERNAL_REF");
    SalesUi::AddEditRow(*form, dsJobs, "Remarks", "REMARKS");
    SalesUi::AddCheckRow(*form, dsJobs, "Closed", "CLOSED");
    auto* accounts = new QGroupBox(QStringLiteral("JOB CREATED ACCOUNTS"), page);
    accounts->setObjectName(QStringLiteral("pnlJobAccounts"));
    grdJobCosts = JobCostUi::Grid(accounts, dsJobCosts, "grdJobCosts",
                                  {{"Cost", "Cost"}, {"COST_ID", "Cost Id"}, {"HOURS_ESTIMATE", "Hour Estimate"}, {"HOURS_COST_ESTIMATE", "Hour cost Est."},
                                   {"COST_ESTIMATE", "Cost estimate"}, {"MATERIAL_COST", "Material cost"}, {"LABOR_COST", "Labour cost"}},
                                  false);
    // The costs of a new job need its key: entering them posts the job.
    grdJobCosts->onEnter = [this](DBGrid& grid) {
        barOn(dsJobCosts);
        // The focus may arrive directly in the cost column, so the column handler is called by
        // hand to narrow the cost list in that case too.
        if (grid.onColEnter)
            grid.onColEnter(grid);
        // The error is shown and ends here, since an exception must not pass out through Qt's
        // event handling.
        try {
            postPending(jobs());
        } catch (const AppError& error) {
            showError(error);
        }
    };
    cbCostGroup = new QComboBox(accounts);
    cbCostGroup->setObjectName(QStringLiteral("cbCostGroup"));
    // The blank first entry carries 0, which CostGroupChosen takes as no group.
    cbCostGroup->addItem(QString(), 0);
    ClientDataSet& groups = *dmExtraSale->cdsCostGroups;
    // With the groups closed the box keeps its blank entry only.
    if (groups.active()) {
        for (groups.first(); !groups.eof(); groups.next())
            cbCostGroup->addItem(F(groups, "DESCRIPTION").asString(), F(groups, "COST_GROUP_ID").asLargeInt());
        // The loop ends behind the last row; this puts the shared set back on a valid one.
        groups.first();
    }
    connect(cbCostGroup, &QComboBox::activated, this, [this] { CostGroupChosen(cbCostGroup->currentData().toLongLong()); });
    auto* clearGroup = JobCostUi::Button(accounts, "btnClearCostGroup", "X");
    clearGroup->setMaximumWidth(30);
    // setCurrentIndex raises no activated signal, so the group must be cleared by the second call.
    connect(clearGroup, &QPushButton::clicked, this, [this] {
        cbCostGroup->setCurrentIndex(0);
        CostGroupChosen(0);
    });
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(new QLabel(QStringLiteral("Only show costs of"), accounts));
    groupRow->addWidget(cbCostGroup, 1);
    groupRow->addWidget(clearGroup);
    // The cost centre of a job cost is picked from the cost list; while the
    // cost column is entered the list offers the group's cost centres only.
    grdJobCosts->columns().find(QStringLiteral("Cost"))->setPicksLookup(true);
    grdJobCosts->onColEnter = [this](DBGrid& grid) {
        const Field* field = grid.selectedField();
        showCostsOfGroup(field && field->fieldName() == QLatin1String("Cost"));
    };
    // The filter lasts only while the grid has the focus, because other users of the cost list
    // need all its cost centres.
    grdJobCosts->onExit = [this](DBGrid&) { showCostsOfGroup(false); };
    // The cost centres and groups, from the cost column.
    grdJobCosts->onDblClick = [this](DBGrid& grid) {
        // There may be no selected field, so it is tested before its name is read.
        const Field* field = grid.selectedField();
        if (!field || field->fieldName() != QLatin1String("Cost"))
            return;
        TfmCostCenter dialog(this);
        dialog.exec();
    };
    auto* accountsLayout = new QVBoxLayout(accounts);
    accountsLayout->addLayout(groupRow);
    accountsLayout->addWidget(grdJobCosts);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(pnlJobFields);
    layout->addWidget(accounts, 1);
    return page;
}

void TfrProjectJobs::makeButtons()
{
    pnlList = new QWidget(this);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    btnNewJob = JobCostUi::Button(pnlList, "btnNewJob", "&New Job");
    btnEditJob = JobCostUi::Button(pnlList, "btnEditJob", "&Edit Job");
    btnPrintJobs = JobCostUi::Button(pnlList, "btnPrintJobs", "Print");
    auto* list = new QHBoxLayout(pnlList);
    list->addStretch();
    for (QPushButton* each : {btnNewJob, btnEditJob, btnPrintJobs})
        list->addWidget(each);
    pnlEdit = new QWidget(this);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    btnDelete = JobCostUi::Button(pnlEdit, "btnDelete", "&Delete");
    btnUpdate = JobCostUi::Button(pnlEdit, "btnUpdate", "&Update");
    btnCancel = JobCostUi::Button(pnlEdit, "btnCancel", "&Cancel");
    btnCloseJob = JobCostUi::Button(pnlEdit, "btnCloseJob", "Close job");
    btnPrint = JobCostUi::Button(pnlEdit, "btnPrint", "Print");
    auto* edit = new QHBoxLayout(pnlEdit);
    edit->addStretch();
    for (QPushButton* each : {btnDelete, btnUpdate, btnCancel, btnCloseJob, btnPrint})
        edit->addWidget(each);
    connect(btnNewJob, &QPushButton::clicked, this, &TfrProjectJobs::btnNewJobClick);
    connect(btnEditJob, &QPushButton::clicked, this, &TfrProjectJobs::btnEditJobClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrProjectJobs::btnDeleteClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrProjectJobs::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrProjectJobs::btnCancelClick);
    connect(btnCloseJob, &QPushButton::clicked, this, &TfrProjectJobs::btnCloseJobClick);
    // Both print buttons share one handler, which goes by the page shown.
    for (QPushButton* each : {btnPrintJobs, btnPrint})
        connect(each, &QPushButton::clicked, this, &TfrProjectJobs::btnPrintClick);
}

// The list page prints the branch's projects with their jobs, the edit
// page the job with its job costs.
void TfrProjectJobs::btnPrintClick()
{
    const bool list = PageControl1->currentIndex() == JobListPage;
    JobCostUi::RunPrint([list] {
        if (list)
            PrintProjectJobs(*dmExtraSale, dmMis->LoggedEmployeeBranch());
        else
            PrintJobDetails(*dmExtraSale);
    });
}

// Keeps the navigator and m_barSource on the same set. Setting only one of them would let Delete
// remove a row from a set other than the one the navigator shows.
void TfrProjectJobs::barOn(DataSource* source)
{
    m_barSource = source;
    DBNavigator1->setDataSource(source);
}

void TfrProjectJobs::pageChanged(int index)
{
    pnlList->setVisible(index == JobListPage);
    pnlEdit->setVisible(index != JobListPage);
    // Opening the edit page puts Delete on the job; it moves to the costs once their grid is
    // entered.
    barOn(index == JobListPage ? dsProjects : dsJobs);
}

void TfrProjectJobs::EmployeeChosen()
{
    // Changes are settled before the project list changes under them: Yes saves, No drops them.
    if (JobCostUi::Pending(jobs()) || JobCostUi::Pending(jobCosts())) {
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Changes were made, Save Changes?"))))
            btnUpdateClick();
        else
            btnCancelClick();
    }
    runFormAction([this] {
        const bool chosen = LocateChosenEmployee(*cbEmployee, *dmMis);
        // Refreshed while the grid may still show the other list. EmpProjectScrolled then ignores
        // the scrolls this causes, and the call below does the work once the lists are exchanged.
        if (chosen)
            dmExtraSale->cdsEmpProjects->refresh();
        // The grid stays bound to dsProjects and only its data set changes. Exchanging it is no
        // scroll, so the matching scroll handler is called by hand.
        dsProjects->setDataSet(chosen ? dmExtraSale->cdsEmpProjects : &jobProjects());
        if (chosen)
            EmpProjectScrolled();
        else
            ProjectScrolled();
    });
}

// The projects the grid shows are the employee's: his project made the
// current one of the project list, whose jobs the job list shows.
void TfrProjectJobs::EmpProjectScrolled()
{
    ClientDataSet& own = *dmExtraSale->cdsEmpProjects;
    // Scrolls of the employee's list count only while the grid shows it. An empty list leaves the
    // current project as it is.
    if (dsProjects->dataSet() != &own || !own.hasRows())
        return;
    // A project that is not in the project list, for instance because the customer filter hides
    // it, leaves the jobs unchanged.
    if (!jobProjects().locate(QStringLiteral("PROJECT_ID"), F(own, "PROJECT_ID").value()))
        return;
    ProjectScrolled();
}

// Reloads the jobs of the current project and passes on to JobScrolled.
void TfrProjectJobs::ProjectScrolled()
{
    if (SkipDataChngEvent || !FrameWasCreated)
        return;
    // Refreshing the jobs scrolls them. The flag holds JobScrolled back until the list is
    // complete, and the last line then runs it once.
    SkipDataChngEvent = true;
    const bool closed = jobProjects().hasRows() && F(jobProjects(), "CLOSED").asInteger() == 1;
    // Read-only is lifted for the refresh and set again afterwards from the project's CLOSED
    // field, so it never carries over from the project before.
    jobs().setReadOnly(false);
    // Jobs with pending changes are not reloaded, as a refresh would put those changes at risk.
    if (!JobCostUi::Pending(jobs()))
        jobs().refresh();
    // JobScrolled reads this flag back, so a closed project also closes jobs whose own CLOSED is
    // 0.
    jobs().setReadOnly(closed);
    SkipDataChngEvent = false;
    JobScrolled();
}

// Decides for the current job what can be edited: the job fields, the cost grid and the Close job
// button.
void TfrProjectJobs::JobScrolled()
{
    if (!FrameWasCreated || SkipDataChngEvent || dmMis->Deleting)
        return;
    ClientDataSet& list = jobs();
    EditingIsAllowed = JobCostEditingAllowed();
    // As with the jobs, costs that hold unsaved changes are not read again.
    if (!JobCostUi::Pending(jobCosts()))
        jobCosts().refresh();
    bool open = false;
    // A job being inserted is open without further tests. A stored one needs the general right,
    // CLOSED = 0 and a writable list: with the right given and CLOSED = 1, open stays false, the
    // fields are disabled and the costs read-only.
    if (list.state() == DataSetState::Insert) {
        open = true;
    } else if (list.hasRows()) {
        // Changes in the Browse state mean that the row was posted locally but not applied before
        // the user moved on. They are reported and dropped. A row still in Edit or Insert is not
        // touched.
        if (list.changeCount() > 0 && list.state() == DataSetState::Browse) {
            ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go "
                                                 "back to the last edited record and correct any error"));
            list.cancelUpdates();
        }
        open = EditingIsAllowed && F(list, "CLOSED").asInteger() == 0 && !list.readOnly();
    }
    pnlJobFields->setEnabled(open || list.state() == DataSetState::Insert);
    grdJobCosts->setReadOnly(!open);
    // A job that is still being inserted has to be saved before it can be closed.
    btnCloseJob->setEnabled(open && list.state() != DataSetState::Insert);
    SetBtns();
}

void TfrProjectJobs::SetBtns()
{
    if (!FrameWasCreated)
        return;
    // One pending change in either set is enough, because Update and Cancel treat the job and its
    // costs together. Delete is off meanwhile.
    const bool pending = JobCostUi::Pending(jobs()) || JobCostUi::Pending(jobCosts());
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnDelete->setEnabled(!pending);
}

bool TfrProjectJobs::OkToClose()
{
    return JobCostUi::OkToClose(jobs(), [this] { return btnUpdateClick(); }, [this] { btnCancelClick(); });
}

void TfrProjectJobs::btnNewJobClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    try {
        NewProjectJob(*dmExtraSale);
        PageControl1->setCurrentIndex(JobEditPage);
        // The new row is in the Insert state, which JobScrolled takes as open, so the fields and
        // the cost grid become editable.
        JobScrolled();
    } catch (const AppError& error) {
        // A new job that could not be started may leave a half-made row behind, so the user is
        // offered to cancel it.
        JobCostUi::ShowAndOfferCancel(error, [this] { btnCancelClick(); });
    }
}

void TfrProjectJobs::btnEditJobClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    PageControl1->setCurrentIndex(JobEditPage);
}

// Saves the job and its costs and returns whether that worked, which OkToClose passes on. With
// nothing to save it returns true.
bool TfrProjectJobs::btnUpdateClick()
{
    // Changes made where editing is not allowed are dropped after the message, so the frame does
    // not stay pending on something it will not save.
    if (!EditingIsAllowed) {
        ShowTranslatedMessage(QStringLiteral("This order can not be modified"));
        btnCancelClick();
        return false;
    }
    try {
        // Rows still being typed are posted first; otherwise the change counts below would miss
        // them.
        postPending(jobCosts());
        postPending(jobs());
    } catch (const AppError& error) {
        showError(error);
        JobCostUi::ChangesNotSaved();
        return false;
    }
    // Read before the changes are applied, since applying them clears the count. It is true for an
    // edited job as well as a new one, so the job lookup also picks up a changed description.
    const bool newJob = jobs().changeCount() > 0;
    // Nothing is applied when both counts are 0. With 1 changed job and 2 changed costs the sum is
    // 3, and both sets go to one call.
    if (jobs().changeCount() + jobCosts().changeCount() > 0 && !ApplyMasterAndDetail(jobs(), jobCosts())) {
        JobCostUi::ChangesNotSaved();
        return false;
    }
    if (newJob)
        dmReport->UpdateJobLookup();
    // The saved values may change what is allowed: a job saved with Closed ticked has its fields
    // disabled from here on.
    JobScrolled();
    return true;
}

void TfrProjectJobs::btnCancelClick()
{
    cancelPending(jobCosts());
    cancelPending(jobs());
    SetBtns();
}

// What is deleted depends on the grid or page entered last: projects are refused, a cost row is
// deleted after a question, and otherwise the job itself goes through DeleteProjectJob.
void TfrProjectJobs::btnDeleteClick()
{
    if (m_barSource == dsProjects) {
        ShowTranslatedMessage(QStringLiteral("Project can not be deleted"));
        return;
    }
    if (!EditingIsAllowed)
        return;
    try {
        if (m_barSource == dsJobCosts) {
            // With no cost row there is nothing to ask about or delete.
            if (jobCosts().hasRows()
                && Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Sure you want to delete this job item record?"))))
                jobCosts().deleteRecord();
            return;
        }
        DeleteProjectJob(*dmExtraSale);
    } catch (const AppError& error) {
        showError(error);
    }
    SetBtns();
}

void TfrProjectJobs::btnCloseJobClick()
{
    // An AbortError ends the action without a message, while other errors are shown. It is caught
    // first so that the general handler does not report it.
    try {
        CloseJob(*dmExtraSale);
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        showError(error);
    }
    // Runs after success and failure alike, so fields and buttons match the job's CLOSED value.
    JobScrolled();
}

// Turns the chosen group into a filter text for the cost list. It only stores the text;
// showCostsOfGroup puts it to use when the cost column is entered.
void TfrProjectJobs::CostGroupChosen(qint64 group)
{
    // Cleared first, so that group 0 or one that is not found leaves no filter.
    CostGroupFilter.clear();
    ClientDataSet& groups = *dmExtraSale->cdsCostGroups;
    // Locating makes the group the current one before its items are read again.
    if (group && groups.locate(QStringLiteral("COST_GROUP_ID"), group)) {
        ClientDataSet& items = *dmExtraSale->cdsCostGroupItems;
        items.refresh();
        QStringList parts;
        // A group with the cost centres 4 and 7 gives "COST_ID = 4 OR COST_ID = 7". A group
        // without items gives an empty text.
        for (items.first(); !items.eof(); items.next())
            parts << QStringLiteral("COST_ID = %1").arg(F(items, "COST_ID").asLargeInt());
        CostGroupFilter = parts.join(QStringLiteral(" OR "));
    }
}

void TfrProjectJobs::showCostsOfGroup(bool only)
{
    ClientDataSet* costs = dmExtraSale ? dmExtraSale->cdsCosts : nullptr;
    if (!costs || !costs->active())
        return;
    // An empty filter text means all cost centres, so a group without items does not leave the
    // user with an empty list.
    const bool filtered = only && !CostGroupFilter.isEmpty();
    costs->setFilter(filtered ? CostGroupFilter : QString());
    costs->setFiltered(filtered);
}

void TfrProjectJobs::SearchJob(bool closed)
{
    TfmGenSearch search(dmMis->sqlConn, this);
    // The two searches differ only in the CLOSED condition.
    const QString kind = closed ? QStringLiteral("JOBS;DESCRIPTION;CLOSED = 1") : QStringLiteral("JOBS;DESCRIPTION;CLOSED = 0");
    // Any result other than 1 leaves the customer, project and job as they were.
    if (search.Select(kind, QStringLiteral("PROJECT_ID"), nullptr) != 1)
        return;
    // The job found may belong to another customer, whose projects the filter would hide from the
    // locate below. Setting the box from code raises no signal, so the filter is lifted
    // separately.
    cbCustomer->setCurrentIndex(0);
    JobCostUi::FilterProjectsByCustomer(jobProjects(), 0);
    // The project comes first: its scroll hook reloads the job list, and only then can the job be
    // found in it.
    if (!jobProjects().locate(QStringLiteral("PROJECT_ID"), search.LookupKey))
        return;
    jobs().locate(QStringLiteral("JOB_ID"), search.KeyNo);
}

void TfrProjectJobs::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QWidget::showEvent(event);
}

bool TfrProjectJobs::event(QEvent* event)
{
    // An event that handleEvent reports as handled stops here.
    if (handleEvent(this, event))
        return true;
    return QWidget::event(event);
}
