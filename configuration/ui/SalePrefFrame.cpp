/*
 * Builds the sales page and copies its values to and from a TSalesPref. Data comes in through
 * LoadStep from current() and goes out through TakeControls into the part given, so a field has to
 * appear in both. The three lookup boxes take their lists from dmReport, which has to exist before
 * the page is made. The e-mail texts travel the same way as the rest, though their group is
 * hidden.
 */
#include "configuration/ui/SalePrefFrame.h"

#include "configuration/BusinessPrefs.h"
#include "startup/ReportDm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrSalePref::TfrSalePref(QWidget* AOwner, WId AParentWnd) : TPrefPageOn(&Globals::TPrefRec::Sales, Globals::WriteSalesPrefs, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frSalePref"));
    auto* body = new QWidget(this);
    auto* order = new QGroupBox(QStringLiteral("Sale order "), body);
    dblShiper = new TLookupBox(order, "dblShiper", dmReport->cdsShiperLu, "SHIPER_ID", "COMPANY");
    dbluSaleOrdShpMethod = new TLookupBox(order, "dbluSaleOrdShpMethod", dmReport->cdsShipingMethods, "CODE", "DESCRIPTION");
    // The Purchase page uses the same names for its title and remarks edits, so a search by object
    // name has to start at the page, not at the host.
    edProjectTitle = NamedEdit(order, "edProjectTitle");
    redDeliveryRemarks = NamedMemo(order, "redDeliveryRemarks");
    dbluSaleOrdCurrency = new TLookupBox(order, "dbluSaleOrdCurrency", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    auto* orderGrid = new QGridLayout(order);
    AddRow(orderGrid, "Default shipper", dblShiper);
    AddRow(orderGrid, "Order Shipping Method", dbluSaleOrdShpMethod);
    AddRow(orderGrid, "Order Default Project Title", edProjectTitle);
    AddRow(orderGrid, "Default Delivery Remarks", redDeliveryRemarks);
    AddRow(orderGrid, "Default currency", dbluSaleOrdCurrency);

    grpInvoice = new QGroupBox(QStringLiteral("Invoice"), body);
    grpInvoice->setObjectName(QStringLiteral("grpInvoice"));
    redSaleOrdEmailBody = NamedMemo(grpInvoice, "redSaleOrdEmailBody");
    redInvEmailBody = NamedMemo(grpInvoice, "redInvEmailBody");
    auto* invoiceGrid = new QGridLayout(grpInvoice);
    AddRow(invoiceGrid, "Sale order Email body", redSaleOrdEmailBody);
    AddRow(invoiceGrid, "Invoice Email body", redInvEmailBody);
    // The hidden group takes no room in the layout, so on screen the shipment group follows the
    // order group directly.
    grpInvoice->hide();

    auto* shipment = new QGroupBox(QStringLiteral("Inventory shipment"), body);
    edShipmentRemark = NamedEdit(shipment, "edShipmentRemark");
    AddRow(new QGridLayout(shipment), "Default remark", edShipmentRemark);

    auto* layout = new QVBoxLayout(body);
    layout->addWidget(order);
    layout->addWidget(grpInvoice);
    layout->addWidget(shipment);
    Body->addWidget(body);
    Body->addStretch();
}

void TfrSalePref::LoadStep()
{
    const Globals::TSalesPref& part = current();
    // All three lists are refilled before the first showKey, so no key is shown against old rows.
    for (TLookupBox* box : {dblShiper, dbluSaleOrdShpMethod, dbluSaleOrdCurrency})
        box->refill();
    dblShiper->showKey(part.Shiper);
    dbluSaleOrdShpMethod->showKey(part.SaleOrdShpMethod);
    edProjectTitle->setText(part.ProjectTitle);
    redDeliveryRemarks->setPlainText(part.DeliveryRemarks);
    dbluSaleOrdCurrency->showKey(part.SaleOrdCurrency);
    redSaleOrdEmailBody->setPlainText(part.SaleOrdEmailBody);
    redInvEmailBody->setPlainText(part.InvEmailBody);
    edShipmentRemark->setText(part.ShipmentRemark);
}

void TfrSalePref::TakeControls(Globals::TSalesPref& part) const
{
    // Each lookup is given the field it is about to overwrite as its fallback. The plain edits
    // have none, so an emptied project title is stored empty.
    part.Shiper = dblShiper->chosenKeyOr(part.Shiper);
    part.SaleOrdShpMethod = dbluSaleOrdShpMethod->chosenKeyOr(part.SaleOrdShpMethod);
    part.ProjectTitle = edProjectTitle->text();
    part.DeliveryRemarks = redDeliveryRemarks->toPlainText();
    part.SaleOrdCurrency = dbluSaleOrdCurrency->chosenKeyOr(part.SaleOrdCurrency);
    part.SaleOrdEmailBody = redSaleOrdEmailBody->toPlainText();
    part.InvEmailBody = redInvEmailBody->toPlainText();
    part.ShipmentRemark = edShipmentRemark->text();
}
