/*
 * Narrows three combo boxes over the shared job-costing datasets: a chosen project is located and
 * its jobs fill the second box, a chosen job is located and its cost centres fill the third, and
 * "Ok" turns job and cost centre into an account id. A caller may use Preset before exec and reads
 * the public result fields afterwards. Choosing here moves the current project and job of the
 * shared datasets as well.
 */
#include "job_costing/ui/SetJobCostAccForm.h"

#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ui/JobCostUi.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DialogSeam.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

namespace {
// The cost centres of the current job, named by the cost centres' list.
void fillCosts(QComboBox* box)
{
    // Each item carries its COST_ID as data, which btnOkClick reads back; a cost centre without a
    // name in the list is shown by its id.
    box->clear();
    ClientDataSet& costs = *dmExtraSale->cdsJobCosts;
    ClientDataSet& names = *dmExtraSale->cdsCosts;
    if (!costs.active())
        return;
    for (costs.first(); !costs.eof(); costs.next()) {
        const QVariant cost = F(costs, "COST_ID").value();
        const QVariant name = names.active() ? names.lookup(QStringLiteral("COST_ID"), cost, QStringLiteral("DESCRIPTION")) : QVariant();
        box->addItem(name.isNull() ? cost.toString() : name.toString(), cost);
    }
    // A combo box selects the first item it is given; -1 undoes that, so no cost centre counts as
    // chosen until the user picks one.
    box->setCurrentIndex(-1);
}
}

TfmSetJobCostAcc::TfmSetJobCostAcc(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmSetJobCostAcc"));
    setWindowTitle(QStringLiteral("Get Service Account"));
    dbluProject = new QComboBox(this);
    dbluProject->setObjectName(QStringLiteral("dbluProject"));
    dbluJob = new QComboBox(this);
    dbluJob->setObjectName(QStringLiteral("dbluJob"));
    dbluCost = new QComboBox(this);
    dbluCost->setObjectName(QStringLiteral("dbluCost"));
    auto* ok = JobCostUi::Button(this, "btnOk", "Ok");
    ok->setDefault(true);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Project"), dbluProject);
    layout->addRow(QStringLiteral("Job"), dbluJob);
    layout->addRow(QStringLiteral("Cost Center"), dbluCost);
    layout->addRow(ok);
    JobCostUi::FillBox(dbluProject, dmExtraSale->cdsProjects, "PROJECT_ID");
    connect(dbluProject, &QComboBox::activated, this, [this] { ProjectChosen(); });
    connect(dbluJob, &QComboBox::activated, this, [this] { JobChosen(); });
    connect(dbluCost, &QComboBox::activated, this, [this] { CostCenter = dbluCost->currentText(); });
    connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TfmSetJobCostAcc::Preset(qint64 projectId, qint64 jobId)
{
    dbluProject->setCurrentIndex(dbluProject->findData(projectId));
    // activated is emitted for the user's choices only, so setCurrentIndex needs this call to fill
    // the jobs. An unknown project gives index -1 and leaves the jobs empty.
    ProjectChosen();
    if (jobId != 0) {
        dbluJob->setCurrentIndex(dbluJob->findData(jobId));
        JobChosen();
    }
}

void TfmSetJobCostAcc::ProjectChosen()
{
    const qint64 project = dbluProject->currentData().toLongLong();
    dbluJob->clear();
    dbluCost->clear();
    // No selection converts to 0. The locate precedes Reread so that the jobs are read with the
    // chosen project current.
    if (project == 0 || !dmExtraSale->cdsProjects->locate(QStringLiteral("PROJECT_ID"), project))
        return;
    Project = dbluProject->currentText();
    JobCostUi::Reread(*dmExtraSale->cdsJobsByProject);
    JobCostUi::FillBox(dbluJob, dmExtraSale->cdsJobsByProject, "JOB_ID");
}

void TfmSetJobCostAcc::JobChosen()
{
    const qint64 job = dbluJob->currentData().toLongLong();
    dbluCost->clear();
    if (job == 0 || !dmExtraSale->cdsJobsByProject->locate(QStringLiteral("JOB_ID"), job))
        return;
    Job = dbluJob->currentText();
    JobCostUi::Reread(*dmExtraSale->cdsJobCosts);
    fillCosts(dbluCost);
}

void TfmSetJobCostAcc::btnOkClick()
{
    try {
        WorkInProcessAccId = dmExtraSale->GetAccIdFromJobAndCostxxx(dbluJob->currentData().toLongLong(),
                                                                     dbluCost->currentData().toLongLong());
    } catch (const AbortError&) {
        // An AbortError ends the attempt without a message; both handlers leave the dialog open
        // and the result fields as they were.
        return;
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
        return;
    }
    JobId = dbluJob->currentData().toLongLong();
    ProjectId = dbluProject->currentData().toLongLong();
    accept();
}

void TfmSetJobCostAcc::showEvent(QShowEvent* event)
{
    // A dialog shown again and closed without "Ok" thus reports 0, not the account of an earlier
    // run.
    WorkInProcessAccId = 0;
    LanguageDialog::showEvent(event);
}
