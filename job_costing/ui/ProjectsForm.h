#pragma once

#include "foundation/ui/LanguageDialog.h"

class DataSource;
class DBGrid;
class QPushButton;
class QTabWidget;
class QWidget;

// The small browse-and-edit dialog of projects ("Browse/edit project
// form") that other job-costing frames open, on the job-costing module's
// projects: a branch box, a record bar, the pages "Projects" and "Edit"
// (the latter for the database administrator and levels 2 and up; opened
// without a project it starts a new one), "&Update" and "&Cancel".
// Any change enables both; closing with changes asks "Data was modifed, Do
// you want to save".
class TfmProjects : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmProjects(QWidget* parent = nullptr);
    ~TfmProjects() override;

    QWidget* pnlTop;
    QWidget* pnlBottom;
    QTabWidget* PageControl1;
    DBGrid* grdProjects;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    bool Modified = false;

    void btnUpdateClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setModified(bool modified);
    void pageChanged(int index);

    DataSource* dsProjects;
    DataSource* dsBranches;
};
