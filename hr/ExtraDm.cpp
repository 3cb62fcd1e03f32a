#include "hr/ExtraDm.h"

#include "foundation/Globals.h"
#include "platform/dataset/ClientDataSet.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"

TdmExtra* dmExtra = nullptr;

namespace {
QVariant currentValue(ClientDataSet* dataSet, const char* field)
{
    if (!dataSet || !dataSet->active() || dataSet->isEmpty())
        return {};
    return dataSet->fieldByName(QString::fromLatin1(field)).value();
}
}

TdmExtra::TdmExtra(QObject* parent) : DataModule(QStringLiteral("dmExtra"), parent)
{
    DbConnection& connection = dmMis->sqlConn;
    cdsPayPeriods = makeTable(connection, QStringLiteral("PayPeriods"),
                              QStringLiteral("SELECT * FROM PA_PAY_PERIODS WHERE BRANCH_ID = :BRANCH_ID ORDER BY START_DATE DESC"));
    cdsPayPeriods->beforeOpen = [](ClientDataSet& ds) {
        ds.setParam(QStringLiteral("BRANCH_ID"), currentValue(dmMis->cdsBranches, "BRANCH_ID"));
    };
    cdsPayPeriods->beforeRefresh = cdsPayPeriods->beforeOpen;
    cdsSalarySummaryByPeriod = makeTable(connection, QStringLiteral("SalarySummaryByPeriod"),
                                         QStringLiteral("SELECT * FROM PA_SALARY_DETAILS WHERE PERIOD_ID = :PERIOD_ID"));
    cdsSalarySummaryByPeriod->beforeOpen = [this](ClientDataSet& ds) {
        ds.setParam(QStringLiteral("PERIOD_ID"), currentValue(cdsPayPeriods, "PERIOD_ID"));
    };
    cdsSalarySummaryByPeriod->beforeRefresh = cdsSalarySummaryByPeriod->beforeOpen;
    cdsPayPeriods->afterScroll = [this](ClientDataSet&) {
        if (cdsSalarySummaryByPeriod->active() && cdsSalarySummaryByPeriod->changeCount() == 0)
            cdsSalarySummaryByPeriod->refresh();
    };
}

void TdmExtra::DataModuleCreate()
{
    dmMis->LocateCurUserBranch();
    if (!CompanySetupPending && !Globals::ConfigRec.Initialize.FirstTimeToRun)
        OpenCurUserTbls();
}

void TdmExtra::OpenCurUserTbls()
{
    if (ApplicationInList(8) || ApplicationInList(9))
        dmMis->OpenTableAvoidingNoPermissionErr(*cdsPayPeriods, QStringLiteral("PA_PAY_PERIODS"));
    if (ApplicationInList(8) && cdsPayPeriods->active())
        dmMis->OpenTableAvoidingNoPermissionErr(*cdsSalarySummaryByPeriod, QStringLiteral("PA_SALARY_DETAILS"));
}

void TdmExtra::CloseAllTbls()
{
    cdsSalarySummaryByPeriod->close();
    cdsPayPeriods->close();
}
