#pragma once

#include <QList>
#include <QtGlobal>
#include <utility>

// The parts each vendor sells (dmSales->cdsVendParts, PART_VENDORS), made
// in bulk for chosen parts and vendors. A pair that has its row already is
// left as it is; a new row takes the list's new-record defaults, one vendor
// unit a part and the part's maker number as the vendor's part number.
namespace PartVendors {

using TPair = std::pair<qint64, int>; // part, vendor

// The pairs of the parts and vendors given that have no row yet.
QList<TPair> MissingPairs(const QList<qint64>& parts, const QList<int>& vendors);

// What the association dialog was left with: the rows selected in its two
// lists, their current rows, the rows each list shows (first to last) and
// its two boxes.
struct TChoice {
    QList<qint64> SelectedParts;
    QList<int> SelectedVendors;
    qint64 CurrentPart = 0;
    int CurrentVendor = 0;
    QList<qint64> ListedParts;
    QList<int> ListedVendors;
    bool CurrentVendorOnly = true;
    bool CurrentPartOnly = true;
};

// How a choice makes its rows: several parts or vendors selected, one
// apply at the end; one part and one vendor (or none) selected, each row
// applied at once, except with neither box ticked: every listed part with
// every listed vendor, after a question, one apply that keeps going past
// refused rows.
enum class TApply { AtTheEnd, EachRow, AllTolerated };

// The pairs a choice considers (existing ones included) and how they are
// applied. Several selected: with "current vendor only" each selected part
// with the current vendor; else with "current part only" each selected
// vendor with the current part; else every selected vendor with every
// selected part. One selected: both boxes: the current part and vendor;
// "current vendor only": every listed part with the current vendor; "current
// part only": the current part with the listed vendors from the current one
// on; neither: every listed vendor with every listed part.
std::pair<QList<TPair>, TApply> ChosenPairs(const TChoice& Choice);
// A choice that asks first (one selected, neither box ticked).
bool AsksFirst(const TChoice& Choice);

// Adds a row for each pair that has none and applies them as said; a row
// the database refuses goes to the list's reconcile handling and stays
// pending. The vendor-part lookup is read again when nothing was refused,
// and the caller's lists of vendor parts (the current vendor's parts) at
// the end. Returns the rows the database took.
int AddPairs(const QList<TPair>& Pairs, TApply Apply);

}
