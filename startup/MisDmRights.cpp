// The rights of the employees' database users on the tables and stored
// procedures of the book, and their all-applications authority.

#include "startup/MisDm.h"

#include "foundation/ApplicData.h"
#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/AccessControl.h"
#include "startup/StartupMessages.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <iterator>

using StartupMessages::dialogs;
using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
// Tables that no rights service ever grants: users reach them through
// procedures and triggers of their own, and the administrator alone reads
// them.
bool isPrivateTable(const QString& table)
{
    // Matched exactly, so names must come in upper case. Rights plans ask this just when they
    // grant, which lets a revoke reach these tables too.
    static const QStringList tables{QStringLiteral("MAIL_PASSWORDS"),
                                    QStringLiteral("EMPLOYEE_PASSWORDS"),
                                    QStringLiteral("VOUCHERS_OF_TRANSACTION"),
                                    QStringLiteral("PARTY_MOVES_OF_TRANSACTION"),
                                    QStringLiteral("DOCUMENTS_OF_TRANSACTION"),
                                    QStringLiteral("PARTY_DOCUMENTS_OF_TRANSACTION"),
                                    QStringLiteral("STOCK_PARTS_OF_TRANSACTION"),
                                    QStringLiteral("STOCK_DOCUMENTS_OF_TRANSACTION"),
                                    QStringLiteral("STOCK_LINES_OF_TRANSACTION"),
                                    QStringLiteral("STOCK_MOVES_OF_TRANSACTION"),
                                    QStringLiteral("VOUCHERS_POSTED_OF_TRANSACTION"),
                                    QStringLiteral("BOOK_LINES_OF_TRANSACTION"),
                                    QStringLiteral("BANK_MARKS_OF_TRANSACTION"),
                                    QStringLiteral("RATES_OF_TRANSACTION"),
                                    QStringLiteral("PA_PAY_PERIOD_DAYS"),
                                    QStringLiteral("PAY_PERIODS_OF_TRANSACTION")};
    return tables.contains(table);
}

// The tables of pay, which only a user who reads pay is given rights on.
const char* const PayTables[] = {
    "EMPLOYEES",          "PA_EMP_SALARY_HEADS", "PA_EARN_DEDUT_AMOUNTS", "PA_EARN_DEDUT_AMOUNT_DETAILS",
    "PA_PAY_PERIOD_JOURNAL_DATA", "PA_EMP_LOANS", "PA_EMP_INCREASES", "PA_PAYMENT_CHECKS",
    "PA_BANK_WAGES_LISTS", "BENEFICIAIES",
};

bool isPayTable(const QString& table)
{
    return std::any_of(std::begin(PayTables), std::end(PayTables),
                       [&table](const char* pay) { return table == QLatin1String(pay); });
}

