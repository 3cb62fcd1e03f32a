#include "inventory/PartVendors.h"

#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/SalesDm.h"

#include <QSet>

namespace PartVendors {

QList<std::pair<qint64, int>> MissingPairs(const QList<qint64>& parts, const QList<int>& vendors)
{
    ClientDataSet& rows = *dmSales->cdsVendParts;
    if (!rows.active())
        rows.open();
    QSet<std::pair<qint64, int>> existing;
    for (int r = 1; r <= rows.recordCount(); ++r)
        existing.insert({rows.valueAt(r, rows.fieldByName(QStringLiteral("PART_ID"))).toLongLong(),
                         rows.valueAt(r, rows.fieldByName(QStringLiteral("VENDOR_ID"))).toInt()});
    QList<std::pair<qint64, int>> missing;
    for (qint64 part : parts)
        for (int vendor : vendors)
            if (!existing.contains({part, vendor}))
                missing.append({part, vendor});
    return missing;
}

int AssociateParts(const QList<qint64>& parts, const QList<int>& vendors)
{
    const QList<std::pair<qint64, int>> missing = MissingPairs(parts, vendors);
    ClientDataSet& rows = *dmSales->cdsVendParts;
    ClientDataSet& partList = *dmMain->cdsInvParts;
    if (!partList.active())
        partList.open();
    for (const auto& [part, vendor] : missing) {
        rows.append();
        rows.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(part);
        rows.fieldByName(QStringLiteral("VENDOR_ID")).setAsInteger(vendor);
        rows.fieldByName(QStringLiteral("QUANTITY_PER_VEND_UNIT")).setAsMoney(Money::fromInt(1));
        const QString maker = partList.lookup(QStringLiteral("PART_ID"), part, QStringLiteral("PART_MAKER_ID")).toString();
        Field& vendorPart = rows.fieldByName(QStringLiteral("VENDOR_PART_ID"));
        vendorPart.setAsString(maker.left(vendorPart.size()));
        rows.post();
    }
    if (rows.changeCount() > 0 && rows.applyUpdates(0) > 0)
        throw AppError(QStringLiteral("The parts could not be set for the vendors"));
    return int(missing.size());
}

}
