/*
 * Maintains projects and their teams on three pages over two client data sets of the job-costing
 * data module, one for projects and one for team members. Moving to another project runs
 * ProjectScrolled, which works out whether the project is open, brings the team along and sets the
 * controls to match. Edits stay in the client sets until an update or save applies them, so
 * changing the client filter or leaving the team page first asks about pending rows. The data
 * modules must exist before the frame is built. The projects set outlives the frame, so the
 * destructor takes back the handler, lock and filter placed on it.
 */
#include "job_costing/ui/ProjectsFrame.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/ProjectRules.h"
#include "job_costing/ui/GenJobCostAccForm.h"
#include "job_costing/ui/JobCostUi.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "foundation/ui/GenGridForm.h"
#include "foundation/ui/LanguageDialog.h"
#include "reports/JobCostPrint.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Positions of the tabs in the order the constructor adds them. The edit page between them, 1, is
// written as a plain number below, so a change in the tab order has to be carried through there
// too.
constexpr int ListPage = 0;
constexpr int TeamPage = 2;

ClientDataSet& projects()
{
    return *dmExtraSale->cdsProjects;
}

ClientDataSet& team()
{
    return *dmExtraSale->cdsProjEmployees;
}
}

// The order of construction matters. Binding controls can already raise scroll and state events,
// so ProjectScrolled and SetBtns return at once until FrameWasCreated is set, by which time the
// buttons they touch exist.
TfrProjects::TfrProjects(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frProjects"));
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 480);
    dsProjects = new DataSource(&projects(), this);
    dsProjEmployees = new DataSource(&team(), this);
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(dsProjects);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(makeListPage(), QStringLiteral("Project List"));
    PageControl1->addTab(makeEditPage(), QStringLiteral("Edit/Add Projects"));
    PageControl1->addTab(makeTeamPage(), QStringLiteral("Project team"));
    cbClient = JobCostUi::CustomerBox(this, [this](qint64 customer) { ClientChosen(customer); });
    // The activated handler below rereads the client from its box. An item without data gives 0
    // there, the same value the destructor passes when it resets the filter.
    cbEmployee = new QComboBox(this);
    cbEmployee->setObjectName(QStringLiteral("cbEmployee"));
    FillEmployeeBox(*cbEmployee, *dmMis);
    // The employee box filters as the client box does.
    connect(cbEmployee, &QComboBox::activated, this, [this] { ClientChosen(cbClient->currentData().toLongLong()); });
    btnSelectEmpProject = JobCostUi::Button(this, "btnSelectEmpProject", "Select an employee project");
    connect(btnSelectEmpProject, &QPushButton::clicked, this, &TfrProjects::btnSelectEmpProjectClick);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Client"), this));
    top->addWidget(cbClient, 1);
    top->addWidget(new QLabel(QStringLiteral("Employee"), this));
    top->addWidget(cbEmployee, 1);
    top->addWidget(DBNavigator1);
    top->addWidget(btnSelectEmpProject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    makeButtons();
    layout->addWidget(pnlList);
    layout->addWidget(pnlEdit);
    // Connected only now because adding the first tab already emits currentChanged, and
    // pageChanged needs pnlList and pnlEdit. That is also why pageChanged is called by hand
    // further down.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrProjects::pageChanged);
    // The handler holds this frame's pointer inside a set that lives longer than the frame, so the
    // destructor has to remove it.
    projects().afterScroll = [this](ClientDataSet&) { ProjectScrolled(); };
    dsProjects->onStateChange = [this](DataSource&) { SetBtns(); };
    // Team rows have their own save and cancel buttons, separate from the project buttons that
    // SetBtns looks after.
    dsProjEmployees->onStateChange = [this](DataSource&) {
        const bool pending = JobCostUi::Pending(team());
        btnTeamSave->setEnabled(pending);
        btnTeamCancel->setEnabled(pending);
    };
    // From here on the handlers do their work. The two calls below bring the controls in line with
    // the current project and the list page, as no event has done so yet.
    FrameWasCreated = true;
    ProjectScrolled();
    pageChanged(ListPage);
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

// Unsaved project changes are dropped without a question, so OkToClose has to be asked before the
// frame is destroyed. The data module may already be gone at this point, hence the first test.
TfrProjects::~TfrProjects()
{
    if (!dmExtraSale)
        return;
    ClientDataSet& list = projects();
    if (list.active()) {
        if (list.state() == DataSetState::Edit || list.state() == DataSetState::Insert)
            list.cancel();
        list.cancelUpdates();
    }
    // Cleared before the filter is reset, because refiltering can move the current row and would
    // call into a frame that is being destroyed. The read-only flag and the filter belong to the
    // shared set, so both are put back for whoever uses it next.
    list.afterScroll = nullptr;
    list.setReadOnly(false);
    JobCostUi::FilterProjectsByCustomer(list, 0);
}

QWidget* TfrProjects::makeListPage()
{
    auto* page = new QWidget(this);
    grdProjects = JobCostUi::Grid(page, dsProjects, "grdProjects",
                                  {{"PROJECT_ID", "Project id"}, {"DESCRIPTION", "Description"}, {"Manager", "Manager"},
                                   {"ESTIMATED_COST", "Est. Cost"}, {"Completed", "Completed"}},
                                  true);
    // Takes the same way as the Edit button, so the employee check in btnEditClick applies here
    // too.
    grdProjects->onDblClick = [this](DBGrid&) { btnEditClick(); };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grdProjects);
    return page;
}

