#pragma once

#include "inventory/ui/PartGridForm.h"

// A part's quantities in each store ("Part Quantities"), read-only, over
// dmMain->cdsStorePartQuant, which the caller opens for the part before it
// shows the window and closes afterwards.
class TfmPartQuantDetail : public TPartGridForm {
    Q_OBJECT
public:
    explicit TfmPartQuantDetail(QWidget* parent = nullptr);
};
