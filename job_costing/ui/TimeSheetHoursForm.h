#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>
#include <functional>

class ClientDataSet;
class DataSource;
class DBEdit;
class DBGrid;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;

// "Detail employee time entry": an employee's days of his last pay period
// and each day's hour items on jobs and cost centres. A user without the
// rights sees only his own days (TimeEntryEmployee); "&New Work Day" takes
// the day after his last day of the period; "&Update" stores the days and
// the items in one transaction when every item's job is open to him; a day
// above 8 hours warns at each post of an item. The current item is edited
// on the page "Day details"; a posted day's items can be neither chosen
// nor edited, and that page is hidden.
class TfmTimeSheetHours : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmTimeSheetHours(QWidget* parent = nullptr);
    ~TfmTimeSheetHours() override;

    QComboBox* dbluEmployee;
    QLabel* lblPeriod;
    DBGrid* grdDays;
    DBGrid* grdHours;
    QPushButton* btnNewDay;
    QPushButton* btnEditDay;
    QPushButton* btnNewHour;
    QPushButton* btnEditHour;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    // "Advance": the open jobs, or those of open projects ("Job filter");
    // leaving the job list looks up the account of each selected job and
    // lists it in JobCostList as job number "=" account.
    QTabWidget* PageControl1;
    QRadioButton* rbOpenJobs;
    QRadioButton* rbProjectJobs;
    QListWidget* lstJobs;
    // The job-account list, each job with its account's name.
    QTableWidget* lstJobCost;
    QStringList JobCostList;

    bool LimitedAccessToUserData = false;
    bool RecordIsPosted = false;

    void btnNewDayClick();
    void btnNewHourClick();
    void btnEditHourClick();
    void btnUpdateClick();
    void btnCancelClick();
    void SetBtns();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void employeeChosen();
    // "Add timesheet using the payroll system" for the employee's newest
    // pay period when it is posted or holds none of his days ("Add pay
    // period and timesheet using the payroll system" without a period):
    // when the dialog is shown and when another employee is chosen.
    void tellPeriod();
    int employee() const;
    QWidget* advancePage();
    void fillJobs();
    void jobsLeft();
    void showJobCostList();

    QWidget* dayDetailsPage();
    void showDayDetails();
    void dayScrolled();
    void showPostedDay();

    DataSource* dsDays;
    DataSource* dsHours;
    DBEdit* edtFirstItemField = nullptr;
    // The shared datasets' handlers and the items' read-only state, which
    // the dialog replaces while it lives (time recording may be open below
    // it).
    std::function<void(ClientDataSet&)> m_itemPosted;
    std::function<void(ClientDataSet&)> m_dayScrolled;
    bool m_itemsReadOnly = false;
};
