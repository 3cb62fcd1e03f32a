#pragma once

#include <QVariant>
#include <QtGlobal>

// Supplies and tools bought from a vendor: rows of ASSETS of CLASS below 3
// (dmMain->cdsSupplies) billed by one vendor invoice, kept without a
// window.
namespace SupplyInvoice {

// Who may change supplies: a user above level 1 (or the database
// administrator); at level 1 only a head of department or branch manager
// of branch 0.
bool EditingIsAllowed();

// Writes the vendor invoice of the supply rows in dmMain->cdsSupplies, in
// one transaction: the invoice is the one a row already names, else a new
// credit invoice of VendorId in the company currency ("CONSUMABLE
// PURCHASE: " and the current row's description, today's period of the
// current fiscal year, the employee's branch, the current row's department,
// due and discount dates by the vendor's days). Its lines are rewritten,
// one per row (the row's expense account and total cost), AMOUNT their
// sum; every row is billed to it (owned by the employee's department) and,
// with Deliver, marked delivered; the rows' assets get the employee, his
// branch and, when given, the asset type. Answers the invoice's key.
//
// Refused before anything is written: a user who may not change supplies
// ("This record can not be modified"), a row without a category ("You must
// enter the currency and the General Ledger Bank Account"), a delivered row
// or a posted invoice ("Record already been posted"), a row without cost or
// account ("The cost or account is missing"), no vendor for a new invoice
// ("vendor has to be selected"), an invoice that is gone ("Vendor invoice
// as not found"). A failure of the write leaves the database and the
// datasets as they were.
qint64 UpdateSupplies(int VendorId, bool Deliver, const QVariant& AssetType = {});

}
