#include "hr/ExtraDm.h"

#include "startup/MisDm.h"

TdmExtra* dmExtra = nullptr;

TdmExtra::TdmExtra(QObject* parent) : DataModule(QStringLiteral("dmExtra"), parent) {}

void TdmExtra::DataModuleCreate()
{
    dmMis->LocateCurUserBranch();
    // The payroll datasets (pay grades, pay periods, work orders) are opened
    // here, each skipped when the user lacks the right, as their tables come.
}
