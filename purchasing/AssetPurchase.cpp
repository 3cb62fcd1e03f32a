/*
 * Builds the invoice by driving the header, line and asset datasets inside one retried
 * transaction. The checks come first and change no data. Each run then saves the header, saves a
 * line carrying its key, saves the header again with the recalculated amount, and links the asset
 * last. Whenever a run fails, the pending rows of all three datasets are dropped, so that the next
 * attempt starts from none.
 */
#include "purchasing/AssetPurchase.h"

#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "purchasing/VendInvoiceRules.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

#include <QDateTime>

namespace AssetPurchase {

namespace {
// The row being edited is cancelled first, then the changes posted to the dataset but not yet
// applied. A closed dataset is left alone.
void dropChanges(ClientDataSet& ds)
{
    if (!ds.active())
        return;
    if (ds.state() != DataSetState::Browse)
        ds.cancel();
    if (ds.changeCount() > 0)
        ds.cancelUpdates();
}

// A save that reports errors is raised as an exception, so the run stops there instead of going on
// with a row unsaved.
void apply(ClientDataSet& ds)
{
    if (ds.state() != DataSetState::Browse)
        ds.post();
    if (ds.changeCount() > 0 && ds.applyUpdates(0) > 0)
        fail("The invoice of the purchase was not saved");
}
}

bool InvoiceMayBeCreated()
{
    ClientDataSet& assets = *dmMain->cdsAssets;
    return assets.active() && !assets.isEmpty() && F(assets, "INVOICE_ID").asLargeInt() == 0;
}

qint64 CreateAssetInvoice(qint64 vendorId)
{
    ClientDataSet& assets = *dmMain->cdsAssets;
    // This has to come before the invoice check, which is also false without a current asset and
    // would then raise the wrong message. A result of 0 means nothing was made.
    if (!assets.active() || assets.isEmpty())
        return 0;
    if (!InvoiceMayBeCreated())
        fail("This asset has its invoice already");
    // Unsaved edits of the asset would be saved along with the link, or lost when a failed run
    // drops its changes.
    if (assets.state() != DataSetState::Browse || assets.changeCount() > 0)
        fail("Save the asset before its invoice is created");
    if (F(assets, "EXPENSE_ACC_ID").asLargeInt() == 0)
        fail("Choose the expense account of the purchase first");
    ClientDataSet& header = *dmSales->cdsVendInvoice;
    ClientDataSet& items = *dmSales->cdsVendInvItems;
    for (ClientDataSet* ds : {&header, &items})
        if (!ds->active())
            ds->open();
    const QString description = F(assets, "DESCRIPTION").asString();
    const QString kind = F(assets, "CLASS").asInteger() < 3 ? QStringLiteral("SUPPLY PURCHASE: ")
                                                             : QStringLiteral("ASSET PURCHASE: ");
    // A run that lost a row to another workstation leaves its rows pending:
    // they are dropped, and the invoice made again.
    const auto dropRun = [&] {
        for (ClientDataSet* ds : {&items, &header, &assets})
            dropChanges(*ds);
    };
    // A repeated run overwrites the key left by the dropped one, so the key returned is that of
    // the run that went through.
    qint64 invoice = 0;
    try {
        RunInRetriedTransaction(
            dmMis->sqlConn,
            [&](int) {
                header.setReadOnly(false);
                items.setReadOnly(false);
                header.append();
                F(header, "VENDOR_ID").setAsLargeInt(vendorId);
                F(header, "BRANCH_ID").setValue(F(assets, "BRANCH_ID").value());
                F(header, "ENTRY_DATE").setAsDate(QDate::currentDate());
                F(header, "DESCRIPTION").setAsString(kind + description);
                const int year = dmMain->GetCurFiscalYear();
                F(header, "FISCAL_YEAR").setAsInteger(year);
                F(header, "PERIOD").setAsDate(dmMain->GetPeriodOfAdate(QDate::currentDate()));
                for (const auto& [column, source] : {std::pair("BR_DEP_ID", "OWNER_DEP"), std::pair("BR_DIV_ID", "OWNER_DIV")})
                    if (Field* unit = header.findField(QString::fromLatin1(column)))
                        unit->setValue(F(assets, source).value());
                F(header, "EMPLOYEE_ID").setValue(dmMis->cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).value());
                // Without a positive company currency the header keeps whatever currency append()
                // gave it.
                const int currency = dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger();
                if (currency > 0)
                    F(header, "CURRENCY_ID").setAsInteger(currency);
                header.post();
                invoice = F(header, "INVOICE_ID").asLargeInt();
                // The header is written before its line, so that the line's INVOICE_ID names an
                // invoice already in the transaction.
                apply(header);
                items.append();
                F(items, "INVOICE_ID").setAsLargeInt(invoice);
                F(items, "ACCOUNT_ID").setAsLargeInt(F(assets, "EXPENSE_ACC_ID").asLargeInt());
                F(items, "AMOUNT").setAsMoney(F(assets, "PURCHASE_COST").asMoney());
                items.post();
                apply(items);
                // The invoice's amount is its line.
                VendInvoiceRules::RecalculateAmount(header, items);
                apply(header);
                assets.edit();
                // From here on InvoiceMayBeCreated() is false for this asset, unless the run fails
                // and the link is dropped with the rest.
                F(assets, "INVOICE_ID").setAsLargeInt(invoice);
                apply(assets);
            },
            dropRun);
    } catch (const AppError&) {
        // A failure that ends the attempts must not leave half an invoice pending in the shared
        // datasets, where a later save could send it.
        dropRun();
        throw;
    }
    return invoice;
}
}
