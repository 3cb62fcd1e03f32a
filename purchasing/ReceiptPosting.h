#pragma once

#include "platform/core/Money.h"

#include <QtGlobal>

class ClientDataSet;

// Posting a material receipt without a window: the received stock's cost,
// in one transaction on dmMis->sqlConn: each item's cost layers on the
// part's inventory account, the store's stock layers through the procedure
// INCREASE_PART_STOCK, the vendor's cost of the part, the link between
// receipt and order and the posted mark. Costs are kept in the company
// currency: an order in another currency needs its rate (a posting without
// one is refused, nothing written). After the commit the order takes its
// new status (completed or closed once every line is received or
// completed) and the parts their list prices by their pricing methods.
// Refusals and questions go through the dialog seam; a failure of the
// transaction rolls it back, is shown, and the user may try again.
enum class TReceiptPostOutcome { Posted, Refused, Failed };
TReceiptPostOutcome PostMaterialReceipt(ClientDataSet& Header, ClientDataSet& Items);

// The stock layers of the part in the store grow by Quantity at UnitCost
// (the procedure INCREASE_PART_STOCK with the average method, in the
// caller's transaction); its answer PART_COST.
Money IncreasePartStock(int Store, qint64 Part, Money Quantity, Money UnitCost);

// The order's receipt state: 0 no lines or a line still open, 5 nothing
// received, 3 every line received in full, 4 every short line completed.
int GetOrderReceiptState(qint64 OrderId);
// The status the order takes after a receipt's posting: the receipt state
// when the order is below 3 and the state is 3 or 4; else its status.
int GetNewOrderStatus(qint64 OrderId);
