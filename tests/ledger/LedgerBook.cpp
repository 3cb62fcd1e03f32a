/*
 * Builds a small company book in a test database and puts the ledger's data module over it. The
 * first constructor writes the company rows and then calls open(), which opens the first module's
 * tables and logs employee 1 in; the server-file constructor goes straight to open().
 * createLedger() must run before dm() is used, because dm() dereferences m_main. The row helpers
 * write by SQL past the datasets, so tests call them before createLedger() or refresh the datasets
 * afterwards.
 */
#include "tests/ledger/LedgerBook.h"
#include "tests/resources/BookChecks.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDir>
#include <QFile>

LedgerBook::LedgerBook(TestDatabase::Where where, const QString& structure) : fixture(where)
{
    DbConnection& db = conn();
    db.execute(QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION, COMPONENT_SEPERATOR,"
                              " MAIN_ACTIVITY, CURRENCY_ID, COST_CALC_METHOD) VALUES ('LEDGER', 'Ledger Test Co', 1, :LOCATION,"
                              " '-----', 0, 1, 1)"),
               {{QStringLiteral("LOCATION"), structure}});
    // BRANCHES rows 0 to 2 match the loop in addYear(), which writes branch periods for exactly
    // these three ids.
    for (const auto& [id, name] : {std::pair(0, "Head Office"), std::pair(1, "Riyadh"), std::pair(2, "Jeddah")})
        db.execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME, WEEKLY_HOURS, WEEKLY_WORK_DAYS_COUNT) VALUES (:ID, :NAME, 40, 5)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QString::fromLatin1(name)}});
    db.execute(QStringLiteral("INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (3, 'Sales')"));
    db.execute(QStringLiteral("INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (5, 'Service')"));
    db.execute(QStringLiteral("INSERT INTO DIVISIONS (DIVISION_ID, DESCRIPTION) VALUES (1, 'North')"));
    db.execute(QStringLiteral("INSERT INTO DIVISIONS (DIVISION_ID, DESCRIPTION) VALUES (2, 'South')"));
    // DEP_ID is the key that employees refer to, and CLASS points at the DEPARTMENTS row: key 1 is
    // kind 3 (Sales), key 2 is kind 5 (Service). The divisions below are linked the same way.
    db.execute(QStringLiteral("INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, CLASS, NAME) VALUES (1, 1, 3, 'Riyadh sales')"));
    db.execute(QStringLiteral("INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, CLASS, NAME) VALUES (2, 1, 5, 'Riyadh service')"));
    db.execute(QStringLiteral("INSERT INTO BRANCH_DIVISIONS (DIV_ID, BRANCH_ID, CLASS, NAME) VALUES (1, 1, 1, 'Riyadh north')"));
    db.execute(QStringLiteral("INSERT INTO BRANCH_DIVISIONS (DIV_ID, BRANCH_ID, CLASS, NAME) VALUES (2, 1, 2, 'Riyadh south')"));
    db.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                              " TERMINATED) VALUES (1, 'Sara', 'Haddad', 'SARA', 4, 1, 1, 0)"));
    // DEPARTMENT_ID 2 is the branch department "Riyadh service", not a DEPARTMENTS key. Unlike
    // employee 1, this employee has both a department and a division.
    db.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                              " TERMINATED, DEPARTMENT_ID, DIVISION_ID) VALUES (2, 'Omar', 'Saleh', 'OMAR', 1, 1, 1, 0, 2, 1)"));
    open();
}

LedgerBook::LedgerBook(const QString& serverFile) : fixture(serverFile)
{
    open();
}

// The globals set here are shared by the whole test process, so each book puts them back to a
// known state before the login. The login comes last because it reads the employee from the tables
// opened above.
void LedgerBook::open()
{
    mis().OpenAdminTbls();
    mis().OpenBasicTbls();
    Globals::ConfigRec.Initialize.FirstTimeToRun = false;
    Globals::PrefRec.Acc.ActivePostingPeriod = 0;
    Globals::PrefRec.Acc.ActivePostingyear = 0;
    ApplicData::StartingUp = false;
    CurUserIsDbAdmin = false;
    logIn(1);
}

