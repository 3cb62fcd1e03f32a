/*
 * Shows material requests by project and job and opens one for editing, on two tabs: the job and
 * request lists, and a detail frame. Choosing a project runs ProjectChosen, which moves the shared
 * projects dataset, rereads the jobs and ends in JobScrolled; that rereads the requests and job
 * costs and tells Detail to follow. The locate boxes and the searches join this path through
 * LocateJob. m_kind supplies the request and item datasets and the table name, so the same code
 * can serve more than one kind of request. Unsaved changes keep a dataset from being reread and
 * hold the user on the edit page.
 */
#include "job_costing/ui/JobMaterialFrame.h"

#include "reports/JobMaterialPrint.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ui/JobCostUi.h"
#include "job_costing/ui/MatRequestDetailFrame.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "foundation/ui/GenSearchForm.h"
#include "platform/db/DbQuery.h"
#include "reports/JobMaterialPrint.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScopeGuard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// These indexes must match the order of the addTab calls in the constructor, as the page checks
// compare against them.
constexpr int ListPage = 0;
constexpr int EditPage = 1;

ClientDataSet& projects()
{
    return *dmExtraSale->cdsProjects;
}

ClientDataSet& jobs()
{
    return *dmExtraSale->cdsJobsByProject;
}

// A dataset with unsaved changes is left as it is, because reading it again would endanger them; a
// closed one is opened.
void refreshed(ClientDataSet& set)
{
    if (!JobCostUi::Pending(set))
        set.active() ? set.refresh() : set.open();
}
}

// The plain form of the frame: stock requests, with a null detail so that the main constructor
// creates TfrMatRequestDetail itself.
TfrJobMaterial::TfrJobMaterial(QWidget* owner)
    : TfrJobMaterial(owner,
                     {dmExtraSale->cdsMatReqByJob, dmExtraSale->cdsMatReqItems, "frJobMaterial", "STOCKED MATERIAL REQUESTS",
                      "Edit Material Request", "MATERIAL_REQUSITIONS"},
                     nullptr)
{
}

