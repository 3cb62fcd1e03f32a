// The rights of the employees' database users by application, their
// security levels and their report access.

#include "startup/AccessControl.h"

#include "foundation/ApplicData.h"
#include "foundation/GenUtil.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/StartupMessages.h"

#include <QMap>
#include <QSet>

using StartupMessages::dialogs;
using StartupMessages::showMessage;
using StartupMessages::translated;

// Turns an employee's application rows and security level into privileges of that employee's
// database user on tables and stored procedures. Most methods act on the current row of
// dm.cdsEmployees, from which Private::user() derives the database user; a run over the employee's
// applications goes through forEachApplication, applicationTables and tableNamed to reach real
// table names. The public methods that change privileges call CheckMayChangeRights before anything
// else takes effect, and it throws on refusal. The report access shares the ACCESS_PROFILES number
// with other bits, so it is read and written through a mask.
int ReportAccess::WithReportBits(int profiles, int ticked)
{
    // Bits outside AllReportBits come from profiles and bits inside it from ticked, so neither
    // side can disturb the other. If the mask were 0x0F, profiles 0x35 and ticked 0x1A would give
    // 0x30 | 0x0A = 0x3A.
    return (profiles & ~AllReportBits) | (ticked & AllReportBits);
}

namespace {
Field& field(ClientDataSet& dataSet, const char* name)
{
    return dataSet.fieldByName(QString::fromLatin1(name));
}

// The built-in rows of a list: code, English, Arabic.
// The tables every user reads whatever his applications.
const char* const LookupTables[] = {
    "SHIFTS",          "CONTRACT_TERMS", "CUSTOMER_FIELDS", "CUSTOMER_TYPES",  "ORDER_TERMS",     "PART_TYPES",
    "PART_UNITS",      "TITLES",         "SHIPING_CARE",    "SHIPING_METHODS", "VENDOR_FIELDS",   "VENDOR_LEVELS",
    "PAYMENT_METHODS", "PAYMENT_TERMS",  "VENDOR_TYPES",    "TRANSACTION_CLASSES",
};

using DbSecurity::Delete;
using DbSecurity::Insert;
using DbSecurity::Select;
using DbSecurity::Update;

// The tables every user works on whatever his applications.
const struct {
    const char* table;
    unsigned privileges;
} BaseTables[] = {
    {"KEYS", Select | Insert | Delete | Update},
    {"ERROR_LOG", Select | Insert},
    {"AUDIT_LOG", Select | Insert},
    {"EMP_PHOTOS", Select | Insert | Delete | Update},
    {"USER_REPORT_ACCOUNTS", Select | Insert | Delete | Update},
    {"SESSION_REPORT_ACCOUNTS", Select | Insert | Delete | Update},
    {"MASTER", Select | Insert | Delete | Update},
    {"DETAILS", Select | Insert | Delete | Update},
    {"REPORT_ACCOUNTS", Select | Insert | Delete},
    {"MAJOR_BAL_SHEET_ITEMS", Select | Insert | Delete | Update},
    {"MINOR_BAL_SHEET_ITEMS", Select | Insert | Delete | Update},
    {"DETAIL_BAL_SHEET_ITEMS", Select | Insert | Delete | Update},
    {"FINANCIAL_BAL_SHEET_ITEMS", Select | Insert | Delete | Update},
    {"CONTACTS", Select | Insert},
    {"PART_PHOTOS", Select | Insert},
    {"FINANCIAL", Select},
    {"BRANCHES", Select},
    {"BRANCH_PERIODS", Select},
    {"FISCAL_YEAR_PERIODS", Select},
    {"EMPLOYEE_AUTHORITY", Select},
    {"SECOND_LANG_TBLS", Select | Insert},
    {"EMPLOYEES_SEEN", Select},
};

// A fixed access level of an application's table: its one privilege.
unsigned levelPrivilege(int level)
{
    static const unsigned privileges[] = {Select, Insert, Delete, Update};
    // Level 3 picks privileges[2], Delete. A level outside 1 to 4 gives no bits instead of reading
    // past the array; AuthorizeEmployeeTables handles level 0 itself, before it would call this.
    return level >= 1 && level <= 4 ? privileges[level - 1] : 0u;
}
}

// Holds references into TdmMis and owns none of the data sets, so the data module must outlive the
// AccessControl. The employee is not remembered either: user() and manager() read whichever
// employee row is current at the moment of the call.
struct AccessControl::Private {
    TdmMis& dm;
    ClientDataSet& applications;
    ClientDataSet& accessLevels;

