/*
 * Shows how many jobs and cost centres are ticked in the shared selection lists and turns those
 * ticks into pending job accounts. The caller sets the branch, department and division before
 * showing the dialog, because showEvent builds the structure line from them. Generating leaves the
 * accounts pending in JobAccounts and closes the dialog; closeEvent then asks whether to save or
 * drop them. Escape is led down the same path, so it meets the same question.
 */
#include "job_costing/ui/GenJobCostAccForm.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/ui/JobCostUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* counter(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setMaximumWidth(80);
    return box;
}

// A null or closed dataset counts as 0 rows, so the totals can be shown before the lists have been
// opened.
int rowsOf(ClientDataSet* rows)
{
    return rows && rows->active() ? rows->recordCount() : 0;
}
}

TfmGenJobCostAcc::TfmGenJobCostAcc(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmGenJobCostAcc"));
    setWindowTitle(QStringLiteral("Generate Accounts Form"));
    edFinTot = counter(this, "edFinTot");
    edFinSel = counter(this, "edFinSel");
    edJobTot = counter(this, "edJobTot");
    edJobSel = counter(this, "edJobSel");
    edCostTot = counter(this, "edCostTot");
    edCostSel = counter(this, "edCostSel");
    auto* counters = new QGridLayout;
    counters->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 1);
    counters->addWidget(new QLabel(QStringLiteral("Selected"), this), 0, 2);
    const std::tuple<const char*, QLineEdit*, QLineEdit*> rows[] = {
        {"Financial", edFinTot, edFinSel}, {"Job", edJobTot, edJobSel}, {"Cost", edCostTot, edCostSel}};
    int row = 1;
    for (const auto& [caption, total, selected] : rows) {
        counters->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        counters->addWidget(total, row, 1);
        counters->addWidget(selected, row, 2);
        ++row;
    }
    lblJob = new QLabel(this);
    lblJob->setObjectName(QStringLiteral("lblJob"));
    auto* job = new QHBoxLayout;
    job->addWidget(new QLabel(QStringLiteral("Job"), this));
    job->addWidget(lblJob, 1);
    lblStructure = new QLabel(this);
    lblStructure->setObjectName(QStringLiteral("lblStructure"));
    auto* structure = new QHBoxLayout;
    structure->addWidget(new QLabel(QStringLiteral("Structure:"), this));
    structure->addWidget(lblStructure, 1);
    cbWipForJob = new QCheckBox(QStringLiteral("Add WIP for Job only (with out the cost center)"), this);
    cbWipForJob->setObjectName(QStringLiteral("cbWipForJob"));
    cbWipForJob->setChecked(true);
    btnGenerate = JobCostUi::Button(this, "btnGenerate", "Generate");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(job);
    layout->addLayout(counters);
    layout->addLayout(structure);
    layout->addWidget(new QLabel(QStringLiteral("Generate accounts for the project not the job"), this));
    layout->addWidget(cbWipForJob);
    layout->addWidget(btnGenerate);
    connect(btnGenerate, &QPushButton::clicked, this, &TfmGenJobCostAcc::btnGenerateClick);
}

void TfmGenJobCostAcc::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; the counts are taken only when the program shows the dialog.
    if (event->spontaneous())
        return;
    // The financial counts are fixed texts; the job and cost counts below are read from the
    // datasets.
    edFinTot->setText(QStringLiteral("3"));
    edFinSel->setText(QStringLiteral("3"));
    edJobTot->setText(QString::number(rowsOf(dmExtraSale->cdsJobsByProject)));
    edJobSel->setText(QString::number(AccountChart::TickedKeys(dmExtraSale->cdsJobSelect).size()));
    edCostTot->setText(QString::number(rowsOf(dmExtraSale->cdsCosts)));
    // With no cost centre ticked the box shows -1 instead of 0, since no tick means each job gets
    // every cost centre. Four ticks show 4.
    const qsizetype costs = AccountChart::TickedKeys(dmExtraSale->cdsCostSelect).size();
    edCostSel->setText(QString::number(costs == 0 ? -1 : costs));
    // Department and division appear only when their numbers are set: DepNo 0 and DivNo 5 give
    // Financial-Branch-Div-Job-Cost, before translation.
    QString text = captionText(QStringLiteral("Financial-Branch"));
    if (DepNo != 0)
        text += captionText(QStringLiteral("-Dep"));
    if (DivNo != 0)
        text += captionText(QStringLiteral("-Div"));
    lblStructure->setText(text + captionText(QStringLiteral("-Job-Cost")));
}

// When the jobs are not open or the job is not found, the description is empty and trimmed()
// removes the blank left after the number.
void TfmGenJobCostAcc::ShowJob(qint64 Job)
{
    ClientDataSet& jobs = *dmExtraSale->cdsAllJobs;
    const QVariant description = jobs.active() ? jobs.lookup(QStringLiteral("JOB_ID"), Job, QStringLiteral("DESCRIPTION")) : QVariant();
    lblJob->setText(QStringLiteral("%1 %2").arg(Job).arg(description.toString()).trimmed());
}

void TfmGenJobCostAcc::btnGenerateClick()
{
    const bool generated = runFormAction([this] {
        JobAccounts::Generate(JobAccounts::RequestFromSelections(BranchNo, cbWipForJob->isChecked()));
    });
    // If generating fails the dialog stays open, so the user can try again with the same ticks.
    if (generated)
        close();
}

// Goes through close() so that closeEvent can ask about pending accounts.
void TfmGenJobCostAcc::reject()
{
    close();
}

void TfmGenJobCostAcc::closeEvent(QCloseEvent* event)
{
    if (JobAccounts::Pending()) {
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Save the changes?"))))
            runFormAction([] { JobAccounts::Save(); });
        else
            JobAccounts::Drop();
    }
    event->accept();
    // Calls QDialog::done directly: the inherited closeEvent would call reject(), which here leads
    // back to close().
    QDialog::done(QDialog::Rejected);
}
