/*
 * Builds the purchasing page and copies values between its controls and a TPurchasePref. LoadStep
 * reads the part through current(), and TakeControls writes the controls into the part it is
 * handed, without touching PrefRec itself. The two mirror each other: a field added to one needs
 * its counterpart in the other. The lookup boxes draw on datasets of dmReport, so that object must
 * exist before a page is made.
 */
#include "configuration/ui/PurPrefFrame.h"

#include "configuration/BusinessPrefs.h"
#include "startup/ReportDm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
using Globals::TPurchasePref;

// The ship-to fields in the order of the page's hidden edits.
constexpr std::array<QString TPurchasePref::*, 9> ShipToFields{
    &TPurchasePref::ShipToAddr11, &TPurchasePref::ShipToAddr2, &TPurchasePref::ShipToCity,
    &TPurchasePref::ShipToState,  &TPurchasePref::ShipToZip,   &TPurchasePref::ShipToCountry,
    &TPurchasePref::ShipToPhone,  &TPurchasePref::ShipToMobile, &TPurchasePref::ShipToFax};
}

TfrPurPref::TfrPurPref(QWidget* AOwner, WId AParentWnd) : TPrefPageOn(&Globals::TPrefRec::Purchase, Globals::WritePurchasingPrefs, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frPurPref"));
    auto* body = new QWidget(this);
    auto* order = new QGroupBox(QStringLiteral("Purchase order "), body);
    dblPurOrdPayTerms = new TLookupBox(order, "dblPurOrdPayTerms", dmReport->cdsPaymentTerms, "CODE", "DESCRIPTION");
    dbluPurOrdShpMethod = new TLookupBox(order, "dbluPurOrdShpMethod", dmReport->cdsShipingMethods, "CODE", "DESCRIPTION");
    edProjectTitle = NamedEdit(order, "edProjectTitle");
    redDeliveryRemarks = NamedMemo(order, "redDeliveryRemarks");
    dbluPurOrdCurrency = new TLookupBox(order, "dbluPurOrdCurrency", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    auto* orderGrid = new QGridLayout(order);
    AddRow(orderGrid, "Order Payment Terms", dblPurOrdPayTerms);
    AddRow(orderGrid, "Order Shipping Method", dbluPurOrdShpMethod);
    AddRow(orderGrid, "Order Default Project Title", edProjectTitle);
    AddRow(orderGrid, "Default Delivery Remarks", redDeliveryRemarks);
    AddRow(orderGrid, "Default currency", dbluPurOrdCurrency);

    auto* receipts = new QGroupBox(QStringLiteral("Purchase inventory receipts"), body);
    edRecetRemark = NamedEdit(receipts, "edRecetRemark");
    AddRow(new QGridLayout(receipts), "Default remark", edRecetRemark);

    grpShipTo = new QGroupBox(body);
    grpShipTo->setObjectName(QStringLiteral("grpShipTo"));
    auto* shipToGrid = new QGridLayout(grpShipTo);
    // Three lists run in step: these names, edShipTo and ShipToFields. Index 2, for example, is
    // edShipToCity here and ShipToCity there. This array takes its size from the names listed
    // while the loop runs to nine, so dropping a name would read past its end.
    const char* const names[] = {"edShipToAddr11", "edShipToAddr2", "edShipToCity", "edShipToState", "edShipToZip",
                                 "edShipToCountry", "edShipToPhone", "edShipToMobile", "edShipToFax"};
    for (std::size_t i = 0; i < edShipTo.size(); ++i) {
        edShipTo[i] = NamedEdit(grpShipTo, names[i]);
        shipToGrid->addWidget(edShipTo[i], int(i), 0);
    }
    // Hidden explicitly, so showing the page does not bring the group up; the edits inside still
    // hold and return their texts.
    grpShipTo->hide();

    grpEmail = new QGroupBox(QStringLiteral("Email corresponding"), body);
    grpEmail->setObjectName(QStringLiteral("grpEmail"));
    redPurOrdEmailBody = NamedMemo(grpEmail, "redPurOrdEmailBody");
    redRfqEmailBody = NamedMemo(grpEmail, "redRfqEmailBody");
    auto* emailGrid = new QGridLayout(grpEmail);
    AddRow(emailGrid, "Purchase order Email body", redPurOrdEmailBody);
    AddRow(emailGrid, "Request for quotation Email body", redRfqEmailBody);
    // The layout gives hidden groups no room, so the visible page ends with the receipts group.
    grpEmail->hide();

    auto* layout = new QVBoxLayout(body);
    layout->addWidget(order);
    layout->addWidget(receipts);
    layout->addWidget(grpShipTo);
    layout->addWidget(grpEmail);
    Body->addWidget(body);
    Body->addStretch();
}

void TfrPurPref::LoadStep()
{
    const TPurchasePref& part = current();
    // The lists are refilled at each load, and before showKey, so that a key is looked for in the
    // current rows.
    for (TLookupBox* box : {dblPurOrdPayTerms, dbluPurOrdShpMethod, dbluPurOrdCurrency})
        box->refill();
    dblPurOrdPayTerms->showKey(part.PurOrdPayTerms);
    dbluPurOrdShpMethod->showKey(part.PurOrdShpMethod);
    edProjectTitle->setText(part.ProjectTitle);
    redDeliveryRemarks->setPlainText(part.DeliveryRemarks);
    dbluPurOrdCurrency->showKey(part.PurOrdCurrency);
    edRecetRemark->setText(part.RecetRemark);
    // Each pass reaches the field through its member pointer: with i at 0, ShipToAddr11 goes to
    // the first edit.
    for (std::size_t i = 0; i < edShipTo.size(); ++i)
        edShipTo[i]->setText(part.*ShipToFields[i]);
    redPurOrdEmailBody->setPlainText(part.PurOrdEmailBody);
    redRfqEmailBody->setPlainText(part.RfqEmailBody);
}

void TfrPurPref::TakeControls(TPurchasePref& part) const
{
    // The present value is passed along as the alternative to a chosen key, so the part must
    // arrive holding its current values, not blank ones.
    part.PurOrdPayTerms = dblPurOrdPayTerms->chosenKeyOr(part.PurOrdPayTerms);
    part.PurOrdShpMethod = dbluPurOrdShpMethod->chosenKeyOr(part.PurOrdShpMethod);
    part.ProjectTitle = edProjectTitle->text();
    part.DeliveryRemarks = redDeliveryRemarks->toPlainText();
    part.PurOrdCurrency = dbluPurOrdCurrency->chosenKeyOr(part.PurOrdCurrency);
    part.RecetRemark = edRecetRemark->text();
    // Uses the same table as LoadStep, so a text goes back to the field it came from.
    for (std::size_t i = 0; i < edShipTo.size(); ++i)
        part.*ShipToFields[i] = edShipTo[i]->text();
    part.PurOrdEmailBody = redPurOrdEmailBody->toPlainText();
    part.RfqEmailBody = redRfqEmailBody->toPlainText();
}
