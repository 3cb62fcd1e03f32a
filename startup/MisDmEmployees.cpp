// The employee datasets of the first data module and the database server
// users that follow the employees when they are applied.

#include "startup/MisDm.h"

#include "foundation/ApplicData.h"
#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "foundation/GenUtil.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/DialogSeam.h"
#include "startup/AccessControl.h"
#include "startup/EmployeeRules.h"
#include "startup/PasswordHash.h"
#include "startup/StartupMessages.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <array>

using StartupMessages::dialogs;
using StartupMessages::showMessage;
using StartupMessages::translated;

// The server-user work of one apply of cdsEmployees, from its start to its
// end, and the passwords typed for employees and not yet applied.
struct TdmMis::ServerUserWork {
    struct Change {
        RowId row = -1;
        qint64 employeeId = 0;
        QList<ServerUserStep> steps;
        QString password; // for an Activate step
        // The login columns the row takes back when its user cannot be
        // made or given the new password: his former login still works.
        QVariantMap formerLogin;
        // His login, when his level or payroll application changed: whether
        // he reads pay is applied to his rights.
        QString payReading;
    };
    QList<Change> pending;
    QHash<qint64, QString> typedPasswords;
};

namespace {
const QString EmployeeNotFound = QStringLiteral("Employee was not found");
const QString EmployeeBranchNotFound = QStringLiteral("Employee branch was not found");
const QString PasWrdNotSet = QStringLiteral("User password is not set, Set it or set the Active property to false");
// Bit 8 of APPLIC_ACCESS: the payroll application, which lets a user read pay.
constexpr qint64 PayrollApplicationBit = qint64(1) << 8;

Field& field(ClientDataSet& dataSet, const char* name)
{
    return dataSet.fieldByName(QString::fromLatin1(name));
}

// Fields of a dataset named once, found by name for a layout of its fields
// and then by their places: a calculation run for every row of a long list
// reads them without searching the names each time. A dataset whose fields
// are not where they were (another dataset, or the same opened on another
// layout) has them found again.
template <size_t Count>
class FieldPlaces {
public:
    explicit FieldPlaces(const std::array<const char*, Count>& names)
    {
        for (size_t i = 0; i < Count; ++i)
            m_names[i] = QString::fromLatin1(names[i]);
    }
    // The fields of dataSet, in the order of the names.
    std::array<Field*, Count>& of(ClientDataSet& dataSet)
    {
        if (!placed(dataSet)) {
            for (size_t i = 0; i < Count; ++i)
                m_fields[i] = &dataSet.fieldByName(m_names[i]);
        }
        return m_fields;
    }

private:
    bool placed(ClientDataSet& dataSet) const
    {
        for (size_t i = 0; i < Count; ++i) {
            const int index = m_fields[i] ? m_fields[i]->index() : -1;
            if (index < 0 || index >= dataSet.fieldCount() || &dataSet.field(index) != m_fields[i]
                || m_fields[i]->fieldName() != m_names[i])
                return false;
        }
        return true;
    }

    std::array<QString, Count> m_names;
    std::array<Field*, Count> m_fields{};
};

bool isPasWrdHash(const QString& text)
{
    return text.startsWith(QLatin1String("pbkdf2-"));
}

// The monthly pay of an hourly rate in a branch of cdsBranches, found
// without moving it; none when the branch is not there.
std::optional<Money> monthlyPayInBranch(ClientDataSet& branches, const QVariant& branchId, Money hourlyRate)
{
    if (branchId.isNull())
        return std::nullopt;
    const QVariant found = branches.lookup(QStringLiteral("BRANCH_ID"), branchId,
                                           QStringLiteral("WEEKLY_HOURS;WEEKLY_WORK_DAYS_COUNT;MONTH_OF_30_DAYS"));
    if (found.isNull())
        return std::nullopt;
    const QVariantList values = found.toList();
    return MonthlyPayFromHourlyRate(DailyWorkHourCount(values.at(0).toInt(), values.at(1).toInt()),
                                    values.at(2).toInt() == 1, hourlyRate);
}

// One changed employee row of a change log: its values as read and as saved.
class EmployeeDeltaRow {
public:
    EmployeeDeltaRow(const DataPacket& delta, int index) : m_delta(delta)
    {
        const DataPacket::Row& row = delta.rows[size_t(index)];
        m_row = row.sourceRow;
        switch (row.state) {
        case DataPacket::RowState::Inserted:
            m_change = EmployeeRowChange::Inserted;
            m_after = &row;
            break;
        case DataPacket::RowState::Deleted:
            m_change = EmployeeRowChange::Deleted;
            m_before = &row;
            break;
        default: // the original values, the changes in the row after them
            m_change = EmployeeRowChange::Modified;
            m_before = &row;
            m_after = &delta.rows[size_t(index) + 1];
            m_row = m_after->sourceRow;
            break;
        }
    }

