#include "ledger/MainDm.h"

#include "startup/MisDm.h"

TdmMain* dmMain = nullptr;

TdmMain::TdmMain(QObject* parent) : DataModule(QStringLiteral("dmMain"), parent) {}

void TdmMain::DataModuleCreate()
{
    dmMis->LocateCurUserBranch();
    // The datasets of the current user are opened here as the ledger's
    // tables come.
}
