#include "ledger/MainDm.h"

#include "startup/MisDm.h"

TdmMain* dmMain = nullptr;

TdmMain::TdmMain(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmMain"));
}

TdmMain::~TdmMain() = default;

void TdmMain::DataModuleCreate()
{
    if (dmMis->terminating)
        return;
    dmMis->LocateCurUserBranch();
    // The datasets of the current user are opened here as the ledger's
    // tables come.
}
