#include "hr/ui/EmpEdForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/EmployeeRecord.h"
#include "hr/ExtraDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/AccessControl.h"
#include "startup/EmployeeRules.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

TfmEmpEd* fmEmpEd = nullptr;

namespace {
const char* const ApplicationNames[] = {"General ledger", "Account Payable", "Account Receivable", "Inventory",
                                        "Purchasing",     "Sales",           "Sale Analysis",      "Payroll",
                                        "Job Costing",    "POS",             "Setup and configuration"};

Field& field(ClientDataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

void editing(ClientDataSet& ds)
{
    if (ds.state() == DataSetState::Browse)
        ds.edit();
}

// A translated text with a password the user sees only here: the whole
// is not translated again, which would lose the words around it.
void showOnce(const QString& text)
{
    Dialogs::instance().showMessage(DialogKind::Message, {}, text);
}

bool askYes(const char* english)
{
    return Dialogs::instance().askYesNo({}, tr(english));
}
}

TfmEmpEd::TfmEmpEd(QWidget* parent)
    : LanguageDialog(parent),
      PageControl1(new QTabWidget),
      edYearlySalary(new DBEdit),
      edHourlyRate(new DBEdit),
      lblSalary(new QLabel(QStringLiteral("Salary"))),
      lblHourlyRate(new QLabel(QStringLiteral("Hourly rate"))),
      DBLookupComboBox6(new DBLookupComboBox),
      DBLookupComboBox9(new DBLookupComboBox),
      dbrEmpStatus(new DBRadioGroup),
      edUserId(new DBEdit),
      Button7(new QPushButton(QStringLiteral("Add/set user and password"))),
      btnResetPasWrd(new QPushButton(QStringLiteral("Reset to random password"))),
      Button2(new QPushButton(QStringLiteral("Remove from database"))),
      btnGiveAccess(new QPushButton(QStringLiteral("Grant access"))),
      btnUpdate(new QPushButton(QStringLiteral("&Update"))),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"))),
      btnDelete(new QPushButton(QStringLiteral("&Delete"))),
      btnBack(new QPushButton(QStringLiteral("&Close"))),
      m_employees(*dmMis->cdsEmployees),
      DataSource1(new DataSource(dmMis->cdsEmployees, this))
{
    setObjectName(QStringLiteral("fmEmpEd"));
    setWindowTitle(QStringLiteral("Employee Edit Form"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const auto bind = [this](auto* control, const char* name, const char* fieldName) {
        control->setObjectName(QString::fromLatin1(name));
        control->setDataSource(DataSource1);
        control->setDataField(QString::fromLatin1(fieldName));
        return control;
    };
    const auto edit = [&](const char* fieldName) { return bind(new DBEdit, fieldName, fieldName); };
    const auto date = [&](const char* fieldName) { return bind(new TDBDateTimePicker, fieldName, fieldName); };
    const auto lookup = [&](DBLookupComboBox* combo, const char* name, const char* fieldName, ClientDataSet* list,
                            const char* key, const char* shown) -> QWidget* {
        bind(combo, name, fieldName);
        if (list) {
            combo->setListSource(new DataSource(list, combo));
            combo->setKeyField(QString::fromLatin1(key));
            combo->setListField(QString::fromLatin1(shown));
        }
        return combo;
    };
    const auto page = [this](const char* title) {
        auto* widget = new QWidget;
        PageControl1->addTab(widget, QString::fromLatin1(title));
        return new QFormLayout(widget);
    };

    QFormLayout* general = page("General info");
    general->addRow(QStringLiteral("First name"), edit("NAME"));
    general->addRow(QStringLiteral("Last name"), edit("LAST_NAME"));
    general->addRow(QStringLiteral("Nationality  Contry"),
                    lookup(new DBLookupComboBox, "DBLookupComboBox3", "COUNTRY_CODE", dmMis->cdsCountryNames, "CONT_ID", "NAME"));
    general->addRow(QStringLiteral("Address"), edit("ADDRESS1"));
    general->addRow(QStringLiteral("City"), edit("CITY"));
    general->addRow(QStringLiteral("Mobile"), edit("MOBILE"));
    general->addRow(QStringLiteral("Email"), edit("EMAIL"));
    general->addRow(QStringLiteral("Birth date"), date("BIRTH_DATE"));
    auto* gender = bind(new DBRadioGroup, "DBRadioGroup3", "FEMALE");
    gender->setTitle(QStringLiteral("Gender"));
    gender->setItems({QStringLiteral("Male"), QStringLiteral("Female")});
    gender->setValues({QStringLiteral("0"), QStringLiteral("1")});
    gender->setColumns(2);
    general->addRow(gender);

    QFormLayout* work = page("Work info");
    work->addRow(QStringLiteral("Occupation"), edit("OCCOUPATION"));
    work->addRow(QStringLiteral("Job title"), edit("JOB_TITLE"));
    work->addRow(QStringLiteral("Hired on"), date("HIRE_DATE"));
    bind(dbrEmpStatus, "dbrEmpStatus", "STATUS");
    dbrEmpStatus->setTitle(QStringLiteral("Status"));
    dbrEmpStatus->setItems({QStringLiteral("Not active"), QStringLiteral("Active"), QStringLiteral("Assignment"),
                            QStringLiteral("Paid leave"), QStringLiteral("Unpaid leave")});
    dbrEmpStatus->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    dbrEmpStatus->setColumns(5);
    work->addRow(dbrEmpStatus);

    QFormLayout* pay = page("Payrol");
    pay->addRow(QStringLiteral("Wage type"),
                lookup(DBLookupComboBox9, "DBLookupComboBox9", "PAYROLL_WAGE_TYPE", dmMis->cdsEmpPayrollTypes, "CODE", "DESCRIPTION"));
    pay->addRow(QStringLiteral("Employee Grade/Group"),
                lookup(DBLookupComboBox6, "DBLookupComboBox6", "GRADE_ID", dmExtra ? dmExtra->cdsPayGrades : nullptr,
                       "GRADE_ID", "DESCRIPTION"));
    bind(edYearlySalary, "edYearlySalary", "SALARY");
    bind(edHourlyRate, "edHourlyRate", "HOURLY_RATE");
    pay->addRow(lblSalary, edYearlySalary);
    pay->addRow(lblHourlyRate, edHourlyRate);
    pay->addRow(QStringLiteral("Payment method"),
                lookup(new DBLookupComboBox, "DBLookupComboBox11", "PAYMENT_METHOD",
                       dmExtra ? dmExtra->cdsEmpPayMethods : nullptr, "CODE", "DESCRIPTION"));
    pay->addRow(QStringLiteral("Account no (IBAN)"), edit("BANK_ACCOUNT"));
    pay->addRow(QStringLiteral("Social security no (GOSI)"), edit("SOCIAL_SECURITY_NO"));
    for (DBEdit* box : {edYearlySalary, edHourlyRate})
        box->installEventFilter(this);
    DataSource1->onDataChange = [this](DataSource&, const Field* changed) {
        if (!changed || changed->fieldName() == QLatin1String("PAYROLL_WAGE_TYPE"))
            showWageType();
        if (!changed) {
            loadRightsBoxes();
            updateButtons();
        }
    };
    DataSource1->onStateChange = [this](DataSource&) { updateButtons(); };

    QFormLayout* admin = page("Admin");
    bind(edUserId, "edUserId", "USER_ID");
    edUserId->setReadOnly(true);
    admin->addRow(QStringLiteral("Database user id"), edUserId);
    admin->addRow(QStringLiteral("Security level"),
                  lookup(new DBLookupComboBox, "dbluSecurity", "SECURITY_LEVEL",
                         dmReport ? dmReport->cdsSecurityLevels : nullptr, "CODE", "DESCRIPTION"));
    admin->addRow(QStringLiteral("Branch"),
                  lookup(new DBLookupComboBox, "DBLookupComboBox1", "BRANCH_ID", dmMis->cdsBranches, "BRANCH_ID", "NAME"));
    if (dmReport) {
        admin->addRow(QStringLiteral("Department"), lookup(new DBLookupComboBox, "DBLookupComboBox4", "DEPARTMENT_ID",
                                                           dmReport->cdsBrDepLu, "DEP_ID", "NAME"));
        admin->addRow(QStringLiteral("Division"), lookup(new DBLookupComboBox, "DBLookupComboBox5", "DIVISION_ID",
                                                         dmReport->cdsBrDivLu, "DIV_ID", "NAME"));
    }
    auto* terminated = bind(new DBCheckBox, "DBCheckBox1", "TERMINATED");
    terminated->setText(QStringLiteral("Terminated"));
    terminated->setValueChecked(QStringLiteral("1"));
    terminated->setValueUnchecked(QStringLiteral("0"));
    admin->addRow(terminated);
    auto* logins = new QGridLayout;
    int place = 0;
    for (QPushButton* button : {Button7, btnResetPasWrd, Button2, btnGiveAccess}) {
        logins->addWidget(button, place / 2, place % 2);
        ++place;
    }
    admin->addRow(logins);
    admin->addRow(new QLabel(QStringLiteral("(Select \"No access..\" and press \"Grant\" to disable access)")));

    const auto boxesPage = [this](const char* title, int count, QList<QCheckBox*>& boxes, const char* column) {
        auto* widget = new QWidget;
        auto* grid = new QGridLayout(widget);
        grid->addWidget(new QLabel(QString::fromLatin1(column)), 0, 0);
        for (int bit = 1; bit <= count; ++bit) {
            auto* box = new QCheckBox(QString::fromLatin1(ApplicationNames[bit - 1]));
            box->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(column).left(1)).arg(bit));
            grid->addWidget(box, bit, 0);
            boxes << box;
            connect(box, &QCheckBox::clicked, this, [this] { runFormAction([this] { storeRightsBoxes(); }); });
        }
        grid->setRowStretch(count + 1, 1);
        PageControl1->addTab(widget, QString::fromLatin1(title));
    };
    boxesPage("Applicatiion access", 11, accessBoxes, "Application access");
    boxesPage("Document flow", 10, approvalBoxes, "Withen division");

    const auto wire = [this](QPushButton* button, const char* name, void (TfmEmpEd::*handler)()) {
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    };
    wire(Button7, "Button7", &TfmEmpEd::Button7Click);
    wire(btnResetPasWrd, "btnResetPasWrd", &TfmEmpEd::btnResetPasWrdClick);
    wire(Button2, "Button2", &TfmEmpEd::Button2Click);
    wire(btnGiveAccess, "btnGiveAccess", &TfmEmpEd::btnGiveAccessClick);
    wire(btnUpdate, "btnUpdate", &TfmEmpEd::btnUpdateClick);
    wire(btnCancel, "btnCancel", &TfmEmpEd::btnCancelClick);
    wire(btnDelete, "btnDelete", &TfmEmpEd::btnDeleteClick);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    connect(btnBack, &QPushButton::clicked, this, &QDialog::close);
    dbrEmpStatus->installEventFilter(this);
    for (QObject* child : dbrEmpStatus->children())
        child->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {btnUpdate, btnCancel, btnDelete, btnBack})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(820, 580);
}

