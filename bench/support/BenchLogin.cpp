#include "bench/support/BenchLogin.h"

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
    current.emptyDataSet();
    current.append();
    for (int i = 0; i < current.fieldCount(); ++i)
        if (const Field* source = employees.findField(current.field(i).fieldName()))
            current.field(i).setValue(source->value());
    current.post();
    CurBranchId = 1;
    dmMis->LocateCurUserBranch();
}
