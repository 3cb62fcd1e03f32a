// The rights services of the first data module: what each grants and
// revokes, as the database's catalogue records it, and how failures are
// returned and logged.
#include "foundation/ApplicData.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/startup/OrganisationBook.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Grants and revokes rights through the data module and compares what the database catalogue then
// holds with sets built in the test. A right is written as object name, colon and privilege
// letters, such as "EMPLOYEES:S". The expected sets come from the module's own lists of tables and
// procedures, less the private tables and with the book's special rules put in. Employee 2 is the
// usual grantee. The tests pass either an employee number or 0, which stands for the current row
// of cdsEmployees, so the row that is located matters.
class RightsTest : public ::testing::Test {
protected:
    RightsTest()
    {
        // Omar gets a login of his own, in mixed case.
        conn().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = 'oMar', SECURITY_PROFILE = 3 WHERE EMPLOYEE_ID = 2"));
        // The UPDATE went past the dataset, so its rows are read again to bring in the new login.
        dm().cdsEmployees->refresh();
    }
    TdmMis& dm() { return book.dm(); }
    DbConnection& conn() { return book.conn(); }

    // The name is matched as given, so the letter case matters: after a grant "OMAR" has rights
    // and "oMar" has none.
    QSet<QString> rightsOf(const QString& user) { return RightsOf(conn(), user); }
    // Builds one entry per object: "EMPLOYEES" with "S" becomes "EMPLOYEES:S". The letters must
    // stand in the order RightsOf() gives them, since whole strings are compared.
    QSet<QString> expected(const QStringList& objects, const QString& privileges)
    {
        QSet<QString> rights;
        for (const QString& object : objects) {
            // Private tables are left out, so a right granted on one of them makes the comparison
            // fail.
            if (!TdmMis::IsPrivateTable(object))
                rights.insert(object + u':' + privileges);
        }
        return rights;
    }
    // The rights with what the books' own rules keep from users: of the
    // balance rows a user updates the 13 budgets only, and below a manager
    // he only reads and adds to the error log.
    static QSet<QString> withBooksRules(QSet<QString> rights, const QString& balances, const QString& errorLog)
    {
        // The colon belongs to the prefix, so a table whose name merely starts with ERROR_LOG
        // keeps its entry. Without the removal the set would hold both "ERROR_LOG:DIRSU" and
        // "ERROR_LOG:IRS".
        for (const char* table : {"GL_ACC_BALANCES:", "ERROR_LOG:"})
            rights.removeIf([table](const QString& right) { return right.startsWith(QLatin1String(table)); });
        return rights + QSet<QString>{QStringLiteral("GL_ACC_BALANCES:") + balances, QStringLiteral("ERROR_LOG:") + errorLog};
    }
    // One U for each budget column, so regular rights on the balances read "DIRS" followed by
    // thirteen U's.
    static QString budgetUpdates() { return QString(13, u'U'); }
    OrganisationBook book;
};

// Takes one user through view, regular and administrator rights and back to none. Each comparison
// is with the complete set, so anything left over from the step before would show.
TEST_F(RightsTest, EachStrengthGrantsItsPrivilegesUnderTheUpperCaseName)
{
    const QStringList tables = dm().TblNameList;
    const QStringList procedures = dm().ProcNameList;
    // Guards the comparisons below: with an empty table list the view check would hold even if
    // nothing had been granted.
    ASSERT_TRUE(tables.contains(QStringLiteral("EMPLOYEES")));
    ASSERT_TRUE(procedures.contains(QStringLiteral("MAIL_SENDER_PASSWORD")));

    EXPECT_EQ(dm().GrantViewAccessOnTbls(2), QString());
    EXPECT_EQ(rightsOf(QStringLiteral("OMAR")), expected(tables, QStringLiteral("S")));
    EXPECT_TRUE(rightsOf(QStringLiteral("oMar")).isEmpty());

    // The view right is still there at this point. The result must read DIRSU with a single S, so
    // the earlier grant may not remain beside the new one.
    EXPECT_EQ(dm().GrantRegularAccessOnTbls(2), QString());
    EXPECT_EQ(dm().GrantRegularAccessOnProc(2), QString());
    EXPECT_EQ(rightsOf(QStringLiteral("OMAR")),
              withBooksRules(expected(tables, QStringLiteral("DIRSU")), QStringLiteral("DIRS") + budgetUpdates(), QStringLiteral("IRS"))
                  + expected(procedures, QStringLiteral("X")));

    // Twice with grant option ends as once: each object is revoked first.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dm().GrantAdministratorAccessOnTbls(2), QString());
        EXPECT_EQ(dm().GrantAdministratorAccessOnProc(2), QString());
    }
    // A plus stands for the grant option of one privilege: five for DIRSU, and 4 + 13 = 17 for the
    // balances with their thirteen single updates. The error log has the full set here, unlike
    // under regular access.
    EXPECT_EQ(rightsOf(QStringLiteral("OMAR")),
              withBooksRules(expected(tables, QStringLiteral("+++++DIRSU")), QString(17, u'+') + QStringLiteral("DIRS") + budgetUpdates(),
                             QStringLiteral("+++++DIRSU"))
                  + expected(procedures, QStringLiteral("+X")));

    EXPECT_EQ(dm().RevokeAccessOnTbls(2), QString());
    EXPECT_EQ(dm().RevokeAccessOnProc(2), QString());
    EXPECT_TRUE(rightsOf(QStringLiteral("OMAR")).isEmpty());
}

