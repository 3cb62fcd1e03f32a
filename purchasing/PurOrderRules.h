#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <functional>
#include <optional>

class ClientDataSet;

// The rules of a purchase document (request for quotation, quotation,
// purchase order: one PURCHASE_ORDERS row with its PURCHASE_ORDER_ITEMS)
// without a window: who may change it, the forward moves of its status,
// Complete of a line and deletion. A placed order (STATUS 2) holds its open
// quantities on ON_ORDER of its store and, raised for a sale order
// (REQUEST_ID not 0), off BACK_ORDERED; cancelling, deleting and completing
// give back what is still open (QUANTITY - RECIEVED: receipts have moved
// the rest). Every quantity move runs in the transaction that saves the
// document, so a save that fails leaves the store's counters as they were.
// Questions and messages go through the dialog seam. The datasets are the
// header and items of dmSales (cdsPurOrders, cdsPurOrdItems) or any pair of
// their columns.
namespace PurOrderRules {

// Status codes shared with the sale orders.
enum Status { Rfq = 0, Quotation = 1, OnOrder = 2, Completed = 3, Closed = 4, Canceled = 5 };

// Whether the logged-in employee may change the document on header's
// current row: not at level 1 or less once it is completed or closed;
// always for the head of his own department and his branch's manager;
// otherwise at level 2 and up, in a branch that does not restrict views to
// departments, or for a document of his own department.
bool EditingIsAllowed(const ClientDataSet& header);

// The logged-in employee's branch restricts what its employees see to their
// own department (RESTRECT_VIEW_TO_DEPARTMENT).
bool BranchRestrictsViewsToDepartment();

// The locked document: a receipt followed it (RELEATED_REC_REF above 0) or
// its status is above 2.
bool IsLocked(const ClientDataSet& header);

// One line's open quantity placed on order (Place true) or given back, on
// the store's counters, in the caller's transaction: ON_ORDER +/- Open, and
// for an order raised for a sale order BACK_ORDERED -/+ Open.
void MoveLineQuantity(int Store, qint64 Part, Money Open, bool RaisedForSaleOrder, bool Place);

// The user chose status NewStatus where PreStatus was shown. Applies the
// rules of the forward moves (refusals and questions through the dialog
// seam) and answers the status the document has afterwards: PreStatus when
// the change was refused, declined or its save failed (the header's STATUS
// put back), NewStatus when it was saved. Placing (2) needs every line with
// a quantity and a cost; cancelling (5) only an order with nothing
// received. The counters move with the save, in its transaction.
// printFirst: runs the print of an RFQ that the user wants on paper before
// it becomes a quotation (may be empty).
int ChangeStatus(ClientDataSet& header, ClientDataSet& items, int PreStatus, int NewStatus,
                 const std::function<void()>& printFirst = {});

// Complete on the items' current line: a service line (PART_GROUP 3) first
// records the completed amount askServiceAmount gives (nullopt: nothing
// happens); a line still short is marked COMPLETED; when every line is then
// received or completed the order becomes completed (3) or closed (4) with
// CLOSED_ON now; the line's open rest goes back from the counters; all in
// one save. True when saved.
bool CompleteLine(ClientDataSet& header, ClientDataSet& items,
                  const std::function<std::optional<Money>(Money Quantity)>& askServiceAmount);

// Delete: the items' current line (itemFocus) or the whole document, with
// the questions of the document screens. A placed order's open quantities
// go back in the transaction that writes the deletion (the line's at the
// next save of the document). True when the document or line is gone.
bool DeleteLine(ClientDataSet& header, ClientDataSet& items);
bool DeleteDocument(ClientDataSet& header, ClientDataSet& items);

// Saves header and items (the master/detail save) with Moves run inside the
// save's transaction before the rows are written. True when committed.
bool SaveWithMoves(ClientDataSet& header, ClientDataSet& items, const std::function<void()>& Moves);

// The document's vendor made current in the vendor list, and his part
// lists (the lines' descriptions and vendor part numbers) read again; the
// vendor list is opened when no window has opened it yet.
void ShowVendorParts(const ClientDataSet& header);
// The user chose the document's vendor: his part lists as above; the
// document takes his currency (the branch's when he has none); an empty
// title being edited becomes "Order no: <ORDER_ID> for vendor: <VENDOR_ID>".
void VendorChosen(ClientDataSet& header);
// Opening a quotation (Status 1): "Check Cost for Part: " and the line's
// description for every line costed below zero; other states say nothing.
void WarnOfNegativeCosts(int Status, ClientDataSet& Items);

// The reference of a document generated from another: the source's
// reference up to and including its first "/" (nothing without one), the
// prefix without surrounding blanks and the last three digits of the new
// key, left-padded with "0".
QString GeneratedReference(const QString& SourceRef, const QString& Prefix, qint64 Key);
// The last three digits of a key, left-padded with "0" ("005", "456").
QString KeyLast3Digits(qint64 Key);

}