// Builds the controls first, then connects them, then fills the boxes and shows a project. That
// order matters: the last step runs ProjectChosen, which uses the grids' datasets, btnNewRequest,
// PageControl1 and Detail.
TfrJobMaterial::TfrJobMaterial(QWidget* owner, const TKind& kind, TDocumentFrame* detail) : QWidget(owner), m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.name));
    setProperty("FrameWi", 960);
    setProperty("FrameHi", 540);
    dsJobs = new DataSource(&jobs(), this);
    dsRequests = new DataSource(m_kind.requests, this);
    auto* title = new QLabel(QString::fromLatin1(kind.title), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    dbluProject = new QComboBox(this);
    dbluProject->setObjectName(QStringLiteral("dbluProject"));
    dbluProject->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbEmpProjects = new QCheckBox(QStringLiteral("Show employee projects only"), this);
    cbEmpProjects->setObjectName(QStringLiteral("cbEmpProjects"));
    dbluLocByJob = new QComboBox(this);
    dbluLocByJob->setObjectName(QStringLiteral("dbluLocByJob"));
    dbluLocByJob->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    dbluMat = new QComboBox(this);
    dbluMat->setObjectName(QStringLiteral("dbluMat"));
    dbluMat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btnSearchPosted = JobCostUi::Button(this, "btnSearchPosted", "Search in posted requests");
    btnSearchUnposted = JobCostUi::Button(this, "btnSearchUnposted", "Search in unposed requests");
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Project"), this));
    top->addWidget(dbluProject, 1);
    top->addWidget(cbEmpProjects);
    top->addStretch();
    auto* locate = new QHBoxLayout;
    locate->addWidget(new QLabel(QStringLiteral("Locate by job"), this));
    locate->addWidget(dbluLocByJob, 1);
    locate->addWidget(new QLabel(QStringLiteral("Locate by Request"), this));
    locate->addWidget(dbluMat, 1);
    locate->addWidget(btnSearchPosted);
    locate->addWidget(btnSearchUnposted);
    locate->addStretch();

    auto* listPage = new QWidget(this);
    grdJobs = JobCostUi::Grid(listPage, dsJobs, "grdJobs",
                              {{"JOB_ID", "Job"}, {"DESCRIPTION", "Description"}, {"START_DATE", "Begin On"},
                               {"CLOSE_DATE", "End On"}, {"Completed", "Closed"}},
                              true);
    grdRequests = JobCostUi::Grid(listPage, dsRequests, "grdRequests",
                                  {{"REQUEST_ID", "Request id"}, {"DESCRIPTION", "Description"}, {"JOB_ID", "Job"},
                                   {"Total", "Total"}, {"REQUEST_DATE", "Request date"}, {"DELIVERY_DATE", "Delivery date"},
                                   {"Status", "Posted"}, {"INTERNAL_REF", "Reference"}},
                                  true);
    btnNewRequest = JobCostUi::Button(listPage, "btnNewRequest", "&New Request");
    btnEditRequest = JobCostUi::Button(listPage, "btnEditRequest", "&Edit Request");
    // The jobs above their requests, each grid the page's width, so that
    // the dates and the requests' eight columns show whole.
    auto* grids = new QVBoxLayout;
    grids->addWidget(grdJobs, 1);
    grids->addWidget(grdRequests, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnNewRequest);
    buttons->addWidget(btnEditRequest);
    // The stock requests of the job printed as a list, or as a list of
    // invoices.
    if (m_kind.requests == dmExtraSale->cdsMatReqByJob) {
        btnPrintList = JobCostUi::Button(listPage, "btnPrintList", "Print request");
        btnPrintInvoiceList = JobCostUi::Button(listPage, "btnPrintInvoiceList", "Print invoice");
        buttons->addWidget(btnPrintList);
        buttons->addWidget(btnPrintInvoiceList);
        connect(btnPrintList, &QPushButton::clicked, this, [] { runFormAction([] { PrintMaterialRequestList(false); }); });
        connect(btnPrintInvoiceList, &QPushButton::clicked, this, [] { runFormAction([] { PrintMaterialRequestList(true); }); });
    }
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addLayout(grids, 1);
    listLayout->addLayout(buttons);

    // A detail frame handed in is adopted here, so Qt deletes it with this frame just like the one
    // created by default.
    Detail = detail ? detail : new TfrMatRequestDetail(this);
    Detail->setParent(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(listPage, QStringLiteral("Jobs / Material Requests"));
    PageControl1->addTab(Detail, QString::fromLatin1(kind.editPage));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(locate);
    layout->addWidget(PageControl1, 1);

    // The boxes are connected through activated, which only a user's choice emits. Code that sets
    // an index therefore calls ProjectChosen itself.
    connect(dbluProject, &QComboBox::activated, this, [this] { runFormAction([this] { ProjectChosen(); }); });
    connect(btnNewRequest, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewRequestClick(); }); });
    connect(btnEditRequest, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditRequestClick(); }); });
    grdRequests->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditRequestClick(); }); };
    grdJobs->onDblClick = [this](DBGrid&) { runFormAction([this] { grdJobsDblClick(); }); };
    connect(cbEmpProjects, &QCheckBox::clicked, this, [this] { runFormAction([this] { EmpProjectsToggled(); }); });
    connect(dbluLocByJob, &QComboBox::activated, this,
            [this] { runFormAction([this] { LocateJob(dbluLocByJob->currentData().toLongLong()); }); });
    connect(dbluMat, &QComboBox::activated, this, [this] { runFormAction([this] { LocateRequest(dbluMat->currentData().toLongLong()); }); });
    connect(btnSearchPosted, &QPushButton::clicked, this, [this] { runFormAction([this] { SearchRequests(true); }); });
    connect(btnSearchUnposted, &QPushButton::clicked, this, [this] { runFormAction([this] { SearchRequests(false); }); });
    // The Delete key empties a locate list and shows the chosen project anew.
    for (QComboBox* box : {dbluProject, dbluLocByJob, dbluMat})
        JobCostUi::EmptyOnDelete(box, [this](qint64) { ProjectChosen(); });
    // Connected after both tabs are in place, since adding the first tab already emits
    // currentChanged. Unlike activated, this signal also comes when code changes the page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { pageChanging(index); });
    // The jobs dataset belongs to dmExtraSale and outlives this handler's frame unless the module
    // goes first, so the destructor has to remove the handler.
    jobs().afterScroll = [this](ClientDataSet&) { JobScrolled(); };

    fillProjects();
    fillLocateLists();
    // The last project is shown first.
    if (dbluProject->count() > 0) {
        // With 12 projects this picks index 11. The index change alone loads nothing, hence the
        // call that follows.
        dbluProject->setCurrentIndex(dbluProject->count() - 1);
        ProjectChosen();
    }
    // Done last, when the controls it has to switch exist.
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrJobMaterial::~TfrJobMaterial()
{
    // Without this the dataset would call into a destroyed frame at its next scroll. The module is
    // tested because it may already be gone at shutdown.
    if (dmExtraSale)
        jobs().afterScroll = nullptr;
}

