#include "reports/ChartPrint.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportProject.h"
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
    if (!ReportDataConnection::find(QString::fromLatin1(name)))
        new ReportDataConnection(QString::fromLatin1(name), dataSet, false, dmMain);
}

void printList(int PrintingLanguage, ClientDataSet* rows, const QString& ReportName, const QString& FileName)
{
    connect("rdcChartAccounts", dmMain->cdsAccounts);
    connect("rdcChartFinancial", dmMain->cdsFinancial);
    ReportProject& project = *dmReport->RvProject;
    project.close();
    // The next print of another family opens its own file again.
    OpenReportFamily = -1;
    project.setProjectFile(familyFile(PrintingLanguage));
    if (!QFileInfo(project.fileName()).isFile())
        throw AppError(TranslateMessageText(QStringLiteral("Report file was not found")));
    project.open();
    ClientDataSet& company = *dmMis->cdsCompany;
    project.setParam(QStringLiteral("CompanyName"),
                     company.active() && !company.isEmpty() ? company.fieldByName(QStringLiteral("NAME")).asString() : QString());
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