    ClientDataSet& employees() const { return *dm.cdsEmployees; }
    // The current employee's database user ("" without one).
    QString user() const
    {
        return employees().isEmpty() ? QString() : DbUserOf(field(employees(), "USER_ID").asString());
    }
    // The catalogue's name of a table of the database, letter case ignored;
    // empty when there is none.
    QString tableNamed(const QString& name) const
    {
        for (const QString& table : dm.TblNameList) {
            // The first match ends the search. A private table gives the same empty answer as a
            // missing one, so callers skip both with a single isEmpty test.
            if (table.compare(name, Qt::CaseInsensitive) == 0)
                return TdmMis::IsPrivateTable(table) ? QString() : table;
        }
        return {};
    }
    // The current employee is a manager (level 4).
    bool manager() const { return !employees().isEmpty() && field(employees(), "SECURITY_LEVEL").asInteger() == 4; }
    // Writes to the current employee row and applies the change at once, with no later save
    // needed. Callers must have made sure that cdsEmployees is not empty.
    void setLevel(int level)
    {
        employees().edit();
        field(employees(), "SECURITY_LEVEL").setAsInteger(level);
        employees().post();
        ApplyUpdatesOrRaise(employees(), ReconcileAction::Cancel);
    }
    // The tables of one application and their fixed access levels.
    QList<std::pair<QString, int>> applicationTables(int application) const
    {
        QList<std::pair<QString, int>> tables;
        DbQuery query(dm.sqlConn, QStringLiteral("SELECT TABLE_NAME, ACCESS_LEVEL FROM APPLICATION_TBLS"
                                                 " WHERE APPLICATION_ID = :APPLICATION_ID ORDER BY TABLE_NAME"));
        query.setParam(QStringLiteral("APPLICATION_ID"), application);
        // Names are trimmed because tableNamed compares whole strings apart from letter case, and
        // a padded name would match no table.
        for (query.open(); !query.eof(); query.next())
            tables.append({query.value(0).toString().trimmed(), query.value(1).toInt()});
        return tables;
    }
    // Each row of cdsEmpAccess whose application is known, with the
    // privileges of its row; an unknown one shows "Application was not
    // found".
    template <typename Work>
    void forEachApplication(Work work)
    {
        ClientDataSet& access = *dm.cdsEmpAccess;
        access.checkBrowseMode();
        ClientDataSet rows;
        // The walk moves a cloned cursor, so the current row of cdsEmpAccess stays where it is
        // while work runs.
        rows.cloneCursor(access, true);
        for (rows.first(); !rows.eof(); rows.next()) {
            const int application = field(rows, "APPLICATION_ID").asInteger();
            // Looks the code up in the application list and asks for the same code back, so a null
            // result means the application is not there. Only that row is skipped; the rows after
            // it are still handled.
            if (applications.lookup(QStringLiteral("CODE"), application, QStringLiteral("CODE")).isNull()) {
                showMessage(translated("Application was not found"));
                continue;
            }
            work(rows, application);
        }
    }
    QString fixedGrants(const QString& user);
};

// Both lists are dereferenced and bound before the body runs, so the data module must already have
// created them; they need not be open yet, as OpenApplicationLists follows.
AccessControl::AccessControl(TdmMis& dm)
    : d(new Private{dm, *dm.cdsApplic, *dm.cdsAccessLevels})
{
    // The lookup fields and detail links over these lists are the first
    // data module's own.
    dm.OpenApplicationLists();
}

AccessControl::~AccessControl() = default;

ClientDataSet& AccessControl::cdsApplic() const
{
    return d->applications;
}

ClientDataSet& AccessControl::cdsAccessLevels() const
{
    return d->accessLevels;
}

// A database administrator passes without any employee record. Anyone else needs an open,
// non-empty cdsCurEmp whose row has level 4; a missing data module or record counts as a refusal.
// It reads the global dmMis, the signed-on employee, and not the employee being edited in d->dm.
bool AccessControl::MayChangeRights()
{
    if (CurUserIsDbAdmin)
        return true;
    ClientDataSet* current = dmMis ? dmMis->cdsCurEmp : nullptr;
    return current && current->active() && !current->isEmpty() && field(*current, "SECURITY_LEVEL").asInteger() == 4;
}

void AccessControl::CheckMayChangeRights()
{
    if (!MayChangeRights())
        throw AppError(QStringLiteral("You need to be a database manager to perform this operation"));
}

