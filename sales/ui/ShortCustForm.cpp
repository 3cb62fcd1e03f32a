/*
 * Offers a small dialog for a few customer fields on top of TRecordDialog, passes a new customer
 * on to the lookup list, and resets shared state when it closes.
 */
#include "sales/ui/ShortCustForm.h"

#include "platform/dataset/ClientDataSet.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

TfmShortCust::TfmShortCust(QWidget* parent)
    : TRecordDialog(dmSales->cdsCustomers, QStringLiteral("Do you want cancel modifications?"), parent)
{
    setObjectName(QStringLiteral("fmShortCust"));
    setWindowTitle(QStringLiteral("Customer quick form"));
    setWindowFlag(Qt::Tool);
    addEdit("Customer id", "CUSTOMER_ID", true)->setEnabled(false);
    addEdit("Name", "NAME");
    addEdit("Mobile", "MOBILE");
}

// A new customer joins the customer lookup list.
void TfmShortCust::saved(bool newRecord)
{
    if (newRecord && dmReport)
        dmMis->AddRecordtoLookUp(*DataSet(), *dmReport->cdsCustLu);
}

void TfmShortCust::done(int result)
{
    TRecordDialog::done(result);
    // The base may keep the dialog open; the shared flags and the read-only state are then left
    // alone until it really closes.
    if (isVisible())
        return;
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    DataSet()->setReadOnly(false);
}
