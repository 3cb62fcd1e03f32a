/*
 * Works on datasets shared with other forms: pay periods, work days and hour items. Choosing an
 * employee filters the periods and days and reads the items; scrolling to another day reloads its
 * items and decides whether they are locked. Edits stay pending in the datasets, which switches
 * Update and Cancel on, until Update writes days and items in one transaction or Cancel drops
 * them. The constructor puts its own handlers on these datasets and the destructor must give the
 * former ones back. The "Advance" page stands apart: it collects job and account pairs in
 * JobCostList and touches neither days nor items.
 */
#include "job_costing/ui/TimeSheetHoursForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "ledger/MainDm.h"
#include "job_costing/ui/JobCostUi.h"
#include "job_costing/ui/SetJobCostAccForm.h"
#include "payroll/EmpJobHours.h"
#include "payroll/TimeSheetHours.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {
// Must match the order of the addTab calls in the constructor, where the day details are added
// first.
constexpr int DayDetailsPage = 0;

// This and the two accessors below dereference the data modules at each call, so dmExtra and
// dmExtraSale must exist whenever the dialog works. The datasets are not owned here; filters,
// handlers and read-only state set on them are felt by other users of the same data.
ClientDataSet& workDays()
{
    return *dmExtra->cdsTimeSheetsByPeriod;
}

ClientDataSet& hourItems()
{
    return *dmExtraSale->cdsDetailedWorkHours;
}

ClientDataSet& payPeriods()
{
    return *dmExtra->cdsPayPeriods;
}
}