// Compares the given id with the signed-on employee's record. Database administrators are exempt,
// and without a current employee record there is nothing to compare, so the call returns quietly.
void AccessControl::CheckNotOwnRights(qint64 EmployeeId)
{
    ClientDataSet* current = dmMis ? dmMis->cdsCurEmp : nullptr;
    if (!CurUserIsDbAdmin && current && current->active() && !current->isEmpty()
        && field(*current, "EMPLOYEE_ID").asLargeInt() == EmployeeId)
        throw AppError(QStringLiteral("You can not change your own security level or rights"));
}

QString AccessControl::DbUserOf(const QString& UserId)
{
    const QString user = UserId.trimmed();
    bool number = false;
    user.toLongLong(&number);
    // The condition covers both tests: an empty id and an all-digit one have no database user. "
    // sales1 " gives "SALES1", while "1024" gives an empty string, which callers take as nothing
    // to grant or revoke.
    return user.isEmpty() || number ? QString() : GenUtil::upperAsciiLetters(user);
}

// Deletes the APPLICATION_TBLS rows whose table is no longer in the database. Unlike the granting
// methods it returns silently when the user may not change rights, so it can be called without
// catching a refusal.
void AccessControl::RemoveStaleApplicationTables()
{
    if (!MayChangeRights())
        return;
    QSet<QString> tables;
    for (const QString& table : DbMetadata::tables(d->dm.sqlConn))
        tables.insert(table.toUpper());
    QStringList stale;
    DbQuery query(d->dm.sqlConn, QStringLiteral("SELECT DISTINCT TABLE_NAME FROM APPLICATION_TBLS"));
    for (query.open(); !query.eof(); query.next()) {
        // The comparison uses the trimmed upper-case name, but the list keeps the name exactly as
        // stored, because the DELETE below has to match the stored value.
        if (const QString name = query.value(0).toString(); !tables.contains(name.trimmed().toUpper()))
            stale.append(name);
    }
    // The names are collected first and the query closed before any row is deleted, so the table
    // is not changed under an open cursor.
    query.close();
    for (const QString& name : std::as_const(stale))
        d->dm.sqlConn.execute(QStringLiteral("DELETE FROM APPLICATION_TBLS WHERE TABLE_NAME = :TABLE_NAME"),
                              {{QStringLiteral("TABLE_NAME"), name}});
    // The refresh is needed only when rows went away and the data set is open; otherwise its rows
    // are still right or will be read on opening.
    if (!stale.isEmpty() && d->dm.cdsApplicTbls->active())
        d->dm.cdsApplicTbls->refresh();
}

// Rebuilds the user's table rights from the employee's applications, then adds the fixed grants.
// The result is the error text of fixedGrants, empty when it had none or when the employee has no
// database user; an AppError from the steps before it is not caught here.
QString AccessControl::AuthorizeEmployeeTables()
{
    CheckMayChangeRights();
    const QString user = d->user();
    if (user.isEmpty())
        return {};
    DbConnection& connection = d->dm.sqlConn;
    // Per table the privileges granted so far in this run; a table is
    // revoked the first time one of the employee's applications names it.
    QMap<QString, unsigned> granted;
    d->forEachApplication([&](ClientDataSet& rights, int application) {
        unsigned own = 0;
        const std::pair<const char*, unsigned> columns[] = {
            {"VIEW_PRIV", Select}, {"INSERT_PRIV", Insert}, {"DELETE_PRIV", Delete}, {"UPDATE_PRIV", Update}};
        for (const auto& [column, privilege] : columns) {
            // Only the value 1 counts as ticked; these bits apply to the application's tables of
            // level 0.
            if (field(rights, column).asInteger() == 1)
                own |= privilege;
        }
        for (const auto& [name, level] : d->applicationTables(application)) {
            const QString table = d->tableNamed(name);
            if (table.isEmpty())
                continue;
            // Revoking once per table, not once per application, is what lets applications add up:
            // a second revoke would take away what an earlier application had just been given.
            if (!granted.contains(table)) {
                DbSecurity::revokeOnTable(connection, DbSecurity::AllPrivileges, table, user);
                granted.insert(table, 0);
            }
            // Level 0 takes the ticks of the rights row, other levels their one privilege, less
            // what this run already granted. If one application gives Select and Insert on a table
            // and the next has it at level 4, the second pass grants only Update and the total
            // becomes Select, Insert and Update.
            const unsigned wanted = (level == 0 ? own : levelPrivilege(level)) & ~granted[table];
            if (wanted != 0)
                TdmMis::GrantTablePrivileges(connection, wanted, table, user, false, d->manager());
            granted[table] |= wanted;
        }
    });
    // Every table the run touched ends up readable, even one that got only Insert, or nothing
    // because no box was ticked.
    for (auto it = granted.cbegin(); it != granted.cend(); ++it) {
        if (!(it.value() & Select))
            TdmMis::GrantTablePrivileges(connection, Select, it.key(), user, false, d->manager());
    }
    // Must come after the loop: the loop revokes all privileges on the tables it meets, and would
    // remove the lookup and base table grants if they were made earlier.
    return d->fixedGrants(user);
}

