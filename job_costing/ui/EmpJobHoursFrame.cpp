/*
 * Lets the user pick an employee and a pay period, choose a project and job on one page, and enter
 * days and worked hours on the other. Choices cascade: the employee fills the periods and
 * projects, a project scroll rereads its jobs, and a job scroll rereads the job's costs and
 * decides whether editing is allowed. Loading, saving and deleting are mostly done by the
 * EmpJobHours functions, while the frame keeps controls and buttons in step. The datasets live in
 * dmExtraSale and dmExtra and call back through afterScroll and afterPost handlers. m_skip is
 * raised while the frame itself moves those datasets, so that the cascade does not run in the
 * middle of a step.
 */
#include "job_costing/ui/EmpJobHoursFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ui/JobCostUi.h"
#include "job_costing/ui/TaskByEmpForm.h"
#include "payroll/EmpJobHours.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/FieldValue.h"
#include "reports/JobCostPrint.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Tab index of the page for editing hours. It depends on the order of the addTab calls in
// buildPages: the list page is 0 and the edit page 1.
constexpr int HoursPage = 1;

ClientDataSet& allProjects()
{
    return *dmExtraSale->cdsProjects;
}

ClientDataSet& projectJobs()
{
    return *dmExtraSale->cdsJobsByProject;
}

ClientDataSet& timeSheets()
{
    return *dmExtra->cdsTimeSheetsByPeriod;
}

ClientDataSet& hourItems()
{
    return *dmExtraSale->cdsDetailedWorkHours;
}

QLabel* caption(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromLatin1(text), parent);
}
}

// The order of the steps matters: the data sources exist before the grids bound to them, the pages
// and buttons before the layouts that take them, and every control before connectEvents uses it.
TfrEmpJobHours::TfrEmpJobHours(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frEmpJobHours"));
    setProperty("FrameWi", 1000);
    setProperty("FrameHi", 560);
    openSources();
    QHBoxLayout* top = buildEmployeeBar();
    QWidget* listPage = buildListPage();
    QWidget* editPage = buildEditPage();
    buildPages(listPage, editPage);
    QHBoxLayout* buttons = buildButtonRow();
    layOutFrame(top, buttons);
    connectEvents();
    JobCostUi::FillWorkingEmployees(dbluEmp);
    // Starts on the employee of dmMis->cdsCurEmp. If that id is not in the box, findData gives -1
    // and nothing is selected, so EmployeeChosen works with employee 0.
    dbluEmp->setCurrentIndex(dbluEmp->findData(F(*dmMis->cdsCurEmp, "EMPLOYEE_ID").asInteger()));
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    // The box reports only activated, which Qt emits for a choice by the user and not for
    // setCurrentIndex, so the first load is started by hand.
    runFormAction([this] { EmployeeChosen(); });
}

void TfrEmpJobHours::openSources()
{
    // The hour items are opened only on top of time sheets that are already open; otherwise they
    // stay closed here.
    if (!hourItems().active() && timeSheets().active())
        hourItems().open();
    dsProjects = new DataSource(dmExtraSale->cdsEmpProjects, this);
    dsJobs = new DataSource(&projectJobs(), this);
    dsJobCosts = new DataSource(dmExtraSale->cdsJobCosts, this);
    dsDays = new DataSource(&timeSheets(), this);
    dsHours = new DataSource(&hourItems(), this);
}

QHBoxLayout* TfrEmpJobHours::buildEmployeeBar()
{
    auto* title = caption(this, "EMPLOYEE JOB TIME");
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    dbluEmp = new QComboBox(this);
    dbluEmp->setObjectName(QStringLiteral("dbluEmp"));
    dbluEmp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    dbluPeriod = new QComboBox(this);
    dbluPeriod->setObjectName(QStringLiteral("dbluPeriod"));
    dbluPeriod->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    chkShowClosed = new QCheckBox(QStringLiteral("Show closed period time"), this);
    chkShowClosed->setObjectName(QStringLiteral("chkShowClosed"));
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addSpacing(20);
    top->addWidget(caption(this, "Employee"));
    top->addWidget(dbluEmp);
    top->addWidget(caption(this, "Period:"));
    top->addWidget(dbluPeriod);
    top->addWidget(chkShowClosed);
    top->addStretch();
    return top;
}