    EmployeeRowChange change() const { return m_change; }
    RowId row() const { return m_row; }
    // Rows of the change log this one takes.
    int width() const { return m_change == EmployeeRowChange::Modified ? 2 : 1; }

    QVariant before(const char* name) const { return m_before ? cell(*m_before, name) : QVariant(); }
    QVariant after(const char* name) const
    {
        if (m_change == EmployeeRowChange::Modified && !changed(name))
            return before(name);
        return m_after ? cell(*m_after, name) : QVariant();
    }
    bool changed(const char* name) const
    {
        if (m_change != EmployeeRowChange::Modified)
            return m_change == EmployeeRowChange::Inserted;
        const int column = m_delta.indexOf(QString::fromLatin1(name));
        return column >= 0 && m_after->changed.testBit(column);
    }
    EmployeeLoginState beforeState() const { return state(&EmployeeDeltaRow::before); }
    EmployeeLoginState afterState() const { return state(&EmployeeDeltaRow::after); }

private:
    QVariant cell(const DataPacket::Row& row, const char* name) const
    {
        const int column = m_delta.indexOf(QString::fromLatin1(name));
        return column >= 0 ? row.values[size_t(column)] : QVariant();
    }
    EmployeeLoginState state(QVariant (EmployeeDeltaRow::*value)(const char*) const) const
    {
        EmployeeLoginState state;
        state.employeeId = (this->*value)("EMPLOYEE_ID").toLongLong();
        state.userId = (this->*value)("USER_ID").toString();
        state.status = (this->*value)("STATUS").toInt();
        state.terminated = (this->*value)("TERMINATED").toInt() == 1;
        state.securityProfile = (this->*value)("SECURITY_PROFILE").toInt();
        return state;
    }

