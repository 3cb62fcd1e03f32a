/*
 * Edits the projects held in the job-costing data module's shared client data set, so TfrProjects
 * and this dialog work on the same rows. Callbacks on the data source turn edits into the Modified
 * flag, and the flag decides whether Update and Cancel are enabled. Update posts the open row,
 * applies the pending changes and then refreshes the project lookup; Cancel drops both the open
 * row and the pending changes. The data modules must exist before the dialog is built, because the
 * constructor binds its controls to their sets.
 */
#include "job_costing/ui/ProjectsForm.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ui/JobCostUi.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/ui/SalesUi.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
ClientDataSet& projectRows()
{
    return *dmExtraSale->cdsProjects;
}
}

TfmProjects::TfmProjects(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmProjects"));
    setWindowTitle(QStringLiteral("Browse/edit project form"));
    dsProjects = new DataSource(&projectRows(), this);
    dsBranches = new DataSource(dmMis->cdsBranches, this);
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QHBoxLayout(pnlTop);
    auto* branch = SalesUi::Bound<DBText>(pnlTop, dsBranches, "dbtBranch", "NAME");
    top->addWidget(new QLabel(QStringLiteral("Branch"), pnlTop));
    top->addWidget(branch, 1);
    auto* navigator = new DBNavigator(pnlTop);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSource(dsProjects);
    top->addWidget(navigator);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* list = new QWidget(PageControl1);
    grdProjects = JobCostUi::Grid(list, dsProjects, "grdProjects",
                                  {{"PROJECT_ID", "Project id"}, {"DESCRIPTION", "Description"}, {"REFERENCE", "Reference"}}, true);
    (new QVBoxLayout(list))->addWidget(grdProjects);
    auto* edit = new QWidget(PageControl1);
    auto* form = new QFormLayout(edit);
    SalesUi::AddEditRow(*form, dsProjects, "Project id", "PROJECT_ID", true);
    SalesUi::AddEditRow(*form, dsProjects, "Description", "DESCRIPTION");
    SalesUi::AddEditRow(*form, dsProjects, "Reference", "REFERENCE");
    SalesUi::AddLookupRow(*form, dsProjects, "Branch", "BRANCH_ID", dmReport->cdsBranchLu, "BRANCH_ID", "NAME");
    SalesUi::AddLookupRow(*form, dsProjects, "Customer", "CUSTOMER_ID", dmReport->cdsCustLu, "CUSTOMER_ID", "NAME");
    form->addRow(new QLabel(QStringLiteral("Entry date"), edit), JobCostUi::DatePicker(edit, dsProjects, "dtpEntryDate", "ENTRY_DATE"));
    form->addRow(new QLabel(QStringLiteral("Closing date"), edit),
                 JobCostUi::DatePicker(edit, dsProjects, "dtpClosingDate", "CLOSING_DATE"));
    SalesUi::AddCheckRow(*form, dsProjects, "Service project", "SERVICE_WO");
    PageControl1->addTab(list, QStringLiteral("Projects"));
    PageControl1->addTab(edit, QStringLiteral("Edit"));
    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnUpdate = JobCostUi::Button(pnlBottom, "btnUpdate", "&Update");
    btnCancel = JobCostUi::Button(pnlBottom, "btnCancel", "&Cancel");
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch();
    bottom->addWidget(btnUpdate);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlTop);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(pnlBottom);
    connect(btnUpdate, &QPushButton::clicked, this, &TfmProjects::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmProjects::btnCancelClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmProjects::pageChanged);
    // A call without a field counts only outside Browse state. Moving from row to row therefore
    // leaves the flag alone, while changing a field or working on an inserted row sets it.
    dsProjects->onDataChange = [this](DataSource&, const Field* field) {
        if (field || projectRows().state() != DataSetState::Browse)
            setModified(true);
    };
    // Going back to Browse does not clear the flag: a posted row still waits in the set until it
    // is applied or dropped.
    dsProjects->onStateChange = [this](DataSource&) {
        if (projectRows().state() != DataSetState::Browse)
            setModified(true);
    };
    // The flag is false already; the call is needed for the buttons, which Qt creates enabled.
    setModified(false);
}

TfmProjects::~TfmProjects() = default;

// Keeps the flag and the two buttons in step. Modified is public, but writing it directly would
// leave the buttons as they were.
void TfmProjects::setModified(bool modified)
{
    Modified = modified;
    btnUpdate->setEnabled(modified);
    btnCancel->setEnabled(modified);
}

// Page 1 is the edit page. On an empty list it starts a new project, so that the fields have a row
// to write to. The Browse test prevents a second append while a row is already being inserted, and
// an append on a set that is not open.
void TfmProjects::pageChanged(int index)
{
    if (index == 1 && !projectRows().hasRows() && projectRows().state() == DataSetState::Browse)
        runFormAction([] { projectRows().append(); });
}

void TfmProjects::showEvent(QShowEvent* event)
{
    dmMis->LocateCurUserBranch();
    const TUserRights user = CurrentUserRights();
    // Level 2 is enough by itself; level 1 gets the page only together with the administrator
    // flag.
    PageControl1->widget(1)->setEnabled(user.IsDbAdmin || user.SecurityLevel >= 2);
    LanguageDialog::showEvent(event);
}

// If one of the steps fails, the dialog stays open with Modified still set, so the entry can be
// corrected and sent again. The lookup is refreshed last, when the rows it shows have been stored.
void TfmProjects::btnUpdateClick()
{
    if (Modified) {
        const bool saved = runFormAction([] {
            ClientDataSet& rows = projectRows();
            if (rows.state() != DataSetState::Browse)
                rows.post();
            // Refused rows are counted, not thrown. One refused row gives 1 > 0, and the throw
            // then makes the action return false and skips the lookup refresh.
            if (rows.applyUpdates(0) > 0)
                throw AbortError();
            dmReport->UpdateProjectLookup();
        });
        if (!saved) {
            JobCostUi::ChangesNotSaved();
            return;
        }
        setModified(false);
    }
    accept();
}

void TfmProjects::btnCancelClick()
{
    if (Modified) {
        ClientDataSet& rows = projectRows();
        // The row under edit goes first; cancelUpdates then takes back what had already been
        // posted.
        if (rows.state() != DataSetState::Browse)
            rows.cancel();
        rows.cancelUpdates();
        setModified(false);
    }
    reject();
}

void TfmProjects::closeEvent(QCloseEvent* event)
{
    if (Modified) {
        ClientDataSet& rows = projectRows();
        switch (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")))) {
        case DialogAnswer::Cancel:
            // An ignored close event keeps the window open with the edit as it was.
            event->ignore();
            return;
        case DialogAnswer::Yes:
            if (!runFormAction([&rows] {
                    if (rows.state() != DataSetState::Browse)
                        rows.post();
                })) {
                // A row that cannot be posted also keeps the window open, and Modified stays set.
                event->ignore();
                return;
            }
            break;
        default:
            if (rows.state() != DataSetState::Browse)
                rows.cancel();
            break;
        }
        setModified(false);
    }
    LanguageDialog::closeEvent(event);
}