QWidget* TfrEmpJobHours::buildListPage()
{
    auto* listPage = new QWidget(this);
    grdProjects = JobCostUi::Grid(listPage, dsProjects, "grdProjects", {{"PROJECT_ID", "Id"}, {"DESCRIPTION", "Name"}}, true);
    grdJobs = JobCostUi::Grid(listPage, dsJobs, "grdJobs",
                              {{"JOB_ID", "Job"}, {"DESCRIPTION", "Description"}, {"START_DATE", "Begin On"},
                               {"CLOSE_DATE", "End On"}, {"Completed", "Closed"}},
                              true);
    auto* listLayout = new QHBoxLayout(listPage);
    listLayout->addWidget(grdProjects, 1);
    listLayout->addWidget(grdJobs, 2);
    return listPage;
}

// buildEditControls has to run first, because the two column functions only arrange the widgets it
// makes.
QWidget* TfrEmpJobHours::buildEditPage()
{
    auto* editPage = new QWidget(this);
    buildEditControls(editPage);
    QVBoxLayout* left = dayColumn();
    QVBoxLayout* right = hoursColumn(editPage);
    auto* editLayout = new QHBoxLayout(editPage);
    editLayout->addLayout(left, 1);
    editLayout->addLayout(right, 1);
    return editPage;
}

void TfrEmpJobHours::buildEditControls(QWidget* editPage)
{
    grdTimeSheets = JobCostUi::Grid(editPage, dsDays, "grdTimeSheets",
                                    {{"RecDate", "Date"}, {"DayName", "Day"}, {"FirstPeriod", "Period 1"},
                                     {"SecondPeriod", "Period 2"}, {"TOTAL_HOURS", "Hours"}},
                                    true);
    // Groups the day's editors and the Save button, so that a single setEnabled opens or closes
    // them together.
    pnlDay = new QWidget(editPage);
    pnlDay->setObjectName(QStringLiteral("pnlDay"));
    edtHours = SalesUi::Bound<DBEdit>(pnlDay, dsDays, "edtHours", "TOTAL_HOURS");
    txtPeriod1Type = SalesUi::Bound<DBText>(pnlDay, dsDays, "txtPeriod1Type", "FirstPeriod");
    dbluPeriod2Type = SalesUi::Lookup(pnlDay, dsDays, "dbluPeriod2Type", "PERIOD2_TYPE", dmExtra->cdsTimeTypes, "CODE", "DESCRIPTION");
    btnSaveDay = JobCostUi::Button(pnlDay, "btnSaveDay", "Save");
    btnNewDay = JobCostUi::Button(editPage, "btnNewDay", "&New day");
    btnEditDay = JobCostUi::Button(editPage, "btnEditDay", "&Edit day data");
    grdJobCosts = JobCostUi::Grid(editPage, dsJobCosts, "grdJobCosts", {{"Cost", "cost"}, {"HOURS_ESTIMATE", "Hour Estimate"}}, true);
    grdHours = JobCostUi::Grid(editPage, dsHours, "grdHours",
                               {{"ITEM_NO", "Item"}, {"WORKED_HOURS", "HOURS"}, {"RATE_FACTOR", "FACTOR"}, {"RATE", "Hourly rate"},
                                {"AccName", "Account"}},
                               false);
    // Leaves the worked hours and the factor for typing. Each name must be among the columns given
    // above, since the result of find is used without a test.
    for (const char* fixed : {"ITEM_NO", "RATE", "AccName"})
        grdHours->columns().find(QString::fromLatin1(fixed))->setReadOnly(true);
    // The four labels start as children of the frame; Qt moves them to the edit page when the
    // layout holding them is installed there.
    lblProject = new QLabel(this);
    lblProject->setObjectName(QStringLiteral("lblProject"));
    lblJob = new QLabel(this);
    lblJob->setObjectName(QStringLiteral("lblJob"));
    lblOvertime = new QLabel(this);
    lblOvertime->setObjectName(QStringLiteral("lblOvertime"));
    lblDoubleTime = new QLabel(this);
    lblDoubleTime->setObjectName(QStringLiteral("lblDoubleTime"));
}