// The order matters: widgets and pages first, then the signals, then the dataset handlers, and the
// first employee last, because employeeChosen ends in showPostedDay, which needs the grid, the
// tabs and the buttons.
TfmTimeSheetHours::TfmTimeSheetHours(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmTimeSheetHours"));
    setWindowTitle(QStringLiteral("Detail employee time entry"));
    dsDays = new DataSource(&workDays(), this);
    dsHours = new DataSource(&hourItems(), this);
    dbluEmployee = new QComboBox(this);
    dbluEmployee->setObjectName(QStringLiteral("dbluEmployee"));
    JobCostUi::FillWorkingEmployees(dbluEmployee);
    lblPeriod = new QLabel(this);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    grdDays = JobCostUi::Grid(this, dsDays, "grdDays",
                              {{"RecDate", "Date"},
                               {"DayName", "Day"},
                               {"FirstPeriod", "Period 1"},
                               {"SecondPeriod", "Period 2"},
                               {"TOTAL_HOURS", "Hours"},
                               {"POSTED", "POSTED"}},
                              true);
    grdHours = JobCostUi::Grid(this, dsHours, "grdHours",
                               {{"ITEM_NO", "No."},
                                {"JOB_ID", "Job"},
                                {"COST_ID", "Cost"},
                                {"WORKED_HOURS", "Hours"},
                                {"RATE", "Hourly rate"},
                                {"RATE_FACTOR", "Rate factor"},
                                {"AccName", "Account"}},
                               false);
    // The item number and the account name are shown for information; the other hour columns can
    // be typed into directly in the grid.
    for (const char* fixed : {"ITEM_NO", "AccName"})
        grdHours->columns().find(QString::fromLatin1(fixed))->setReadOnly(true);
    btnNewDay = JobCostUi::Button(this, "btnNewDay", "&New Work Day");
    btnEditDay = JobCostUi::Button(this, "btnEditDay", "&Edit Work day");
    btnNewHour = JobCostUi::Button(this, "btnNewHour", "&New hour detail");
    btnEditHour = JobCostUi::Button(this, "btnEditHour", "&Edit hour detail");
    btnUpdate = JobCostUi::Button(this, "btnUpdate", "&Update");
    btnCancel = JobCostUi::Button(this, "btnCancel", "&Cancel");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Employee"), this));
    top->addWidget(dbluEmployee, 1);
    top->addWidget(lblPeriod, 1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(grdDays, 1);
    grids->addWidget(grdHours, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {btnNewDay, btnEditDay, btnNewHour, btnEditHour, btnUpdate, btnCancel})
        buttons->addWidget(button);
    auto* help = new QLabel(QStringLiteral("Records direct labour and direct overhead hours. Indirect overhead employees keep using the payroll "
                                           "time entry. Whoever enters time here is a job-cost employee and must enter the whole month."),
                            this);
    help->setObjectName(QStringLiteral("lblDebugHelp"));
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignTop);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(dayDetailsPage(), QStringLiteral("Day details"));
    PageControl1->addTab(advancePage(), QStringLiteral("Advance"));
    PageControl1->addTab(help, QStringLiteral("Debug help"));
    for (int page = 0; page < PageControl1->count(); ++page)
        PageControl1->widget(page)->setToolTip(QString::number(page));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grids, 2);
    layout->addLayout(buttons);
    layout->addWidget(PageControl1, 1);
    resize(950, 620);

    LimitedAccessToUserData = ::LimitedAccessToUserData();
    // A result other than 0 is the one employee this user is held to. With 0 the dialog starts on
    // the current employee instead. If the list doesn't hold the number, findData gives -1 and
    // nothing is selected.
    const int own = TimeEntryEmployee(0);
    dbluEmployee->setCurrentIndex(dbluEmployee->findData(own != 0 ? own : F(*dmMis->cdsCurEmp, "EMPLOYEE_ID").value()));
    dbluEmployee->setEnabled(!LimitedAccessToUserData);
    // The activated signal comes from a choice by the user, not from setCurrentIndex above, so the
    // constructor has to call employeeChosen itself.
    connect(dbluEmployee, &QComboBox::activated, this, [this](int) { employeeChosen(); });
    connect(btnNewDay, &QPushButton::clicked, this, &TfmTimeSheetHours::btnNewDayClick);
    connect(btnNewHour, &QPushButton::clicked, this, &TfmTimeSheetHours::btnNewHourClick);
    for (QPushButton* edit : {btnEditDay, btnEditHour})
        connect(edit, &QPushButton::clicked, this, &TfmTimeSheetHours::btnEditHourClick);
    grdHours->onDblClick = [this](DBGrid&) { PageControl1->setCurrentIndex(DayDetailsPage); };
    connect(btnUpdate, &QPushButton::clicked, this, &TfmTimeSheetHours::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmTimeSheetHours::btnCancelClick);
    // Both sources report here, so a keystroke in a day or an item, a post or a scroll brings
    // Update and Cancel up to date.
    for (DataSource* source : {dsDays, dsHours}) {
        source->onStateChange = [this](DataSource&) { SetBtns(); };
        source->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
    }
    // The read-only state is saved before employeeChosen can change it for a posted day.
    m_itemsReadOnly = hourItems().readOnly();
    // Each exchange installs the dialog's handler and keeps the former one in a single step. The
    // former handler isn't called while the dialog lives; the destructor puts it back.
    m_itemPosted = std::exchange(hourItems().afterPost, [](ClientDataSet& items) { WarnAboveEightHours(items); });
    m_dayScrolled = std::exchange(workDays().afterScroll, [this](ClientDataSet&) { dayScrolled(); });
    employeeChosen();
}

// The current hour item's fields.
QWidget* TfmTimeSheetHours::dayDetailsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsDayDetails"));
    auto* fields = new QFormLayout(page);
    const std::pair<const char*, const char*> bound[] = {
        {"JOB_ID", "Job"}, {"COST_ID", "Cost"}, {"WORKED_HOURS", "Hours"}, {"RATE_FACTOR", "Rate factor"}};
    for (const auto& [field, caption] : bound) {
        DBEdit* edit = SalesUi::Bound<DBEdit>(page, dsHours, field, field);
        fields->addRow(new QLabel(QString::fromLatin1(caption), page), edit);
        // Keeps the first control made, the job number, as the place where showDayDetails puts the
        // cursor. The pointer must start as null for this test to work.
        if (!edtFirstItemField)
            edtFirstItemField = edit;
    }
    fields->addRow(new QLabel(QStringLiteral("Hourly rate"), page), SalesUi::Bound<DBText>(page, dsHours, "RATE", "RATE"));
    return page;
}

void TfmTimeSheetHours::showDayDetails()
{
    // The page is brought forward first so that the field is visible when it takes the focus.
    PageControl1->setCurrentIndex(DayDetailsPage);
    edtFirstItemField->setFocus();
}

// Another day: its items read again (unless they wait to be saved).
void TfmTimeSheetHours::dayScrolled()
{
    // The items are brought to the new day before their lock is set from that day's POSTED value.
    // Until showPostedDay runs, the lock of the day just left still applies.
    runFormAction([] { EmpJobHours::FollowDay(); });
    showPostedDay();
}