// Gives the rights that do not depend on applications: References on tables, the lookup and base
// tables, and execution of procedures. The first AppError ends the run, so the steps after it are
// skipped; it is logged with the user's name and its message returned.
QString AccessControl::Private::fixedGrants(const QString& user)
{
    DbConnection& connection = dm.sqlConn;
    try {
        for (const QString& table : dm.TblNameList) {
            if (table.contains(u'$') || TdmMis::IsPrivateTable(table))
                continue;
            DbSecurity::revokeOnTable(connection, DbSecurity::References, table, user);
            DbSecurity::grantOnTable(connection, DbSecurity::References, table, user);
        }
        for (const char* name : LookupTables) {
            // Going through tableNamed means a listed table that this database lacks is passed
            // over instead of failing the whole run.
            if (const QString table = tableNamed(QString::fromLatin1(name)); !table.isEmpty())
                DbSecurity::grantOnTable(connection, Select, table, user);
        }
        for (const auto& base : BaseTables) {
            if (const QString table = tableNamed(QString::fromLatin1(base.table)); !table.isEmpty())
                TdmMis::GrantTablePrivileges(connection, base.privileges, table, user, false, manager());
        }
        for (const QString& procedure : dm.ProcNameList) {
            if (procedure.contains(u'$'))
                continue;
            DbSecurity::revokeExecute(connection, procedure, user);
            DbSecurity::grantExecute(connection, procedure, user);
        }
    } catch (const AppError& error) {
        ApplicData::LogClientError(QStringLiteral("Rights of %1: %2").arg(user, error.message()));
        return error.message();
    }
    return {};
}

// Takes back all privileges on the tables named by the employee's applications, once per table
// even when several applications share it. The security level and the execute rights on procedures
// are left as they are.
void AccessControl::UnAuthorizeEmployeeTables()
{
    CheckMayChangeRights();
    const QString user = d->user();
    if (user.isEmpty())
        return;
    QSet<QString> revoked;
    d->forEachApplication([&](ClientDataSet&, int application) {
        for (const auto& [name, level] : d->applicationTables(application)) {
            const QString table = d->tableNamed(name);
            if (!table.isEmpty() && !revoked.contains(table)) {
                DbSecurity::revokeOnTable(d->dm.sqlConn, DbSecurity::AllPrivileges, table, user);
                revoked.insert(table);
            }
        }
    });
}

// Does the same References step as fixedGrants, but alone and without catching errors, so a
// failure reaches the caller as an exception.
void AccessControl::GrantReferenceAccessToAllTbls()
{
    CheckMayChangeRights();
    const QString user = d->user();
    if (user.isEmpty())
        return;
    for (const QString& table : d->dm.TblNameList) {
        if (table.contains(u'$') || TdmMis::IsPrivateTable(table))
            continue;
        DbSecurity::revokeOnTable(d->dm.sqlConn, DbSecurity::References, table, user);
        DbSecurity::grantOnTable(d->dm.sqlConn, DbSecurity::References, table, user);
    }
}

// Returns false when there is no employee or the question is not answered with Yes, true once the
// level is stored, and throws when the grants report errors.
bool AccessControl::SetAsManager(bool asAdministrator)
{
    CheckMayChangeRights();
    if (d->employees().isEmpty())
        return false;
    const QString name = field(d->employees(), "NAME").asString();
    if (dialogs().askYesNoCancel({}, translated("Are you sure to give administration authority to: ") + name)
        != DialogAnswer::Yes)
        return false;
    // Grants come before the level: on errors the throw leaves SECURITY_LEVEL unchanged, so the
    // record does not claim rights the database refused. An employee without a database user gets
    // the level alone.
    if (!d->user().isEmpty()) {
        const QString errors = asAdministrator
                                   ? d->dm.GrantAdministratorAccessOnTbls(0) + d->dm.GrantAdministratorAccessOnProc(0)
                                   : d->dm.GrantRegularAccessOnTbls(0) + d->dm.GrantRegularAccessOnProc(0);
        if (!errors.isEmpty())
            throw AppError(errors.trimmed());
    }
    d->setLevel(asAdministrator ? 4 : 2);
    return true;
}

