#pragma once

#include <QList>
#include <QtGlobal>

// The parts each vendor sells (dmSales->cdsVendParts, PART_VENDORS).
namespace PartVendors {

// The pairs of the parts and vendors given that have no row yet.
QList<std::pair<qint64, int>> MissingPairs(const QList<qint64>& parts, const QList<int>& vendors);
// Adds a row for each missing pair (the new-record defaults, one vendor
// unit a part, the vendor's part number the part's maker number) and
// applies them, no refused row tolerated; returns the rows made.
int AssociateParts(const QList<qint64>& parts, const QList<int>& vendors);

}