QWidget* TfrProjects::makeEditPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    SalesUi::AddEditRow(*form, dsProjects, "Project id", "PROJECT_ID", true);
    SalesUi::AddEditRow(*form, dsProjects, "Description", "DESCRIPTION");
    SalesUi::AddEditRow(*form, dsProjects, "Log no", "INTERNAL_REF");
    form->addRow(new QLabel(QStringLiteral("Entry date"), page), JobCostUi::DatePicker(page, dsProjects, "dtpEntryDate", "ENTRY_DATE"));
    form->addRow(new QLabel(QStringLiteral("Closing date"), page), JobCostUi::DatePicker(page, dsProjects, "dtpClosingDate", "CLOSING_DATE"));
    auto* type = SalesUi::Bound<DBRadioGroup>(page, dsProjects, "rgProjectType", "SERVICE_WO");
    type->setTitle(QStringLiteral("Project type"));
    type->setItems({QStringLiteral("Products"), QStringLiteral("Services")});
    // These values are what SERVICE_WO stores. Services writes 1, the value showCustomerPanel
    // tests for, so the two have to change together.
    type->setValues({QStringLiteral("0"), QStringLiteral("1")});
    type->setColumns(2);
    form->addRow(type);
    // The handler below hangs on activated, which Qt emits for a choice by the user and not when
    // the box is set from code. Scrolling to a project with another manager therefore does not
    // touch the team.
    dbluManager = SalesUi::Lookup(page, dsProjects, "dbluManager", "PROJECT_MANAGER", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    form->addRow(new QLabel(QStringLiteral("Manager"), page), dbluManager);
    // Leaving the manager box puts the manager in the team.
    connect(dbluManager, &QComboBox::activated, this, [] { AddManagerToTeam(*dmExtraSale); });
    pnlCustomer = new QWidget(page);
    pnlCustomer->setObjectName(QStringLiteral("pnlCustomer"));
    auto* customer = new QFormLayout(pnlCustomer);
    SalesUi::AddLookupRow(*customer, dsProjects, "Customer", "CUSTOMER_ID", dmReport->cdsCustLu, "CUSTOMER_ID", "NAME");
    SalesUi::AddLookupRow(*customer, dsProjects, "Project site", "SITE_ID", dmReport->cdsSiteLu, "SITE_ID", "DESCRIPTION");
    form->addRow(pnlCustomer);
    connect(type, &QGroupBox::clicked, this, [this] { showCustomerPanel(); });
    // Keeps the customer panel right when the data changes by some other way than a click on the
    // type, such as moving to another project.
    dsProjects->onDataChange = [this](DataSource&, const Field*) { showCustomerPanel(); };
    return page;
}

