#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class ClientDataSet;

// The rules of the part list and its dialogs, without a window, over
// dmMain->cdsInvParts: the views, the first store of a branch, a part's
// copy, maker numbers and part fields from the specifications, departments
// and divisions set in bulk, and parts made from a maker's bar-code file.
namespace PartList {

// The list's filter for the views ticked: "Product Parts" (PART_GROUP 2),
// "Vendor Parts" (PART_GROUP 1; with the product view the two joined by
// "or"), "On Discount Parts" (DISCOUNT above 0.09, joined by " AND ");
// empty when none is ticked.
QString ViewFilter(bool ProductParts, bool VendorParts, bool OnDiscount);
// The filter set on the part list; filtering off when it is empty.
void SetViews(bool ProductParts, bool VendorParts, bool OnDiscount);

// A branch without a store gets "Main Branch Store" (translated) before its
// first part: the new-store rule gives its key and main-store flag, the
// current branch its BRANCH_ID; applied and added to the store lookup.
void EnsureBranchStore();

// A copy of the current part under a new key, without best vendor and
// accumulated quantity, posted and applied (no refused row tolerated;
// the copy's before-post rule is the data module's); no store or vendor
// row. Returns the new key; 0 when the copy stayed pending.
qint64 DuplicatePart();

// The maker number and part-field name of a specification: the text
// before its first "/" and ":" with the five characters of the bar code
// from the third on; the text after the "/" (none without a "/").
struct TMakerAndField {
    QString makerId;
    QString fieldName;
};
TMakerAndField MakerAndField(const QString& Specification, const QString& BarCode);
// Every part in list order takes its maker number and part field (a field
// name missing from the part fields is added once); the part fields, then
// the parts, applied tolerating refused rows. Returns the parts changed.
int SetPartMakers();

// Departments and divisions set in bulk: every part (of the group and of
// the type when asked) takes Department and Division and is posted; the
// list's filter is put back afterwards. Progress: done and total, stepped
// once a hundredth of the parts beyond 1,000 parts. Returns the parts
// changed (left pending for ApplyBulkChanges).
struct TBulkAssignment {
    QVariant department;
    QVariant division;
    int group = 0;
    bool onlyGroup = false;
    int type = 0;
    bool onlyType = false;
};
int AssignDepartments(const TBulkAssignment& Assignment, const std::function<void(int Done, int Total)>& Progress = {});
// "There are n changes. Are you sure you want to apply the changes?": Yes
// applies (no refused row tolerated), No drops them. True when applied.
bool ApplyBulkChanges();

// A maker file's row made a part: net weight "500 g" keeps only the unit
// letters ("g"), a packaged quantity that is not a number weighs 1, the
// specification is the maker, "/", the brand, and "- Color: " with the
// color when there is one.
QString MeasurementOf(const QString& NetWeight);
double WeightOf(const QString& PackagedQuantity);
QString SpecificationOf(const QString& Manufacturer, const QString& Brand, const QString& Color);
// Inserts and posts a part from the current row of a maker file (PART_ID
// the bar code, product_name, manufacturer, brand, color, net_weight,
// packaged_quantity, pic1), left for the caller to apply.
void AddPartFromMakerRow(ClientDataSet& Info);

}
