#include "hr/ExtraDm.h"

#include "startup/MisDm.h"

TdmExtra* dmExtra = nullptr;

TdmExtra::TdmExtra(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmExtra"));
}

TdmExtra::~TdmExtra() = default;

void TdmExtra::DataModuleCreate()
{
    if (dmMis->terminating)
        return;
    dmMis->LocateCurUserBranch();
    // The payroll datasets (pay grades, pay periods, work orders) are opened
    // here, each skipped when the user lacks the right, as their tables come.
}