void TfrJobMaterial::fillProjects()
{
    dbluProject->clear();
    ClientDataSet& list = projects();
    if (!list.active())
        return;
    // Lifts any filter left on the shared projects dataset, such as one by customer, so that the
    // box offers every project. The filter is not put back, and the loop leaves the dataset at its
    // end until ProjectChosen locates a row.
    list.setFiltered(false);
    for (list.first(); !list.eof(); list.next())
        dbluProject->addItem(F(list, "DESCRIPTION").asString(), F(list, "PROJECT_ID").asLargeInt());
}

void TfrJobMaterial::fillLocateLists()
{
    JobCostUi::FillBox(dbluLocByJob, dmExtraSale->cdsAllJobs, "JOB_ID");
    dbluMat->clear();
    // Lists the requests of all jobs, not only those of the chosen project, because LocateRequest
    // finds the job and project from the request. The table name comes from m_kind, as SQL cannot
    // bind a table name as a parameter.
    DbQuery requests(dmMis->sqlConn, QStringLiteral("SELECT REQUEST_ID, DESCRIPTION FROM %1 ORDER BY REQUEST_ID")
                                         .arg(QString::fromLatin1(m_kind.table)));
    // Request 7 described as "Cement" is listed as "7 Cement", with 7 as the item's data.
    for (requests.open(); !requests.eof(); requests.next())
        dbluMat->addItem(QStringLiteral("%1 %2").arg(requests.value(0).toLongLong()).arg(requests.value(1).toString()),
                         requests.value(0).toLongLong());
    dbluMat->setCurrentIndex(-1);
}

// Refills the project box with either all projects or those linked to the current employee through
// PROJECT_EMPLOYEES. No project is chosen afterwards, so the user has to pick one from the new
// list.
void TfrJobMaterial::EmpProjectsToggled()
{
    if (!cbEmpProjects->isChecked()) {
        fillProjects();
    } else {
        dbluProject->clear();
        DbQuery own(dmMis->sqlConn, QStringLiteral("SELECT t1.PROJECT_ID, t1.DESCRIPTION FROM PROJECTS t1 JOIN PROJECT_EMPLOYEES t2"
                                                   " ON t2.PROJECT_ID = t1.PROJECT_ID WHERE t2.EMPLOYEE_ID = :EMPLOYEE ORDER BY t1.PROJECT_ID"));
        ClientDataSet& employee = *dmMis->cdsCurEmp;
        // Without a current employee row, 0 is bound instead of reading a field that has no row.
        own.setParam(QStringLiteral("EMPLOYEE"), employee.hasRows() ? F(employee, "EMPLOYEE_ID").asLargeInt() : 0);
        for (own.open(); !own.eof(); own.next())
            dbluProject->addItem(own.value(1).toString(), own.value(0).toLongLong());
    }
    dbluProject->setCurrentIndex(-1);
    ProjectChosen();
}

