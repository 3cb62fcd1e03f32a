/*
 * Turns a choice of parts and vendors into pairs and adds the PART_VENDORS rows that do not exist
 * yet. ChosenPairs yields the pairs together with the way to apply them, and both are meant for
 * AddPairs, which filters them through MissingPairs against the shared vendor-part list. That list
 * is refreshed first, so existing rows are judged by fresh data.
 */
#include "inventory/PartVendors.h"

#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/SalesDm.h"

#include <QSet>

namespace PartVendors {

namespace {
ClientDataSet& vendorParts()
{
    ClientDataSet& rows = *dmSales->cdsVendParts;
    if (!rows.active())
        rows.open();
    return rows;
}

void readAgain(ClientDataSet* list)
{
    if (list && list->active())
        list->refresh();
}

// A new row of the pair, posted; the vendor's part number is the part's
// maker number.
void appendPair(ClientDataSet& rows, ClientDataSet& parts, const TPair& pair)
{
    rows.append();
    rows.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(pair.first);
    rows.fieldByName(QStringLiteral("VENDOR_ID")).setAsInteger(pair.second);
    rows.fieldByName(QStringLiteral("QUANTITY_PER_VEND_UNIT")).setAsMoney(Money::fromInt(1));
    const QString maker = parts.lookup(QStringLiteral("PART_ID"), pair.first, QStringLiteral("PART_MAKER_ID")).toString();
    Field& vendorPart = rows.fieldByName(QStringLiteral("VENDOR_PART_ID"));
    // The maker number is cut to the size of the vendor's field; a part that is not found gives an
    // empty number.
    vendorPart.setAsString(maker.left(vendorPart.size()));
    rows.post();
}
}

QList<TPair> MissingPairs(const QList<qint64>& parts, const QList<int>& vendors)
{
    ClientDataSet& rows = vendorParts();
    // Collected once into a set, so each pair is tested without searching the rows again. Repeated
    // keys in the input give repeated pairs in the result.
    QSet<TPair> existing;
    for (int r = 1; r <= rows.recordCount(); ++r)
        existing.insert({rows.valueAt(r, rows.fieldByName(QStringLiteral("PART_ID"))).toLongLong(),
                         rows.valueAt(r, rows.fieldByName(QStringLiteral("VENDOR_ID"))).toInt()});
    QList<TPair> missing;
    for (qint64 part : parts)
        for (int vendor : vendors)
            if (!existing.contains({part, vendor}))
                missing.append({part, vendor});
    return missing;
}

bool AsksFirst(const TChoice& Choice)
{
    // No selection counts like a single one, since both leave the choice to the current rows and
    // the boxes.
    return Choice.SelectedParts.size() <= 1 && Choice.SelectedVendors.size() <= 1 && !Choice.CurrentVendorOnly
           && !Choice.CurrentPartOnly;
}

std::pair<QList<TPair>, TApply> ChosenPairs(const TChoice& Choice)
{
    QList<TPair> pairs;
    const auto everyPair = [&pairs](const QList<qint64>& parts, const QList<int>& vendors) {
        for (int vendor : vendors)
            for (qint64 part : parts)
                pairs.append({part, vendor});
    };
    if (Choice.SelectedParts.size() > 1 || Choice.SelectedVendors.size() > 1) {
        // With several selected, the vendor box wins when both are ticked: parts 1 and 2 with
        // current vendor 5 give (1,5) and (2,5), whatever other vendors are selected.
        if (Choice.CurrentVendorOnly)
            everyPair(Choice.SelectedParts, {Choice.CurrentVendor});
        else if (Choice.CurrentPartOnly)
            everyPair({Choice.CurrentPart}, Choice.SelectedVendors);
        else
            everyPair(Choice.SelectedParts, Choice.SelectedVendors);
        return {pairs, TApply::AtTheEnd};
    }
    if (Choice.CurrentVendorOnly && Choice.CurrentPartOnly) {
        pairs.append({Choice.CurrentPart, Choice.CurrentVendor});
    } else if (Choice.CurrentVendorOnly) {
        everyPair(Choice.ListedParts, {Choice.CurrentVendor});
    } else if (Choice.CurrentPartOnly) {
        // A current vendor missing from the list gives -1, raised to 0, so the whole list is
        // taken. With 4, 8, 9 listed and 8 current, the pairs are made for 8 and 9.
        const qsizetype from = std::max<qsizetype>(0, Choice.ListedVendors.indexOf(Choice.CurrentVendor));
        everyPair({Choice.CurrentPart}, Choice.ListedVendors.mid(from));
    } else {
        everyPair(Choice.ListedParts, Choice.ListedVendors);
        return {pairs, TApply::AllTolerated};
    }
    return {pairs, TApply::EachRow};
}

int AddPairs(const QList<TPair>& Pairs, TApply Apply)
{
    ClientDataSet& rows = vendorParts();
    rows.refresh();
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active())
        parts.open();
    QList<qint64> partKeys;
    QList<int> vendorKeys;
    for (const TPair& pair : Pairs) {
        partKeys.append(pair.first);
        vendorKeys.append(pair.second);
    }
    // MissingPairs crosses all parts with all vendors: (1,5) and (2,6) also bring up (1,6) and
    // (2,5). This set lets through just the pairs asked for, and removing each one as it is used
    // keeps repeats from adding a second row.
    QSet<TPair> wanted(Pairs.begin(), Pairs.end());
    int made = 0;
    bool refused = false;
    for (const TPair& pair : MissingPairs(partKeys, vendorKeys)) {
        if (!wanted.remove(pair))
            continue;
        appendPair(rows, parts, pair);
        ++made;
        if (Apply == TApply::EachRow && rows.applyUpdates(0) > 0) {
            refused = true;
            --made;
        }
    }
    if (Apply != TApply::EachRow && rows.changeCount() > 0) {
        // A limit of -1 lets the apply go on past any number of refused rows, while 0 tolerates
        // none.
        const int refusedRows = rows.applyUpdates(Apply == TApply::AllTolerated ? -1 : 0);
        refused = refusedRows > 0;
        // After a refusal, AtTheEnd reports 0, whereas AllTolerated reports the remainder: 5 rows
        // made and 2 refused give 3.
        made = refused && Apply == TApply::AtTheEnd ? 0 : made - refusedRows;
    }
    if (!refused)
        readAgain(dmSales->cdsVendPartLu);
    readAgain(dmSales->cdsVendPartsByVend);
    return made;
}

}