QVBoxLayout* TfrEmpJobHours::dayColumn()
{
    auto* dayFields = new QGridLayout(pnlDay);
    dayFields->setContentsMargins(0, 0, 0, 0);
    dayFields->addWidget(caption(pnlDay, "Period 2 time (hours)"), 0, 0);
    dayFields->addWidget(edtHours, 0, 1);
    dayFields->addWidget(caption(pnlDay, "Period1 time type"), 1, 0);
    dayFields->addWidget(txtPeriod1Type, 1, 1);
    dayFields->addWidget(caption(pnlDay, "Period2 time type"), 2, 0);
    dayFields->addWidget(dbluPeriod2Type, 2, 1);
    dayFields->addWidget(btnSaveDay, 2, 2);
    // The day's fields stay closed until New day or Edit day opens them. Saving, updating,
    // cancelling or leaving the panel closes them again.
    pnlDay->setEnabled(false);
    auto* dayButtons = new QHBoxLayout;
    dayButtons->addWidget(btnNewDay);
    dayButtons->addWidget(btnEditDay);
    dayButtons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(grdTimeSheets, 1);
    left->addWidget(pnlDay);
    left->addLayout(dayButtons);
    return left;
}

// Also creates btnDeleteItem, which connectEvents uses, so the edit page has to be built before
// the events are connected.
QVBoxLayout* TfrEmpJobHours::hoursColumn(QWidget* editPage)
{
    auto* information = new QGridLayout;
    information->addWidget(caption(editPage, "Project"), 0, 0);
    information->addWidget(lblProject, 0, 1);
    information->addWidget(caption(editPage, "Job"), 0, 2);
    information->addWidget(lblJob, 0, 3);
    information->addWidget(caption(editPage, "overtime"), 1, 0);
    information->addWidget(lblOvertime, 1, 1);
    information->addWidget(caption(editPage, "double time"), 1, 2);
    information->addWidget(lblDoubleTime, 1, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(grdJobCosts, 1);
    right->addWidget(grdHours, 2);
    right->addLayout(information);
    btnDeleteItem = JobCostUi::Button(editPage, "btnDeleteItem", "Delete hour detail record");
    auto* itemButtons = new QHBoxLayout;
    itemButtons->addStretch();
    itemButtons->addWidget(btnDeleteItem);
    right->addLayout(itemButtons);
    return right;
}

void TfrEmpJobHours::buildPages(QWidget* listPage, QWidget* editPage)
{
    // addTab makes the tab widget the owner of both pages, which were created as children of the
    // frame.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(listPage, QStringLiteral("Project and Job list for employee"));
    PageControl1->addTab(editPage, QStringLiteral("Edit job worked hours"));
}

QHBoxLayout* TfrEmpJobHours::buildButtonRow()
{
    btnDelete = JobCostUi::Button(this, "btnDelete", "&Delete hour detail item");
    btnUpdate = JobCostUi::Button(this, "btnUpdate", "&Update");
    btnCancel = JobCostUi::Button(this, "btnCancel", "&Cancel");
    btnTasks = JobCostUi::Button(this, "btnTasks", "Tasks");
    btnPrint = JobCostUi::Button(this, "btnPrint", "Print");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnTasks);
    buttons->addWidget(btnPrint);
    buttons->addStretch();
    for (QPushButton* button : {btnDelete, btnUpdate, btnCancel})
        buttons->addWidget(button);
    return buttons;
}

void TfrEmpJobHours::layOutFrame(QHBoxLayout* top, QHBoxLayout* buttons)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
}

