#pragma once

#include "hr/ui/PayrollListFrame.h"

class DBEdit;
class DBMemo;
class DBRadioGroup;
class DataSource;

// The pay grades (PAYROL_GRADES, dmExtra->cdsPayGrades; caption "EMPLOYEE
// GRADES FORM"), on the payroll list-and-edit scheme: the list of grades,
// and a grade's number, name, requirements and salary limits, beside the
// company's "Grade limits based on" (read only). Grades are not deleted
// here. A new grade saved joins the grade lookup list at once.
class TfrGrades : public TfrPayrollListFrame {
    Q_OBJECT
public:
    explicit TfrGrades(QWidget* owner);

    DBEdit* edtGradeId;
    DBEdit* edtDescription;
    DBMemo* edtRequirements;
    DBEdit* edtSalaryMin;
    DBEdit* edtSalaryMax;
    DBRadioGroup* rgLimitsBasedOn;

protected:
    void RecordAdded() override;

private:
    DataSource* dsCompany;
};