// The module is destroyed while dmMain still points at it and while the database fixture is still
// alive; the pointer is cleared only afterwards.
LedgerBook::~LedgerBook()
{
    m_main.reset();
    dmMain = nullptr;
}

DbConnection& LedgerBook::conn()
{
    return mis().sqlConn;
}

// CurBranchId is copied from the current row of cdsCurEmp, so logInEmployee() has to come first.
void LedgerBook::logIn(int employeeId)
{
    logInEmployee(mis(), employeeId);
    CurBranchId = mis().cdsCurEmp->fieldByName(QStringLiteral("BRANCH_ID")).asInteger();
    mis().LocateCurUserBranch();
}

// dmMain is set before prepare and DataModuleCreate() run, so code that goes through the global
// already reaches the new module. Event handlers that prepare installs are in place before the
// creation work opens datasets.
void LedgerBook::createLedger(const std::function<void(TdmMain&)>& prepare)
{
    m_main = std::make_unique<TdmMain>();
    dmMain = m_main.get();
    if (prepare)
        prepare(*m_main);
    m_main->DataModuleCreate();
}

void LedgerBook::addCategory(int id, const QString& description, int cls)
{
    // The conditional covers the whole "or": classes 1 and 4 get NORMAL 2, any other class gets 1.
    // Cash of class 1 is stored with 2, a payable of class 2 with 1.
    conn().execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, :N)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("D"), description}, {QStringLiteral("C"), cls},
                    {QStringLiteral("N"), cls == 1 || cls == 4 ? 2 : 1}});
}

// Parts left as null variants are bound as NULL. The name is built from category, branch,
// department and division: category 1100 in branch 1 gives "1100-01", and with department 2 and
// division 1 it gives "1100-01-02-01". Fund, job and cost do not show in it.
qint64 LedgerBook::addAccount(int financialId, int branch, QVariant department, QVariant division, QVariant fund,
                              QVariant job, QVariant cost, qint64 id)
{
    // Generated keys start at 1001, since the counter begins at 1000 and is raised first. A given
    // id does not move the counter, so it must stay clear of the generated keys.
    const qint64 key = id > 0 ? id : ++m_nextAccount;
    QString number = QStringLiteral("%1-%2").arg(financialId, 4, 10, QLatin1Char('0')).arg(branch, 2, 10, QLatin1Char('0'));
    for (const QVariant& part : {department, division})
        if (!part.isNull())
            number += QStringLiteral("-%1").arg(part.toInt(), 2, 10, QLatin1Char('0'));
    // Account numbers are unique: a second account of the same components
    // (or of a fund, job or cost the number leaves out) gets its key added.
    if (value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ACCOUNT_NAME = '%1'").arg(number)).toInt() > 0)
        number += QStringLiteral("#%1").arg(key);
    conn().execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID, DIVISION_ID,"
                                  " FUND_ID, JOB_ID, COST_ID, ACCOUNT_SIGNATURE, SUSPENDED) VALUES (:ID, :NAME, :FIN, :BRANCH, :DEP,"
                                  " :DIV, :FUND, :JOB, :COST, '12000', 0)"),
                   {{QStringLiteral("ID"), key}, {QStringLiteral("NAME"), number}, {QStringLiteral("FIN"), financialId},
                    {QStringLiteral("BRANCH"), branch}, {QStringLiteral("DEP"), department}, {QStringLiteral("DIV"), division},
                    {QStringLiteral("FUND"), fund}, {QStringLiteral("JOB"), job}, {QStringLiteral("COST"), cost}});
    return key;
}

