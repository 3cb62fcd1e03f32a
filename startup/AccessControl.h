#pragma once

#include <QString>
#include <functional>
#include <memory>

class ClientDataSet;
class TdmMis;

// Report groups of an employee's ACCESS_PROFILES: one bit each.
namespace ReportAccess {
enum Bit : int {
    Creditor = 1,
    Debtor = 2,
    GL = 4,
    Stock = 8,
    Sales = 16,
    Purchasing = 32,
    POS = 64,
    User = 128,
    Utility = 256,
};
constexpr int AllReportBits = 511;
// profiles with the nine report bits set as in ticked; its other bits kept.
int WithReportBits(int profiles, int ticked);
}

// The privileges "Authorize users on newly added Table" gives a user of
// security level 1 or less on the new table.
struct NewTableAccess {
    bool View = false;
    bool Insert = false;
    bool Update = false;
    bool Delete = false;
    // The same choice for every such user, asked once.
    bool ApplyToAll = false;
};

// What the access control window does, without the window: the rights of
// the employees' database users by application, their security levels,
// the maps of the applications' tables and procedures, and the report
// access bits. Everything works on the current employee of
// dmMis.cdsEmployees; grants are sent on sqlConn as the logged-in user,
// one statement at a time, never on MAIL_PASSWORDS.
//
// Only the database administrator and a user of security level 4 may
// change levels and rights (MayChangeRights); every action that does asks
// first and refuses with "You need to be a database manager to perform
// this operation". The database refuses the others too: a level written by
// anyone else is rejected by its trigger, and a grant by anyone without the
// grant option that level 4 alone holds.
//
// An employee without a database user of his own (USER_ID empty or the
// text of a number) is left alone by every action.
class AccessControl {
public:
    explicit AccessControl(TdmMis& dm);
    ~AccessControl();
    AccessControl(const AccessControl&) = delete;
    AccessControl& operator=(const AccessControl&) = delete;

    // The applications (CODE, DESCRIPTION, ordered by CODE) and the access
    // levels of an application's tables (CODE, DESCRIPTION) in the
    // interface language: the first data module's lists when it has them,
    // else built here. cdsEmpAccess gets the lookup field Application,
    // cdsApplicTbls and cdsApplicStProc the lookup field Access.
    ClientDataSet& cdsApplic() const;
    ClientDataSet& cdsAccessLevels() const;

    // The logged-in user is the database administrator or of level 4.
    static bool MayChangeRights();
    // Raises AppError "You need to be a database manager to perform this
    // operation" unless MayChangeRights.
    static void CheckMayChangeRights();
    // Raises AppError "You can not change your own security level or
    // rights" when EmployeeId is the logged-in employee's row, unless he is
    // the database administrator: a manager of level 4 changes everybody's
    // rights but his own.
    static void CheckNotOwnRights(qint64 EmployeeId);
    // The employee's own database user: USER_ID with its ASCII letters
    // upper-cased; empty when USER_ID is empty or the text of a number.
    static QString DbUserOf(const QString& UserId);

    // Deletes the rows of APPLICATION_TBLS whose table is no longer in the
    // database (letter case ignored) and refreshes cdsApplicTbls.
    void RemoveStaleApplicationTables();

    // The grants of the current employee's applications (cdsEmpAccess over
    // APPLICATION_TBLS): each table of his applications that exists is
    // revoked once, then gets the union of its privileges (the table's
    // fixed level, or his VIEW/INSERT/DELETE/UPDATE for level 0), SELECT at
    // least; then REFERENCES on every table, SELECT on the lookup tables,
    // the base tables' fixed privileges and EXECUTE on every procedure.
    // A failure of the per-table part raises; a failure of the fixed part
    // ends that part and is returned (empty when none). An application
    // missing from cdsApplic shows "Application was not found" and is
    // skipped.
    QString AuthorizeEmployeeTables();
    // Revokes the current employee's rights on the tables of his
    // applications; a failure raises.
    void UnAuthorizeEmployeeTables();
    // REVOKE and GRANT REFERENCES on every table for the current employee;
    // a failure raises.
    void GrantReferenceAccessToAllTbls();

    // "Set as manager": asks "Are you sure to give administration authority
    // to: " and the employee's name; on Yes gives him every table privilege
    // and EXECUTE on every procedure and the manager level 2. With
    // asAdministrator (as "Set as admin" runs it): with grant option, and
    // level 4. Failed grants raise before the level changes. False when the
    // user did not answer Yes.
    bool SetAsManager(bool asAdministrator);
    // "Set as admin": SetAsManager(true).
    bool SetAsAdmin();

    // "Authorize users on newly added Table": on table (upper-cased) every
    // employee with a database user of level 4 gets every privilege with
    // grant option, of level 2 or 3 every privilege, of lower levels what
    // access says (revoked first); when access.ApplyToAll is false,
    // askAccess is asked again for each of those. A failure raises.
    void AuthorizeUsersOnNewTable(const QString& table, const NewTableAccess& access,
                                  const std::function<NewTableAccess()>& askAccess);

    // The authority dialog's "Set Security": on every table the current
    // employee's database user gets, after a revoke, SELECT (choice 0,
    // "Browse and view"), SELECT, INSERT and UPDATE (1, "Edit and insert")
    // or every privilege (2, "Edit and Delete"); another choice does
    // nothing. The first failure raises.
    void SetSecurityOnAllTables(int choice);

    // Writes the rows of cdsApplicTbls as an XML data packet to
    // "ENG_APPLICATION_TBLS.XML" in the data folder.
    void SaveApplicationTables();

    // The current employee's nine report bits (ACCESS_PROFILES).
    int GetEmpReportAccess() const;
    // Stores ticked as his nine report bits, the others kept, and applies
    // cdsEmployees.
    void SetEmpReportAccess(int ticked);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