TfmEmpEd::~TfmEmpEd()
{
    if (fmEmpEd == this)
        fmEmpEd = nullptr;
}

void TfmEmpEd::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    PageControl1->setCurrentIndex(0);
    limitUnitsToBranch(true);
    m_oldGrade = m_employees.state() == DataSetState::Insert ? 0 : field(m_employees, "GRADE_ID").asInteger();
    showWageType();
    loadRightsBoxes();
    updateButtons();
}

void TfmEmpEd::limitUnitsToBranch(bool limit)
{
    if (!dmReport)
        return;
    const QString filter = QStringLiteral("BRANCH_ID = %1").arg(field(m_employees, "BRANCH_ID").asInteger());
    for (ClientDataSet* units : {dmReport->cdsBrDepLu, dmReport->cdsBrDivLu}) {
        units->setFilter(limit ? filter : QString());
        units->setFiltered(limit);
    }
}

void TfmEmpEd::showWageType()
{
    const bool bySalary = EmployeeRecord::PaidBySalary(field(m_employees, "PAYROLL_WAGE_TYPE").asInteger());
    lblSalary->setVisible(bySalary);
    edYearlySalary->setVisible(bySalary);
    lblHourlyRate->setVisible(!bySalary);
    edHourlyRate->setVisible(!bySalary);
}

