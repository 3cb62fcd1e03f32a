/*
 * Reads vendor rows from a file into a dataset of its own and saves them one by one through the
 * shared vendor dataset, so that a refused row does not hold back the others. rowFault checks a
 * row and saveVendor stores it; both answer with a reason, where an empty text means success.
 * ImportVendors counts the outcome and hands each failed row with its reason to RefusedRows.
 */
#include "purchasing/VendorImport.h"

#include "foundation/ImportFile.h"
#include "foundation/Translate.h"
#include "ledger/DocumentImport.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/PartyRules.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace VendorImport {

namespace {
bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

// Why the row cannot become a vendor; empty when it can.
QString rowFault(const ClientDataSet& row, const ClientDataSet& vendors)
{
    const Field* name = row.findField(QStringLiteral("NAME"));
    if (!name || name->asString().trimmed().isEmpty())
        return TranslateMessageText(QStringLiteral("The vendor name is missing"));
    for (int i = 0; i < row.fieldCount(); ++i) {
        const Field& source = row.field(i);
        const Field* target = vendors.findField(source.fieldName());
        // Columns that saveVendor would not copy for want of a data field, and empty values, need
        // no length check.
        if (!target || !target->isDataField() || source.isNull())
            continue;
        // A size of 0 sets no limit. With a size of 40, a text of 41 characters is refused and one
        // of 40 passes.
        if (isText(target->dataType()) && target->size() > 0 && source.asString().size() > target->size())
            return TranslateMessageText(QStringLiteral("The field %1 is longer than %2 characters"))
                .arg(source.fieldName())
                .arg(target->size());
    }
    const Field* currency = row.findField(QStringLiteral("CURRENCY_ID"));
    if (currency && !currency->isNull()) {
        ClientDataSet& currencies = *dmMain->cdsCurrency;
        // With the currency list closed no code can be confirmed, so a row that names a currency
        // is refused.
        if (!currencies.active() || currencies.lookup(QStringLiteral("CURRENCY_ID"), currency->value(), QStringLiteral("CURRENCY_ID")).isNull())
            return TranslateMessageText(QStringLiteral("The currency %1 is not known")).arg(currency->asString());
    }
    return {};
}

// Saves the row as a new vendor; the reason when the save failed.
QString saveVendor(const ClientDataSet& row, ClientDataSet& vendors)
{
    try {
        vendors.append();
        for (int i = 0; i < row.fieldCount(); ++i) {
            const Field& source = row.field(i);
            Field* target = vendors.findField(source.fieldName());
            if (!target || !target->isDataField() || target->readOnly() || source.isNull()
                || source.fieldName() == QLatin1String("VENDOR_ID"))
                continue;
            target->setValue(source.value());
        }
        Field& currency = vendors.fieldByName(QStringLiteral("CURRENCY_ID"));
        // Tested after the copying, so the company's currency only fills a gap the row left.
        if (currency.isNull())
            currency.setValue(CompanyCurrencyId());
        vendors.post();
        vendors.applyUpdates(0);
        if (vendors.changeCount() == 0)
            return {};
    } catch (const AppError& error) {
        // The open edit is cancelled first, then the posted but unapplied change is dropped;
        // otherwise the failed row would still be pending when the next vendor is applied.
        if (vendors.state() != DataSetState::Browse)
            vendors.cancel();
        vendors.cancelUpdates();
        return TranslateMessageText(error.message());
    }
    // Reached when the apply raised nothing but left the change pending.
    vendors.cancelUpdates();
    return TranslateMessageText(QStringLiteral("The database refused the vendor"));
}
}

Result ImportVendors(const QString& fileName)
{
    if (!PartyRules::PartyCreationIsAllowed())
        throw AppError(TranslateMessageText(QStringLiteral("You are not allowed to add vendors")));
    ClientDataSet rows;
    ImportFile::LoadDataPacket(rows, fileName);
    RefusedRows rejects(rows);

    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.active())
        vendors.open();
    // Settles an edit left open in the shared dataset before the first append.
    vendors.checkBrowseMode();
    Result result;
    for (rows.first(); !rows.eof(); rows.next()) {
        QString fault = rowFault(rows, vendors);
        if (fault.isEmpty())
            fault = saveVendor(rows, vendors);
        if (fault.isEmpty()) {
            ++result.taken;
            if (dmReport && dmReport->cdsVendLu)
                dmMis->AddRecordtoLookUp(vendors, *dmReport->cdsVendLu);
            continue;
        }
        ++result.rejected;
        rejects.Add(rows, fault);
    }
    if (result.rejected > 0)
        result.rejectedFile = rejects.WriteBeside(fileName);
    return result;
}

}
