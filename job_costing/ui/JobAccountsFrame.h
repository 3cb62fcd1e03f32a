#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class ClientDataSet;
class DataSource;
class DBGrid;
class QPushButton;

// "Job accounts" (job-cost command 12): the projects, the jobs of the
// current one and the current job's accounts ("Job Accounts", read-only);
// "&Edit" opens the account in the account dialog. The jobs' descriptions
// and dates may be changed by a user with the job-costing edit right while
// project and job are open; "&Update" saves them, "&Cancel" drops them.
class TfrJobAccounts : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrJobAccounts(QWidget* owner);
    ~TfrJobAccounts() override;

    DBGrid* grdProjects;
    DBGrid* grdJobs;
    DBGrid* grdAccounts;
    QPushButton* btnEdit;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    bool EditingIsAllowed = false;

    Q_INVOKABLE bool OkToClose();
    void ProjectScrolled();
    void JobScrolled();
    void btnEditClick();
    void btnUpdateClick();
    void btnCancelClick();
    void SetBtns();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    DataSource* dsProjects;
    DataSource* dsJobsByProj;
    DataSource* dsAccounts;
    ClientDataSet* m_accounts;
    bool m_skip = false;
};
