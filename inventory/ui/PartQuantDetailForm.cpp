#include "inventory/ui/PartQuantDetailForm.h"

#include "ledger/MainDm.h"
#include "platform/ui/DataSource.h"

TfmPartQuantDetail::TfmPartQuantDetail(QWidget* parent)
    : TPartGridForm(QStringLiteral("fmPartQuantDetail"), QStringLiteral("Part Quantities"), parent)
{
    DataSource1->setDataSet(dmMain->cdsStorePartQuant);
    addColumn("STORE_ID", "Store");
    addColumn("ON_HAND", "On hand");
    addColumn("ALLOCATED", "Allocated");
    addColumn("BACK_ORDERED", "Back ordered");
    addColumn("Available", "Available");
}