    const DataPacket& m_delta;
    EmployeeRowChange m_change;
    RowId m_row = -1;
    const DataPacket::Row* m_before = nullptr;
    const DataPacket::Row* m_after = nullptr;
};

QList<EmployeeDeltaRow> employeeChanges(const DataPacket& delta)
{
    QList<EmployeeDeltaRow> changes;
    for (int index = 0; index < int(delta.rows.size());) {
        changes.append(EmployeeDeltaRow(delta, index));
        index += changes.last().width();
    }
    return changes;
}

bool needsActivation(const QList<ServerUserStep>& steps)
{
    return std::any_of(steps.begin(), steps.end(),
                       [](const ServerUserStep& step) { return step.action == ServerUserAction::Activate; });
}

// Makes the user with password or gives an existing one that password (he
// keeps his own without one) and lets him connect again.
void activateServerUser(DbConnection& admin, const QString& user, const QString& password)
{
    if (!DbSecurity::userExists(admin, user)) {
        if (password.isEmpty())
            throw AppError(PasWrdNotSet);
        DbSecurity::createUser(admin, user, password);
        return;
    }
    if (!password.isEmpty())
        DbSecurity::changePassword(admin, user, password);
    DbSecurity::setUserActive(admin, user, true);
}

void runServerUserStep(DbConnection& admin, const ServerUserStep& step, const QString& password)
{
    switch (step.action) {
    case ServerUserAction::Activate:
        activateServerUser(admin, step.user, password);
        break;
    case ServerUserAction::Deactivate:
        if (DbSecurity::userExists(admin, step.user))
            DbSecurity::setUserActive(admin, step.user, false);
        break;
    case ServerUserAction::Drop:
        if (DbSecurity::userExists(admin, step.user))
            DbSecurity::dropUser(admin, step.user);
        break;
    }
}

// The rights columns of a row, which nobody changes on his own row.
const char* const RightsColumns[] = {"SECURITY_LEVEL", "SECURITY_PROFILE", "APPLIC_ACCESS", "ACCESS_PROFILES", "REPORT_ACCESS"};

// The row of an applied employee takes back its former login columns, in
// the book and in the dataset (as applied).
void restoreFormerLogin(DbConnection& connection, ClientDataSet& employees, RowId row, qint64 employeeId,
                        const QVariantMap& formerLogin)
{
    QVariantMap params = formerLogin;
    params.insert(QStringLiteral("EMPLOYEE_ID"), employeeId);
    connection.execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = :USER_ID, STATUS = :STATUS,"
                                      " PASWRD_CHANGE_DUE = :PASWRD_CHANGE_DUE WHERE EMPLOYEE_ID = :EMPLOYEE_ID"),
                       params);
    ClientDataSet rows;
    rows.cloneCursor(employees, true);
    rows.gotoBookmark(Bookmark{row});
    rows.edit();
    for (auto it = formerLogin.begin(); it != formerLogin.end(); ++it)
        rows.fieldByName(it.key()).setValue(it.value());
    rows.post();
    employees.mergeRowChanges(row);
}

QString serverUserFailure(const ServerUserStep& step, const QString& reason)
{
    const char* what = step.action == ServerUserAction::Activate ? "I was not able to give the user database access"
                                                                 : "I was not able to remove the user database access";
    return translated(what) + QStringLiteral(" (") + step.user + QStringLiteral("): ") + reason;
}

// The message of a failed call of the server-user methods.
QString serverUserErrorText(const AppError& error)
{
    const auto* dbError = dynamic_cast<const DbError*>(&error);
    const int code = dbError ? dbError->engineCode() : 0;
    if (code == 335544421)
        return translated("communication protocol could be wrong");
    if (code == 335544751)
        return translated("bad protocol");
    return translated("There was an error, check the supplied info. Error code = ") + QString::number(code) + u'\n'
           + error.message();
}

// Runs work on a connection of the database administrator with the user's
// server name; a failure is shown and gives false. A book without a server
// has no server users: nothing to do.
template <typename Work>
bool changeServerUser(TdmMis& dm, const QString& user, Work work)
{
    if (!dm.ConnectsThroughServer())
        return true;
    try {
        DbConnection admin;
        dm.ConnectAsAdminToSecondConnection(admin);
        return work(admin, GenUtil::upperAsciiLetters(user));
    } catch (const AppError& error) {
        showMessage(serverUserErrorText(error));
        return false;
    }
}
}

// ---- Set-up ----