// Whether the database user reads pay, as the book's PAY_READER says; a
// book from before it is read by everybody its rights let.
bool readsPay(DbConnection& connection, const QString& user, std::optional<int> transaction)
{
    // The catalogue is asked first, because selecting from a procedure the book does not have
    // would fail. Where PAY_READER exists, a missing row or a READER other than 1 means no. Both
    // queries run in the caller's transaction when one is given.
    DbQuery rule(connection, QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PAY_READER'"));
    rule.setTransaction(transaction);
    rule.open();
    if (rule.eof())
        return true;
    rule.close();
    DbQuery query(connection, QStringLiteral("SELECT READER FROM PAY_READER(:USER_NAME)"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("USER_NAME"), user);
    query.open();
    return !query.eof() && query.value(0).toInt() == 1;
}

// The budget columns of GL_ACC_BALANCES, the only ones users update.
QStringList budgetColumns()
{
    QStringList columns;
    for (int n = 1; n <= 13; ++n)
        columns << QStringLiteral("PERIOD%1_BUDGET").arg(n);
    return columns;
}

// View is read access to tables, Regular all privileges, and Administrator all privileges with the
// right to grant them on. For procedures View and Regular come to the same, as execute is the one
// right there.
enum class Strength { View, Regular, Administrator };

// One statement of a rights service, for one object and one grantee.
// A statement runs in the transaction given, which the service commits.
using RightsStatement = std::function<void(DbConnection&, const QString& object, const QString& user, int transaction)>;

RightsStatement revokeTable()
{
    return [](DbConnection& c, const QString& table, const QString& user, int transaction) {
        DbSecurity::revokeOnTable(c, DbSecurity::AllPrivileges, table, user, transaction);
    };
}

// Captures the strength by value, since the statement outlives this call. It goes through
// GrantTablePrivileges so that the exceptions for pay tables, balances and the error log apply. An
// administrator gets both the grant option and the manager's exemption.
RightsStatement grantTable(Strength strength)
{
    return [strength](DbConnection& c, const QString& table, const QString& user, int transaction) {
        const unsigned privileges = strength == Strength::View ? unsigned(DbSecurity::Select) : unsigned(DbSecurity::AllPrivileges);
        const bool administrator = strength == Strength::Administrator;
        TdmMis::GrantTablePrivileges(c, privileges, table, user, administrator, administrator, transaction);
    };
}

RightsStatement revokeProcedure()
{
    return [](DbConnection& c, const QString& procedure, const QString& user, int transaction) {
        DbSecurity::revokeExecute(c, procedure, user, transaction);
    };
}

RightsStatement grantProcedure(Strength strength)
{
    return [strength](DbConnection& c, const QString& procedure, const QString& user, int transaction) {
        DbSecurity::grantExecute(c, procedure, user, strength == Strength::Administrator, transaction);
    };
}

struct RightsPlan {
    QList<RightsStatement> statements; // run in this order for each object
    bool grants = false;               // private tables are left out
};

// Runs the plan on each object in order, all in one transaction (a commit
// for each of a few hundred statements made the first start of a book wait
// for many seconds); a failing statement is logged and its message
// collected, and the object's statements still due are skipped.
QString runRights(DbConnection& connection, const QStringList& objects, const QString& user, const RightsPlan& plan)
{
    // The commit follows the loop whether or not statements failed, so the rights that could be
    // set are kept and the failures come back as text. Where a grant fails, the revoke that ran
    // before it is committed too.
    QString errors;
    DbTransactionScope scope(connection);
    for (const QString& object : objects) {
        // Names with a $ are left out of revokes as well as grants; Firebird names its system
        // objects that way, as in RDB$RELATIONS.
        if (object.contains(u'$') || (plan.grants && isPrivateTable(object)))
            continue;
        for (const RightsStatement& statement : plan.statements) {
            try {
                statement(connection, object, user, scope.id());
            } catch (const AppError& error) {
                ApplicData::LogClientError(QStringLiteral("Rights on %1 for %2: %3").arg(object, user, error.message()));
                errors += error.message() + QStringLiteral("\r\n");
                break;
            }
        }
    }
    scope.commit();
    return errors;
}

// Without a strength the plan just revokes, on private tables too, because grants is false. With
// one it revokes first: a grant adds to what is there and takes nothing away, so going from
// Administrator to View has to clear the wider privileges.
RightsPlan tablePlan(std::optional<Strength> strength)
{
    if (!strength)
        return {{revokeTable()}, false};
    return {{revokeTable(), grantTable(*strength)}, true};
}

// The revoke comes first for the same reason as with tables: a former administrator's grant option
// has to go before execute is granted without it.
RightsPlan procedurePlan(std::optional<Strength> strength)
{
    if (!strength)
        return {{revokeProcedure()}, false};
    return {{revokeProcedure(), grantProcedure(*strength)}, true};
}
}

bool TdmMis::IsPrivateTable(const QString& table)
{
    return isPrivateTable(table);
}

bool TdmMis::IsPrivateProcedure(const QString& procedure)
{
    static const QStringList privateProcedures{
        QStringLiteral("GL_BALANCE_MOVE"),      QStringLiteral("PARTY_HISTORY_LINE"),   QStringLiteral("PARTY_CELL_MOVED"),
        QStringLiteral("PARTY_CELLS_MOVED"),    QStringLiteral("HISTORY_DOCUMENT"),     QStringLiteral("HISTORY_DOCUMENT_UNPOSTED"),
        QStringLiteral("POSTED_VOUCHER_ITEMS"), QStringLiteral("KEY_COUNTER_ABOVE"),    QStringLiteral("STOCK_LINE_WRITTEN"),
        QStringLiteral("STOCK_DOCUMENT_TAKEN"), QStringLiteral("STOCK_DOCUMENT_STATE"), QStringLiteral("STOCK_LINE_DELETED"),
        QStringLiteral("STOCK_PART_MOVED"),     QStringLiteral("PAY_OF_PERIOD_CHANGED")};
    return privateProcedures.contains(procedure);
}

// Narrows the requested privileges by table before granting them. On a pay table, a user who does
// not read pay gets nothing, and no error is raised. On ERROR_LOG, a user who is not a manager
// gets neither Update nor Delete. On GL_ACC_BALANCES, Update moves from the table to its budget
// columns. Private tables are not checked here; runRights does that.
void TdmMis::GrantTablePrivileges(DbConnection& connection, unsigned privileges, const QString& table, const QString& user,
                                  bool withGrantOption, bool manager, std::optional<int> transaction)
{
    if (isPayTable(table) && !readsPay(connection, user, transaction))
        return;
    unsigned given = privileges;
    const bool balances = table == QLatin1String("GL_ACC_BALANCES");
    if (balances)
        given &= ~unsigned(DbSecurity::Update);
    else if (table == QLatin1String("ERROR_LOG") && !manager)
        given &= ~unsigned(DbSecurity::Update | DbSecurity::Delete);
    // Nothing may remain: a request for Update alone on GL_ACC_BALANCES leaves 0 here, and the
    // column grant below does all the work.
    if (given != 0)
        DbSecurity::grantOnTable(connection, given, table, user, withGrantOption, transaction);
    // Tests the privileges asked for, because Update has already been taken out of given. A
    // request for Select alone grants no columns.
    if (balances && (privileges & DbSecurity::Update))
        DbSecurity::grantUpdateOnColumns(connection, table, budgetColumns(), user, withGrantOption, transaction);
}

void TdmMis::SetUpRights()
{
    // A new access row belongs to the employee current in cdsEmployees and starts with its
    // privileges at 0. SetEmpAuthorityForAllApplications depends on this: after its append it sets
    // the application and the privileges, but not the employee.
    cdsEmpAccess->onNewRecord = [this](ClientDataSet& ds) {
        ds.fieldByName(QStringLiteral("EMPLOYEE_ID")).setValue(cdsEmployees->fieldByName(QStringLiteral("EMPLOYEE_ID")).value());
        for (const char* name : {"VIEW_PRIV", "INSERT_PRIV", "UPDATE_PRIV", "DELETE_PRIV", "REFERENCE_PRIV"})
            ds.fieldByName(QString::fromLatin1(name)).setAsInteger(0);
    };
}

namespace {
// EmpId 0: the current row of cdsEmployees; another number is located
// there first.
bool locateEmployee(TdmMis& dm, int EmpId)
{
    // With 0 the answer is true even when cdsEmployees has no rows, so an empty dataset needs a
    // test of its own. Another number moves the current row, which stays there afterwards.
    if (EmpId == 0 || dm.cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), EmpId))
        return true;
    showMessage(translated("Employee was not found"));
    return false;
}

