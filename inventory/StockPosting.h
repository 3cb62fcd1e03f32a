#pragma once

#include <functional>

class ClientDataSet;

// Posting stock documents without a window, each in one transaction on
// dmMis->sqlConn (a failure rolls it all back, is shown, and the user may
// try again: "Try again to apply the updates, if not order has to be
// re-entered"). Questions and refusals go through the dialog seam.
//
// A stock movement (header and items of dmMain: cdsStockMovements,
// cdsStockMovItems) between two stores of one branch is only marked
// posted (linked to 0). Between two branches it moves the value: each
// line's quantity is drawn from the sending branch's cost layers and added
// at the drawn unit cost to the receiving branch's (groups above 2 carry
// none), the line keeps both (COST, COST_ID, TO_COST, TO_COST_ID) and the
// header the total (AMOUNT), and one inventory voucher (4 / 403 / 35, the
// movement its source) carries the transfer through the head office; the
// voucher is linked to the movement and the movement marked posted, the
// mark guarded by POSTED = 0 so that a movement is never posted twice.
enum class TStockPostOutcome { Posted, Refused, Failed };
TStockPostOutcome PostStockMovement(ClientDataSet& Header, ClientDataSet& Items);

// An inventory adjustment (cdsInvAdjustments, cdsInvAdjusItems) of one
// store posts by the header's INITIAL_SETUP: an initial set-up entry (1)
// only builds the layers of its inventory account (INVENTORY_ACC) from its
// lines' unit costs (held negated in COST, or asked for each line), every
// quantity above 0; a normal adjustment (0) values each gain at the
// layers' unit cost (added to them; a part without any comes in at the
// cost entered on it, its average or else its last, and a part of no
// known cost is refused before anything is written, naming it) and each
// loss at its draw, writes each line's value and drawing (COST, COST_ID,
// a guarded update) and, when the values do not sum to 0, one voucher
// (4 / 402 / 34): + the total on the inventory account, - on the counter
// account (INVENT_COUNTER_ACC). The
// drawing number comes from the ledger's generator. While the company's
// initial set-up is not over (InitialInvSetUpPending), the set-up dialog
// decides the kind first and is written into the header by the posting.
TStockPostOutcome PostInvAdjustment(ClientDataSet& Header, ClientDataSet& Items);

// The answers of the initial set-up dialog (TfmInitialInvSetup).
struct TInitialInvSetupAnswer {
    // "This is normal inventory adjustment. Do normal updates only".
    bool NormalAdjustment = false;
    // 0 more records to come, 1 the last set-up record, -1 nothing chosen.
    int LastInitialSetup = -1;
    // 0 the lines' own unit costs, 1 asked for each line.
    int ManualCostEntry = 0;
};
// The dialog shown modally, set by the program's wiring; while none is set
// the header's INITIAL_SETUP alone decides.
std::function<TInitialInvSetupAnswer()>& InitialInvSetupDialog();
