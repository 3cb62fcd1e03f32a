#include "job_costing/ExtraSaleDm.h"

#include "startup/MisDm.h"

TdmExtraSale* dmExtraSale = nullptr;

TdmExtraSale::TdmExtraSale(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmExtraSale"));
}

TdmExtraSale::~TdmExtraSale() = default;

void TdmExtraSale::DataModuleCreate()
{
    if (dmMis->terminating)
        return;
    dmMis->LocateCurUserBranch();
    // The project and job datasets are opened here as their tables come.
}
