/*
 * Runs a modal pick list over the shared projects dataset: Select narrows the rows, copies them
 * into the box and waits in exec, while pick, reached from the list's signals, moves the dataset
 * to the chosen row and accepts. The caller gets only a bool and finds the choice in the dataset's
 * position.
 */
#include "job_costing/ui/SelectProjectForm.h"

#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ProjectRules.h"
#include "job_costing/ui/JobCostUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"

#include <QListWidget>
#include <QScopeGuard>
#include <QVBoxLayout>

TfmSelectProject::TfmSelectProject(QWidget* parent) : LanguageDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("fmSelectProject"));
    setWindowTitle(QStringLiteral("Select a project"));
    lbProjects = new QListWidget(this);
    lbProjects->setObjectName(QStringLiteral("lbProjects"));
    (new QVBoxLayout(this))->addWidget(lbProjects);
    connect(lbProjects, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { pick(lbProjects->row(item)); });
    // One click is enough to pick; itemActivated adds the keyboard.
    connect(lbProjects, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(lbProjects->row(item)); });
}

TfmSelectProject::~TfmSelectProject() = default;

bool TfmSelectProject::Select(int LocX, int LocY)
{
    ShowOpenProjectsOnly(*dmExtraSale, true);
    // Runs after exec has returned, so pick still locates among the open projects.
    const auto every = qScopeGuard([] { ShowOpenProjectsOnly(*dmExtraSale, false); });
    ClientDataSet& projects = *dmExtraSale->cdsProjects;
    lbProjects->clear();
    // m_keys runs parallel to the box: row 2 of the list is m_keys.at(2), so both are cleared and
    // filled together.
    m_keys.clear();
    for (projects.first(); !projects.eof(); projects.next()) {
        lbProjects->addItem(F(projects, "DESCRIPTION").asString());
        m_keys.append(F(projects, "PROJECT_ID").asLargeInt());
    }
    // A dialog is a top-level window, so the point is in screen coordinates: 100, 200 puts it at
    // 120, 250.
    move(LocX + 20, LocY + 50);
    return exec() == QDialog::Accepted;
}

void TfmSelectProject::pick(int row)
{
    if (row < 0 || row >= m_keys.size())
        return;
    ClientDataSet& projects = *dmExtraSale->cdsProjects;
    projects.locate(QStringLiteral("PROJECT_ID"), m_keys.at(row));
    for (ClientDataSet* detail : {dmExtraSale->cdsJobsByProject, dmExtraSale->cdsJobCosts}) {
        if (detail->active() && !JobCostUi::Pending(*detail))
            detail->refresh();
    }
    accept();
}
