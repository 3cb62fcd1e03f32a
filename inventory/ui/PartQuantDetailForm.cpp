/*
 * Binds the inherited grid to the shared dataset dmMain->cdsStorePartQuant; it runs no query, so
 * the window shows the rows the caller has loaded.
 */
#include "inventory/ui/PartQuantDetailForm.h"

#include "ledger/MainDm.h"
#include "platform/ui/DataSource.h"

TfmPartQuantDetail::TfmPartQuantDetail(QWidget* parent)
    : TPartGridForm(QStringLiteral("fmPartQuantDetail"), QStringLiteral("Part Quantities"), parent)
{
    DataSource1->setDataSet(dmMain->cdsStorePartQuant);
    addColumn("STORE_NAME", "Store");
    addColumn("ON_HAND", "On hand");
    addColumn("ALLOCATED", "Allocated");
    addColumn("BACK_ORDERED", "Back ordered");
    addColumn("Available", "Available");
    // Room for the store's name beside the four quantities.
    resize(700, 320);
}
