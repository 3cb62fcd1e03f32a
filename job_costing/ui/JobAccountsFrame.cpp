/*
 * Shows projects, the jobs of the current project and the accounts of the current job, each list
 * following the one before it. A project scroll rereads the jobs and then calls JobScrolled, which
 * filters the accounts, decides whether the jobs may be edited and sets the buttons. Projects and
 * jobs are the shared datasets of dmExtraSale, so the frame hangs its handlers on them while it
 * lives and takes them off in the destructor. The accounts are filtered through a cloned cursor,
 * which leaves the filter and position of the ledger's own dataset alone.
 */
#include "job_costing/ui/JobAccountsFrame.h"

#include "foundation/ui/LanguageDialog.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ProjectRules.h"
#include "job_costing/ui/JobCostUi.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccountDetailForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
ClientDataSet& accountProjects()
{
    return *dmExtraSale->cdsProjects;
}

ClientDataSet& accountJobs()
{
    return *dmExtraSale->cdsJobsByProject;
}

// A closed or empty dataset has no current row to read and counts as not closed.
bool closedRow(ClientDataSet& rows)
{
    return rows.active() && !rows.isEmpty() && F(rows, "CLOSED").asInteger() == 1;
}
}

TfrJobAccounts::TfrJobAccounts(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frJobAccounts"));
    setProperty("FrameWi", 1000);
    setProperty("FrameHi", 540);
    // The accounts of the current job: a cursor of its own over the
    // ledger's accounts, filtered to the job.
    m_accounts = new ClientDataSet(this);
    m_accounts->cloneCursor(dmMain->cdsAccounts->opened(), true);
    dsProjects = new DataSource(&accountProjects(), this);
    dsJobsByProj = new DataSource(&accountJobs(), this);
    dsAccounts = new DataSource(m_accounts, this);
    grdProjects = JobCostUi::Grid(this, dsProjects, "grdProjects",
                                  {{"PROJECT_ID", "Id"}, {"DESCRIPTION", "Description"}, {"REFERENCE", "Reference"}, {"Completed", "Closed"}},
                                  true);
    grdJobs = JobCostUi::Grid(this, dsJobsByProj, "grdJobs",
                              {{"JOB_ID", "Job"}, {"DESCRIPTION", "Description"}, {"START_DATE", "Begin On"},
                               {"CLOSE_DATE", "End On"}, {"Completed", "Closed"}},
                              false);
    // The job number and the closed mark cannot be typed over; the description and the two dates
    // stay open to editing when the dataset allows it.
    for (const char* fixed : {"JOB_ID", "Completed"})
        grdJobs->columns().find(QString::fromLatin1(fixed))->setReadOnly(true);
    auto* accountsTitle = new QLabel(QStringLiteral("Job Accounts"), this);
    grdAccounts = JobCostUi::Grid(this, dsAccounts, "grdAccounts",
                                  {{"ACCOUNT_NAME", "Account"}, {"FINANCIAL_ID", "Category"}, {"COST_ID", "Cost"}}, true);
    btnEdit = JobCostUi::Button(this, "btnEdit", "&Edit");
    btnUpdate = JobCostUi::Button(this, "btnUpdate", "&Update");
    btnCancel = JobCostUi::Button(this, "btnCancel", "&Cancel");
    auto* lists = new QVBoxLayout;
    lists->addWidget(grdProjects, 1);
    lists->addWidget(grdJobs, 1);
    auto* accountsPane = new QVBoxLayout;
    accountsPane->addWidget(accountsTitle);
    accountsPane->addWidget(grdAccounts, 1);
    auto* panes = new QHBoxLayout;
    panes->addLayout(lists, 3);
    panes->addLayout(accountsPane, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {btnEdit, btnUpdate, btnCancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);

    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    grdAccounts->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    // These handlers capture the frame but sit on datasets that outlive it, so the destructor must
    // clear each one set here.
    accountProjects().afterScroll = [this](ClientDataSet&) { ProjectScrolled(); };
    accountJobs().afterScroll = [this](ClientDataSet&) { JobScrolled(); };
    accountJobs().afterPost = [this](ClientDataSet&) { SetBtns(); };
    // The handlers fire only on later moves, so the first fill of jobs, accounts and buttons is
    // started by hand, once the buttons it sets exist.
    ProjectScrolled();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrJobAccounts::~TfrJobAccounts()
{
    // The data module may already be gone at shutdown, and its datasets with it.
    if (!dmExtraSale)
        return;
    accountProjects().afterScroll = nullptr;
    accountJobs().afterScroll = nullptr;
    accountJobs().afterPost = nullptr;
    // JobScrolled may have locked the shared jobs dataset; other users of it must not inherit that
    // lock.
    accountJobs().setReadOnly(false);
}

// Rereading the jobs moves their cursor and would fire JobScrolled along the way. m_skip holds
// those calls back, and one call follows when the new rows are in place.
void TfrJobAccounts::ProjectScrolled()
{
    if (m_skip)
        return;
    {
        // The inner block ends before JobScrolled is called; with the flag still set, that call
        // would return at once.
        QScopedValueRollback skip(m_skip, true);
        JobCostUi::Reread(accountJobs());
    }
    JobScrolled();
}

void TfrJobAccounts::JobScrolled()
{
    if (m_skip)
        return;
    // Without a current job the number is 0, so the filter becomes JOB_ID = 0 and the previous
    // job's accounts do not stay on screen. Job 42 gives JOB_ID = 42.
    const qint64 job = accountJobs().active() && !accountJobs().isEmpty() ? F(accountJobs(), "JOB_ID").asLargeInt() : 0;
    m_accounts->setFilter(QStringLiteral("JOB_ID = %1").arg(job));
    m_accounts->setFiltered(true);
    m_accounts->first();
    EditingIsAllowed = JobCostEditingAllowed() && !closedRow(accountProjects()) && !closedRow(accountJobs());
    // While job changes are unsaved the lock is left as it is; it is set again on the next scroll
    // with nothing pending.
    if (!JobCostUi::Pending(accountJobs()))
        accountJobs().setReadOnly(!EditingIsAllowed);
    SetBtns();
}

void TfrJobAccounts::btnEditClick()
{
    if (m_accounts->isEmpty() || !JobCostUi::ActualEmployee())
        return;
    // The grid shows the cloned cursor, but the dialog works on the ledger's own dataset, so that
    // one is first moved to the same account. If it cannot be found there, the dialog is not
    // opened.
    ClientDataSet& accounts = *dmMain->cdsAccounts;
    if (!accounts.locate(QStringLiteral("ACCOUNT_ID"), F(*m_accounts, "ACCOUNT_ID").value()))
        return;
    TfmAccountDetail(this).exec();
}

void TfrJobAccounts::btnUpdateClick()
{
    ClientDataSet& jobs = accountJobs();
    // Settles a row still being edited first, so that it is included in the change count tested
    // next.
    jobs.checkBrowseMode();
    if (jobs.changeCount() > 0 && jobs.applyUpdates(0) > 0)
        JobCostUi::ChangesNotSaved();
    SetBtns();
}

void TfrJobAccounts::btnCancelClick()
{
    JobCostUi::DropChanges(accountJobs());
    SetBtns();
}

void TfrJobAccounts::SetBtns()
{
    // Update and Cancel follow unsaved job changes, while Edit needs just an account in the list;
    // it does not depend on EditingIsAllowed.
    const bool pending = JobCostUi::Pending(accountJobs());
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnEdit->setEnabled(!m_accounts->isEmpty());
}

bool TfrJobAccounts::OkToClose()
{
    // The save step reports success only when nothing is left pending, so a failed update is not
    // taken for a saved one.
    return JobCostUi::OkToClose(
        accountJobs(),
        [this] {
            btnUpdateClick();
            return !JobCostUi::Pending(accountJobs());
        },
        [] { JobCostUi::DropChanges(accountJobs()); });
}

void TfrJobAccounts::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QWidget::showEvent(event);
}

bool TfrJobAccounts::event(QEvent* event)
{
    // An event handled by the language support stops here; the rest go on to QWidget.
    if (handleEvent(this, event))
        return true;
    return QWidget::event(event);
}
