/*
 * Builds the frame for the company's jobs: a read-only grid beside a form bound to the same row,
 * on the first of the two pages the base class provides. The jobs data set is opened while the
 * base is constructed, so the controls bind to an open set. Education and experience are picked
 * from a small list made in memory here, and the row stores the number of the chosen text. When a
 * job is added, RecordAdded copies it into the lookup that the employee form lists under "Job
 * description".
 */
#include "hr/ui/CompPayrollFrame.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// The levels of education and experience a job requires, by position.
constexpr const char* Levels[] = {"no education", "Sex grade", "nine grade", "12 grade", "university", "master", "more"};

ClientDataSet* levelList(QObject& owner)
{
    ClientDataSet* list = NewMemoryDataSet(owner, QStringLiteral("cdsJobLevels"));
    list->fieldDefs().add(QStringLiteral("CODE"), FieldType::SmallInt, 0, true);
    list->fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 60);
    list->createDataSet();
    // The code is the text's place in Levels, counted from 0: "no education" gets 0, "12 grade" 3
    // and "more" 6. Saved jobs hold these numbers, so a text inserted or moved would change what
    // they mean; a new one belongs at the end.
    int position = 0;
    for (const char* level : Levels)
        list->appendRecord({position++, ArabicMode ? tr(level) : QString::fromLatin1(level)});
    return list;
}
}

TfrCompPayroll::TfrCompPayroll(QWidget* owner)
    : TfrPayrollTwoPages(dmExtra->cdsEmpJobs->opened(), owner, "Company jobs", "Job history")
{
    setObjectName(QStringLiteral("frCompPayroll"));
    setWindowTitle(QStringLiteral("Company data"));
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 600);
    tsCompJobs = tsBrowse;
    // Has to be made before the education and experience lookups below, which share it as their
    // list.
    m_levels = levelList(*this);
    DBGrid4 = NamedGrid("DBGrid4", dsCompJobs);
    DBGrid4->setReadOnly(true);
    PayrollFrameUtil::AddGridColumns(DBGrid4, {{"EMP_JOB_ID", "Job No"}, {"JOB_TITLE", "Name"}});
    edJobTitle = PayrollFrameUtil::BoundEdit(dsCompJobs, "edJobTitle", "JOB_TITLE");
    dbluCategory = PayrollFrameUtil::BoundLookup("dbluCategory", dsCompJobs, "CATEGORY", dmExtra->cdsJobCatagories, "CATEGORY", "DESCRIPTION", this);
    dbluGrade = PayrollFrameUtil::BoundLookup("dbluGrade", dsCompJobs, "GRADE_ID", dmReport->cdsPayGradeLu, "GRADE_ID", "DESCRIPTION", this);
    dbluEducation = PayrollFrameUtil::BoundLookup("dbluEducation", dsCompJobs, "EDUCATION_LEVEL", m_levels, "CODE", "DESCRIPTION", this);
    dbluExperience = PayrollFrameUtil::BoundLookup("dbluExperience", dsCompJobs, "REQUIRED_EXPERIENCE", m_levels, "CODE", "DESCRIPTION", this);
    cbCommisioned = PayrollFrameUtil::Bound(new DBCheckBox, dsCompJobs, "cbCommisioned", "COMMISIONED");
    cbCommisioned->setText(QStringLiteral("Commissioned"));
    edMinSalary = PayrollFrameUtil::BoundEdit(dsCompJobs, "edMinSalary", "MIN_SALARY");
    edMaxSalary = PayrollFrameUtil::BoundEdit(dsCompJobs, "edMaxSalary", "MAX_SALARY");

    auto* form = new QFormLayout;
    PayrollFrameUtil::AddFormRow(form, "lblJobTitle", "Name", edJobTitle);
    PayrollFrameUtil::AddFormRow(form, "lblCategory", "Category", dbluCategory);
    PayrollFrameUtil::AddFormRow(form, "lblGradeReq", "Grade requirements", dbluGrade);
    PayrollFrameUtil::AddFormRow(form, "lblEducation", "Education requirements", dbluEducation);
    PayrollFrameUtil::AddFormRow(form, "lblExperience", "Experience requirements", dbluExperience);
    form->addRow(cbCommisioned);
    PayrollFrameUtil::AddFormRow(form, "lblMinSalary", "Minimum salary", edMinSalary);
    PayrollFrameUtil::AddFormRow(form, "lblMaxSalary", "Maximum salary", edMaxSalary);
    auto* page = new QHBoxLayout;
    page->addWidget(DBGrid4, 1);
    page->addLayout(form, 1);
    static_cast<QVBoxLayout*>(tsBrowse->layout())->addLayout(page, 1);
    FinishTwoPages();
}

void TfrCompPayroll::RecordAdded()
{
    // A row added on the history page is not a job, so it must not reach the job lookup. The
    // lookup belongs to dmReport, which may not exist.
    if (!OnHistoryPage() && dmReport)
        dmMis->AddRecordtoLookUp(*dmExtra->cdsEmpJobs, *dmReport->cdsEmpJobLu);
}