// A per-employee service: the grantee is the employee's USER_ID.
QString employeeRights(TdmMis& dm, int EmpId, const QStringList& objects, const RightsPlan& plan)
{
    // Empty text comes back when all went well and also when the employee was not found; in the
    // latter case the user has seen a message.
    if (!locateEmployee(dm, EmpId))
        return {};
    const QString user = dm.cdsEmployees->isEmpty() ? QString()
                                                    : dm.cdsEmployees->fieldByName(QStringLiteral("USER_ID")).asString();
    // Firebird keeps unquoted names in upper case, so the user name is raised to match.
    return runRights(dm.sqlConn, objects, GenUtil::upperAsciiLetters(user), plan);
}
}

// Reaches private tables as well, because a plan without grants does not leave them out.
QString TdmMis::RevokeAccessOnTbls(int EmpId)
{
    return employeeRights(*this, EmpId, TblNameList, tablePlan(std::nullopt));
}

QString TdmMis::RevokeAccessOnProc(int EmpId)
{
    return employeeRights(*this, EmpId, ProcNameList, procedurePlan(std::nullopt));
}

// The grant services differ in the object list and the strength. Each revokes before it grants, so
// the last one run decides what the user holds on the objects it covers.
QString TdmMis::GrantViewAccessOnTbls(int EmpId)
{
    return employeeRights(*this, EmpId, TblNameList, tablePlan(Strength::View));
}

