#pragma once

#include <QString>

// The store items' print: "Store Inventory Part List" of the inventory
// family (InvPartsFamily, SalesPrint.h) over the rows of the store chosen in
// the store items list (dmMain->cdsStorePartsByStore, the report connection
// "rdcStorePartsByStore"), with the company's header and "Filter1" =
// "Store name: " and the store's name. With an empty FileName through the
// engine's current settings, else to that PDF file.
void PrintStorePartList(const QString& StoreName, const QString& FileName = {});
