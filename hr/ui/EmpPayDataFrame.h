#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>
#include <memory>

class ClientDataSet;
class DataSetSettingsGuard;
class DataSource;
class DBGrid;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

// Salary heads or leave types for many employees of one grade at once
// (title "EMPLOYE PAYROLL DATA FORM"). The grade combo narrows the
// employees to the user's branch and the grade, and the leave types to the
// grade's; "Select feature" says whether heads or leave types are worked
// on. The page "Employee current setup" shows the current employee's heads
// or leaves and deletes one; the page "Assignment and setup" gives the
// selected (or all) features to the selected (or all) employees that lack
// them, the whole assignment in one transaction. Only a user who may change
// payroll records assigns or deletes; others get "You are not allowed".
// The employee list, the employees' heads and leaves and the leave types
// get their filters back when the frame goes.
class TfrEmpPayData : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrEmpPayData(QWidget* owner);
    ~TfrEmpPayData() override;

    DataSource* dsEmp;
    DataSource* dsRoll;
    DataSource* dsEmpAssignements;
    QComboBox* dbluGrades;
    QGroupBox* rgFeature;
    QTabWidget* PageControl1;
    QWidget* tsEdit;
    QWidget* tsBrowse;
    DBGrid* DBGrid2;
    DBGrid* DBGrid1;
    QWidget* pnlEdit;
    QPushButton* btnDelete;
    DBGrid* dbgRolls;
    DBGrid* dbgEmp;
    QGroupBox* rgEmp;
    QGroupBox* rgActOn;
    QPushButton* btnAddSelected;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    bool FrameWasCreated = false;
    bool EditingIsAllowed = false;
    bool SkipDataChngEvent = false;

    Q_INVOKABLE bool OkToClose();
    void SetBtns();
    void dbluGradesClick();
    void rgFeatureClick();
    void btnAddSelectedClick();
    void btnDeleteClick();
    bool btnUpdateClick();
    void btnCancelClick();
    void PageControl1Change();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    bool leaves() const;
    ClientDataSet& features() const;
    ClientDataSet& assignments() const;
    bool refused();

    std::unique_ptr<DataSetSettingsGuard> m_kept;
};
