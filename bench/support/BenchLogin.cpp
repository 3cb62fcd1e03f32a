/*
 * Brings a benchmark to the state after a login without showing a login window.
 * ConnectNewBenchBook makes the book and fills in the company rows over the caller's connection;
 * OpenBenchLogin then opens a book through the connection of a new dmMis and sets the global user
 * state by hand. The rows come first, because the login looks for employee 1 and makes branch 1
 * current.
 */
#include "bench/support/BenchLogin.h"

#include "bench/support/BenchBook.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

void OpenBenchLogin(const QString& file)
{
    dmMis = new TdmMis;
    dmMis->sqlConn.setLoginHook({});
    dmMis->sqlConn.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    dmMis->sqlConn.connect();
    dmMis->OpenAdminTbls();
    dmMis->OpenBasicTbls();
    Globals::ConfigRec.Initialize.FirstTimeToRun = false;
    ApplicData::StartingUp = false;
    CurUserIsDbAdmin = false;
    ClientDataSet& employees = *dmMis->cdsEmployees;
    ClientDataSet& current = *dmMis->cdsCurEmp;
    if (!employees.locate(QStringLiteral("EMPLOYEE_ID"), 1))
        qFatal("No employee 1");
    // The current employee is a single row, so whatever the dataset held is dropped before the new
    // one is appended.
    current.emptyDataSet();
    current.append();
    // Fields are matched by name, not position; one that cdsEmployees lacks is left unset.
    for (int i = 0; i < current.fieldCount(); ++i)
        if (const Field* source = employees.findField(current.field(i).fieldName()))
            current.field(i).setValue(source->value());
    current.post();
    CurBranchId = 1;
    dmMis->LocateCurUserBranch();
}

void AddBenchCompany(DbConnection& connection)
{
    connection.execute(QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION,"
                                      " COMPONENT_SEPERATOR, MAIN_ACTIVITY, CURRENCY_ID, COST_CALC_METHOD)"
                                      " VALUES ('BENCH', 'Bench Co', 1, '00000', '-----', 0, 1, 1)"));
    // The upper bound is exclusive, so 0 and 2 give branches 0 and 1. Employee 1 below belongs to
    // branch 1.
    AddBenchBranches(connection, 0, 2);
    connection.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                      " STATUS, TERMINATED) VALUES (1, 'Rana', 'Kamal', 'RANA', 2, 1, 1, 0)"));
    connection.execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (1, 'Riyal')"));
}

void AddBenchBranches(DbConnection& connection, int first, int last)
{
    for (int branch = first; branch < last; ++branch)
        connection.execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME, WEEKLY_HOURS, WEEKLY_WORK_DAYS_COUNT)"
                                          " VALUES (:ID, :NAME, 40, 5)"),
                           {{QStringLiteral("ID"), branch}, {QStringLiteral("NAME"), QStringLiteral("Branch %1").arg(branch)}});
}

void ConnectNewBenchBook(DbConnection& connection, const QString& image, const QString& file)
{
    // The file has to exist before the connection opens it, and the connection has to be open
    // before the rows go in.
    CopyEmptyBook(image, file);
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    AddBenchCompany(connection);
}
