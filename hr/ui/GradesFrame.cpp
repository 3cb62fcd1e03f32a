/*
 * Builds the grade list and its edit page on the scheme of the base frame. The inputs share the
 * base's DataSource1 and so follow the grade the list stands on, while the radio group reads
 * another data set, that of the company. When a new grade has been added, the RecordAdded hook
 * carries it into the report module's lookup list.
 */
#include "hr/ui/GradesFrame.h"

#include "hr/ui/PayrollFrameUtil.h"

#include "foundation/ui/FormControls.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QPushButton>

using namespace PayrollFrameUtil;

// The base gets the data set first, so DBGrid1, DataSource1 and EditPage() are there for this body
// to fill.
TfrGrades::TfrGrades(QWidget* owner) : TfrPayrollListFrame(*dmExtra->cdsPayGrades, owner, CloseQuestion::A)
{
    setObjectName(QStringLiteral("frGrades"));
    setWindowTitle(QStringLiteral("EMPLOYEE GRADES FORM"));
    setProperty("FrameWi", 760);
    setProperty("FrameHi", 460);
    DBGrid1->columns().add(QStringLiteral("GRADE_ID")).setTitle(QStringLiteral("GRADE ID"));
    GridColumn& description = DBGrid1->columns().add(QStringLiteral("DESCRIPTION"));
    description.setTitle(QStringLiteral("Description"));
    description.setWidth(320);

    edtGradeId = BoundEdit(DataSource1, "edtGradeId", "GRADE_ID");
    edtGradeId->setReadOnly(true);
    edtDescription = BoundEdit(DataSource1, "edtDescription", "DESCRIPTION");
    edtRequirements = named(new DBMemo, "edtRequirements");
    edtRequirements->setDataSource(DataSource1);
    edtRequirements->setDataField(QStringLiteral("REQUIREMENTS"));
    edtRequirements->setMaximumHeight(90);
    edtSalaryMin = BoundEdit(DataSource1, "edtSalaryMin", "SALARY_MIN");
    edtSalaryMax = BoundEdit(DataSource1, "edtSalaryMax", "SALARY_MAX");
    // HOURLY_GRADE_LIMITS is a field of the company record, not of a grade, so the group needs a
    // source of its own; the frame owns it.
    dsCompany = new DataSource(dmMis->cdsCompany, this);
    rgLimitsBasedOn = named(new DBRadioGroup, "rgLimitsBasedOn");
    rgLimitsBasedOn->setTitle(QStringLiteral("Grade limits based on"));
    rgLimitsBasedOn->setItems({QStringLiteral("Monthly rate"), QStringLiteral("Hourly rate")});
    // Stored values pair with the captions by position: a 1 in the field selects "Hourly rate".
    rgLimitsBasedOn->setValues({QStringLiteral("0"), QStringLiteral("1")});
    rgLimitsBasedOn->setDataSource(dsCompany);
    rgLimitsBasedOn->setDataField(QStringLiteral("HOURLY_GRADE_LIMITS"));
    rgLimitsBasedOn->setEnabled(false);

    auto* form = new QFormLayout(EditPage());
    AddFormRow(form, "lblGradeId", "Grade Id", edtGradeId);
    AddFormRow(form, "lblDescription", "Description", edtDescription);
    AddFormRow(form, "lblRequirements", "Requirements", edtRequirements);
    AddFormRow(form, "lblSalaryMin", "Minimum salary", edtSalaryMin);
    AddFormRow(form, "lblSalaryMax", "Maximum salary", edtSalaryMax);
    form->addRow(rgLimitsBasedOn);
    FinishConstruction();
}

void TfrGrades::RecordAdded()
{
    // A lookup list that is missing or closed is left alone.
    if (dmReport && dmReport->cdsPayGradeLu && dmReport->cdsPayGradeLu->active())
        dmMis->AddRecordtoLookUp(DataSet(), *dmReport->cdsPayGradeLu);
}