// Most handlers that touch data run inside runFormAction, so an error in one of them is dealt with
// there and not thrown out of a Qt slot.
void TfrEmpJobHours::connectEvents()
{
    connect(dbluEmp, &QComboBox::activated, this, [this] { runFormAction([this] { EmployeeChosen(); }); });
    connect(dbluPeriod, &QComboBox::activated, this, [this] { runFormAction([this] { PeriodChosen(); }); });
    connect(chkShowClosed, &QCheckBox::toggled, this, [this] { runFormAction([this] { EmployeeChosen(); }); });
    connect(btnNewDay, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewDayClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(btnEditDay, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditDayClick(); }); });
    connect(btnSaveDay, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSaveDayClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, &TfrEmpJobHours::btnPrintClick);
    // This signal covers the whole application, so focusMoved also hears of focus changes outside
    // the frame and has to sort them out itself.
    connect(qApp, &QApplication::focusChanged, this, &TfrEmpJobHours::focusMoved);
    connect(btnTasks, &QPushButton::clicked, this, &TfrEmpJobHours::btnTasksClick);
    connect(btnDeleteItem, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteItemClick(); }); });
    grdHours->installEventFilter(this);
    // A double click on a job only turns the page; the job was already made current by the scroll
    // that selected its row.
    grdJobs->onDblClick = [this](DBGrid&) { PageControl1->setCurrentIndex(HoursPage); };
    grdJobCosts->onDblClick = [this](DBGrid&) { runFormAction([this] { grdJobCostsDblClick(); }); };
    dmExtraSale->cdsEmpProjects->afterScroll = [this](ClientDataSet&) { ProjectScrolled(); };
    projectJobs().afterScroll = [this](ClientDataSet&) { JobScrolled(); };
    timeSheets().afterScroll = [this](ClientDataSet&) { dayScrolled(); };
    // A post changes what is pending, so the buttons are worked out again after each one on either
    // dataset.
    for (ClientDataSet* rows : {&timeSheets(), &hourItems()})
        rows->afterPost = [this](ClientDataSet&) { SetBtns(); };
}

// Clears the handlers before lifting the filters, because a filter change can scroll a dataset and
// would call into a frame that is being destroyed. If either data module is already gone, nothing
// is touched.
TfrEmpJobHours::~TfrEmpJobHours()
{
    if (!dmExtraSale || !dmExtra)
        return;
    dmExtraSale->cdsEmpProjects->afterScroll = nullptr;
    projectJobs().afterScroll = nullptr;
    timeSheets().afterScroll = nullptr;
    for (ClientDataSet* rows : {&timeSheets(), &hourItems()})
        rows->afterPost = nullptr;
    timeSheets().setFiltered(false);
    dmExtra->cdsPayPeriods->setFiltered(false);
    projectJobs().setReadOnly(false);
}

// Unsaved days or items before another employee or period: "Changes were
// maded, Save Changes?" Yes saves, No drops them.
bool TfrEmpJobHours::askToSave()
{
    // The question has only Yes and No, so every normal way out gives true and the callers do not
    // test it. If Update throws, the exception passes through the caller as well, and the employee
    // or period is not switched.
    if (!EmpJobHours::Changed())
        return true;
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Changes were made, Save Changes?"))))
        EmpJobHours::Update();
    else
        EmpJobHours::Cancel();
    return true;
}

// Loads everything that depends on the employee. The scroll handlers are held back while
// ChooseEmployee moves the datasets; once the inner block has lowered m_skip, ProjectScrolled runs
// the cascade once.
void TfrEmpJobHours::EmployeeChosen()
{
    askToSave();
    const int employee = dbluEmp->currentData().toInt();
    QString payData;
    {
        QScopedValueRollback skip(m_skip, true);
        try {
            EmpJobHours::ChooseEmployee(employee, chkShowClosed->isChecked());
        } catch (const AppError& error) {
            // The message is kept and not shown yet, so that periods, jobs and labels are filled
            // with whatever was loaded before a dialog appears.
            payData = error.message();
        }
    }
    fillPeriods();
    ProjectScrolled();
    fillInformation();
    if (!payData.isEmpty())
        Dialogs::instance().showMessage(DialogKind::Error, {}, payData);
}

