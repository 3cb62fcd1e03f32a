#include "job_costing/ExtraSaleDm.h"

#include "startup/MisDm.h"

TdmExtraSale* dmExtraSale = nullptr;

TdmExtraSale::TdmExtraSale(QObject* parent) : DataModule(QStringLiteral("dmExtraSale"), parent) {}

void TdmExtraSale::DataModuleCreate()
{
    dmMis->LocateCurUserBranch();
    // The project and job datasets are opened here as their tables come.
}
