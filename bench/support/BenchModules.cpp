/*
 * Builds the ledger and sales surroundings a benchmark runs in. AddBenchYear and
 * SetBenchSaleAccounts write the fiscal year, accounts and store into a book that already has its
 * company rows; the Open functions then log in and create the global data modules over that book.
 * CloseBenchModules deletes those modules again. StopAtAnyQuestion replaces the dialogs, so that
 * an unattended run ends with a message instead of waiting for an answer.
 */
#include "bench/support/BenchModules.h"

#include "bench/support/BenchLogin.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QVariantMap>
#include <memory>

int BenchYearStart()
{
    return toDayNumber(QDate(QDate::currentDate().year(), 1, 1));
}

QDate BenchMonthEnd(const QDate& day)
{
    // The month's length serves as the day, which covers leap years: any day of February 2024
    // gives February 29.
    return QDate(day.year(), day.month(), day.daysInMonth());
}

void AddBenchYear(DbConnection& connection)
{
    const QDate start(QDate::currentDate().year(), 1, 1);
    QString columns = QStringLiteral("FISCAL_YEAR_START, ACTIVE_PERIOD, PERIOD_COUNT, YEAR_IS_CLOSED");
    QString values = QStringLiteral(":START, :FIRST, 12, 0");
    // The year start is bound as a day number, the period ends as dates. The active period is
    // named by its end date, here January 31.
    QVariantMap params{{QStringLiteral("START"), BenchYearStart()}, {QStringLiteral("FIRST"), BenchMonthEnd(start)}};
    // Columns, placeholders and values grow together and must stay in step: n = 2 adds
    // PERIOD2_END_DATE, :E2 and the last day of February.
    for (int n = 1; n <= 12; ++n) {
        columns += QStringLiteral(", PERIOD%1_END_DATE").arg(n);
        values += QStringLiteral(", :E%1").arg(n);
        params.insert(QStringLiteral("E%1").arg(n), BenchMonthEnd(start.addMonths(n - 1)));
    }
    connection.execute(QStringLiteral("INSERT INTO FISCAL_YEAR_PERIODS (%1) VALUES (%2)").arg(columns, values), params);
    // Branch 1 gets twelve open periods, with the same end dates and year start as the year's row
    // above.
    for (int n = 1; n <= 12; ++n)
        connection.execute(QStringLiteral("INSERT INTO BRANCH_PERIODS (END_DATE, BRANCH_ID, FISCAL_YEAR_START, SHUT_DOWN)"
                                          " VALUES (:END, 1, :START, 0)"),
                           {{QStringLiteral("END"), BenchMonthEnd(start.addMonths(n - 1))},
                            {QStringLiteral("START"), BenchYearStart()}});
}

void SetBenchSaleAccounts(DbConnection& connection, int boughtStock, int madeStock, int receivable, int cash)
{
    // There is no WHERE, so this sets every company row; a bench book has one. An UPDATE that
    // matches no row is not an error in SQL, so the company, currency 1 and branch 1 must have
    // been added before.
    connection.execute(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = 2, VEND_PART_INVENTORY_ACC = %1, VEND_PART_SALE_ACC = 4000,"
                                      " VEND_PART_SALE_COST_ACC = 5000, PROD_PART_INVENTORY_ACC = %2, PROD_PART_SALE_ACC = 4100,"
                                      " PROD_PART_SALE_COST_ACC = 5010, SERVICE_SALE_ACC = 4200")
                           .arg(boughtStock)
                           .arg(madeStock));
    connection.execute(QStringLiteral("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = %1, CASH_ACCOUNT_ID = %2,"
                                      " EXCHANGE_GAIN_LOSE_ACC_ID = 4800 WHERE CURRENCY_ID = 1")
                           .arg(receivable)
                           .arg(cash));
    connection.execute(QStringLiteral("UPDATE BRANCHES SET INV_PREFIX = 'INV' WHERE BRANCH_ID = 1"));
    connection.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
}

namespace {
// The login of employee 1 with every application listed.
void openLogin(const QString& file)
{
    OpenBenchLogin(file);
    ClientDataSet& applications = *dmMis->cdsApplic;
    // A dataset has to be active before it can be emptied and filled. The codes run from 0 to 11,
    // twelve rows in all.
    if (!applications.active())
        applications.createDataSet();
    applications.emptyDataSet();
    for (int code = 0; code <= 11; ++code)
        applications.appendRecord({code, QStringLiteral("Application %1").arg(code)});
}
}

// Makes no sales module and leaves waiting datasets unopened. The report module comes before the
// main one here, the other way round from OpenBenchModules.
void OpenBenchLedgerModules(const QString& file)
{
    openLogin(file);
    dmReport = new TdmReport;
    dmReport->LoadEngSetUpData();
    dmReport->AdminLoadLookUpData(-1);
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
}

void OpenBenchModules(const QString& file)
{
    openLogin(file);
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    dmReport = new TdmReport;
    dmReport->LoadEngSetUpData();
    dmReport->AdminLoadLookUpData(-1);
    dmSales = new TdmSales;
    dmSales->DataModuleCreate();
    OpenWaitingDataSets();
}

void OpenWaitingDataSets()
{
    for (QObject* module : std::initializer_list<QObject*>{dmMis, dmMain, dmReport, dmSales}) {
        // A module that was not made is null, as dmSales is when just the ledger modules were
        // opened.
        if (!module)
            continue;
        for (ClientDataSet* dataSet : module->findChildren<ClientDataSet*>())
            dataSet->active(); // a dataset waiting for its first use opens here
    }
}

// Deletes in the reverse of the order in OpenBenchModules, with dmMis, made first, going last.
// Deleting a null pointer does nothing, and the pointers are reset, so a second call is harmless
// and the modules can be opened again.
void CloseBenchModules()
{
    delete dmSales;
    dmSales = nullptr;
    delete dmReport;
    dmReport = nullptr;
    delete dmMain;
    dmMain = nullptr;
    delete dmMis;
    dmMis = nullptr;
}

namespace {
class NoQuestions : public DialogSeam {
public:
    // qFatal does not return, so no reply has to be made up.
    DialogReply ask(const DialogRequest& request) override { qFatal("Unexpected question: %s", qPrintable(request.text)); }
};
}

void StopAtAnyQuestion()
{
    Dialogs::install(std::make_unique<NoQuestions>());
}
