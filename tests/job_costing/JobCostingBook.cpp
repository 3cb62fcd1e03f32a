/*
 * Builds a company book in the test database for job-costing tests, with its accounts, a project,
 * a job and two pay periods. The constructor writes its rows by SQL before it makes the ledger,
 * then re-reads the company and branch datasets. openModules() is a separate second step: it makes
 * the payroll and job-costing modules, which share one time-sheet dataset, and publishes both
 * through global pointers. The destructor undoes that step in reverse order. The remaining helpers
 * work on the database directly by SQL.
 */
#include "tests/job_costing/JobCostingBook.h"

#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"

JobCostingBook::JobCostingBook(TestDatabase::Where where, const std::function<void()>& beforeLedger) : book(where)
{
    book.addCategory(1400, QStringLiteral("Work in process"), 1);
    book.addCategory(2400, QStringLiteral("Job cost payroll"), 2);
    book.addCategory(2410, QStringLiteral("Factory overhead applied"), 2);
    wip = book.addAccount(1400, 1);
    payroll = book.addAccount(2400, 1);
    book.addAccount(2410, 1);
    execute(QStringLiteral("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = 1400, JOBCOST_PAYROLL_ACC = 2400, FACTORY_OVERHEAD_ACC = 2410"));
    execute(QStringLiteral("UPDATE BRANCHES SET OVERHEAD_TYPE = 1, OVERHEAD_RATE = 0, PROJ_COMM_PREFIX = 'PRJ' WHERE BRANCH_ID = 1"));
    execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, ENTRY_DATE, CLOSING_DATE,"
                           " CLOSED) VALUES (1, 'Tower', 'PRJ1903001', 1, 1, '2019-03-01', '2019-06-30', 0)"));
    execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, START_DATE, CLOSE_DATE, CLOSED)"
                           " VALUES (10, 1, 'Wiring', '2019-03-01', '2019-03-20', 0)"));
    execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1001, 'Labour')"));
    execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, HOURS_ESTIMATE) VALUES (10, 1001, 40)"));
    // LAST_DATE is filled with a day number, while START_DATE and PERIOD take date literals.
    execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, POSTED)"
                           " VALUES (76, 1, 1, '2019-02-01', %1, '2019-02-28', 3)")
                .arg(toDayNumber(QDate(2019, 2, 28))));
    execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, POSTED)"
                           " VALUES (77, 1, 1, '2019-03-01', %1, '2019-03-31', 0)")
                .arg(toDayNumber(QDate(2019, 3, 31))));
    book.addCalendarYear(2019);
    // The default argument is an empty function, and calling an empty std::function throws.
    if (beforeLedger)
        beforeLedger();
    book.createLedger();
    // These datasets do not see the SQL updates above until they are refreshed, so the branch is
    // located only afterwards.
    book.mis().cdsCompany->refresh();
    book.mis().cdsBranches->refresh();
    book.mis().LocateCurUserBranch();
    applicationsList(book.mis(), {8, 9, 10});
}

JobCostingBook::~JobCostingBook()
{
    // Each global pointer is cleared before its module goes. The job-costing module goes first
    // because it still points at the payroll module's time sheets.
    dmExtraSale = nullptr;
    m_sale.reset();
    dmExtra = nullptr;
    m_extra.reset();
}

void JobCostingBook::openModules()
{
    m_extra = std::make_unique<TdmExtra>();
    dmExtra = m_extra.get();
    m_extra->DataModuleCreate();
    m_sale = std::make_unique<TdmExtraSale>();
    dmExtraSale = m_sale.get();
    // The dataset belongs to the payroll module, which therefore has to exist before this line and
    // outlive the job-costing module.
    m_sale->TimeSheets = m_extra->cdsTimeSheetsByPeriod;
    m_sale->SetToday(QDate(2019, 3, 15));
    m_sale->OpenCurUserTbls();
}

void JobCostingBook::logIn(int employee, int level, int access)
{
    execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = %1, APPLIC_ACCESS = %2 WHERE EMPLOYEE_ID = %3")
                .arg(level)
                .arg(access)
                .arg(employee));
    // The level and access were written by SQL, so the employees are re-read before the login.
    book.mis().cdsEmployees->refresh();
    book.logIn(employee);
}

void JobCostingBook::execute(const QString& sql)
{
    book.conn().execute(sql);
}

Money JobCostingBook::amount(const QString& sql)
{
    const QVariant v = value(sql);
    // A null value, such as a SUM over no rows, counts as zero.
    return v.isNull() ? Money() : v.value<Money>();
}

void JobCostingBook::hours(const QDate& day, int employee, int itemNo, const char* worked, const char* rate, const char* factor)
{
    execute(QStringLiteral("INSERT INTO PA_WORKED_DAY_HOURS (WORKED_DATE, EMPLOYEE_ID, ITEM_NO, JOB_ID, COST_ID, WORKED_HOURS, RATE,"
                           " RATE_FACTOR) VALUES (%1, %2, %3, 10, 1001, %4, %5, %6)")
                .arg(toDayNumber(day))
                .arg(employee)
                .arg(itemNo)
                .arg(QString::fromLatin1(worked), QString::fromLatin1(rate), QString::fromLatin1(factor)));
}
