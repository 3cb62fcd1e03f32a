#pragma once

#include "hr/ui/PayrollTwoPagesFrame.h"

class DBCheckBox;
class DBEdit;
class QCheckBox;

// The family members of the employees of the user's branch (title
// "Employee Family"), with the benefits each member is eligible for, and
// the job history. A member's benefit boxes are the bits of ELIGIBLE_FOR:
// "Medical treatment" 1, "School allowance" 2, "Living allowance" 4.
class TfrEmpPayroll : public TfrPayrollTwoPages {
    Q_OBJECT
public:
    explicit TfrEmpPayroll(QWidget* owner);
    ~TfrEmpPayroll() override;

    DataSource* dsEmpFamily;
    QWidget* tsFamily;
    DBGrid* DBGrid3;
    DBGrid* DBGrid4;
    DBEdit* edName;
    DBEdit* edLastName;
    DBLookupComboBox* dbluRelation;
    TDBDateTimePicker* dtpBirthDate;
    DBCheckBox* cbGender;
    QCheckBox* cbMedical;
    QCheckBox* cbSchoolAllow;
    QCheckBox* cbLivingAllow;
    DBEdit* edEligibleFor;
    TDBDateTimePicker* dtpBenefitEnds;

protected:
    void NewRecordDefaults() override;
    void RecordAdded() override;
    void RecordShown() override;

private:
    void showBenefits();
    void benefitClicked();
};