// A posted day's items can be neither chosen nor changed.
void TfmTimeSheetHours::showPostedDay()
{
    // Without a day there is nothing posted, so an empty list leaves the items unlocked. POSTED
    // counts as posted at exactly 1.
    const bool posted = workDays().hasRows() && F(workDays(), "POSTED").asInteger() == 1;
    RecordIsPosted = posted;
    // The lock is applied in three places: the dataset refuses changes, the grid can't be used,
    // and the edit page disappears. All three are undone by the same call when an unposted day
    // becomes current.
    hourItems().setReadOnly(posted);
    grdHours->setEnabled(!posted);
    PageControl1->setTabVisible(DayDetailsPage, !posted);
    SetBtns();
}

QWidget* TfmTimeSheetHours::advancePage()
{
    auto* page = new QWidget(this);
    auto* filter = new QGroupBox(QStringLiteral("Job filter"), page);
    rbOpenJobs = new QRadioButton(QStringLiteral("Open jobs"), filter);
    rbOpenJobs->setObjectName(QStringLiteral("rbOpenJobs"));
    rbProjectJobs = new QRadioButton(QStringLiteral("Project jobs"), filter);
    rbProjectJobs->setObjectName(QStringLiteral("rbProjectJobs"));
    rbOpenJobs->setChecked(true);
    auto* choices = new QVBoxLayout(filter);
    choices->addWidget(rbOpenJobs);
    choices->addWidget(rbProjectJobs);
    lstJobs = new QListWidget(page);
    lstJobs->setObjectName(QStringLiteral("lstJobs"));
    lstJobs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstJobCost = new QTableWidget(0, 2, page);
    lstJobCost->setObjectName(QStringLiteral("lstJobCost"));
    lstJobCost->setHorizontalHeaderLabels({QStringLiteral("Job"), QStringLiteral("Account")});
    lstJobCost->horizontalHeader()->setStretchLastSection(true);
    lstJobCost->verticalHeader()->hide();
    lstJobCost->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* left = new QVBoxLayout;
    left->addWidget(filter);
    left->addWidget(lstJobs, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addWidget(lstJobCost, 1);
    // The two radio buttons exclude each other, so this one toggles whichever is clicked, and one
    // connection is enough to refill the list.
    connect(rbProjectJobs, &QRadioButton::toggled, this, [this] { fillJobs(); });
    // Focus must move to another widget of this same window. Switching to another application
    // gives a null target, and a widget in the account dialog has that dialog as its window, so
    // neither starts jobsLeft.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (from == lstJobs && to && to->window() == this)
            jobsLeft();
    });
    fillJobs();
    return page;
}

void TfmTimeSheetHours::fillJobs()
{
    // The old jobs go before the new ones are read, so a failed read doesn't leave jobs of the
    // other filter on show.
    lstJobs->clear();
    runFormAction([this] {
        for (const TimeEntryJob& job : TimeEntryJobs(rbProjectJobs->isChecked())) {
            auto* item = new QListWidgetItem(QString::number(job.job) + QStringLiteral(" - ") + job.description, lstJobs);
            // The numbers are stored beside the text so that jobsLeft needn't parse it. Job 12 of
            // project 5 described as "Roof" reads "12 - Roof", with 12 under UserRole and 5 under
            // the role after it.
            item->setData(Qt::UserRole, job.job);
            item->setData(Qt::UserRole + 1, job.project);
        }
    });
}

