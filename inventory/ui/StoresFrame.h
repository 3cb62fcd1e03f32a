#pragma once

#include "sales/ui/DocListFrame.h"

// The store list of the workbook (frame command 23, "INVENTORY / WAREHOUSE
// LIST"): the stores of the user's branch (dmMain->cdsStores) by name, read
// only. New starts a store and Edit (or a double click) reads the current
// one again, both then opening the store record (command 22). A click on a
// title orders by the number or the name (their indexes), the phone or the
// e-mail; Close closes the frames.
class TfrStores : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrStores(QWidget* owner = nullptr);
    void btnNewClick() override;
    void btnEditClick() override;
};
