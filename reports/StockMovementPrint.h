#pragma once

#include <QString>

// The stock movement's print: "Stock Movement" of the inventory family
// (InvPartsFamily, SalesPrint.h) for the movement on which
// dmMain->cdsStockMovements stands: its number, date and remarks, the
// sending and receiving stores with their branches, and its lines (part,
// description, quantity: the report connection "rdcStockMovItems"), with
// the company's header. With an empty FileName through the engine's
// current settings, else to that PDF file.
void PrintStockMovement(const QString& FileName = {});
