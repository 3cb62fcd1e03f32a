#pragma once

#include <functional>

class ClientDataSet;

// The invoice/payment analysis lists of the data modules, without a window.
namespace PartyAnalysis {
// Adds to dmSales->cdsInvAmountItems, for each vendor invoice of Invoices
// in its order, one "Invoice Payment" row per cheque item paying it and one
// "Invoice Credit Note" row per debit memo adjusting it; Step runs once an
// invoice. A payment's entry date is its invoice's; the types are in the
// language of the open report family.
void AddVendInvAmountItems(ClientDataSet& Invoices, const std::function<void()>& Step);
// The same for customer invoices: one "Rec. Invoice Payment" row per
// payment item and one "Rec. Credit Note" row per credit note of each.
void AddCustInvAmountItems(ClientDataSet& Invoices, const std::function<void()>& Step);
}