bool AccessControl::SetAsAdmin()
{
    return SetAsManager(true);
}

// Walks all employees on a cloned cursor and gives each database user rights on one table by
// security level. Employees without a database user or with a level of 0 or less are passed over.
// The name is not checked against TblNameList, so a table that list does not hold yet is accepted.
void AccessControl::AuthorizeUsersOnNewTable(const QString& table, const NewTableAccess& access,
                                             const std::function<NewTableAccess()>& askAccess)
{
    CheckMayChangeRights();
    const QString name = GenUtil::upperAsciiLetters(table.trimmed());
    if (name.isEmpty() || TdmMis::IsPrivateTable(name))
        return;
    DbConnection& connection = d->dm.sqlConn;
    ClientDataSet employees;
    employees.cloneCursor(d->employees(), true);
    for (employees.first(); !employees.eof(); employees.next()) {
        const QString user = DbUserOf(field(employees, "USER_ID").asString());
        const int level = field(employees, "SECURITY_LEVEL").asInteger();
        if (user.isEmpty() || level <= 0)
            continue;
        // The revoke comes before the choice is known, so a level 1 employee for whom nothing is
        // chosen is left with no privileges on the table.
        DbSecurity::revokeOnTable(connection, DbSecurity::AllPrivileges, name, user);
        if (level >= 2) {
            // Levels 2 and up get all privileges without a question; the two flags are true only
            // for level 4.
            TdmMis::GrantTablePrivileges(connection, DbSecurity::AllPrivileges, name, user, level == 4, level == 4);
            continue;
        }
        // Reached only for level 1. The given access is used when it applies to all or when there
        // is no askAccess to call; otherwise askAccess is called for this employee.
        const NewTableAccess chosen = access.ApplyToAll || !askAccess ? access : askAccess();
        const unsigned privileges = (chosen.View ? Select : 0u) | (chosen.Insert ? Insert : 0u)
                                    | (chosen.Update ? Update : 0u) | (chosen.Delete ? Delete : 0u);
        if (privileges != 0)
            TdmMis::GrantTablePrivileges(connection, privileges, name, user, false, false);
    }
}

// The choice replaces whatever the user held on each table that is not private: 0 gives reading
// only, 1 adds Insert and Update, 2 gives all privileges.
void AccessControl::SetSecurityOnAllTables(int choice)
{
    static const unsigned privileges[] = {Select, Select | Insert | Update, DbSecurity::AllPrivileges};
    CheckMayChangeRights();
    const QString user = d->user();
    // The range test protects the array index below; an unknown choice returns before anything has
    // been revoked.
    if (user.isEmpty() || choice < 0 || choice > 2)
        return;
    for (const QString& table : d->dm.TblNameList) {
        if (TdmMis::IsPrivateTable(table))
            continue;
        DbSecurity::revokeOnTable(d->dm.sqlConn, DbSecurity::AllPrivileges, table, user);
        TdmMis::GrantTablePrivileges(d->dm.sqlConn, privileges[choice], table, user, false, d->manager());
    }
}

void AccessControl::SaveApplicationTables()
{
    d->dm.cdsApplicTbls->checkBrowseMode();
    // Writes the rows held by the data set, as XML under a fixed name in the data folder.
    d->dm.cdsApplicTbls->saveToFile(ApplicData::DataFolder() + QStringLiteral("ENG_APPLICATION_TBLS.XML"),
                                    DataFormat::Xml);
}

int AccessControl::GetEmpReportAccess() const
{
    if (d->employees().isEmpty())
        return 0;
    // The mask hides the other bits kept in ACCESS_PROFILES, so callers see report bits only; no
    // employee reads as no access.
    return field(d->employees(), "ACCESS_PROFILES").asInteger() & ReportAccess::AllReportBits;
}

void AccessControl::SetEmpReportAccess(int ticked)
{
    ClientDataSet& employees = d->employees();
    if (employees.isEmpty())
        return;
    employees.edit();
    Field& profiles = field(employees, "ACCESS_PROFILES");
    // Starts from the stored value, not from ticked alone, so the profile bits outside the report
    // mask survive the update.
    profiles.setAsInteger(ReportAccess::WithReportBits(profiles.asInteger(), ticked));
    employees.post();
    ApplyUpdatesOrRaise(employees, ReconcileAction::Cancel);
}