// The start must be the first day of a month for ACTIVE_PERIOD to equal the end of period 1: 1
// January 2019 plus a month less a day is 31 January. The year's start is stored as a day number,
// the period ends as dates.
void LedgerBook::addYear(const QDate& start, int yearIsClosed)
{
    QString columns = QStringLiteral("FISCAL_YEAR_START, ACTIVE_PERIOD, PERIOD_COUNT, YEAR_IS_CLOSED");
    QString values = QStringLiteral(":START, :ACTIVE, 12, :CLOSED");
    QVariantMap params{{QStringLiteral("START"), toDayNumber(start)},
                       {QStringLiteral("ACTIVE"), start.addMonths(1).addDays(-1)},
                       {QStringLiteral("CLOSED"), yearIsClosed}};
    // Columns, placeholders and parameters grow together, so the three must stay in step. For n =
    // 2 in 2019 the loop adds PERIOD2_END_DATE with :E2 bound to 28 February; daysInMonth() takes
    // care of leap years.
    for (int n = 1; n <= 12; ++n) {
        const QDate month = start.addMonths(n - 1);
        const QDate end(month.year(), month.month(), month.daysInMonth());
        columns += QStringLiteral(", PERIOD%1_END_DATE, PERIOD%1_DESCRIPTION, PERIOD%1_CONTAINS_TRANSACTIONS").arg(n);
        values += QStringLiteral(", :E%1, :D%1, 0").arg(n);
        params.insert(QStringLiteral("E%1").arg(n), end);
        params.insert(QStringLiteral("D%1").arg(n), QLocale::c().monthName(month.month()));
    }
    conn().execute(QStringLiteral("INSERT INTO FISCAL_YEAR_PERIODS (%1) VALUES (%2)").arg(columns, values), params);
    // Twelve periods for three branches make 36 rows, with end dates taken from the parameters
    // above so that they equal those of the year's own row.
    for (int n = 1; n <= 12; ++n)
        for (int branch = 0; branch <= 2; ++branch)
            conn().execute(QStringLiteral("INSERT INTO BRANCH_PERIODS (END_DATE, BRANCH_ID, FISCAL_YEAR_START, SHUT_DOWN)"
                                          " VALUES (:END, :BRANCH, :START, 0)"),
                           {{QStringLiteral("END"), params.value(QStringLiteral("E%1").arg(n))},
                            {QStringLiteral("BRANCH"), branch}, {QStringLiteral("START"), toDayNumber(start)}});
}

void LedgerBook::addCalendarYear(int year, int yearIsClosed)
{
    addYear(QDate(year, 1, 1), yearIsClosed);
}

// The date is the only limit besides the branch, so periods of earlier fiscal years are shut too.
// With 31 March 2019, January to March of that year are shut and April stays open.
void LedgerBook::shutPeriods(int branch, const QDate& upTo)
{
    conn().execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 1 WHERE BRANCH_ID = :B AND END_DATE <= :UPTO"),
                   {{QStringLiteral("B"), branch}, {QStringLiteral("UPTO"), upTo}});
}

// Needs createLedger() first. Each dataset is closed before it is opened so that its rows are read
// again.
void LedgerBook::reloadLedger()
{
    for (ClientDataSet* dataSet : {dm().cdsFiscalYears, dm().cdsAccounts, dm().cdsGlAccounts, dm().cdsFinancial}) {
        dataSet->close();
        dataSet->open();
    }
}

// The period number becomes part of the column name, and fiscalYear is the day number of the
// year's first day, such as 43466. A missing balance row and an empty cell both come back as zero,
// so a test cannot tell them apart here.
Money LedgerBook::cell(qint64 account, int fiscalYear, int period)
{
    const QVariant v = value(QStringLiteral("SELECT PERIOD%1_BALANCE FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = %2"
                                            " AND FISCAL_YEAR_START = %3").arg(period).arg(account).arg(fiscalYear));
    return v.isNull() ? Money() : v.value<Money>();
}

QVariant LedgerBook::value(const QString& sql)
{
    return readValue(conn(), sql);
}

QStringList LedgerBook::balanceDifferences()
{
    return BookChecks::balanceDifferences(conn());
}

// The list is filled in memory, and emptied first so that a second call replaces the codes instead
// of adding to them.
void applicationsList(TdmMis& mis, std::initializer_list<int> codes)
{
    ClientDataSet* list = mis.cdsApplic;
    if (!list->active())
        list->createDataSet();
    list->emptyDataSet();
    for (int code : codes)
        list->appendRecord({code, QStringLiteral("Application %1").arg(code)});
}

// Writes one row with the view right for each application. The rows go to the database only; the
// applications list is a separate matter, and a user below manager needs both.
void giveAccess(LedgerBook& book, int employee, std::initializer_list<int> applications)
{
    for (int application : applications)
        book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEE_AUTHORITY (EMPLOYEE_ID, APPLICATION_ID, VIEW_PRIV)"
                                           " VALUES (:E, :A, 1)"),
                            {{QStringLiteral("E"), employee}, {QStringLiteral("A"), application}});
}
