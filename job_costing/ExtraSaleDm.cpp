#include "job_costing/ExtraSaleDm.h"

#include "foundation/Globals.h"
#include "foundation/SelectionList.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "startup/MisDm.h"

TdmExtraSale* dmExtraSale = nullptr;

namespace {
ClientDataSet* selectionList(QObject* module, const char* name, const char* key)
{
    auto* list = new ClientDataSet(module);
    list->setObjectName(QString::fromLatin1(name));
    FieldDef def;
    def.name = QString::fromLatin1(key);
    def.type = FieldType::LargeInt;
    SelectionList::CreateSelectionList(*list, def);
    SelectionList::LinkSelectedAsInt(*list);
    return list;
}
}

TdmExtraSale::TdmExtraSale(QObject* parent) : DataModule(QStringLiteral("dmExtraSale"), parent)
{
    DbConnection& connection = dmMis->sqlConn;
    cdsProjects = makeTable(connection, QStringLiteral("Projects"), QStringLiteral("SELECT * FROM PROJECTS ORDER BY PROJECT_ID"));
    cdsJobs = makeTable(connection, QStringLiteral("Jobs"), QStringLiteral("SELECT * FROM JOBS ORDER BY JOB_ID"));
    cdsCosts = makeTable(connection, QStringLiteral("Costs"), QStringLiteral("SELECT * FROM COSTS WHERE COST_ID > 1000 ORDER BY COST_ID"));
    cdsJobsByProject = makeTable(connection, QStringLiteral("JobsByProject"),
                                 QStringLiteral("SELECT JOB_ID, DESCRIPTION, RELEATED_REC_REF FROM JOBS WHERE PROJECT_ID = :PROJECT_ID"));
    cdsJobsByProject->beforeOpen = [this](ClientDataSet& ds) {
        const bool current = cdsProjects->active() && !cdsProjects->isEmpty();
        ds.setParam(QStringLiteral("PROJECT_ID"), current ? cdsProjects->fieldByName(QStringLiteral("PROJECT_ID")).value() : QVariant());
    };
    cdsJobsByProject->beforeRefresh = cdsJobsByProject->beforeOpen;
    cdsJobSelect = selectionList(this, "cdsJobSelect", "JobId");
    cdsCostSelect = selectionList(this, "cdsCostSelect", "CostId");
    cdsTellerShifts =
        makeTable(connection, QStringLiteral("TellerShifts"), QStringLiteral("SELECT * FROM TELLER_SHIFTS ORDER BY SHIFT_ID"));
    RegisterJobCostingDataSets(cdsProjects, cdsJobs, cdsCosts);
    AccountChart::RegisterJobCostingSelections(cdsJobSelect, cdsCostSelect, cdsJobsByProject);
}

TdmExtraSale::~TdmExtraSale()
{
    RegisterJobCostingDataSets(nullptr, nullptr, nullptr);
    AccountChart::RegisterJobCostingSelections(nullptr, nullptr, nullptr);
}

void TdmExtraSale::DataModuleCreate()
{
    dmMis->LocateCurUserBranch();
    if (!CompanySetupPending && !Globals::ConfigRec.Initialize.FirstTimeToRun)
        OpenCurUserTbls();
}

void TdmExtraSale::OpenCurUserTbls()
{
    for (ClientDataSet* table : {cdsProjects, cdsJobs, cdsCosts})
        table->openOnFirstUse();
}
