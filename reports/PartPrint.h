#pragma once

#include <QString>
#include <QtGlobal>

// The prints of the part screens, over the report family "INV_PARTS" (an
// "ENG_" and an "ARB_" definition in the reports folder, picked by the
// printing language as RptShared.h says), each under the run protocol of
// RptShared.h: with an empty FileName through the engine's current
// settings, else to that PDF file. A missing file stops with "Report file
// was not found".

inline constexpr char InventoryPartsFamily[] = "INV_PARTS";

// "Inventory Part Details": the part (located in dmMain->cdsInvParts, "Part
// was not found" else) with its quantities in every store.
void PrintInventoryPartDetails(qint64 Part, const QString& FileName = {});
// "Inventory Part List": every part (Store 0), or the parts the store
// keeps with their quantity on hand there.
void PrintInventoryPartList(int Store, const QString& FileName = {});
