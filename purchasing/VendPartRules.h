#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QVariant>

class ClientDataSet;

// The rules of the single-row records of purchasing (vendor parts, pickup
// requests) without a window.
namespace VendPartRules {

// Vendor parts belong to no branch or department: employees above level 1,
// heads of their own department, branch managers and the database
// administrator may change them.
bool EditingIsAllowed();
// A pickup request: not for level 1 or less in another branch; always for
// a department head or branch manager; otherwise at level 2 and up, in a
// branch that does not restrict views to departments, or in his own
// department.
bool PickupEditingIsAllowed(const ClientDataSet& Request);

// The cost per company unit of a cost per vendor unit (the box's text) with
// QtyPerVendUnit company units in one vendor unit, to four decimals.
// AppError for a text that is not a number or a quantity of 0.
Money CostPerCompanyUnit(const QString& VendorUnitCost, Money QtyPerVendUnit);
// The vendor-part list's filter: by vendor when one is chosen, else by part,
// else none (empty).
QString FilterExpression(const QVariant& Vendor, const QVariant& Part);

// The vendor the selected part is given to (the vendor-part list's vendor
// box): with AskFirst "do you want to add the selected part to " BoxText
// must be answered Yes; then, until a vendor above 0 is had, "You are
// adding the part to " BoxVendorName ". Yes to continue!": Yes takes
// BoxVendor, anything else asks for a vendor number ("You have to enter an
// integer only" for a text that is none). 0 when the user ends it: a blank
// number or Cancel.
int ChooseVendorForPart(int BoxVendor, const QString& BoxVendorName, const QString& BoxText, bool AskFirst);
// The current row of the vendor-part list copied to Vendor and applied;
// then "Edit the inserted record and change the zero to a valid number". A
// refused copy drops the list's pending changes and raises.
void GivePartToVendor(ClientDataSet& VendParts, int Vendor);

// The Update of a single-row record: the pending edit posted and the
// changes applied. False, with "The changes you made was not saved..."
// shown and the changes kept, when the database refused any: the record
// stays open for the user to correct it.
bool ApplyRecord(ClientDataSet& DataSet);

}