void TdmMis::SetUpEmployees()
{
    m_serverUsers = std::make_shared<ServerUserWork>();
    cdsEmployees->addField(QStringLiteral("FullName"), FieldType::String, 131, FieldKind::InternalCalc);
    for (const char* name : {"LeaveAllocatedHours", "EmpGosi", "CompGosi", "EmpUnImp", "CompUnImp", "IncedentContrib",
                             "FixedSalary", "FixedHousingAllowance", "SalaryAmount"})
        cdsEmployees->addField(QString::fromLatin1(name), FieldType::Money, 0, FieldKind::InternalCalc);
    cdsEmployees->onNewRecord = [this](ClientDataSet& ds) { cdsEmployeesNewRecord(ds); };
    cdsEmployees->onCalcFields = [this](ClientDataSet& ds) { cdsEmployeesCalcFields(ds); };
    cdsEmployees->afterOpen = [this](ClientDataSet& ds) {
        // ORIGIN_COUNTRY keeps only a name an older book held that the
        // country list lacks: a country chosen by its code replaces it. (A
        // book opened before its update has no code yet.)
        if (Field* code = ds.findField(QStringLiteral("ORIGIN_COUNTRY_CODE"))) {
            code->onChange = [](Field& chosen) {
                if (!chosen.isNull())
                    field(chosen.dataSet(), "ORIGIN_COUNTRY").clear();
            };
        }
        OpenEmpAccess();
    };
    cdsEmployees->beforeClose = [this](ClientDataSet&) { cdsEmpAccess->close(); };
    cdsEmployees->beforeApplyUpdates = [this](ClientDataSet& ds) { cdsEmployeesBeforeApplyUpdates(ds); };
    cdsEmployees->afterApplyUpdates = [this](ClientDataSet& ds) { cdsEmployeesAfterApplyUpdates(ds); };

    cdsEmpLu = makeTable(QStringLiteral("EmpLu"), employeeLookupSql(m_employeesSource));
    cdsEmpLu->addField(QStringLiteral("LastFirst"), FieldType::String, 131, FieldKind::InternalCalc);
    cdsEmpLu->addField(QStringLiteral("FirstLast"), FieldType::String, 131, FieldKind::InternalCalc);
    cdsEmpLu->onCalcFields = [](ClientDataSet& ds) {
        const QString name = field(ds, "NAME").asString();
        const QString lastName = field(ds, "LAST_NAME").asString();
        field(ds, "LastFirst").setAsString(lastName + u' ' + name);
        field(ds, "FirstLast").setAsString(name + u' ' + lastName);
    };
}

void TdmMis::UpdateEmployeeLookUp()
{
    cdsEmpLu->close();
    cdsEmpLu->open();
}

bool TdmMis::cdsEmpNoTerminatedRecord(ClientDataSet& DataSet) const
{
    return field(DataSet, "TERMINATED").asInteger() != 1;
}

void TdmMis::cdsEmployeesNewRecord(ClientDataSet& DataSet)
{
    const qint64 key = GetNextTableKey(QStringLiteral("EMPLOYEES"), 1);
    field(DataSet, "EMPLOYEE_ID").setAsLargeInt(key);
    field(DataSet, "USER_ID").setAsString(QString::number(key));
    const struct { const char* name; int value; } defaults[] = {
        {"STATUS", 1}, {"TERMINATED", 0}, {"SECURITY_LEVEL", -1}, {"ACCESS_PROFILES", 0}, {"SECURITY_PROFILE", 0},
        {"BRANCH_ID", 0}, {"EXEMPT_FROM_TAXES", 0}, {"EXEMPT_FROM_INSURANCE", 0}, {"EMPLOYMENT_TYPE", 1},
        {"PERMANENT_EMPLOYEE", 1}, {"EXTRA_TIME_AS_RATE", 1}, {"PAY_PERIOD", 1},
        {"SALARY_EXPENSE_TYPE", 0}, {"PAYMENT_METHOD", 3}, {"WORK_SERVICE_DAYS_COUNTING", 1},
    };
    for (const auto& [name, value] : defaults)
        field(DataSet, name).setAsInteger(value);
    const QDate today = QDate::currentDate();
    field(DataSet, "HIRE_DATE").setAsDate(today);
    // Wage type, gender and birth date are his own: the editor asks them
    // with nothing chosen in advance. The nationality is a word of the
    // interface language, as the sample employees' are.
    field(DataSet, "NATIONALITY").setAsString(::tr("Saudi"));
    field(DataSet, "ORIGIN_COUNTRY_CODE").setAsInteger(682);
}