QWidget* TfrProjects::makeTeamPage()
{
    auto* page = new QWidget(this);
    grdTeam = JobCostUi::Grid(page, dsProjEmployees, "grdTeam",
                              {{"Employee", "Employee"}, {"START_DATE", "Started on"}, {"LAST_DATE", "Ended on"},
                               {"AssignmentType", "AssignmentType"}, {"Continouse", "Done"}},
                              true);
    auto* fields = new QWidget(page);
    auto* form = new QFormLayout(fields);
    // Shown for information only: btnTeamNewClick fills in the project, and the disabled box keeps
    // a team row from being moved to another one by hand.
    SalesUi::AddLookupRow(*form, dsProjEmployees, "Project", "PROJECT_ID", dmReport->cdsProjectLu, "PROJECT_ID", "DESCRIPTION")
        ->setEnabled(false);
    SalesUi::AddLookupRow(*form, dsProjEmployees, "Employee", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    form->addRow(new QLabel(QStringLiteral("Started on"), fields), JobCostUi::DatePicker(fields, dsProjEmployees, "dtpTeamStart", "START_DATE"));
    form->addRow(new QLabel(QStringLiteral("Ended on"), fields), JobCostUi::DatePicker(fields, dsProjEmployees, "dtpTeamEnd", "LAST_DATE"));
    SalesUi::AddLookupRow(*form, dsProjEmployees, "Assignment type", "POSITION_TYPE", dmExtraSale->cdsExpTypes, "CODE", "DESCRIPTION");
    SalesUi::AddCheckRow(*form, dsProjEmployees, "Assignment done", "CLOSED");
    btnTeamNew = JobCostUi::Button(fields, "btnTeamNew", "&New");
    btnTeamSave = JobCostUi::Button(fields, "btnTeamSave", "&Save");
    btnTeamCancel = JobCostUi::Button(fields, "btnTeamCancel", "&Cancel");
    auto* row = new QHBoxLayout;
    for (QPushButton* each : {btnTeamNew, btnTeamSave, btnTeamCancel})
        row->addWidget(each);
    form->addRow(row);
    // Nothing is pending at the start; the team's state handler in the constructor enables both
    // buttons later.
    btnTeamSave->setEnabled(false);
    btnTeamCancel->setEnabled(false);
    connect(btnTeamNew, &QPushButton::clicked, this, &TfrProjects::btnTeamNewClick);
    connect(btnTeamSave, &QPushButton::clicked, this, &TfrProjects::btnTeamSaveClick);
    connect(btnTeamCancel, &QPushButton::clicked, this, &TfrProjects::btnTeamCancelClick);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(grdTeam, 1);
    layout->addWidget(fields);
    return page;
}

// Makes two button rows that take turns: pageChanged shows pnlList on the list page and pnlEdit on
// the other two. The constructor puts both panels in its layout, so this has to run before that.
void TfrProjects::makeButtons()
{
    pnlList = new QWidget(this);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    btnClose = JobCostUi::Button(pnlList, "btnClose", "Close");
    btnNew = JobCostUi::Button(pnlList, "btnNew", "&New");
    btnEdit = JobCostUi::Button(pnlList, "btnEdit", "&Edit");
    btnJobAccounts = JobCostUi::Button(pnlList, "btnJobAccounts", "Create general job accounts");
    btnPrintList = JobCostUi::Button(pnlList, "btnPrintList", "Print list");
    auto* list = new QHBoxLayout(pnlList);
    list->addStretch();
    for (QPushButton* each : {btnClose, btnNew, btnEdit, btnJobAccounts, btnPrintList})
        list->addWidget(each);
    pnlEdit = new QWidget(this);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    btnDelete = JobCostUi::Button(pnlEdit, "btnDelete", "&Delete");
    btnUpdate = JobCostUi::Button(pnlEdit, "btnUpdate", "&Update");
    btnCancel = JobCostUi::Button(pnlEdit, "btnCancel", "&Cancel");
    btnCloseProject = JobCostUi::Button(pnlEdit, "btnCloseProject", "Close project");
    btnPrintDetails = JobCostUi::Button(pnlEdit, "btnPrintDetails", "Print details");
    auto* edit = new QHBoxLayout(pnlEdit);
    edit->addStretch();
    for (QPushButton* each : {btnDelete, btnUpdate, btnCancel, btnCloseProject, btnPrintDetails})
        edit->addWidget(each);
    // The frame does not close itself; the click is passed on as a message to the window that
    // holds it.
    connect(btnClose, &QPushButton::clicked, this, [this] { postFrameMessage(window(), HANDLE_FRAME_COMMAND, 1); });
    connect(btnNew, &QPushButton::clicked, this, &TfrProjects::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrProjects::btnEditClick);
    connect(btnJobAccounts, &QPushButton::clicked, this, &TfrProjects::btnJobAccountsClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrProjects::btnDeleteClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrProjects::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrProjects::btnCancelClick);
    connect(btnCloseProject, &QPushButton::clicked, this, &TfrProjects::btnCloseProjectClick);
    connect(btnPrintList, &QPushButton::clicked, this, [] { JobCostUi::RunPrint([] { PrintProjectList(*dmExtraSale); }); });
    connect(btnPrintDetails, &QPushButton::clicked, this,
            [] { JobCostUi::RunPrint([] { PrintProjectDetails(*dmExtraSale); }); });
}

// Each job of the project with cost centres in the generation dialog, the
// job and its cost centres ticked; the account lists read again after.
void TfrProjects::btnJobAccountsClick()
{
    ClientDataSet& list = projects();
    if (!list.hasRows())
        return;
    // Read once before the dialogs open, so each job is handled with the same project and branch
    // even if the current row changes meanwhile.
    const qint64 project = F(list, "PROJECT_ID").asLargeInt();
    const int branch = F(list, "BRANCH_ID").asInteger();
    runFormAction([&] {
        // The dialogs are modal and come one after another: three jobs with cost centres give
        // three dialogs. The ticks are set anew just before each one, so that it opens on its own
        // job.
        for (const qint64 job : JobAccounts::JobsWithCostCentres(project)) {
            JobAccounts::SelectJobAndItsCostCentres(job);
            TfmGenJobCostAcc dialog(this);
            dialog.BranchNo = branch;
            dialog.ShowJob(job);
            dialog.exec();
        }
        JobAccounts::ClearSelections();
        if (dmReport)
            dmReport->UpdateJcAccountLookup();
        // Refreshed only when already open, so that generating accounts does not open the ledger's
        // set as a side effect.
        if (dmMain->cdsGlAccounts->active())
            dmMain->cdsGlAccounts->refresh();
    });
}

void TfrProjects::pageChanged(int index)
{
    // By the time this runs the tab has already changed, so staying means switching back. That
    // switch calls this method again with index 2, which skips the question and sets the button
    // rows; the outer call then returns so as not to set them for the page that was left.
    if (index != TeamPage && JobCostUi::Pending(team())) {
        switch (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")))) {
        case DialogAnswer::Yes:
            btnTeamSaveClick();
            break;
        case DialogAnswer::No:
            btnTeamCancelClick();
            break;
        default:
            PageControl1->setCurrentIndex(TeamPage);
            return;
        }
    }
    pnlList->setVisible(index == ListPage);
    pnlEdit->setVisible(index != ListPage);
}

// Pending changes are dealt with before the filter is set, as the new filter can hide the very row
// being edited.
void TfrProjects::ClientChosen(qint64 customer)
{
    ClientDataSet& list = projects();
    if (JobCostUi::Pending(list)) {
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Changes were made, Save Changes?"))))
            btnUpdateClick();
        else
            btnCancelClick();
    }
    JobCostUi::FilterProjectsByCustomer(list, customer);
}

void TfrProjects::btnSelectEmpProjectClick()
{
    runFormAction([this] {
        // The employee is located before the refresh, so that the rows are read again with the
        // chosen employee current.
        LocateChosenEmployee(*cbEmployee, *dmMis);
        ClientDataSet& own = *dmExtraSale->cdsEmpProjects;
        own.refresh();
        TfmGenGrid grid(this);
        grid.setWindowTitle(TranslateMessageText(QStringLiteral("Select an employee project")));
        grid.DataSource1->setDataSet(&own);
        // The choice is whichever row is current in the set when the dialog closes; no separate
        // selection is kept.
        grid.exec();
        // Detaches the dialog from the shared set before the dialog is destroyed at the end of the
        // block.
        grid.DataSource1->setDataSet(nullptr);
        if (!own.hasRows())
            return;
        const qint64 project = F(own, "PROJECT_ID").asLargeInt();
        if (PageControl1->currentIndex() != ListPage && JobCostUi::Pending(projects())) {
            if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Changes were made, Save Changes?"))))
                btnUpdateClick();
            else
                btnCancelClick();
        }
        PageControl1->setCurrentIndex(ListPage);
        // Moving the row raises afterScroll, so ProjectScrolled sets up the controls for the
        // project found.
        projects().locate(QStringLiteral("PROJECT_ID"), project);
    });
}

// Customer and site are shown for service projects only. The tests for an open set with rows come
// first, so that the field is not read when there is no row.
void TfrProjects::showCustomerPanel()
{
    ClientDataSet& list = projects();
    pnlCustomer->setVisible(list.active() && list.hasRows() && F(list, "SERVICE_WO").asInteger() == 1);
}

void TfrProjects::ProjectScrolled()
{
    // The calls below can move or change the same set and so raise afterScroll again; the flag
    // turns such a nested call away.
    if (SkipDataChngEvent || !FrameWasCreated)
        return;
    SkipDataChngEvent = true;
    ClientDataSet& list = projects();
    EditingIsAllowed = JobCostEditingAllowed();
    bool open = false;
    // A row being inserted counts as open without an access check. With neither an insert nor any
    // rows, open stays false, and the edit page and the close button are disabled.
    if (list.state() == DataSetState::Insert) {
        open = true;
    } else if (list.active() && list.hasRows()) {
        // Changes that were posted but not applied show as a count above zero in Browse state.
        // They are dropped here with a message, so the edits of one project are not carried along
        // into the next.
        if (list.changeCount() > 0 && list.state() == DataSetState::Browse) {
            ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go "
                                                 "back to the last edited record and correct any error"));
            list.cancelUpdates();
        }
        open = ApplyProjectAccess(*dmExtraSale);
    }
    // Called for an inserted row and an empty list too, so the team page does not keep showing the
    // previous project's members.
    FollowProjectTeam(*dmExtraSale);
    PageControl1->widget(1)->setEnabled(open);
    btnCloseProject->setEnabled(open);
    SkipDataChngEvent = false;
    showCustomerPanel();
    SetBtns();
}

