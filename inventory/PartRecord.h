#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class ClientDataSet;

// The rules of the part record (dmMain->cdsInvParts) that its frame
// follows, without a window: who changes parts, what a part group sets, the
// tax boxes and the tax code they write, and the save of a part with the
// rows that come with a new one.
namespace PartRecord {

// Part groups (PART_GROUP).
enum TPartGroup { VendorPart = 1, Product = 2, Service = 3, CustomerPaidCosts = 4 };

// The group list of the part screens (ID, Description), made once beside
// the ledger's datasets and filled again on each call with the four groups,
// each name translated.
ClientDataSet& PartGroupList();

// A user above security level 1, or one of branch 0 who heads his
// department or manages his branch, changes parts.
bool EditingIsAllowed();

// The boxes a group enables: the selling-price multiplier, Sold and
// Purchased.
struct TGroupBoxes {
    bool pricing = false;
    bool sold = false;
    bool purchased = false;
};
TGroupBoxes GroupBoxes(int Group);
// Choosing a group: SOLD and PURCHASED as the group has them (vendor part
// 1/1, product and service 1/0, customer paid costs 0/1). The row is put
// in edit when it is browsed.
void ChooseGroup(ClientDataSet& Parts, int Group);

// Update's look at the group of the current part: the notice when the
// company's sale category of groups 1 to 3 is not set (empty when it is);
// a part of any other group that is not sold and names no category is
// refused ("None part item sale or cost financial category has to be set").
QString GroupNotice(const ClientDataSet& Parts);

// The tax boxes: the first three taxes of the user's branch
// (dmMain->cdsVatTaxes), each its trimmed CODE and its DESCRIPTION.
struct TTaxBox {
    QString code;
    QString description;
};
QList<TTaxBox> TaxBoxes();
// Which boxes a TAX_CODE ticks (one flag a box).
QList<bool> TickedTaxes(const QString& TaxCode, const QList<TTaxBox>& Boxes);
// The TAX_CODE of the ticked boxes: their codes joined by ";".
QString TaxCodeOf(const QList<TTaxBox>& Boxes, const QList<bool>& Ticked);

// The vendor-part number asked for a new part's best vendor: the proposal
// (the part's maker number) in, the answer out; the proposal stays when the
// answer is empty or the question is cancelled.
using TAskVendorPartNo = std::function<QString(const QString& Proposed)>;

// Saves the current part of dmMain->cdsInvParts: the row posted and
// applied, no refused row tolerated. A new part (NewPart) first has its
// best vendor checked ("Vendor was not found" when the vendor list lacks
// it; nothing is written) and, when that vendor has no row for the part,
// its vendor-part number asked; then, in one transaction, the PARTS row,
// its STORE_PARTS row in the current store of dmMain->cdsStores (none when
// the branch has no store) and the PART_VENDORS row (one vendor unit a
// part) are written, all or none; after the commit the part joins the part
// lookup. False when changes stayed pending (a refused row; everything of
// the transaction rolled back).
bool SavePart(bool NewPart, const TAskVendorPartNo& AskVendorPartNo);

// Deletes the current part and applies; false when the deletion stayed
// pending (the database refused it). A deleted part leaves the part lookup.
bool DeletePart();

}