// Runs through the levels on one employee without clearing in between, so each level must also
// replace what the one before it left.
TEST_F(RightsTest, ASecurityLevelIsAppliedWithItsRightsAndAuthority)
{
    // ApplyEmpSecurityLevel(0) works on the current row, which therefore has to be employee 2.
    ASSERT_TRUE(dm().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2));
    const QStringList tables = dm().TblNameList;
    const QStringList procedures = dm().ProcNameList;
    // Counts the applications for which all five privileges are set; a row with one of them
    // missing does not count.
    const auto authority = [this] {
        return readValue(conn(), QStringLiteral("SELECT COUNT(*) FROM EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID = 2 AND VIEW_PRIV = 1"
                                                " AND INSERT_PRIV = 1 AND UPDATE_PRIV = 1 AND DELETE_PRIV = 1 AND REFERENCE_PRIV = 1"))
            .toInt();
    };
    // Level 1 may only view the tables, yet has full authority in all 11 applications. Level 0
    // comes after 4 and so has administrator rights to take away.
    const struct {
        int level;
        QSet<QString> rights;
        int applications;
    } levels[] = {
        {1, expected(tables, QStringLiteral("S")) + expected(procedures, QStringLiteral("X")), 11},
        {3,
         withBooksRules(expected(tables, QStringLiteral("DIRSU")), QStringLiteral("DIRS") + budgetUpdates(), QStringLiteral("IRS"))
             + expected(procedures, QStringLiteral("X")),
         11},
        {4,
         withBooksRules(expected(tables, QStringLiteral("+++++DIRSU")), QString(17, u'+') + QStringLiteral("DIRS") + budgetUpdates(),
                        QStringLiteral("+++++DIRSU"))
             + expected(procedures, QStringLiteral("+X")),
         11},
        {0, {}, 0},
        {-1, {}, 0},
    };
    for (const auto& l : levels) {
        // An empty script for each level: no dialog is expected while the rights are applied.
        ScopedDialogScript none;
        dm().cdsEmployees->edit();
        dm().cdsEmployees->fieldByName(QStringLiteral("SECURITY_LEVEL")).setAsInteger(l.level);
        dm().cdsEmployees->post();
        EXPECT_EQ(dm().ApplyEmpSecurityLevel(0), QString()) << l.level;
        EXPECT_EQ(rightsOf(QStringLiteral("OMAR")), l.rights) << l.level;
        EXPECT_EQ(authority(), l.applications) << l.level;
        none->verifyFinished();
    }
    // Levels 0 and -1 cleared the privileges but left the 11 rows in place.
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT COUNT(*) FROM EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID = 2")).toInt(), 11);

    // An employee without a login of his own gets nothing.
    ASSERT_TRUE(dm().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 1));
    EXPECT_EQ(dm().ApplyEmpSecurityLevel(0), QString());
    // The name looked up is the employee's number, which must not have served as a grantee in
    // place of the missing login.
    EXPECT_TRUE(rightsOf(QStringLiteral("1")).isEmpty());
}