// Chooses a project by id for LocateJob. A project hidden by "Show employee projects only" is
// still reached, by taking the tick away and listing all projects.
void TfrJobMaterial::selectProject(qint64 project)
{
    int at = dbluProject->findData(project);
    if (at < 0 && cbEmpProjects->isChecked()) {
        // setChecked does not emit clicked, so EmpProjectsToggled does not run and the list is
        // refilled here.
        cbEmpProjects->setChecked(false);
        fillProjects();
        at = dbluProject->findData(project);
    }
    // If the project is still not found, at is -1, which leaves the box without a choice.
    dbluProject->setCurrentIndex(at);
    ProjectChosen();
}

// Goes from the outside in: the job's project is chosen first, then the job is sought among that
// project's jobs, then the request among that job's requests. Each step needs the rows loaded by
// the one before. Job 0, or a job without a project, changes nothing, and Request may be 0 to stop
// at the job.
void TfrJobMaterial::LocateJob(qint64 Job, qint64 Request)
{
    const qint64 project = Job ? dmExtraSale->GetJobProjectId(Job) : 0;
    if (project == 0)
        return;
    m_skip = true;
    selectProject(project);
    m_skip = false;
    if (!jobs().locate(QStringLiteral("JOB_ID"), Job))
        return;
    // Called directly so that the requests are read even if the locate did not have to move the
    // current row.
    JobScrolled();
    // Moving to the request changes the master row once more, so Detail is told again.
    if (Request && m_kind.requests->locate(QStringLiteral("REQUEST_ID"), Request))
        Detail->MasterAfterScroll();
}

// Looks up the job of the request and leaves the rest to LocateJob. A request that is no longer in
// the table does nothing.
void TfrJobMaterial::LocateRequest(qint64 Request)
{
    if (Request == 0)
        return;
    DbQuery job(dmMis->sqlConn, QStringLiteral("SELECT JOB_ID FROM %1 WHERE REQUEST_ID = :ID").arg(QString::fromLatin1(m_kind.table)));
    job.setParam(QStringLiteral("ID"), Request);
    job.open();
    if (!job.eof())
        LocateJob(job.value(0).toLongLong(), Request);
}

// The two searches are fixed kinds: the words typed are bound by the search
// window, never written into its statement.
void TfrJobMaterial::SearchRequests(bool Posted)
{
    TfmGenSearch search(dmMis->sqlConn, this);
    // For the stock requests and Posted true this gives "MATERIAL_REQUSITIONS;DESCRIPTION;POSTED =
    // 1".
    const QString kind = QStringLiteral("%1;DESCRIPTION;POSTED = %2").arg(QString::fromLatin1(m_kind.table)).arg(Posted ? 1 : 0);
    if (search.Select(kind, QStringLiteral("JOB_ID"), nullptr) != 1)
        return;
    // JOB_ID was asked for as the lookup field, so LookupKey is passed as the job and KeyNo as the
    // request.
    LocateJob(search.LookupKey, search.KeyNo);
}

// Opens the current job in a host window for viewing. The jobs dataset is shared with that window,
// so it is made read-only for the duration.
void TfrJobMaterial::grdJobsDblClick()
{
    if (!jobs().active() || jobs().isEmpty())
        return;
    const bool readOnly = jobs().readOnly();
    jobs().setReadOnly(true);
    // Puts back the earlier setting on every way out, an exception included. The host is declared
    // after the guard and so is destroyed before the setting returns.
    const auto restore = qScopeGuard([readOnly] { jobs().setReadOnly(readOnly); });
    TfmHost host(window());
    host.Enter(QStringLiteral("TfrProjectJobs"), 1, TranslateMessageText(QStringLiteral("Active job detailed info")));
}