void TfmEmpEd::updateButtons()
{
    const bool pending = m_employees.state() != DataSetState::Browse || m_employees.changeCount() > 0;
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnDelete->setEnabled(!pending);
    btnResetPasWrd->setEnabled(m_employees.state() != DataSetState::Insert);
}

void TfmEmpEd::loadRightsBoxes()
{
    const qint64 access = field(m_employees, "APPLIC_ACCESS").asLargeInt();
    const qint64 approvals = field(m_employees, "SECURITY_PROFILE").asLargeInt();
    for (int bit = 1; bit <= accessBoxes.size(); ++bit)
        accessBoxes[bit - 1]->setChecked(access & (qint64(1) << bit));
    for (int bit = 1; bit <= approvalBoxes.size(); ++bit)
        approvalBoxes[bit - 1]->setChecked(approvals & (qint64(1) << bit));
    const bool mayChange = AccessControl::MayChangeRights() && !field(m_employees, "EMPLOYEE_ID").isNull()
        && field(m_employees, "EMPLOYEE_ID").asLargeInt() != field(*dmMis->cdsCurEmp, "EMPLOYEE_ID").asLargeInt();
    for (QCheckBox* box : accessBoxes + approvalBoxes)
        box->setEnabled(mayChange);
}

void TfmEmpEd::storeRightsBoxes()
{
    qint64 access = field(m_employees, "APPLIC_ACCESS").asLargeInt() & (qint64(1) << 31);
    qint64 approvals = 0;
    for (int bit = 1; bit <= accessBoxes.size(); ++bit)
        if (accessBoxes[bit - 1]->isChecked())
            access |= qint64(1) << bit;
    for (int bit = 1; bit <= approvalBoxes.size(); ++bit)
        if (approvalBoxes[bit - 1]->isChecked())
            approvals |= qint64(1) << bit;
    if (access == field(m_employees, "APPLIC_ACCESS").asLargeInt()
        && approvals == field(m_employees, "SECURITY_PROFILE").asLargeInt())
        return;
    editing(m_employees);
    field(m_employees, "APPLIC_ACCESS").setValue(access);
    field(m_employees, "SECURITY_PROFILE").setValue(approvals);
    m_employees.post();
}

