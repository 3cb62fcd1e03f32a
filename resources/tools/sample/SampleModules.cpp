/*
 * Brings up the data modules in the order a login needs and takes them down in reverse. The
 * constructor opens the administration tables, makes the report module and logs the employee in
 * before the ledger and sales modules exist; a later logIn finds them and has them read their
 * tables again. The globals dmReport, dmMain and dmSales borrow the modules owned here.
 */
#include "resources/tools/sample/SampleModules.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace {
// The employee's row becomes the current employee's (cdsCurEmp) and his
// branch the current branch, as the login leaves them.
void takeEmployeeRow(int employee)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    ClientDataSet& current = *dmMis->cdsCurEmp;
    if (!employees.locate(QStringLiteral("EMPLOYEE_ID"), employee))
        throw AppError(QStringLiteral("The sample book has no employee %1").arg(employee));
    // One row is kept, so the former employee's goes first. Columns are matched by name, and one
    // that the employee list lacks stays unset.
    current.emptyDataSet();
    current.append();
    for (int i = 0; i < current.fieldCount(); ++i) {
        Field& target = current.field(i);
        if (const Field* source = employees.findField(target.fieldName()))
            target.setValue(source->value());
    }
    current.post();
    dmMis->LocateCurUserBranch();
}
}

SampleModules::SampleModules(int employee)
{
    Globals::ConfigRec.Initialize.FirstTimeToRun = false;
    dmMis->OpenAdminTbls();
    dmMis->OpenBasicTbls();
    m_report = std::make_unique<TdmReport>();
    dmReport = m_report.get();
    if (LanguageName == QLatin1String("ARABIC"))
        m_report->LoadArbSetUpData();
    else
        m_report->LoadEngSetUpData();
    m_report->AdminLoadLookUpData(-1);
    m_report->AdminLoadFilterLookUpData();
    m_report->OpenGenLookUpTbls();
    dmMis->OpenApplicationLists();
    ApplicData::StartingUp = false;
    // m_main is still null here, so this login skips the closing and reopening of tables.
    logIn(employee);
    m_main = std::make_unique<TdmMain>();
    dmMain = m_main.get();
    m_main->DataModuleCreate();
    m_sales = std::make_unique<TdmSales>();
    dmSales = m_sales.get();
    m_sales->DataModuleCreate();
}

SampleModules::~SampleModules()
{
    // Each module goes before its global is cleared, so that code run by its destructor still
    // finds the global set.
    m_sales.reset();
    dmSales = nullptr;
    m_main.reset();
    dmMain = nullptr;
    m_report.reset();
    dmReport = nullptr;
}

void SampleModules::logIn(int employee)
{
    takeEmployeeRow(employee);
    m_report->SetCurUserData(false);
    m_report->OpenBasicTbls();
    // His tables, read for him: lists that follow a user's branch are read
    // again.
    if (m_main) {
        m_sales->CloseAllTbls();
        m_main->CloseAllTbls();
        m_main->OpenCurUserTbls();
        m_sales->OpenCurUserTbls();
    }
}
