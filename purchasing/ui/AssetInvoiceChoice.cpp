/*
 * Lets the user pick a vendor and has AssetPurchase write the invoice for it. The permission check
 * comes before the list is opened or shown, so a refusal costs no query.
 */
#include "purchasing/ui/AssetInvoiceChoice.h"

#include "foundation/Translate.h"
#include "foundation/ui/SelectRecordForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "purchasing/AssetPurchase.h"
#include "sales/SalesDm.h"

void CreateAssetPurchaseInvoice(QWidget* parent)
{
    if (!AssetPurchase::InvoiceMayBeCreated())
        return;
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.active())
        vendors.open();
    TfmSelectRecord select(parent);
    select.setWindowTitle(TranslateMessageText(QStringLiteral("Select a vendor")));
    select.showColumn(QStringLiteral("NAME"), TranslateMessageText(QStringLiteral("Vendor Name")));
    const Field* name = vendors.findField(QStringLiteral("NAME"));
    // A missing NAME field ends it like a cancelled dialog; after OK the chosen vendor is read
    // from the vendors' current row.
    if (!name || !select.Selected(vendors, name->index()))
        return;
    AssetPurchase::CreateAssetInvoice(vendors.fieldByName(QStringLiteral("VENDOR_ID")).asLargeInt());
}