// Lists the periods in the box and selects the dataset's current one. The loop moves the cursor to
// the end, so the place is bookmarked first and restored before the current PERIOD_ID is read.
void TfrEmpJobHours::fillPeriods()
{
    dbluPeriod->clear();
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    if (!periods.active())
        return;
    const Bookmark at = periods.bookmark();
    for (periods.first(); !periods.eof(); periods.next())
        dbluPeriod->addItem(JobCostUi::PeriodText(F(periods, "START_DATE").asDate(), fromDayNumber(F(periods, "LAST_DATE").asInteger())),
                            F(periods, "PERIOD_ID").asInteger());
    if (periods.bookmarkValid(at))
        periods.gotoBookmark(at);
    if (!periods.isEmpty())
        dbluPeriod->setCurrentIndex(dbluPeriod->findData(F(periods, "PERIOD_ID").asInteger()));
}

// Pending changes are settled before the period changes, while they still belong to the old one.
// With closed periods shown, both the hours grid and the cost grid are disabled, so their double
// clicks and edits are out of reach.
void TfrEmpJobHours::PeriodChosen()
{
    askToSave();
    QScopedValueRollback skip(m_skip, true);
    EmpJobHours::ChoosePeriod(dbluPeriod->currentData().toInt());
    const bool viewing = chkShowClosed->isChecked();
    grdHours->setEnabled(!viewing);
    grdJobCosts->setEnabled(!viewing);
    SetBtns();
}

// Makes the same project current in the full project list, from which fillInformation takes the
// name, and then reads its jobs. While m_skip is set, without a project, or when the project is
// not found, the jobs stay as they are.
void TfrEmpJobHours::ProjectScrolled()
{
    ClientDataSet& mine = *dmExtraSale->cdsEmpProjects;
    if (m_skip || !mine.active() || mine.isEmpty() || !allProjects().locate(QStringLiteral("PROJECT_ID"), F(mine, "PROJECT_ID").value()))
        return;
    {
        QScopedValueRollback skip(m_skip, true);
        // Only jobs not marked closed are listed. Setting the filter and rereading may both scroll
        // the jobs, so this runs under m_skip and JobScrolled is called once afterwards.
        projectJobs().setFilter(QStringLiteral("CLOSED = 0"));
        projectJobs().setFiltered(true);
        JobCostUi::Reread(projectJobs());
    }
    JobScrolled();
}

// Works out what follows from the current job: its cost rows, the right to edit and the
// information labels. The right is put on both the days and the hour items, so that the grids obey
// it as well as the buttons.
void TfrEmpJobHours::JobScrolled()
{
    if (m_skip)
        return;
    JobCostUi::Reread(*dmExtraSale->cdsJobCosts);
    EditingIsAllowed = EmpJobHours::EditingAllowed();
    timeSheets().setReadOnly(!EditingIsAllowed);
    hourItems().setReadOnly(!EditingIsAllowed);
    fillInformation();
    SetBtns();
}

void TfrEmpJobHours::fillInformation()
{
    lblProject->setText(allProjects().active() && !allProjects().isEmpty() ? F(allProjects(), "DESCRIPTION").asString() : QString());
    lblJob->setText(projectJobs().active() && !projectJobs().isEmpty() ? F(projectJobs(), "DESCRIPTION").asString() : QString());
    // Rates that cannot be determined leave the two labels blank. The error is not shown, because
    // this runs on every job scroll.
    try {
        const EmpJobHours::OvertimeRates rates = EmpJobHours::Overtime(dbluEmp->currentData().toInt());
        lblOvertime->setText(FieldValue::figureText(rates.overtime));
        lblDoubleTime->setText(FieldValue::figureText(rates.doubleTime));
    } catch (const AppError&) {
        lblOvertime->clear();
        lblDoubleTime->clear();
    }
}