// Update and Cancel are enabled while project changes are pending, Close and Delete while none
// are. The save and cancel methods call this themselves, because applying or dropping posted rows
// need not change the state: a posted row is already in Browse.
void TfrProjects::SetBtns()
{
    if (!FrameWasCreated)
        return;
    const bool pending = JobCostUi::Pending(projects());
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnClose->setEnabled(!pending);
    btnDelete->setEnabled(!pending);
}

bool TfrProjects::OkToClose()
{
    // The result of btnUpdateClick is handed on, so that a failed save can be told from a good
    // one.
    return JobCostUi::OkToClose(projects(), [this] { return btnUpdateClick(); }, [this] { btnCancelClick(); });
}

void TfrProjects::btnNewClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    try {
        if (PageControl1->currentIndex() == TeamPage) {
            btnTeamNewClick();
            return;
        }
        // The project shown last may have left the set read-only, which would block the new row.
        projects().setReadOnly(false);
        projects().append();
        // Turned to only after the append, so if that throws the frame stays on the page where it
        // was.
        PageControl1->setCurrentIndex(1);
    } catch (const AppError& error) {
        JobCostUi::ShowAndOfferCancel(error, [this] { btnCancelClick(); });
    }
}

// For a project this only turns to the edit page and leaves the state of the set alone. On the
// team page it puts the current row into Edit, and the team's state handler then enables save and
// cancel.
void TfrProjects::btnEditClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    if (PageControl1->currentIndex() == TeamPage) {
        if (team().hasRows())
            team().edit();
        return;
    }
    PageControl1->setCurrentIndex(1);
}