void TdmMis::cdsEmployeesCalcFields(ClientDataSet& DataSet)
{
    // The stored figures only: a read for the lookup fields changes nothing.
    if (DataSet.state() != DataSetState::InternalCalc)
        return;
    enum { Name, LastName, FullName, WageType, BranchId, Salary, HourlyRate, Status, CountryCode, BalanceEoy,
           LeaveAllocatedHours, SalaryAmount, EmpGosi, CompGosi, EmpUnImp, CompUnImp, IncedentContrib };
    static FieldPlaces<17> places({"NAME", "LAST_NAME", "FullName", "PAYROLL_WAGE_TYPE", "BRANCH_ID", "SALARY",
                                   "HOURLY_RATE", "STATUS", "COUNTRY_CODE", "BALANCE_EOY", "LeaveAllocatedHours",
                                   "SalaryAmount", "EmpGosi", "CompGosi", "EmpUnImp", "CompUnImp", "IncedentContrib"});
    const std::array<Field*, 17> f = places.of(DataSet);
    // The figures are stored with the row: a figure whose condition no
    // longer holds must not keep its earlier value.
    for (int figure = LeaveAllocatedHours; figure <= IncedentContrib; ++figure)
        f[figure]->clear();
    f[FullName]->setAsString(f[Name]->asString() + u' ' + f[LastName]->asString());
    const bool company = cdsCompany->active() && !cdsCompany->isEmpty();
    const int wageType = f[WageType]->asInteger();
    const char* leaveColumn = wageType == 1 ? "HOURLY_LEAVE_ALLOWED_TO_CARRY"
                            : wageType == 2 ? "SALARIED_LEAVE_ALLOWED_TO_CARRY"
                            : wageType == 4 ? "MNGMNT_LEAVE_ALLOWED_TO_CARRY"
                                            : nullptr;
    if (wageType == 3)
        f[LeaveAllocatedHours]->setAsMoney(Money());
    else if (leaveColumn && company)
        f[LeaveAllocatedHours]->setValue(field(*cdsCompany, leaveColumn).value());

    // An employee whose branch is missing gets no pay figures: the list of
    // employees still opens.
    const QVariant branch = f[BranchId]->value();
    std::optional<Money> salaryAmount;
    if (wageType == 1 || wageType == 3)
        salaryAmount = f[Salary]->asMoney();
    else if (cdsBranches->active())
        salaryAmount = monthlyPayInBranch(*cdsBranches, branch, f[HourlyRate]->asMoney());
    if (!salaryAmount)
        return;
    f[SalaryAmount]->setAsMoney(*salaryAmount);
    const QVariant branchCountry =
        cdsBranches->active() ? cdsBranches->lookup(QStringLiteral("BRANCH_ID"), branch, QStringLiteral("COUNTRY_CODE"))
                              : QVariant();
    const int homeCountry =
        HomeCountryCode(branchCountry.toInt(), company ? field(*cdsCompany, "COUNTRY_CODE").asInteger() : 0);
    const SocialInsuranceShares shares = ComputeSocialInsurance(*salaryAmount, f[Status]->asInteger(),
                                                                f[CountryCode]->asInteger(), homeCountry,
                                                                f[BalanceEoy]->asInteger());
    const std::pair<int, const std::optional<Money>&> results[] = {
        {EmpGosi, shares.EmpGosi}, {CompGosi, shares.CompGosi}, {EmpUnImp, shares.EmpUnImp},
        {CompUnImp, shares.CompUnImp}, {IncedentContrib, shares.IncedentContrib},
    };
    for (const auto& [figure, share] : results) {
        if (share)
            f[figure]->setAsMoney(*share);
    }
}

Money GetMonthlyPayFromHourlyRate(int EmpId)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (EmpId > 0 && !employees.locate(QStringLiteral("EMPLOYEE_ID"), EmpId))
        throw AppError(EmployeeNotFound);
    const std::optional<Money> pay =
        monthlyPayInBranch(*dmMis->cdsBranches, field(employees, "BRANCH_ID").value(), field(employees, "HOURLY_RATE").asMoney());
    if (!pay)
        throw AppError(EmployeeBranchNotFound);
    return *pay;
}

// ---- Passwords and server users when the employees are applied ----

