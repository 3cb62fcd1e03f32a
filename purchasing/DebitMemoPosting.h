#pragma once

#include "platform/core/Money.h"

#include <QtGlobal>

enum class TInvoicePostOutcome;

// The posting of a debit memo without a window: the memo on the current
// row of dmSales->cdsDebitMemos, as saved (its items are read from the
// database), takes the returned parts out of the cost layers of their
// inventory accounts and settles the money side with the vendor, all in one
// transaction on dmMis->sqlConn:
//   - order not invoiced: the order lines' QUANTITY and RECIEVED lowered by
//     the returned quantities and the order's ITEMS_TOTAL made again (the
//     sum of RECIEVED x COST); no voucher;
//   - order invoiced, vendor invoice not posted: the invoice gets negative
//     lines (goods on the inventory categories, the taxes of parts sold on
//     on their tax categories), AMOUNT lowered by the goods and TOTAL_TAX by
//     the taxes, and DEBIT_MEMO_ID;
//   - vendor invoice posted: the voucher 2 / 203 / 28 "AP DEBIT MEMO ( "
//     crediting the goods and taxes and debiting the payable (or, for a cash
//     invoice, the paying) account, checked to balance; the vendor's history
//     and payable balance + the sum (a cash invoice also - the sum, so its
//     balance is left as it was); the invoice's PUR_RET_AMOUNT grows by the
//     sum and DEBIT_MEMO_ID names the memo.
// In every case the order's DBT_MEMO_ID names the memo, the memo and its
// order or invoice are linked and the memo ends posted. The order and the
// invoice are changed through the settlement procedures (RETURN_TO_...),
// which a user may run without rights on those tables. Any failure rolls
// all of it back.
//
// Refused before anything is written (told through the dialog seam):
// already posted, changes not saved ("Press update button first"), a
// closed period, a missing order, vendor, branch or invoice, a part
// returned above what is left to return of it, the currency's checks, a
// category the user declines to choose, and for a posted invoice another
// fiscal year (asked).
TInvoicePostOutcome PostDebitMemo();

// Takes Quantity of the part out of the cost layers of the inventory
// account at UnitCost (in the currency CurrencyId), in the caller's
// transaction. Average cost: the row's cost becomes (quantity x cost -
// Quantity x unit cost) / what remains, and keeps its cost when nothing
// remains. First in first out and last in first out: the layers whose cost
// lies within 0.5 of the unit cost give it, newest first; layers near the
// cost holding less than Quantity fail naming the part.
void RemovePartFromCostLayers(qint64 InventAcc, qint64 Part, Money Quantity, Money UnitCost, int CurrencyId);