void TfrJobMaterial::ProjectChosen()
{
    const qint64 project = dbluProject->currentData().toLongLong();
    // An empty box gives 0 and ends here, leaving the lists as they are. Otherwise the locate also
    // makes the project current in the shared dataset, which must happen before the jobs are
    // reread.
    if (project == 0 || !projects().locate(QStringLiteral("PROJECT_ID"), project))
        return;
    // Rereading can scroll the jobs, and each scroll would reread the requests and costs; m_skip
    // holds those calls back in favour of the single one below.
    m_skip = true;
    refreshed(jobs());
    m_skip = false;
    JobScrolled();
}

// Brings everything below the current job up to date: requests, job costs, the New button and
// Detail. It runs on each scroll of the jobs and is also called directly after a project or job is
// chosen.
void TfrJobMaterial::JobScrolled()
{
    // On the edit page nothing is reread, so the request being worked on keeps its place;
    // pageChanging calls this again on the return to the list.
    if (m_skip || PageControl1->currentIndex() == EditPage)
        return;
    refreshed(*m_kind.requests);
    refreshed(*dmExtraSale->cdsJobCosts);
    const bool closed = jobs().active() && !jobs().isEmpty() && F(jobs(), "CLOSED").asInteger() == 1;
    // A new request needs an open job: the button is off for a closed job and for an empty job
    // list.
    btnNewRequest->setEnabled(jobs().active() && !jobs().isEmpty() && !closed);
    Detail->MasterAfterScroll();
}

// Starts a request for the current job and shows it on the edit page. Both datasets are made
// writable first, since the append and the later entry of items depend on it.
void TfrJobMaterial::btnNewRequestClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    try {
        const qint64 job = F(jobs(), "JOB_ID").asLargeInt();
        m_kind.requests->setReadOnly(false);
        m_kind.items->setReadOnly(false);
        m_kind.requests->append();
        F(*m_kind.requests, "JOB_ID").setAsLargeInt(job);
        PageControl1->setCurrentIndex(EditPage);
        // The new row carries its job by now, so Detail can follow it.
        Detail->MasterAfterScroll();
    } catch (const AppError& error) {
        // If the user agrees, cancel gives up the row being inserted and cancelUpdates drops the
        // unsaved changes of the requests.
        JobCostUi::ShowAndOfferCancel(error, [this] { m_kind.requests->cancel(); m_kind.requests->cancelUpdates(); });
    }
}

void TfrJobMaterial::btnEditRequestClick()
{
    // Also reached by a double click on the request grid, which may be empty.
    if (!JobCostUi::ActualEmployee() || m_kind.requests->isEmpty())
        return;
    PageControl1->setCurrentIndex(EditPage);
}

// Leaving the edit page with unsaved changes is refused.
void TfrJobMaterial::pageChanging(int index)
{
    // The signal arrives when the page has already changed, so refusing means switching back.
    // Either dataset is enough to refuse: a changed item counts even when its request is
    // untouched.
    if (index == ListPage && (JobCostUi::Pending(*m_kind.requests) || JobCostUi::Pending(*m_kind.items))) {
        // Keeps the switch back from emitting currentChanged and entering this method again.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(EditPage);
        ShowTranslatedMessage(QStringLiteral("Save or cancel updates first"));
        return;
    }
    // Catches up on what JobScrolled left out during editing, so the list shows the saved request.
    if (index == ListPage)
        JobScrolled();
}

bool TfrJobMaterial::OkToClose()
{
    // The edits are made in Detail, so its answer decides whether this frame may go.
    return Detail->OkToClose();
}

void TfrJobMaterial::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QWidget::showEvent(event);
}

bool TfrJobMaterial::event(QEvent* event)
{
    // An event handled here stops; all others take the normal QWidget path.
    if (handleEvent(this, event))
        return true;
    return QWidget::event(event);
}