QString AskPasWrdTwice(const QString& caption, const QString& prompt)
{
    for (;;) {
        const QString typed = dialogs().maskedInput(caption, prompt, QString());
        if (typed.isEmpty())
            return {};
        if (dialogs().maskedInput(caption, translated("Enter the password again: "), QString()) == typed)
            return typed;
        showMessage(translated("The two passwords differ. Enter them again."));
    }
}

QString AskEmployeePasWrd(const QString& user)
{
    return AskPasWrdTwice(translated("Database user"), translated("Enter the password of the database user ") + user);
}

bool TdmMis::ReplaceTemporaryPasWrd(const QString& temporary)
{
    QString typed;
    for (;;) {
        typed = AskPasWrdTwice(translated("Login"), translated("Your password is a temporary one. Enter a new password: "));
        if (typed.isEmpty())
            return false;
        if (typed != temporary)
            break;
        showMessage(translated("The new password must differ from the temporary one"));
    }
    // The server's password is the one a login uses: it changes first, so
    // that a failure after it leaves the flag up and the new password valid.
    if (ConnectsThroughServer())
        DbSecurity::changeOwnPassword(sqlConn, typed);
    CurUserDbPasWrd = typed;
    const qint64 employee = field(*cdsEmployees, "EMPLOYEE_ID").asLargeInt();
    sqlConn.execute(QStringLiteral("EXECUTE PROCEDURE SET_OWN_PASWRD (:E, :P)"),
                    {{QStringLiteral("E"), employee}, {QStringLiteral("P"), HashUserPasWrd(typed)}});
    cdsEmployees->edit();
    field(*cdsEmployees, "PASWRD_CHANGE_DUE").setAsInteger(0);
    field(*cdsEmployees, "PASWRD").setAsString(QStringLiteral("*"));
    cdsEmployees->post();
    cdsEmployees->mergeRowChanges(cdsEmployees->rowId());
    return true;
}

void TdmMis::SetEmployeePasWrd(const QString& PasWrd, const QString& Confirmation)
{
    if (PasWrd.isEmpty())
        throw AppError(PasWrdNotSet);
    if (PasWrd != Confirmation)
        throw AppError(QStringLiteral("The two passwords differ. Enter them again."));
    cdsEmployees->edit();
    field(*cdsEmployees, "PASWRD").setAsString(HashUserPasWrd(PasWrd));
    m_serverUsers->typedPasswords.insert(field(*cdsEmployees, "EMPLOYEE_ID").asLargeInt(), PasWrd);
}

