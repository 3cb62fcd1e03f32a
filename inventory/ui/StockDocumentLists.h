#pragma once

#include "sales/ui/DocListFrame.h"

// The lists of the inventory's stock documents in the workbook, each over
// the current branch's documents of dmMain with New and Edit opening the
// document's frame.

// "Stock Movements" (frame command 57): New and Edit open 56; the
// workbook's "Print Stock Movement" prints the movement chosen.
class TfrStockMovements : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrStockMovements(QWidget* owner);
};

// "Stock Adjustments" (frame command 47): New and Edit open 46.
class TfrInvAdjustments : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrInvAdjustments(QWidget* owner);
};
