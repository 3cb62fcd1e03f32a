#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QList>

class ClientDataSet;
class DBEdit;
class DBLookupComboBox;
class DBRadioGroup;
class DataSource;
class QCheckBox;
class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TDBDateTimePicker;

// "Employee Edit Form": the employee on the current row of
// dmMis->cdsEmployees, which the caller positioned (inserted, in edit or in
// browse state), on the pages "General info", "Work info", "Payroll",
// "Admin", "Application access" and "Document flow".
//
// Leaving the salary or the hourly-rate box holds the pay within the
// employee's grade (EmployeeRecord::ApplyGradeLimits on the branch's exact
// working day); in a company without grades it makes "Main Grade" for the
// employees without one. Update saves the row: a new employee first, a
// missing grade set to the lowest, a changed grade with its leave types in
// one transaction (a failure leaves grade and leaves as they were), the
// limits again, then the employees applied (the data module keeps his
// server user in step). Logins: "Add/set user and password" asks a checked
// user id and gives a temporary password, shown once and kept only as its
// hash; "Reset to random password" gives a new one; either makes his next
// login ask him for a password of his own. A status of "Not active" or
// "Active" deactivates or reactivates his server user at the apply; "Grant
// access" applies the rights of his security level, never on one's own row.
//
// Dates: a click on an empty birth, hire or termination date gives today;
// "Clear" beside a date or a list empties it; "H" reads a Hijri date
// (day-month-year) into its date. "Add new job designation" adds one and
// gives it to the employee. The new-company set-up enters its first
// employees through NewCompanyEmployee (the first page only; Update keeps
// the row for the set-up to save) and stores his login through
// UpdateEmpDatabaseCredintials.
class TfmEmpEd : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmEmpEd(QWidget* parent = nullptr);
    ~TfmEmpEd() override;

    QTabWidget* PageControl1;
    DBEdit* edYearlySalary;
    DBLookupComboBox* dbluCountry;
    DBEdit* edHourlyRate;
    QLabel* lblSalary;
    QLabel* lblHourlyRate;
    DBLookupComboBox* DBLookupComboBox6; // grade
    DBLookupComboBox* DBLookupComboBox9; // wage type
    DBRadioGroup* dbrEmpStatus;
    DBEdit* edUserId;
    QPushButton* Button7;        // Add/set user and password
    QPushButton* btnResetPasWrd;
    QPushButton* Button2;        // Remove from database
    QPushButton* btnGiveAccess;
    // The employee's mail password: typed only (what is kept is never
    // shown), masked unless SpeedButton1 shows it, saved by Update.
    QLineEdit* edMailPasWrd;
    QToolButton* SpeedButton1;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnDelete;
    QPushButton* btnBack;
    QList<QCheckBox*> accessBoxes;   // bits 1 to 11 of APPLIC_ACCESS
    QList<QCheckBox*> approvalBoxes; // bits 1 to 10 of SECURITY_PROFILE

    TDBDateTimePicker* dbdBirthDate;
    TDBDateTimePicker* dbldHiredOn;
    TDBDateTimePicker* dbldTerminatedON;
    DBLookupComboBox* DBLookupComboBox10; // job designation
    QPushButton* Button8;                 // Add new job designation
    // Set by the new-company set-up while it enters its first employees.
    bool NewCompProcess = false;

    // A new employee entered on the first page only; true when he was
    // posted and waits in the employees' change log for the caller to save.
    bool NewCompanyEmployee();
    // The database user given to the current employee: stored and saved
    // (his server user follows at the apply).
    void UpdateEmpDatabaseCredintials(const QString& userName, const QString& password);
    void Button8Click();
    // "H": a Hijri date asked for and written, as its Gregorian date, to the
    // date field.
    void hijriToDate(const char* dateField);

    void edYearlySalaryExit();
    void btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();
    void Button7Click();
    void btnResetPasWrdClick();
    void Button2Click();
    void btnGiveAccessClick();
    void dbrEmpStatusClick(int newStatus);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape closes as Close does: through the close query.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The shown employee read again from the book (a pay run may have
    // written his row since the list read it), when nothing of him waits
    // to be saved.
    void readRowAgain();
    // The department and division lists show the employee's branch only
    // while the editor is open.
    void limitUnitsToBranch(bool limit);
    void showWageType();
    void showOriginCountry();
    // The pages the current user may see: all for the database
    // administrator and from security level 2; in a company with the
    // payroll application, a payroll user the general, admin, pay and
    // accounting pages, anyone else the general page only.
    void showPagesForUser();
    // A click on an empty date picker puts today in.
    void todayOnEmptyClick(TDBDateTimePicker* picker);
    // The shown row may take a change (not read-only, a row to change).
    bool mayWriteRecord() const;
    void clearField(const char* fieldName);
    QPushButton* clearButton(const char* name, const char* fieldName);
    QPushButton* hijriButton(const char* name, const char* dateField);
    QWidget* generalPage();
    QWidget* workPage();
    // A page of its own title added, its rows' form returned.
    QFormLayout* addFormPage(const char* title);
    // The pages after the work page, their names and the buttons below,
    // built in this order.
    void buildPayrollPage();
    // The wage type, origin country, rights and buttons follow the shown
    // employee.
    void connectEmployeeChanges();
    void buildAdminPage();
    // The mail password box with its show button.
    QHBoxLayout* mailPasWrdRow();
    // The login buttons, two a row.
    QGridLayout* loginButtons();
    // The access and document flow boxes.
    void buildRightsPages();
    void buildAccountingPage();
    void namePages();
    void connectButtons();
    void layOutButtons();
    void updateButtons();
    // The mail password box emptied, and offered only to who may set it;
    // kept while the same employee is shown.
    void showMailPasWrd();
    void clearMailPasWrd();
    qint64 shownEmployee() const;
    bool mailPasWrdTyped() const;
    // The employee's row saved (Update with changes of the row).
    void saveRecord();
    // A pending edit posted; changes kept or dropped as the user says.
    // False: the window stays open.
    bool closeQuery();
    void loadRightsBoxes();
    void storeRightsBoxes();
    void holdPayInGrade(bool mayMakeGrade);
    void followGrade();
    void applyEmployees();
    // Saves the row and applies the employees; a refusal leaves the row and
    // his server user as the book has them.
    void applyOrUndo();
    bool hasLogin() const;
    QStringList otherUserIds() const;

    ClientDataSet& m_employees;
    DataSource* DataSource1;
    int m_oldGrade = 0;
    qint64 m_mailOwner = 0; // the employee whose mail password the box holds
    bool m_statusBusy = false;
    QList<TDBDateTimePicker*> m_todayPickers;
};

extern TfmEmpEd* fmEmpEd;