bool TfmEmpEd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == edYearlySalary || watched == edHourlyRate))
        runFormAction([this] { edYearlySalaryExit(); });
    if (event->type() == QEvent::MouseButtonRelease && watched->parent() == dbrEmpStatus && !m_statusBusy) {
        const int before = field(m_employees, "STATUS").asInteger();
        QMetaObject::invokeMethod(this, [this, before] {
            const int after = field(m_employees, "STATUS").asInteger();
            if (after != before)
                runFormAction([&] {
                    field(m_employees, "STATUS").setValue(before);
                    dbrEmpStatusClick(after);
                });
        }, Qt::QueuedConnection);
    }
    return LanguageDialog::eventFilter(watched, event);
}

void TfmEmpEd::edYearlySalaryExit()
{
    if (m_employees.state() == DataSetState::Inactive || m_employees.isEmpty())
        return;
    holdPayInGrade(true);
}

void TfmEmpEd::holdPayInGrade(bool mayMakeGrade)
{
    ClientDataSet& grades = *dmExtra->cdsPayGrades;
    if (grades.isEmpty()) {
        if (!mayMakeGrade)
            return;
        if (grades.changeCount() > 0 || grades.state() != DataSetState::Browse)
            throw AppError(::tr("The grades have unsaved changes elsewhere: save them before a grade is made"));
        const std::optional<qint64> made = EmployeeRecord::MakeMainGradeWhenNone(
            dmMis->sqlConn, ::tr("Main Grade"), [] { return dmMis->GetNextTableKey(QStringLiteral("PA_EMP_GRADES")); });
        grades.refresh();
        if (made && field(m_employees, "GRADE_ID").isNull()) {
            editing(m_employees);
            field(m_employees, "GRADE_ID").setValue(*made);
        }
        return;
    }
    if (field(m_employees, "GRADE_ID").isNull()) {
        tell("Salary will be cleared because the employee grade is not set");
        editing(m_employees);
        field(m_employees, "SALARY").clear();
        field(m_employees, "HOURLY_RATE").clear();
        return;
    }
    const QVariant grade = field(m_employees, "GRADE_ID").value();
    const QVariant min = grades.lookup(QStringLiteral("GRADE_ID"), grade, QStringLiteral("SALARY_MIN"));
    const QVariant max = grades.lookup(QStringLiteral("GRADE_ID"), grade, QStringLiteral("SALARY_MAX"));
    const int wageType = field(m_employees, "PAYROLL_WAGE_TYPE").asInteger();
    const char* payField = EmployeeRecord::PaidBySalary(wageType) ? "SALARY" : "HOURLY_RATE";
    const QVariant branch = field(m_employees, "BRANCH_ID").value();
    const Money dailyHours =
        DailyWorkHourCount(dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), branch, QStringLiteral("WEEKLY_HOURS")).toInt(),
                           dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), branch, QStringLiteral("WEEKLY_WORK_DAYS_COUNT"))
                               .toInt());
    const EmployeeRecord::GradeLimitOutcome out = EmployeeRecord::ApplyGradeLimits(
        wageType, field(m_employees, payField).asMoney(), FieldValue::toMoney(min, QStringLiteral("SALARY_MIN")), FieldValue::toMoney(max, QStringLiteral("SALARY_MAX")),
        CompanyInteger("HOURLY_GRADE_LIMITS") == 1, dailyHours);
    if (!out.value)
        return;
    editing(m_employees);
    field(m_employees, payField).setAsMoney(*out.value);
    ShowTranslatedMessage(out.message);
}

