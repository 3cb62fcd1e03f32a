#pragma once

class ClientDataSet;

// Posting a saved stock material request (header and items of the
// job-costing module: cdsMatReqByJob, cdsMatReqItems) without a window, in
// one transaction on dmMis->sqlConn: the delivered units of its stocked
// parts are drawn from their cost layers (the items take the drawn unit
// cost), and one job-costing voucher (9 / 902 / 11, the job its source)
// debits, per cost centre of the items in the order each first occurs, the
// job's work-in-process account of that cost centre (the factory overhead
// account for items without one) with the items' cost, and credits each
// inventory account with the cost drawn from it and, for a part that keeps
// no stock, the account of its expense category with the item's own cost
// (a part without one is refused). The voucher must sum to exactly 0. Each
// cost centre's MATERIAL_COST grows by its items' cost; the request is
// linked to the voucher and its project to the request, and marked posted
// with the cost total (through the granted procedure, which marks only an
// open request). A failure anywhere rolls everything back and is raised;
// the request stays open. Questions and refusals go through the dialog
// seam: a request without a store is left alone, a posted one refused
// ("Already posted"), one with unsaved changes refused ("Press update button
// first").
enum class TMatReqPostOutcome { Posted, Refused };
TMatReqPostOutcome PostMatRequest(ClientDataSet& Header, ClientDataSet& Items);
