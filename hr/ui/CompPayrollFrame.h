#pragma once

#include "hr/ui/PayrollTwoPagesFrame.h"

class DBCheckBox;
class DBEdit;

// The company's jobs (title "Company data": the "Job description" list of
// the employee record) with their requirements and salary range, and who
// held each job when. The education and experience requirements are kept
// as the position of the chosen text in their list ("no education" 0 to
// "more" 6) and shown back as that text.
class TfrCompPayroll : public TfrPayrollTwoPages {
    Q_OBJECT
public:
    explicit TfrCompPayroll(QWidget* owner);

    QWidget* tsCompJobs;
    DBGrid* DBGrid4;
    DBEdit* edJobTitle;
    DBLookupComboBox* dbluCategory;
    DBLookupComboBox* dbluGrade;
    DBLookupComboBox* dbluEducation;
    DBLookupComboBox* dbluExperience;
    DBCheckBox* cbCommisioned;
    DBEdit* edMinSalary;
    DBEdit* edMaxSalary;

protected:
    void RecordAdded() override;

private:
    ClientDataSet* m_levels;
};
