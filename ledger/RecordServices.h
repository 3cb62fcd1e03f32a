#pragma once

#include <QString>
#include <QtGlobal>

class ClientDataSet;
class Field;

// Small services of the ledger's shared units for the business screens:
// the accounting department of a part's sale account for a document, a
// branch's administering unit, a vendor-part row copied to another part and
// vendor, and a financial category picked into a field.

// The department component of the part's sale account, resolved for the
// current row of Cds (BR_DEP_ID, BR_DIV_ID, BRANCH_ID, ORIGINATOR): the
// group key by which an order's lines go to invoices of one department.
// "Part was not found, Order can not be posted" when the account is not
// among the accounts.
qint16 GetRecordPartSaleAccountDep(ClientDataSet& Cds, qint64 PartId);

// ADMINISTERED_BY of the branch (dmMis->cdsBranches, which does not move);
// 0 when the company uses no accounting departments (dmMis->cdsAccountingDep
// not open), the branch is missing or the value is null.
int GetBranchAdministeredBy(int BranchId);

// A copy of VendParts' current row (PART_ID, VENDOR_ID first) for the part
// and vendor given, posted and applied at once (the database's refusal is
// raised and the copy dropped).
void CopyVendorPartToVendor(ClientDataSet& VendParts, const QString& PartId, const QString& VendorId);

// The financial category picker (dmMain's seam); with a category picked,
// Field's dataset is put in edit and Field set to it. Cancelled: nothing
// changes.
void SelectFinancialCategoryIntoField(Field& aField);