QString TdmMis::GrantRegularAccessOnTbls(int EmpId)
{
    return employeeRights(*this, EmpId, TblNameList, tablePlan(Strength::Regular));
}

QString TdmMis::GrantRegularAccessOnProc(int EmpId)
{
    return employeeRights(*this, EmpId, ProcNameList, procedurePlan(Strength::Regular));
}

QString TdmMis::GrantAdministratorAccessOnTbls(int EmpId)
{
    return employeeRights(*this, EmpId, TblNameList, tablePlan(Strength::Administrator));
}

QString TdmMis::GrantAdministratorAccessOnProc(int EmpId)
{
    return employeeRights(*this, EmpId, ProcNameList, procedurePlan(Strength::Administrator));
}

// Sets the application authority and the database rights that follow from the employee's security
// level. The employee is located once, and the calls below pass 0 to mean that current row. Level
// 4 gives administrator rights, 1 to 3 regular ones, with level 1 limited to reading tables, and
// another number, such as 0 or 5, takes the rights away. The text returned, also shown to the
// user, holds the messages of failed statements.
QString TdmMis::ApplyEmpSecurityLevel(int EmpId)
{
    if (!locateEmployee(*this, EmpId) || cdsEmployees->isEmpty())
        return {};
    const Field& employeeId = cdsEmployees->fieldByName(QStringLiteral("EMPLOYEE_ID"));
    // An employee whose USER_ID equals his EMPLOYEE_ID is passed over without an error, and his
    // rights stay as they are.
    if (cdsEmployees->fieldByName(QStringLiteral("USER_ID")).asString() == employeeId.asString())
        return {};
    const Field& level = cdsEmployees->fieldByName(QStringLiteral("SECURITY_LEVEL"));
    if (level.isNull())
        throw AppError(QStringLiteral("You have to set the security level first"));
    // Called before the first change, so that an exception from it leaves the rights as they were.
    AccessControl::CheckNotOwnRights(employeeId.asLargeInt());
    QString errors;
    if (level.asInteger() == 4) {
        GiveAnEmpAuthorityToUseAllApplications(0);
        errors += GrantAdministratorAccessOnProc(0);
        errors += GrantAdministratorAccessOnTbls(0);
    } else if (level.asInteger() >= 1 && level.asInteger() <= 3) {
        GiveAnEmpAuthorityToUseAllApplications(0);
        // Levels 1 to 3 get the same rights on procedures and differ in the tables alone; 2 and 3
        // are treated alike throughout.
        errors += GrantRegularAccessOnProc(0);
        errors += level.asInteger() == 1 ? GrantViewAccessOnTbls(0) : GrantRegularAccessOnTbls(0);
    } else {
        RemoveAnEmpAuthorityToUseAllApplications(0);
        errors += RevokeAccessOnTbls(0);
        errors += RevokeAccessOnProc(0);
    }
    if (!errors.isEmpty())
        dialogs().showMessage(DialogKind::Error, {}, errors);
    return errors;
}

namespace {
// The access a database user gets on objects made after his rights were
// set: that of his security level; none for a terminated employee or one
// without access; every privilege for a user who is no employee.
std::optional<Strength> accessOfDbUser(DbConnection& connection, const QString& user)
{
    // The name must come in upper case, since it is compared with UPPER(USER_ID). A null level
    // reads as 0 and so gives no access, and TERMINATED = 1 does the same whatever the level.
    DbQuery query(connection, QStringLiteral("SELECT SECURITY_LEVEL, TERMINATED FROM EMPLOYEES WHERE UPPER(USER_ID) = :USER_ID"));
    query.setParam(QStringLiteral("USER_ID"), user);
    query.open();
    if (query.eof())
        return Strength::Regular;
    const int level = query.value(0).toInt();
    if (query.value(1).toInt() == 1 || level < 1 || level > 4)
        return std::nullopt;
    return level == 1 ? Strength::View : level == 4 ? Strength::Administrator : Strength::Regular;
}

// With an empty Name the plan runs on the whole list, and failures are collected as text. With a
// single name nothing is caught: a failing statement throws to the caller before the commit. Empty
// text then means that the plan ran or that the object is one left out.
QString dbUserRights(DbConnection& connection, const QString& UserId, const QString& Name, const QStringList& all,
                     const RightsPlan& plan)
{
    const QString user = GenUtil::upperAsciiLetters(UserId);
    if (Name.isEmpty())
        return runRights(connection, all, user, plan);
    const QString object = GenUtil::upperAsciiLetters(Name);
    if (object.contains(u'$') || (plan.grants && isPrivateTable(object)))
        return {};
    DbTransactionScope scope(connection);
    for (const RightsStatement& statement : plan.statements)
        statement(connection, object, user, scope.id());
    scope.commit();
    return {};
}
}

