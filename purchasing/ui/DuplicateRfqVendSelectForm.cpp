/*
 * Runs the vendor choice for copying a purchase document and starts the copying. The constructor
 * builds the two radio buttons and calls FormShow, which fills the list and starts on all vendors.
 * Generate asks ChosenVendors for the ids, hands them to RfqDuplicate, then puts the orders back
 * on the source document and closes the vendor list.
 */
#include "purchasing/ui/DuplicateRfqVendSelectForm.h"

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/RfqDuplicate.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TfmDuplicateRfqVendSelect::TfmDuplicateRfqVendSelect(QWidget* parent) : VendorSelectionDialog(parent)
{
    setObjectName(QStringLiteral("fmDuplicateRfqVendSelect"));
    auto* group = new QGroupBox(QStringLiteral("Request for quotation vendors"), this);
    rbAllVendors = new QRadioButton(QStringLiteral("All vendors"), group);
    rbSelectedVendors = new QRadioButton(QStringLiteral("Selected vendors"), group);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(rbAllVendors);
    groupLayout->addWidget(rbSelectedVendors);
    Options->addWidget(group);
    // One connection is enough: the buttons exclude each other, so picking either one toggles
    // rbAllVendors.
    connect(rbAllVendors, &QRadioButton::toggled, this, [this] { rgRfqVendorsClick(); });
    FormShow();
}

void TfmDuplicateRfqVendSelect::FormShow()
{
    FillList();
    rbAllVendors->setChecked(true);
    DBGrid1->setEnabled(false);
}

void TfmDuplicateRfqVendSelect::rgRfqVendorsClick()
{
    DBGrid1->setEnabled(rbSelectedVendors->isChecked());
}

void TfmDuplicateRfqVendSelect::comFieldClick()
{
    ApplyFilter();
}

QList<int> TfmDuplicateRfqVendSelect::ChosenVendors()
{
    if (rbSelectedVendors->isChecked())
        return SelectedVendors();
    ClientDataSet& vendors = *dmSales->cdsSelectVendForRfq;
    // The document's own vendor is left out: with vendors 3, 5 and 8 listed and 5 on the document,
    // the result is 3 and 8.
    const int own = F(*dmSales->cdsPurOrders, "VENDOR_ID").asInteger();
    QList<int> chosen;
    for (vendors.first(); !vendors.eof(); vendors.next())
        if (F(vendors, "VendorId").asInteger() != own)
            chosen << F(vendors, "VendorId").asInteger();
    return chosen;
}

void TfmDuplicateRfqVendSelect::btnGenerateClick()
{
    const QList<int> vendors = ChosenVendors();
    // Read before copying, since the copies may move the current row; the locate below returns to
    // this order.
    const qint64 source = F(*dmSales->cdsPurOrders, "ORDER_ID").asLargeInt();
    int made = 0;
    // With no vendor chosen nothing is copied, yet the message still reports 0 and the dialog
    // closes.
    if (!vendors.isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("Edit the inserted record and change the zero to a valid number"));
        made = RfqDuplicate::DuplicateForVendors(*dmSales->cdsPurOrders, *dmSales->cdsPurOrdItems, source, vendors);
    }
    Dialogs::instance().showMessage(DialogKind::Message, {}, RfqDuplicate::CreatedMessage(made));
    dmSales->cdsPurOrders->locate(QStringLiteral("ORDER_ID"), source);
    dmSales->cdsSelectVendForRfq->close();
    accept();
}