TEST_F(RightsTest, FailuresAreReturnedAndLoggedAndNamesWithQuotesAreDelimited)
{
    // No current employee: the grantee is empty and every statement fails.
    ClientDataSet* employees = dm().cdsEmployees;
    employees->setFilter(QStringLiteral("EMPLOYEE_ID = -1"));
    employees->setFiltered(true);
    // The log is shared by the program and may already hold entries, so its growth is measured and
    // not its size.
    const int logged = ApplicData::ErrorLogList().size();
    const QString errors = dm().GrantRegularAccessOnTbls(0);
    // One statement fails for each table that is not private. With 3 such tables the result would
    // hold 3 line ends and the log would grow by 6.
    const int tables = int(std::count_if(dm().TblNameList.begin(), dm().TblNameList.end(),
                                         [](const QString& table) { return !TdmMis::IsPrivateTable(table); }));
    EXPECT_EQ(errors.count(QStringLiteral("\r\n")), tables);
    EXPECT_EQ(ApplicData::ErrorLogList().size() - logged, 2 * tables);   // a separator line and the entry
    employees->setFiltered(false);

    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Employee was not found")}});
        // An unknown employee is reported by a message while the returned text stays empty, so the
        // text alone does not tell that nothing was granted.
        EXPECT_EQ(dm().GrantRegularAccessOnTbls(99), QString());
        script->verifyFinished();
    }

    // A procedure named with "$" is never named in a statement.
    dm().ProcNameList.append(QStringLiteral("NO$SUCH"));
    // No such procedure exists, so a grant naming it would have failed and come back as text. The
    // empty result shows it was passed over.
    EXPECT_EQ(dm().GrantRegularAccessOnProc(2), QString());

    // Inside a delimited SQL name a quote has to be doubled, or it would end the name early.
    conn().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = 'o\"q' WHERE EMPLOYEE_ID = 2"));
    employees->refresh();
    EXPECT_EQ(dm().GrantViewAccessOnTbls(2), QString());
    EXPECT_TRUE(rightsOf(QStringLiteral("O\"Q")).contains(QStringLiteral("EMPLOYEES:S")));
}

TEST_F(RightsTest, ObjectsMadeLaterFollowTheUsersLevel)
{
    conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 2"));
    // The level decides and not the method's name: at level 1 the user gets S alone. Login and
    // table are given in lower case and recorded in upper case.
    EXPECT_EQ(dm().GrantRegularAccessOnTblsToDbUser(QStringLiteral("omar"), QStringLiteral("branches")), QString());
    EXPECT_EQ(rightsOf(QStringLiteral("OMAR")), (QSet<QString>{QStringLiteral("BRANCHES:S")}));
    EXPECT_EQ(dm().GrantRegularAccessOnTblsToDbUser(QStringLiteral("CLERK"), QStringLiteral("BRANCHES")), QString());
    EXPECT_EQ(rightsOf(QStringLiteral("CLERK")), (QSet<QString>{QStringLiteral("BRANCHES:DIRSU")}));
    EXPECT_EQ(dm().GrantRegularAccessOnTblsToDbUser(QStringLiteral("CLERK"), QStringLiteral("MAIL_PASSWORDS")), QString());
    EXPECT_FALSE(rightsOf(QStringLiteral("CLERK")).contains(QStringLiteral("MAIL_PASSWORDS:DIRSU")));
    // Terminated or without access: nothing.
    conn().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = 'laila' WHERE EMPLOYEE_ID = 3"));
    EXPECT_EQ(dm().GrantRegularAccessOnTblsToDbUser(QStringLiteral("laila"), QString()), QString());
    EXPECT_TRUE(rightsOf(QStringLiteral("LAILA")).isEmpty());
    // One named object: its failure reaches the caller.
    EXPECT_THROW(dm().GrantRegularAccessOnTblsToDbUser(QStringLiteral("CLERK"), QStringLiteral("NO_SUCH_TABLE")), DbError);
}