QString TdmMis::EmployeePasWrdHash(qint64 EmployeeId)
{
    const auto read = [EmployeeId](DbConnection& connection) {
        DbQuery query(connection, QStringLiteral("SELECT PASWRD FROM EMPLOYEE_PASSWORDS WHERE EMPLOYEE_ID = :ID"));
        query.setParam(QStringLiteral("ID"), EmployeeId);
        query.open();
        return query.eof() ? QString() : query.value(0).toString();
    };
    if (sqlConn.isConnected()) {
        DbQuery user(sqlConn, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
        user.open();
        if (user.value(0).toString().compare(DbAdminLoginId, Qt::CaseInsensitive) == 0)
            return read(sqlConn);
    }
    DbConnection admin;
    ConnectAsAdminToSecondConnection(admin);
    return read(admin);
}

void TdmMis::cdsEmployeesBeforeApplyUpdates(ClientDataSet& DataSet)
{
    ServerUserWork& work = *m_serverUsers;
    work.pending.clear();
    const bool throughServer = ConnectsThroughServer();
    const DataPacket delta = DataSet.delta();
    // The rows are changed through a cursor of their own, so that a filter
    // of the screen (terminated rows hidden) hides none of them.
    ClientDataSet rows;
    rows.cloneCursor(DataSet, true);
    for (const EmployeeDeltaRow& change : employeeChanges(delta)) {
        const EmployeeLoginState before = change.beforeState();
        const EmployeeLoginState after = change.afterState();
        const qint64 employeeId = (change.change() == EmployeeRowChange::Deleted ? before : after).employeeId;
        if (change.change() == EmployeeRowChange::Modified
            && std::any_of(std::begin(RightsColumns), std::end(RightsColumns),
                           [&change](const char* column) { return change.changed(column); }))
            AccessControl::CheckNotOwnRights(employeeId);
        if (change.change() == EmployeeRowChange::Inserted && after.status == 1 && change.after("USER_ID").isNull())
            throw AppError(QStringLiteral("User Id is not set, Set it or set the Active property to false"));
        // A password written into the row in clear is a typed one: the
        // row keeps only its hash.
        QString password = work.typedPasswords.value(employeeId);
        const QString pasWrd = change.after("PASWRD").toString();
        bool rehash = change.changed("PASWRD") && !pasWrd.isEmpty() && !isPasWrdHash(pasWrd);
        if (rehash)
            password = pasWrd;
        const QList<ServerUserStep> steps = PlanServerUserSteps(change.change(), before, after, !password.isEmpty());
        // "Not active" only made his user inactive: "Active" lets his own
        // password in again.
        const bool unblocked = change.change() == EmployeeRowChange::Modified && before.hasLogin()
            && before.serverUser() == after.serverUser() && before.status == 0 && !before.terminated;
        if (password.isEmpty() && needsActivation(steps) && (throughServer || pasWrd.isEmpty()) && !unblocked) {
            password = AskEmployeePasWrd(after.serverUser());
            if (password.isEmpty())
                throw AppError(PasWrdNotSet);
            rehash = true;
        }
        if (rehash) // kept for another attempt when this apply fails
            work.typedPasswords.insert(employeeId, password);
        const bool becomesTerminated = after.terminated && !before.terminated && change.change() != EmployeeRowChange::Deleted;
        if (rehash || (becomesTerminated && after.status != 0)) {
            rows.gotoBookmark(Bookmark{change.row()});
            rows.edit();
            if (rehash)
                field(rows, "PASWRD").setAsString(HashUserPasWrd(password));
            if (becomesTerminated)
                field(rows, "STATUS").setAsInteger(0);
            rows.post();
        }
        if (change.change() == EmployeeRowChange::Inserted && !ApplicationInitialSetup) {
            if (!cdsDepartments->isEmpty() && change.after("DEPARTMENT_ID").isNull())
                showMessage(translated("Departments are used, for correct operations you must assign a department to the employee "));
            if (!cdsDivisions->isEmpty() && change.after("DIVISION_ID").isNull())
                showMessage(translated("Departments are used, for correct operations you must assign a division to the employee "));
        }
        QVariantMap formerLogin;
        if (change.change() == EmployeeRowChange::Modified && needsActivation(steps))
            for (const char* column : {"USER_ID", "STATUS", "PASWRD_CHANGE_DUE"})
                formerLogin.insert(QString::fromLatin1(column), change.before(column));
        const qint64 applications = change.before("APPLIC_ACCESS").toLongLong() ^ change.after("APPLIC_ACCESS").toLongLong();
        const bool payReadingMoved = change.change() == EmployeeRowChange::Modified && after.hasLogin()
            && (change.changed("SECURITY_LEVEL") || (applications & PayrollApplicationBit) != 0);
        work.pending.append({change.row(), employeeId, throughServer ? steps : QList<ServerUserStep>(), password, formerLogin,
                             payReadingMoved ? after.serverUser() : QString()});
    }
}

void TdmMis::cdsEmployeesAfterApplyUpdates(ClientDataSet& DataSet)
{
    ServerUserWork& work = *m_serverUsers;
    const QList<ServerUserWork::Change> pending = std::exchange(work.pending, {});
    QSet<RowId> stillLogged;
    for (const DataPacket::Row& row : DataSet.delta().rows)
        stillLogged.insert(row.sourceRow);
    LastServerUserErrors.clear();
    // One connection of the administrator for every step; when it cannot be
    // made, every step fails with that reason.
    std::unique_ptr<DbConnection> admin;
    std::optional<QString> connectFailure;
    const auto adminConnection = [&]() -> DbConnection& {
        if (connectFailure)
            throw AppError(*connectFailure);
        if (!admin) {
            auto connection = std::make_unique<DbConnection>();
            try {
                ConnectAsAdminToSecondConnection(*connection);
            } catch (const AppError& error) {
                connectFailure = error.message();
                throw;
            }
            admin = std::move(connection);
        }
        return *admin;
    };
    for (const ServerUserWork::Change& change : pending) {
        if (stillLogged.contains(change.row))
            continue; // the database refused the row: its user stays as he is
        work.typedPasswords.remove(change.employeeId);
        // The first failure ends the row's steps: a former login is dropped
        // only once the new one is made.
        for (const ServerUserStep& step : change.steps) {
            try {
                runServerUserStep(adminConnection(), step, change.password);
            } catch (const AppError& error) {
                LastServerUserErrors.append(serverUserFailure(step, error.message()));
                if (step.action == ServerUserAction::Activate && !change.formerLogin.isEmpty())
                {
                    restoreFormerLogin(sqlConn, DataSet, change.row, change.employeeId, change.formerLogin);
                    LastServerUserErrors.append(translated("The employee keeps his former login"));
                }
                break;
            }
        }
    }
    for (const ServerUserWork::Change& change : pending) {
        if (!change.payReading.isEmpty() && !stillLogged.contains(change.row))
            if (const QString failures = ApplyPayReading(change.payReading); !failures.isEmpty())
                LastServerUserErrors.append(failures.trimmed());
    }
    for (const QString& failure : std::as_const(LastServerUserErrors))
        ApplicData::LogClientError(failure);
    if (!LastServerUserErrors.isEmpty())
        dialogs().showMessage(DialogKind::Error, {}, LastServerUserErrors.join(u'\n'));
    SetEmployeeMailSender();
}

void TdmMis::SetEmployeeMailSender()
{
    if (cdsEmployees->isEmpty() || !cdsCurEmp->active() || cdsCurEmp->isEmpty())
        return;
    const qint64 employee = field(*cdsEmployees, "EMPLOYEE_ID").asLargeInt();
    if (employee != field(*cdsCurEmp, "EMPLOYEE_ID").asLargeInt())
        return;
    const QString mail = field(*cdsEmployees, "EMAIL").asString();
    const QString pasWrd = mail.isEmpty() ? QString() : MailSenderPasWrd(u'E', employee);
    if (pasWrd.isEmpty())
        return;
    cdsCurEmp->edit();
    field(*cdsCurEmp, "EMAIL").setAsString(mail);
    cdsCurEmp->post();
    CurMailServer.SenderName = field(*cdsEmployees, "FullName").asString();
    CurMailServer.SenderMail = mail;
    CurMailServer.SenderPasWrd = pasWrd;
}

// ---- The server's users ----

bool TdmMis::AddDbUserToDatabase(const QString& user, const QString& PasWrd, const QString&)
{
    return changeServerUser(*this, user, [&PasWrd](DbConnection& admin, const QString& name) {
        if (DbSecurity::userExists(admin, name)) {
            showMessage(translated("user already added to the database"));
            return true;
        }
        DbSecurity::createUser(admin, name, PasWrd);
        return true;
    });
}

bool TdmMis::ModifyDatabaseUser(const QString& user, const QString& PasWrd)
{
    return changeServerUser(*this, user, [&PasWrd](DbConnection& admin, const QString& name) {
        if (!DbSecurity::userExists(admin, name)) {
            showMessage(translated("The user name specified was not found in the security database"));
            return false;
        }
        DbSecurity::changePassword(admin, name, PasWrd);
        return true;
    });
}

bool TdmMis::DeleteDbUserFromDatabase(const QString& user, const QString&)
{
    return changeServerUser(*this, user, [](DbConnection& admin, const QString& name) {
        if (!DbSecurity::userExists(admin, name)) {
            showMessage(translated("The user name specified was not found in the security database"));
            return true;
        }
        DbSecurity::dropUser(admin, name);
        return true;
    });
}