// FollowDay may itself move the days, so it runs with m_skip set and a nested scroll does not
// start it again. The buttons are updated even when the scroll was skipped.
void TfrEmpJobHours::dayScrolled()
{
    if (!m_skip) {
        QScopedValueRollback skip(m_skip, true);
        runFormAction([] { EmpJobHours::FollowDay(); });
    }
    SetBtns();
}

void TfrEmpJobHours::btnNewDayClick()
{
    QScopedValueRollback skip(m_skip, true);
    EmpJobHours::NewDay();
    // Comes after NewDay, so the panel stays closed if no new day could be made.
    pnlDay->setEnabled(true);
    SetBtns();
}

void TfrEmpJobHours::btnEditDayClick()
{
    // Tests that there is a period to work in at all; an employee without periods has an empty
    // box.
    if (dbluPeriod->count() == 0)
        fail("Select the pay period first");
    if (!timeSheets().hasRows())
        fail("Create a new record first");
    if (!JobCostUi::ActualEmployee())
        return;
    pnlDay->setEnabled(true);
    edtHours->setFocus();
}

void TfrEmpJobHours::btnSaveDayClick()
{
    {
        // The panel is closed only after SaveDays has returned. If it throws, the fields stay open
        // with what was typed, and m_skip is still restored by the rollback.
        QScopedValueRollback skip(m_skip, true);
        EmpJobHours::SaveDays();
    }
    pnlDay->setEnabled(false);
    SetBtns();
}

// Leaving the day panel while its day is in edit: "Do you want to save
// changes?" Yes keeps the edit, No drops it; the panel closes either way.
// Entering a grid makes Delete work on its rows.
void TfrEmpJobHours::focusMoved(QWidget* from, QWidget* to)
{
    if (to == grdTimeSheets || to == grdHours) {
        // Remembered until the other grid is entered, because clicking Delete moves the focus to
        // the button and by then no grid has it. The caption follows, so the user sees which rows
        // will go.
        m_daysEnteredLast = to == grdTimeSheets;
        btnDelete->setText(JobCostUi::Caption(m_daysEnteredLast ? "&Delete day and hour items" : "&Delete hour detail item"));
    }
    // Only a move out of the enabled panel goes on from here; going from one field to another
    // inside it does not count as leaving.
    if (!from || !pnlDay->isEnabled() || !pnlDay->isAncestorOf(from) || (to && pnlDay->isAncestorOf(to)))
        return;
    // Focus passing to another window, such as a dialog, leaves the edit and the panel open.
    if (to && to->window() != window())
        return;
    runFormAction([this] {
        if (timeSheets().editing()) {
            if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to save changes?"))))
                timeSheets().post();
            else
                timeSheets().cancel();
        }
    });
    pnlDay->setEnabled(false);
    SetBtns();
}

void TfrEmpJobHours::btnPrintClick()
{
    // The page in front decides what is printed: job details from the hours page, the list of
    // project jobs from the other. It is read before printing starts and captured by value.
    const bool hoursPage = PageControl1->currentIndex() == HoursPage;
    JobCostUi::RunPrint([hoursPage] {
        if (hoursPage)
            PrintJobDetails(*dmExtraSale);
        else
            PrintProjectJobs(*dmExtraSale, dmMis->LoggedEmployeeBranch());
    });
}

// The way an hour item is made by hand: a double click on a cost adds one for that cost and its
// job. Without the right to edit, or without costs, nothing happens.
void TfrEmpJobHours::grdJobCostsDblClick()
{
    ClientDataSet& costs = *dmExtraSale->cdsJobCosts;
    if (!EditingIsAllowed || costs.isEmpty())
        return;
    EmpJobHours::AddHours(F(costs, "JOB_ID").asLargeInt(), F(costs, "COST_ID").asLargeInt());
    SetBtns();
}

void TfrEmpJobHours::btnUpdateClick()
{
    {
        QScopedValueRollback skip(m_skip, true);
        EmpJobHours::Update();
    }
    pnlDay->setEnabled(false);
    SetBtns();
}

void TfrEmpJobHours::btnCancelClick()
{
    QScopedValueRollback skip(m_skip, true);
    EmpJobHours::Cancel();
    pnlDay->setEnabled(false);
    SetBtns();
}