TEST_F(RightsTest, AllApplicationsAuthorityIsGivenAndTakenPerApplication)
{
    ScopedDialogScript none;
    // The condition is pasted into the statement, so it must be a constant of the test.
    const auto rows = [this](const char* condition) {
        return readValue(conn(), QStringLiteral("SELECT COUNT(*) FROM EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID = 1 AND %1")
                                     .arg(QString::fromLatin1(condition)))
            .toInt();
    };
    // Authority is removed first, so that giving it afterwards has something to change. Removal
    // sets the privileges to 0 and keeps the 11 rows.
    EXPECT_TRUE(dm().RemoveAnEmpAuthorityToUseAllApplications(1));
    EXPECT_EQ(rows("VIEW_PRIV = 0 AND INSERT_PRIV = 0 AND UPDATE_PRIV = 0 AND DELETE_PRIV = 0 AND REFERENCE_PRIV = 0"), 11);
    EXPECT_TRUE(dm().GiveAnEmpAuthorityToUseAllApplications(1));
    EXPECT_EQ(rows("VIEW_PRIV = 1 AND INSERT_PRIV = 1 AND UPDATE_PRIV = 1 AND DELETE_PRIV = 1 AND REFERENCE_PRIV = 1"), 11);
    EXPECT_EQ(rows("APPLICATION_ID BETWEEN 0 AND 10"), 11);
    EXPECT_EQ(dm().cdsEmpAccess->recordCount(), 11);   // the rows of the employee located
    // An unknown employee gives false without a dialog, where GrantRegularAccessOnTbls(99) shows a
    // message.
    EXPECT_FALSE(dm().GiveAnEmpAuthorityToUseAllApplications(99));
    none->verifyFinished();
}
}

// The employees as a user who may not read pay reads them: every column of
// EMPLOYEES, in its place, as stored, but the pay and bank columns, which
// are empty. (A column added to EMPLOYEES without its place here fails.)
TEST_F(RightsTest, TheEmployeesWithoutPayShowEveryColumnButThePayOnesAsStored)
{
    // Every pay and bank column gets a value in all rows. Were one empty in EMPLOYEES itself, the
    // check that the view hides it would prove nothing.
    conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SALARY = 7000, HOURLY_RATE = 40, COMMISSION = 5, ONDUTY_RATE = 1.5,"
                                  " BANK_ID = 3, BANK_ACCOUNT = 'SA-1', ACCOUNT_NO = '77', BRANCH = 'Olaya', CITY = 'Riyadh'"));
    const auto columns = [this](const char* relation) {
        QStringList names;
        // The catalogue pads its names with blanks, hence TRIM; the order by position lets the
        // lists be compared place by place.
        DbQuery query(conn(), QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :R"
                                             " ORDER BY RDB$FIELD_POSITION"));
        query.setParam(QStringLiteral("R"), QString::fromLatin1(relation));
        for (query.open(); !query.eof(); query.next())
            names << query.value(0).toString();
        return names;
    };
    const QStringList all = columns("EMPLOYEES");
    // The loop below uses the names of EMPLOYEES for both relations, so it may run only if the
    // lists agree.
    ASSERT_EQ(columns("EMPLOYEES_SEEN"), all);
    const QSet<QString> pay{QStringLiteral("SALARY"),    QStringLiteral("HOURLY_RATE"),  QStringLiteral("COMMISSION"),
                            QStringLiteral("ONDUTY_RATE"), QStringLiteral("BANK_ID"),    QStringLiteral("BANK_ACCOUNT"),
                            QStringLiteral("ACCOUNT_NO"),  QStringLiteral("BRANCH")};
    for (const QString& column : all) {
        // IS DISTINCT FROM treats two nulls as equal and a null beside a value as different; with
        // <> the latter would go uncounted. SALARY gives "S.SALARY IS NOT NULL", CITY gives
        // "S.CITY IS DISTINCT FROM E.CITY".
        const QString differing = pay.contains(column) ? QStringLiteral("S.%1 IS NOT NULL").arg(column)
                                                       : QStringLiteral("S.%1 IS DISTINCT FROM E.%1").arg(column);
        EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES E JOIN EMPLOYEES_SEEN S"
                                                   " ON S.EMPLOYEE_ID = E.EMPLOYEE_ID WHERE ")
                                        + differing)
                      .toInt(),
                  0)
            << column.toStdString();
    }
}