// Stores the project before its team, so that the rows of a new project's members can refer to a
// project that exists. It stops at the first refusal or error in the project and returns false,
// which OkToClose passes on.
bool TfrProjects::btnUpdateClick()
{
    ClientDataSet& list = projects();
    try {
        if (list.state() == DataSetState::Edit || list.state() == DataSetState::Insert)
            list.post();
        // With a limit of 0, a single refused row returns 1 and ends the method before the lookup
        // and the team are touched.
        if (list.applyUpdates(0) > 0) {
            JobCostUi::ChangesNotSaved();
            return false;
        }
        dmReport->UpdateProjectLookup();
        if (team().state() != DataSetState::Browse)
            team().post();
        team().applyUpdates(0);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
        JobCostUi::ChangesNotSaved();
        return false;
    }
    SetBtns();
    return true;
}

// Drops both the row under edit and what was posted since the last update. Team rows are left
// alone; they have their own cancel.
void TfrProjects::btnCancelClick()
{
    ClientDataSet& list = projects();
    if (list.state() == DataSetState::Edit || list.state() == DataSetState::Insert)
        list.cancel();
    list.cancelUpdates();
    SetBtns();
}

void TfrProjects::btnDeleteClick()
{
    ShowTranslatedMessage(QStringLiteral("Project can not be deleted"));
}

