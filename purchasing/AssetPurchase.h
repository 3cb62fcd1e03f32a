#pragma once

#include <QtGlobal>

// The vendor invoice of an asset's purchase, made from the asset register's
// record (the current row of dmMain->cdsAssets): an unposted invoice of the
// chosen vendor for the asset's branch and owning unit, in the company's
// currency, with one line of the asset's PURCHASE_COST on its expense
// account; the asset keeps the invoice's key. Posting it to the ledger is
// the vendor invoice's own business.
namespace AssetPurchase {

// Whether the current asset may get its invoice: it has none yet.
bool InvoiceMayBeCreated();

// Writes the invoice, its line and the asset's link in one transaction:
// all three or nothing (a failure drops them and is raised). The invoice's
// description is "SUPPLY PURCHASE: " or, for a class above 2, "ASSET
// PURCHASE: " followed by the asset's description. Returns the invoice's
// key. Refused ("This asset has its invoice already") when the asset has
// one; "Choose the expense account of the purchase first" without an
// expense account.
qint64 CreateAssetInvoice(qint64 vendorId);

}