void TfmEmpEd::applyEmployees()
{
    if (m_employees.changeCount() > 0 && m_employees.applyUpdates(0) > 0)
        throw AppError(::tr("The employee's changes were not saved"));
}

void TfmEmpEd::applyOrUndo()
{
    m_employees.checkBrowseMode();
    try {
        applyEmployees();
    } catch (...) {
        m_employees.cancelUpdates();
        updateButtons();
        throw;
    }
    updateButtons();
}

void TfmEmpEd::followGrade()
{
    const int grade = field(m_employees, "GRADE_ID").asInteger();
    if (grade == m_oldGrade || field(m_employees, "GRADE_ID").isNull())
        return;
    EmployeeRecord::ChangeEmployeeGrade(dmMis->sqlConn, field(m_employees, "EMPLOYEE_ID").asLargeInt(), grade,
                                        [this] { applyEmployees(); });
    m_oldGrade = grade;
    if (dmExtra->cdsEmpLeaves->active())
        dmExtra->cdsEmpLeaves->refresh();
}

void TfmEmpEd::btnUpdateClick()
{
    m_employees.checkBrowseMode();
    if (m_employees.changeCount() == 0) {
        close();
        return;
    }
    const bool inserted = m_employees.updateStatus() == UpdateStatus::Inserted;
    ClientDataSet& grades = *dmExtra->cdsPayGrades;
    if (!grades.isEmpty() && field(m_employees, "GRADE_ID").isNull()) {
        tell("Employee grade was not set, it will be set to lowest grade and salary will be cleared.");
        editing(m_employees);
        grades.first();
        field(m_employees, "GRADE_ID").setValue(field(grades, "GRADE_ID").value());
        field(m_employees, "SALARY").clear();
        field(m_employees, "HOURLY_RATE").clear();
    }
    holdPayInGrade(false);
    m_employees.checkBrowseMode();
    followGrade();
    applyEmployees();
    if (inserted)
        dmMis->UpdateEmployeeLookUp();
    updateButtons();
}

void TfmEmpEd::btnCancelClick()
{
    m_employees.cancel();
    m_employees.cancelUpdates();
    updateButtons();
}

bool TfmEmpEd::hasLogin() const
{
    const QString user = field(m_employees, "USER_ID").asString();
    return !user.isEmpty() && user != field(m_employees, "EMPLOYEE_ID").asString();
}

QStringList TfmEmpEd::otherUserIds() const
{
    QStringList ids;
    DbQuery rows(dmMis->sqlConn, QStringLiteral("SELECT USER_ID FROM EMPLOYEES WHERE EMPLOYEE_ID <> :E"));
    rows.setParam(QStringLiteral("E"), field(m_employees, "EMPLOYEE_ID").asLargeInt());
    for (rows.open(); !rows.eof(); rows.next())
        ids << rows.value(0).toString();
    return ids;
}

void TfmEmpEd::dbrEmpStatusClick(int newStatus)
{
    m_statusBusy = true;
    const auto done = qScopeGuard([this] { m_statusBusy = false; });
    if (hasLogin()) {
        if (newStatus == 0 && !askYes("User will not be able to access the database untill reactivated. Continue anyhow?"))
            return;
        if (newStatus == 1 && !askYes("User will be able to access the database using his previous password. Continue?"))
            return;
    }
    editing(m_employees);
    field(m_employees, "STATUS").setValue(newStatus);
}