// Each selected job: its project and job given to the account dialog
// (locked), the account found listed as job "=" account.
void TfmTimeSheetHours::jobsLeft()
{
    // The selection is copied before the dialogs open. The items still belong to lstJobs, so the
    // list must not be refilled during the loop.
    const QList<QListWidgetItem*> selected = lstJobs->selectedItems();
    for (QListWidgetItem* item : selected) {
        const qint64 job = item->data(Qt::UserRole).toLongLong();
        const qint64 project = item->data(Qt::UserRole + 1).toLongLong();
        const bool shown = runFormAction([&] {
            // Besides checking that the project exists, this makes it the current record of the
            // shared projects dataset.
            if (!dmExtraSale->cdsProjects->locate(QStringLiteral("PROJECT_ID"), project))
                fail("Project was not found");
            TfmSetJobCostAcc dialog(this);
            dialog.Preset(project, job);
            // Preset may leave the job out of the dialog's list. The check comes before exec, so
            // the user isn't shown a locked dialog without the job he selected.
            if (dialog.dbluJob->findData(job) < 0)
                fail("Job was not found");
            dialog.dbluProject->setEnabled(false);
            dialog.dbluJob->setEnabled(false);
            dialog.exec();
            // An account number of 0 means that none was found or chosen, and the job gets no
            // line. Otherwise job 12 with account 340 is appended as "12=340"; lines from earlier
            // rounds stay.
            if (dialog.WorkInProcessAccId != 0)
                JobCostList.append(QString::number(job) + QLatin1Char('=') + QString::number(dialog.WorkInProcessAccId));
        });
        // One failure ends the round: the jobs after it are not asked about, while the lines
        // already appended are kept and listed below.
        if (!shown)
            break;
    }
    // Without this, the next time the focus leaves the list the same jobs would be asked about
    // again.
    lstJobs->clearSelection();
    showJobCostList();
}

// Each line of JobCostList as the job and its account's name.
void TfmTimeSheetHours::showJobCostList()
{
    // The names need an open accounts dataset. Without one, or when the lookup yields null, the
    // account number itself is shown, so "12=340" becomes 12 and 340 in the table.
    ClientDataSet* accounts = dmMain ? dmMain->cdsAccounts : nullptr;
    lstJobCost->setRowCount(int(JobCostList.size()));
    for (int row = 0; row < JobCostList.size(); ++row) {
        const QString job = JobCostList[row].section(QLatin1Char('='), 0, 0);
        const QString account = JobCostList[row].section(QLatin1Char('='), 1);
        const QVariant name = accounts && accounts->active()
                                  ? accounts->lookup(QStringLiteral("ACCOUNT_ID"), account.toLongLong(), QStringLiteral("ACCOUNT_NAME"))
                                  : QVariant();
        lstJobCost->setItem(row, 0, new QTableWidgetItem(job));
        lstJobCost->setItem(row, 1, new QTableWidgetItem(name.isNull() ? account : name.toString()));
    }
}

TfmTimeSheetHours::~TfmTimeSheetHours()
{
    // At shutdown the data modules may be gone before the dialog, and then there is nothing to
    // restore.
    if (!dmExtraSale || !dmExtra)
        return;
    // Pending changes are discarded before the handlers, lock and filters are given back, so
    // closing without Update loses them and no other form finds them waiting in the shared
    // datasets.
    JobCostUi::DropChanges(hourItems());
    JobCostUi::DropChanges(workDays());
    hourItems().setReadOnly(m_itemsReadOnly);
    hourItems().afterPost = std::move(m_itemPosted);
    workDays().afterScroll = std::move(m_dayScrolled);
    workDays().setFiltered(false);
    payPeriods().setFiltered(false);
}

int TfmTimeSheetHours::employee() const
{
    // The choice in the list is passed through the rights check each time, so a user held to his
    // own data gets his own number whatever the list shows. With nothing selected the choice
    // counts as 0.
    return TimeEntryEmployee(dbluEmployee->currentData().toInt());
}

// The employee's newest pay period of his pay-period type, and his days.
void TfmTimeSheetHours::employeeChosen()
{
    runFormAction([this] {
        ClientDataSet& employees = *dmMis->cdsEmployees;
        if (!employees.locate(QStringLiteral("EMPLOYEE_ID"), employee()))
            fail("Employee was not fount");
        ClientDataSet& periods = payPeriods();
        periods.active() ? periods.refresh() : periods.open();
        // The employee's PAY_PERIOD selects the periods: a value of 2 gives the filter
        // "PERIOD_TYPE = 2".
        periods.setFilter(QStringLiteral("PERIOD_TYPE = %1").arg(F(employees, "PAY_PERIOD").asInteger()));
        periods.setFiltered(true);
        // The top record is taken as the newest period, so this relies on the order in which the
        // dataset delivers its rows. It also stays the current record, which btnNewDayClick reads
        // later.
        periods.first();
        if (periods.isEmpty()) {
            lblPeriod->clear();
            ShowTranslatedMessage(QStringLiteral("Add pay period and timesheet using the payroll system"));
            return;
        }
        // The two ends are stored differently: START_DATE is a date, LAST_DATE a day number that
        // has to be converted.
        lblPeriod->setText(JobCostUi::PeriodText(F(periods, "START_DATE").asDate(), fromDayNumber(F(periods, "LAST_DATE").asInteger())));
        ClientDataSet& days = workDays();
        days.active() ? days.refresh() : days.open();
        days.setFilter(QStringLiteral("EMPLOYEE_ID = %1").arg(employee()));
        days.setFiltered(true);
        // The items come last, after the filter has settled which days are in the list.
        hourItems().active() ? hourItems().refresh() : hourItems().open();
    });
    // Runs outside the action, so lock and buttons are set again even when the employee or a
    // period wasn't found.
    showPostedDay();
}