// The strength follows the user's security level, so level 1 gets read access and level 4 the
// grant option. A user without access is left as he is; nothing is revoked from him here.
QString TdmMis::GrantRegularAccessOnTblsToDbUser(const QString& UserId, const QString& TblName)
{
    const std::optional<Strength> access = accessOfDbUser(sqlConn, GenUtil::upperAsciiLetters(UserId));
    if (!access)
        return {};
    return dbUserRights(sqlConn, UserId, TblName, TblNameList, tablePlan(access));
}

namespace {
// Revokes every privilege on the table from the user, whoever granted it
// (only the book's administrator may revoke another's grants), one
// privilege and grantor at a time: a grantor's revoke names only what he
// granted.
void revokeFromEveryGrantor(DbConnection& connection, const QString& table, const QString& user, int transaction)
{
    // The connected user's own grants are revoked as his (an empty name).
    DbQuery grants(connection, QStringLiteral("SELECT DISTINCT IIF(RDB$GRANTOR = CURRENT_USER, '', TRIM(RDB$GRANTOR)),"
                                              " TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES"
                                              " WHERE RDB$USER = :USER_NAME AND RDB$RELATION_NAME = :TABLE_NAME"
                                              " AND RDB$USER_TYPE = 8 AND RDB$PRIVILEGE IN ('S', 'I', 'U', 'D', 'R')"));
    grants.setTransaction(transaction);
    grants.setParams({{QStringLiteral("USER_NAME"), user}, {QStringLiteral("TABLE_NAME"), table}});
    static const QHash<QString, unsigned> privileges{{QStringLiteral("S"), DbSecurity::Select},
                                                     {QStringLiteral("I"), DbSecurity::Insert},
                                                     {QStringLiteral("U"), DbSecurity::Update},
                                                     {QStringLiteral("D"), DbSecurity::Delete},
                                                     {QStringLiteral("R"), DbSecurity::References}};
    QList<std::pair<QString, unsigned>> found;
    for (grants.open(); !grants.eof(); grants.next())
        found.append({grants.value(0).toString(), privileges.value(grants.value(1).toString())});
    grants.close();
    for (const auto& [grantor, privilege] : std::as_const(found))
        DbSecurity::revokeOnTable(connection, privilege, table, user, transaction, grantor);
}
}

// Rebuilds the user's rights on the pay tables: existing grants are revoked, then new ones made at
// the strength of his level. The grant passes through GrantTablePrivileges, which asks readsPay,
// so a user who does not read pay is granted nothing. For a user without access the revoke is all
// that happens. Failures are logged and returned as text.
QString TdmMis::ApplyPayReading(const QString& UserId)
{
    const QString user = GenUtil::upperAsciiLetters(UserId);
    const std::optional<Strength> access = accessOfDbUser(sqlConn, user);
    // The administrator's connection revokes every grantor's grants; without
    // it, the user's own connection revokes his own.
    DbConnection admin;
    try {
        ConnectAsAdminToSecondConnection(admin);
    } catch (const AppError& error) {
        ApplicData::LogClientError(QStringLiteral("Pay rights of %1 without the administrator: %2").arg(user, error.message()));
    }
    DbConnection& connection = admin.isConnected() ? admin : sqlConn;
    QString errors;
    // Declared after admin and so destroyed before it, while the connection it works on still
    // exists.
    DbTransactionScope scope(connection);
    for (const QString& table : std::as_const(TblNameList)) {
        if (!isPayTable(table))
            continue;
        // A failure concerns one table: the loop goes on, and the commit after it keeps what
        // succeeded.
        try {
            revokeFromEveryGrantor(connection, table, user, scope.id());
            if (access)
                grantTable(*access)(connection, table, user, scope.id());
        } catch (const AppError& error) {
            ApplicData::LogClientError(QStringLiteral("Rights on %1 for %2: %3").arg(table, user, error.message()));
            errors += error.message() + QStringLiteral("\r\n");
        }
    }
    scope.commit();
    return errors;
}