void TfmEmpEd::Button7Click()
{
    if (!askYes("Changing the password will save any already made modifications, Sure to continue?"))
        return;
    const QStringList roles = [] {
        QStringList names;
        DbQuery rows(dmMis->sqlConn, QStringLiteral("SELECT TRIM(RDB$ROLE_NAME) FROM RDB$ROLES"));
        for (rows.open(); !rows.eof(); rows.next())
            names << rows.value(0).toString();
        return names;
    }();
    QString userId;
    for (;;) {
        userId = Dialogs::instance()
                     .inputText(::tr("DB user name"), ::tr("Enter the employee database user ID: "), field(m_employees, "USER_ID").asString())
                     .trimmed();
        if (userId.isEmpty())
            return;
        const QString refusal = EmployeeRecord::UserIdRefusal(userId, dmMis->DbAdminLoginId, roles, otherUserIds());
        if (refusal.isEmpty())
            break;
        ShowTranslatedMessage(refusal);
    }
    const bool active = askYes("Do you want to keep/set the user status to active as well?");
    const QString password = EmployeeRecord::TemporaryPassword();
    editing(m_employees);
    field(m_employees, "USER_ID").setValue(userId);
    if (active)
        field(m_employees, "STATUS").setValue(1);
    dmMis->SetEmployeePasWrd(password, password);
    field(m_employees, "PASWRD_CHANGE_DUE").setValue(1);
    applyOrUndo();
    if (dmMis->LastServerUserErrors.isEmpty()) // else shown: he keeps his former login
        showOnce(::tr("The temporary password is: ") + password);
}

void TfmEmpEd::btnResetPasWrdClick()
{
    if (!askYes("Changing the password will save any already made modifications, Sure to continue?"))
        return;
    const int status = field(m_employees, "STATUS").asInteger();
    if (status != 1 && status != 2) {
        tell("You can not change the password of an inactive employee");
        return;
    }
    if (!hasLogin()) {
        tell("The employee was not added to the database");
        return;
    }
    const QString password = EmployeeRecord::TemporaryPassword();
    editing(m_employees);
    dmMis->SetEmployeePasWrd(password, password);
    field(m_employees, "STATUS").setValue(1);
    field(m_employees, "PASWRD_CHANGE_DUE").setValue(1);
    applyOrUndo();
    if (dmMis->LastServerUserErrors.isEmpty()) // else shown: he keeps his password and status
        showOnce(::tr("Password was modified successfully. The new password is: ") + password);
}

void TfmEmpEd::Button2Click()
{
    if (!hasLogin())
        return;
    if (!dmMis->DeleteDbUserFromDatabase(field(m_employees, "USER_ID").asString(), {}))
        throw AppError(::tr("Removing user from database failed. try to correct the problem and try again"));
}

void TfmEmpEd::btnGiveAccessClick()
{
    if (!hasLogin())
        return;
    if (field(m_employees, "SECURITY_LEVEL").isNull() || field(m_employees, "SECURITY_LEVEL").asInteger() < 0) {
        tell("You have to set the security level first");
        return;
    }
    dmMis->ApplyEmpSecurityLevel(0);
}

void TfmEmpEd::btnDeleteClick()
{
    if (m_employees.isEmpty()
        || !askYes("It is not recommended to delete the employee record instead set him as terminated or as inactive. , Sure to continue?"))
        return;
    if (!dmMis->DependentRecordsAllowDelete(QStringLiteral("EMPLOYEES"), QStringLiteral("EMPLOYEE_ID"),
                                            field(m_employees, "EMPLOYEE_ID").value()))
        return;
    dmMis->Deleting = true;
    const auto done = qScopeGuard([] { dmMis->Deleting = false; });
    m_employees.deleteRecord();
    applyOrUndo();
    dmMis->UpdateEmployeeLookUp();
    updateButtons();
}

void TfmEmpEd::closeEvent(QCloseEvent* event)
{
    bool keepOpen = false;
    runFormAction([&] {
        try {
            m_employees.checkBrowseMode();
        } catch (const std::exception&) {
            m_employees.cancel();
        }
        if (m_employees.changeCount() == 0)
            return;
        switch (Dialogs::instance().askYesNoCancel({}, ::tr("Data was modified, Do you want to save"))) {
        case DialogAnswer::Yes:
            btnUpdateClick();
            break;
        case DialogAnswer::No:
            btnCancelClick();
            break;
        default:
            keepOpen = true;
        }
    });
    if (keepOpen || m_employees.changeCount() > 0)
        event->ignore();
    else {
        limitUnitsToBranch(false);
        LanguageDialog::closeEvent(event);
    }
}