void TfrProjects::btnCloseProjectClick()
{
    // Checked again at the click, since the button's state dates from the last time
    // ProjectScrolled ran.
    if (!ApplyProjectAccess(*dmExtraSale))
        return;
    TfmHost host(window());
    host.Enter(QStringLiteral("TfrProjInvoices"), -1, TranslateMessageText(QStringLiteral("Project Invoices")));
}

void TfrProjects::btnTeamNewClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    try {
        ClientDataSet& rows = team();
        rows.append();
        // A member starts with the project's own span: in a project entered on 1 March and closing
        // on 30 June, the new row gets these two dates, which can then be changed on the page. A
        // current project is needed, as the three values are read from its row.
        F(rows, "PROJECT_ID").setValue(F(projects(), "PROJECT_ID").value());
        F(rows, "START_DATE").setValue(F(projects(), "ENTRY_DATE").value());
        F(rows, "LAST_DATE").setValue(F(projects(), "CLOSING_DATE").value());
    } catch (const AppError& error) {
        JobCostUi::ShowAndOfferCancel(error, [this] { btnTeamCancelClick(); });
    }
}

// Both kinds of failure reach the user: refused rows through ChangesNotSaved, a thrown error with
// its own text.
void TfrProjects::btnTeamSaveClick()
{
    ClientDataSet& rows = team();
    try {
        if (rows.state() != DataSetState::Browse)
            rows.post();
        if (rows.applyUpdates(0) > 0)
            JobCostUi::ChangesNotSaved();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
    }
}

// Also the way back when btnTeamNewClick fails and when the user answers No on leaving the page.
// It therefore has to work in Browse state too, where only posted changes are left to drop.
void TfrProjects::btnTeamCancelClick()
{
    ClientDataSet& rows = team();
    if (rows.state() != DataSetState::Browse)
        rows.cancel();
    rows.cancelUpdates();
}

void TfrProjects::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QWidget::showEvent(event);
}

bool TfrProjects::event(QEvent* event)
{
    // An event that handleEvent takes stops here. The others have to reach QWidget::event, which
    // hands them to the usual handlers, showEvent among them.
    if (handleEvent(this, event))
        return true;
    return QWidget::event(event);
}
