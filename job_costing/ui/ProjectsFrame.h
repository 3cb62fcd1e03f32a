#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class DataSource;
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
class QComboBox;
class QPushButton;
class QTabWidget;
class QWidget;

// The projects of the job-costing window (command 2), on the job-costing
// module's projects and project team: the list, a project's fields (a
// customer and work site for service projects) and its team. A new project
// takes its number from the module's defaults; its manager joins the team.
// A closed project can be neither changed nor closed; projects are never
// deleted ("Project can not be deleted").
class TfrProjects : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrProjects(QWidget* owner);
    ~TfrProjects() override;

    QTabWidget* PageControl1;
    DBNavigator* DBNavigator1;
    QComboBox* cbClient;
    QComboBox* cbEmployee;
    QPushButton* btnSelectEmpProject;
    DBGrid* grdProjects;
    DBGrid* grdTeam;
    DBLookupComboBox* dbluManager;
    QWidget* pnlCustomer;
    QWidget* pnlList;
    QWidget* pnlEdit;
    QPushButton* btnClose;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnJobAccounts;
    QPushButton* btnDelete;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnCloseProject;
    QPushButton* btnPrintList;
    QPushButton* btnPrintDetails;
    QPushButton* btnTeamNew;
    QPushButton* btnTeamSave;
    QPushButton* btnTeamCancel;

    bool EditingIsAllowed = false;
    bool SkipDataChngEvent = false;
    bool FrameWasCreated = false;

    Q_INVOKABLE bool OkToClose();
    void btnNewClick();
    void btnEditClick();
    // "Create general job accounts".
    void btnJobAccountsClick();
    bool btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();
    void btnCloseProjectClick();
    void btnTeamNewClick();
    void btnTeamSaveClick();
    void btnTeamCancelClick();
    // The projects of the chosen customer only (0: every project).
    void ClientChosen(qint64 customer);
    // A project of the chosen employee's (or the current employee row's),
    // picked in a grid, shown in the list.
    void btnSelectEmpProjectClick();
    void ProjectScrolled();
    void SetBtns();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* makeListPage();
    QWidget* makeEditPage();
    QWidget* makeTeamPage();
    void makeButtons();
    void pageChanged(int index);
    void showCustomerPanel();

    DataSource* dsProjects;
    DataSource* dsProjEmployees;
};
