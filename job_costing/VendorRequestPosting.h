#pragma once

#include "platform/core/Money.h"

class ClientDataSet;

// Vendor material requests (header and items of the job-costing module:
// cdsOsMatReqByJob, cdsOsMatReqItems), kept without a window. A vendor
// request moves no store quantities; its posting makes the vendor invoice of
// the material received, charged to the work in process of the job's cost
// centres.

// The header's totals from its items: ITEMS_TOTAL the sum of COST x
// QUANTITY_RECIEVED, CUST_TOTAL of CUST_COST x QUANTITY_RECIEVED (each
// product rounded to four decimals, halves to even). The header is put in
// edit only when one of them changes.
void SetVendorRequestTotals(ClientDataSet& Header, ClientDataSet& Items);

// Every item's CUST_COST := COST x Factor, and the totals follow. A factor
// of 0 does nothing.
void SetVendorRequestCustomerCost(ClientDataSet& Header, ClientDataSet& Items, Money Factor);

// Saves header and items (the totals set first) in one transaction. A
// posted request: "This order can not be modified, Changes will be reverted"
// and its changes dropped; one without vendor: "No vendor was selected"
// and nothing saved (the changes kept). True when committed.
bool SaveVendorRequest(ClientDataSet& Header, ClientDataSet& Items);

// Posts the saved request on Header's current row in one transaction on
// dmMis->sqlConn: a vendor invoice of the request's vendor (ORIGINATOR the
// request's last editor, the currency of the request's branch when the
// book keeps it, else the company's; the request's period and year; due in
// twenty days) with one item per request item, in item order, on the
// work-in-process account of the request's job and the item's cost centre
// at COST x QUANTITY_RECIEVED, and one item per branch purchase tax that
// applies, on its category's account; TOTAL_TAX the taxes, AMOUNT the
// items' cost. The request gets the invoice and POSTED 1 through the
// granted procedure (only an open request). A failure anywhere rolls
// everything back and is raised, nothing written. Refusals, shown through
// the dialog seam before anything is written: a request without vendor is
// left alone; "Already posted"; "Update or cancel changes before posting";
// "Requested quantity and delivered should be the same"; "The invoice
// amount should match the items total".
enum class TVendorRequestPostOutcome { Posted, Refused };
TVendorRequestPostOutcome PostVendorRequest(ClientDataSet& Header, ClientDataSet& Items);
