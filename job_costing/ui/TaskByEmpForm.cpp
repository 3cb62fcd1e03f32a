#include "job_costing/ui/TaskByEmpForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ui/JobCostUi.h"
#include "payroll/TaskConversion.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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
    btnAddToTimeRecording = JobCostUi::Button(this, "btnAddToTimeRecording", "&Add to time recording");
    btnClose = JobCostUi::Button(this, "btnClose", "Close");
    auto* lists = new QHBoxLayout;
    lists->addWidget(grdProjects, 1);
    lists->addWidget(grdJobs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAddToTimeRecording);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(grdTasks, 1);
    layout->addLayout(buttons);
    resize(900, 520);
    connect(btnAddToTimeRecording, &QPushButton::clicked, this, &TfmTaskByEmp::btnAddToTimeRecordingClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    m_jobsScroll.reset(new JobsScroll{{jobs.afterScroll, nullptr}});
    jobs.afterScroll = [this, previous = m_jobsScroll->guard.previous()](ClientDataSet& rows) {
        if (previous)
            previous(rows);
        jobChanged();
    };
    jobChanged();
}

TfmTaskByEmp::~TfmTaskByEmp() = default;

void TfmTaskByEmp::jobChanged()
{
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    ClientDataSet& tasks = *dmExtraSale->cdsTaskByJob;
    tasks.setParam(QStringLiteral("JOB_ID"), jobs.hasRows() ? F(jobs, "JOB_ID").value() : QVariant());
    runFormAction([&tasks] { tasks.active() ? tasks.refresh() : tasks.open(); });
}

void TfmTaskByEmp::btnAddToTimeRecordingClick()
{
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    if (!jobs.hasRows())
        return;
    const qint64 job = F(jobs, "JOB_ID").asLargeInt();
    int converted = 0;
    if (!runFormAction([job, &converted] { converted = ConvertJobTasks(job); }))
        return;
    jobChanged();
    Dialogs::instance().showMessage(DialogKind::Message, {},
                                    TranslateMessageText(QStringLiteral("Tasks added to time recording: ")) + QString::number(converted));
}

void TfmTaskByEmp::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QDialog::showEvent(event);
}

bool TfmTaskByEmp::event(QEvent* event)
{
    if (handleEvent(this, event))
        return true;
    return QDialog::event(event);
}