// The tasks dialog shows the jobs this frame shows, on the current job; its
// conversion adds hour items, so the current day's items are read again.
void TfrEmpJobHours::btnTasksClick()
{
    TfmTaskByEmp dialog(this);
    dialog.exec();
    // Runs the whole job step again and not just a refresh, so costs, rights, labels and buttons
    // also match what the dialog left behind.
    runFormAction([this] { JobScrolled(); });
}

// Deletes what the grid entered last stands for: a day with all its hour items, or the single
// current item. Each case has its own question, and an empty list ends it before the question is
// asked.
void TfrEmpJobHours::btnDeleteClick()
{
    if (!EditingIsAllowed)
        return;
    if (m_daysEnteredLast) {
        if (!timeSheets().hasRows()
            || !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral(
                                                     "Sure you want to delete this time sheet entry and all hours details items records?"))))
            return;
        // Deleting a day moves both datasets, so dayScrolled must not follow the cursor until
        // DeleteDay is done.
        QScopedValueRollback skip(m_skip, true);
        EmpJobHours::DeleteDay();
        SetBtns();
        return;
    }
    if (hourItems().isEmpty())
        return;
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Sure you want to delete this day hours item record?"))))
        return;
    hourItems().deleteRecord();
    SetBtns();
}

// Stored at once, the other changes having been saved or cancelled.
void TfrEmpJobHours::btnDeleteItemClick()
{
    // Removing the item can scroll the datasets, so the scroll handlers are held back until it is
    // finished.
    QScopedValueRollback skip(m_skip, true);
    EmpJobHours::DeleteItem();
    SetBtns();
}

// Down on the last hour item appends none: items are made from the job's
// cost centres, so the user is told where.
bool TfrEmpJobHours::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdHours && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Down key carries KeypadModifier, which is masked out so that it counts as a
        // plain Down. With 3 rows the last is row 2, equal to 3 - 1; in an empty grid both sides
        // are -1, so the hint appears there too. A read-only list gets no hint, since nothing
        // could be added.
        if (key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !hourItems().readOnly()
            && grdHours->currentIndex().row() == grdHours->model()->rowCount() - 1) {
            ShowTranslatedMessage(QStringLiteral("Double click on the job/cost grid to create a new record"));
            // Reporting the key as handled keeps it from the grid, which would otherwise act on
            // it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Pending changes enable Update and Cancel and block both delete buttons, so a deletion does not
// mix with unsaved edits. Deleting an item also needs an item to be there, while New day and Edit
// day depend on the right to edit alone.
void TfrEmpJobHours::SetBtns()
{
    const bool changed = EmpJobHours::Changed();
    btnUpdate->setEnabled(changed);
    btnCancel->setEnabled(changed);
    btnDelete->setEnabled(!changed && EditingIsAllowed);
    btnDeleteItem->setEnabled(!changed && EditingIsAllowed && hourItems().hasRows());
    btnNewDay->setEnabled(EditingIsAllowed);
    btnEditDay->setEnabled(EditingIsAllowed);
}

bool TfrEmpJobHours::OkToClose()
{
    // The days are asked about first. Update and Cancel are the same calls for both questions, so
    // the second one comes only if changes remain after the first, as when hour items alone were
    // edited. Refusing the first question gives false and the second is not asked.
    return JobCostUi::OkToClose(
        timeSheets(),
        [] {
            EmpJobHours::Update();
            return true;
        },
        [] { EmpJobHours::Cancel(); }) &&
           (!EmpJobHours::Changed()
            || JobCostUi::OkToClose(
                hourItems(),
                [] {
                    EmpJobHours::Update();
                    return true;
                },
                [] { EmpJobHours::Cancel(); }));
}

// onShow gets the event before the base class does, while the frame is still about to appear.
void TfrEmpJobHours::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QWidget::showEvent(event);
}

bool TfrEmpJobHours::event(QEvent* event)
{
    if (handleEvent(this, event))
        return true;
    return QWidget::event(event);
}