// The level decides just whether the user gets execute at all. Levels 1 to 4, and users who are no
// employees, receive it without the grant option.
QString TdmMis::GrantRegularAccessOnProcToDbUser(const QString& UserId, const QString& ProcName)
{
    if (!accessOfDbUser(sqlConn, GenUtil::upperAsciiLetters(UserId)))
        return {};
    return dbUserRights(sqlConn, UserId, ProcName, ProcNameList, procedurePlan(Strength::Regular));
}

bool TdmMis::GiveAnEmpAuthorityToUseAllApplications(int EmpId)
{
    return SetEmpAuthorityForAllApplications(EmpId, 1);
}

bool TdmMis::RemoveAnEmpAuthorityToUseAllApplications(int EmpId)
{
    return SetEmpAuthorityForAllApplications(EmpId, 0);
}

// Writes an access row for each application code, changing the one that exists or adding one.
// Taking the authority away works the same way, so an application without a row gets one filled
// with zeros. True means that an employee was found, not that each row was stored; an unknown
// number gives false without a message.
bool TdmMis::SetEmpAuthorityForAllApplications(int EmpId, int Granted)
{
    // The employee first, then his rows: cdsEmpAccess holds the rows of the
    // current employee.
    if (EmpId > 0 && !cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), EmpId))
        return false;
    if (cdsEmployees->isEmpty())
        return false;
    OpenEmpAccess();
    const QVariant employee = cdsEmployees->fieldByName(QStringLiteral("EMPLOYEE_ID")).value();
    for (const int application : applicationCodes()) {
        try {
            if (cdsEmpAccess->locate(QStringLiteral("EMPLOYEE_ID;APPLICATION_ID"), QVariantList{employee, application})) {
                cdsEmpAccess->edit();
            } else {
                // The append runs the handler set in SetUpRights, which fills in EMPLOYEE_ID.
                cdsEmpAccess->append();
                cdsEmpAccess->fieldByName(QStringLiteral("APPLICATION_ID")).setAsInteger(application);
            }
            for (const char* name : {"VIEW_PRIV", "INSERT_PRIV", "UPDATE_PRIV", "DELETE_PRIV", "REFERENCE_PRIV"})
                cdsEmpAccess->fieldByName(QString::fromLatin1(name)).setAsInteger(Granted);
            cdsEmpAccess->post();
        } catch (const AppError& error) {
            showMessage(TranslateMessageText(error.message()));
            // Leaves the edit or insert state, so that the loop can go on with the next
            // application; the changes to the failed row are dropped.
            cdsEmpAccess->cancel();
        }
    }
    // The rows are sent together after the loop, and not at all when nothing changed.
    if (cdsEmpAccess->changeCount() > 0)
        cdsEmpAccess->applyUpdates(-1);
    return true;
}

// Does nothing when both lists are open. Otherwise the language picks the configuration, with the
// English one for any language other than ARABIC.
void TdmMis::OpenApplicationLists()
{
    if (cdsApplic->active() && cdsAccessLevels->active())
        return;
    if (LanguageName == QLatin1String("ARABIC"))
        SetArabicConfig();
    else
        SetEnglishConfig();
}

QList<int> TdmMis::applicationCodes()
{
    // Has to come first, since the clone below needs an open cdsApplic.
    OpenApplicationLists();
    // Read without moving the list: its details follow its current row.
    ClientDataSet applications;
    applications.cloneCursor(*cdsApplic, true);
    QList<int> codes;
    for (applications.first(); !applications.eof(); applications.next())
        codes.append(applications.fieldByName(QStringLiteral("CODE")).asInteger());
    return codes;
}
