#pragma once

#include "ledger/DocumentImport.h"

#include <QString>

// The import of vendors from a client-dataset file the user picks (an XML
// data packet or the dataset layer's binary form) whose rows carry columns
// of VENDORS. Each row is checked first (a name, texts within their
// columns' sizes, a currency the company keeps) and then saved as a new
// vendor of dmSales->cdsVendors with a key of its own, one apply per vendor;
// a saved vendor joins the vendor lookup list at once. Rows that fail the
// check or the save are written, with the reason in REJECT_REASON, to a
// file beside the imported one (its name with ".rejected.xml"), so that
// they can be corrected and imported again; the imported file itself is
// left as it is. Columns VENDORS does not have, and the file's own
// VENDOR_ID, are ignored.
namespace VendorImport {

using Result = ImportResult;

// Imports the file. Fails (AppError) before saving anything when the user
// may not add vendors ("You are not allowed to add vendors") or the file
// cannot be read as a data packet.
Result ImportVendors(const QString& fileName);

}