void TfmTimeSheetHours::SetBtns()
{
    // A change in either dataset is enough, as Update and Cancel handle both together.
    const bool changed = JobCostUi::Pending(workDays()) || JobCostUi::Pending(hourItems());
    btnUpdate->setEnabled(changed);
    btnCancel->setEnabled(changed);
}

void TfmTimeSheetHours::btnNewDayClick()
{
    runFormAction([this] {
        ClientDataSet& periods = payPeriods();
        if (periods.isEmpty())
            fail("Add pay period and timesheet using the payroll system");
        // The search for the next day is limited to the current period, from its first to its last
        // date. It runs before the days are touched, so a failure here adds nothing.
        const QDate day = NextWorkDay(employee(), F(periods, "START_DATE").asDate(), fromDayNumber(F(periods, "LAST_DATE").asInteger()));
        workDays().checkBrowseMode();
        EmpJobHours::AppendDay(toDayNumber(day));
    });
    SetBtns();
}

void TfmTimeSheetHours::btnNewHourClick()
{
    // Stays false when NewItem declines or fails, and then the page and the focus are left as they
    // are.
    bool added = false;
    runFormAction([&added] { added = EmpJobHours::NewItem(); });
    if (added)
        showDayDetails();
}

// Both edit buttons put the current hour item in edit on its page.
void TfmTimeSheetHours::btnEditHourClick()
{
    // The result is true when edit went through, so the page isn't opened for an empty list or a
    // refused edit.
    const bool editing = runFormAction([] {
        if (!hourItems().hasRows())
            fail("Create a new record first");
        hourItems().edit();
    });
    if (editing)
        showDayDetails();
}

void TfmTimeSheetHours::btnUpdateClick()
{
    runFormAction([] {
        ClientDataSet& items = hourItems();
        // An item still being typed is posted first so that its job takes part in the check below.
        // The post also sets off the eight-hour warning.
        if (items.state() != DataSetState::Browse)
            items.post();
        // Record numbers start at 1, so recordCount is included. One job closed to the user stops
        // the whole update before anything is written.
        for (int recNo = 1; recNo <= items.recordCount(); ++recNo) {
            if (!TimeEntryEditingAllowed(items.valueAt(recNo, items.fieldByName(QStringLiteral("JOB_ID"))).toLongLong()))
                fail("This record can not be modified");
        }
        DbTransactionScope scope(dmMis->sqlConn);
        // With a limit of 0 no error is tolerated, and a result above 0 counts rows not saved.
        // Days are written before the items booked on them; if the days fail, the items aren't
        // tried. The commit is reached when both return no errors.
        if (workDays().applyUpdates(0) > 0 || items.applyUpdates(0) > 0)
            fail("The changes you made was not saved...");
        scope.commit();
    });
    SetBtns();
}

void TfmTimeSheetHours::btnCancelClick()
{
    // Items are dropped before the days, in the same order as in the destructor.
    JobCostUi::DropChanges(hourItems());
    JobCostUi::DropChanges(workDays());
    SetBtns();
}

void TfmTimeSheetHours::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QDialog::showEvent(event);
    // The days show every column whole, in the language's font: the dialog
    // grows for them.
    layout()->activate();
    // The layout must have been applied by now, or width() would not be the real one. A grid 300
    // wide that lacks 45 gets a minimum of 345; with nothing lacking it keeps its present width as
    // the minimum.
    grdDays->setMinimumWidth(grdDays->width() + grdDays->missingWidth());
}

bool TfmTimeSheetHours::event(QEvent* event)
{
    // The language handling sees each event first; what it reports as handled doesn't reach
    // QDialog.
    if (handleEvent(this, event))
        return true;
    return QDialog::event(event);
}
