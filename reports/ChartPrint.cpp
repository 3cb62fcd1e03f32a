/*
 * Prints the chart of accounts reports from the ledger's datasets. The public functions choose or
 * prepare one dataset, with its filter and order, and hand it to printList, which points the
 * shared report project at the language's file, sets the parameters and runs the report. The
 * report reads through connections kept on dmMain, so the dataset's state at the moment of the run
 * is what gets printed.
 */
#include "reports/ChartPrint.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportProject.h"
#include "reports/ReportParams.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFileInfo>

namespace {
QString familyFile(int PrintingLanguage)
{
    return ReportFamilyFileIn(QString::fromLatin1(AccountsFamily), PrintingLanguage);
}

// The connections the chart's reports read, made once beside the ledger's
// own.
void connect(const char* name, ClientDataSet* dataSet)
{
    // A connection already there keeps its first dataset and the one passed now is ignored, so a
    // name must go with the same dataset each time.
    if (!ReportDataConnection::find(QString::fromLatin1(name)))
        new ReportDataConnection(QString::fromLatin1(name), dataSet, false, dmMain);
}

// The rows of "Account Totals", made once beside the ledger's datasets.
ClientDataSet* accountTotalsRows()
{
    const QString name = QStringLiteral("cdsAccTotalsReport");
    if (auto* rows = dmMain->findChild<ClientDataSet*>(name, Qt::FindDirectChildrenOnly))
        return rows;
    auto* rows = new ClientDataSet(dmMain);
    rows->setObjectName(name);
    // Names and order follow the SELECT list of PrintAccountTotals, which fills these fields; keep
    // the two in step.
    FieldDefs& defs = rows->fieldDefs();
    for (const char* key : {"ACCOUNT_ID", "FINANCIAL_ID", "BRANCH_ID"})
        defs.add(QString::fromLatin1(key), FieldType::LargeInt);
    defs.add(QStringLiteral("ACCOUNT_NAME"), FieldType::String, 120);
    defs.add(QStringLiteral("DESCRIPTION"), FieldType::String, 150);
    for (const char* money : {"OPEN_BALANCE", "YEAR_MOVEMENT", "CLOSING_BALANCE", "YEAR_BUDGET"})
        defs.add(QString::fromLatin1(money), FieldType::Money);
    return rows;
}

void printList(int PrintingLanguage, ClientDataSet* rows, const QString& ReportName, const QString& FileName,
               const QVariantMap& params = {})
{
    connect("rdcChartAccounts", dmMain->cdsAccounts);
    connect("rdcChartFinancial", dmMain->cdsFinancial);
    connect("rdcAccountTotals", accountTotalsRows());
    ReportProject& project = *dmReport->RvProject;
    project.close();
    // The next print of another family opens its own file again.
    OpenReportFamily = -1;
    project.setProjectFile(familyFile(PrintingLanguage));
    // By now the project is closed and OpenReportFamily is -1, so after this error no family
    // counts as open.
    if (!QFileInfo(project.fileName()).isFile())
        throw AppError(TranslateMessageText(QStringLiteral("Report file was not found")));
    project.open();
    // Leftover parameters go first; clearing them later would take the header, footer and caller's
    // values along.
    ClearReportParamsIfPending();
    FillReportHeaderFooter();
    for (auto it = params.begin(); it != params.end(); ++it)
        project.setParam(it.key(), it.value().toString());
    if (!rows->active())
        rows->open();
    RunReportWithEnglishResources(ReportName, FileName);
}
}

bool ChartPrintingAvailable(int PrintingLanguage)
{
    const QString file = familyFile(PrintingLanguage);
    return !file.isEmpty() && QFileInfo(file + QStringLiteral(".orpt")).isFile();
}

void PrintAccountList(int PrintingLanguage, const QString& FileName)
{
    printList(PrintingLanguage, dmMain->cdsAccounts, QStringLiteral("Account List"), FileName);
}

void PrintFinancialList(int PrintingLanguage, const QString& FileName)
{
    printList(PrintingLanguage, dmMain->cdsFinancial, QStringLiteral("Financial List"), FileName);
}

void PrintFinancialCategories(int PrintingLanguage, int Class, const QString& FileName)
{
    ClientDataSet& categories = dmMain->cdsFinancial->opened();
    // Puts the filter back when the function ends, also by an exception, so it has to stand before
    // the first change and last through the run.
    const DataSetSettingsGuard keep({&categories});
    categories.setFiltered(false);
    // Class 3 gives "CLASS = 3"; 0 or less gives an empty filter that stays off, so every category
    // is printed.
    categories.setFilter(Class > 0 ? QStringLiteral("CLASS = %1").arg(Class) : QString());
    categories.setFiltered(Class > 0);
    if (categories.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no financial category to print")));
    printList(PrintingLanguage, &categories, QStringLiteral("Financial List"), FileName);
}

void PrintAccountTotals(int PrintingLanguage, int FiscalYearStart, const QString& FileName)
{
    QString movement;
    QString budget;
    // Each period is coalesced by itself, since one NULL would make the whole sum NULL. The text
    // grows as COALESCE(B.PERIOD1_BALANCE, 0) + COALESCE(B.PERIOD2_BALANCE, 0) and so on.
    for (int n = 1; n <= 13; ++n) {
        movement += QStringLiteral("%1COALESCE(B.PERIOD%2_BALANCE, 0)").arg(n > 1 ? QStringLiteral(" + ") : QString()).arg(n);
        budget += QStringLiteral("%1COALESCE(B.PERIOD%2_BUDGET, 0)").arg(n > 1 ? QStringLiteral(" + ") : QString()).arg(n);
    }
    ClientDataSet& rows = *accountTotalsRows();
    // The year is tested in the ON clause; in a WHERE it would drop the accounts without a balance
    // row. The movement text fills both %1 places: opening 100 and movement 25 give closing 125.
    fillFromQuery(rows, dmMis->sqlConn,
                  QStringLiteral("SELECT A.ACCOUNT_ID, A.FINANCIAL_ID, A.BRANCH_ID, A.ACCOUNT_NAME, F.DESCRIPTION,"
                                 " COALESCE(B.OPEN_BALANCE, 0) AS OPEN_BALANCE, %1 AS YEAR_MOVEMENT,"
                                 " COALESCE(B.OPEN_BALANCE, 0) + %1 AS CLOSING_BALANCE, %2 AS YEAR_BUDGET"
                                 " FROM ACCOUNTS A JOIN FINANCIAL F ON F.FINANCIAL_ID = A.FINANCIAL_ID"
                                 " LEFT JOIN GL_ACC_BALANCES B ON B.ACCOUNT_ID = A.ACCOUNT_ID AND B.FISCAL_YEAR_START = :YEAR"
                                 " ORDER BY A.ACCOUNT_ID")
                      .arg(movement, budget),
                  {{QStringLiteral("YEAR"), FiscalYearStart}});
    // The accounts as the list shows them.
    ClientDataSet& list = *dmMain->cdsGlAccounts;
    // The rows outlive the print, so a filter left by the last one is replaced even when the list
    // has none. Fields named by the list's filter and index must exist in accountTotalsRows.
    rows.setFiltered(false);
    rows.setFilter(list.filtered() ? list.filter() : QString());
    rows.setFiltered(list.filtered());
    rows.setIndexFieldNames(list.indexFieldNames());
    printList(PrintingLanguage, &rows, QStringLiteral("Account Totals"), FileName,
              {{QStringLiteral("FiscalYear"), fromDayNumber(FiscalYearStart).toString(QStringLiteral("dd/MM/yyyy"))}});
}
