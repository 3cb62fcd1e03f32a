#include "configuration/ui/AccPayPrefFrame.h"

#include "configuration/BusinessPrefs.h"
#include "startup/ReportDm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TfrAccPayPref::TfrAccPayPref(QWidget* AOwner, WId AParentWnd) : TPrefPageOn(&Globals::TPrefRec::AccPay, Globals::WritePayablePrefs, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frAccPayPref"));
    auto* body = new QWidget(this);
    auto* vendor = new QGroupBox(QStringLiteral("Vendor Preferences"), body);
    dblDefaultVendType = new TLookupBox(vendor, "dblDefaultVendType", dmReport->cdsVendTypes, "CODE", "DESCRIPTION");
    dblDefaultCurrency = new TLookupBox(vendor, "dblDefaultCurrency", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    dblDefaultVendField = new TLookupBox(vendor, "dblDefaultVendField", dmReport->cdsVendFields, "CODE", "DESCRIPTION");
    edDefCity = NamedEdit(vendor, "edDefCity");
    edDefState = NamedEdit(vendor, "edDefState");
    edDefCountry = NamedEdit(vendor, "edDefCountry");
    edDefJobTitle = NamedEdit(vendor, "edDefJobTitle");
    dbluContactMethod = new TLookupBox(vendor, "dbluContactMethod", dmReport->cdsContMethods, "CODE", "DESCRIPTION");
    auto* vendorGrid = new QGridLayout(vendor);
    AddRow(vendorGrid, "Default type", dblDefaultVendType);
    AddRow(vendorGrid, "Default Currency", dblDefaultCurrency);
    AddRow(vendorGrid, "Default Field", dblDefaultVendField);
    AddRow(vendorGrid, "Default city", edDefCity);
    AddRow(vendorGrid, "Default state", edDefState);
    AddRow(vendorGrid, "Default country", edDefCountry);
    AddRow(vendorGrid, "Default contact job title", edDefJobTitle);
    AddRow(vendorGrid, "Default contact method", dbluContactMethod);

    auto* checks = new QGroupBox(QStringLiteral("Check Preferences"), body);
    edCheckPrefix = NamedEdit(checks, "edCheckPrefix");
    edCheckNmbr = NamedEdit(checks, "edCheckNmbr");
    edCheckPostFix = NamedEdit(checks, "edCheckPostFix");
    auto* checkGrid = new QGridLayout(checks);
    AddRow(checkGrid, "Check Prefix:", edCheckPrefix);
    AddRow(checkGrid, "Number Part:", edCheckNmbr);
    AddRow(checkGrid, "Postfix:", edCheckPostFix);

    auto* invoice = new QGroupBox(QStringLiteral("Account payable invoice"), body);
    edInvDescription = NamedEdit(invoice, "edInvDescription");
    dbluInvoiceCurrency = new TLookupBox(invoice, "dbluInvoiceCurrency", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    auto* invoiceGrid = new QGridLayout(invoice);
    AddRow(invoiceGrid, "Invoice default description", edInvDescription);
    AddRow(invoiceGrid, "Default Currency", dbluInvoiceCurrency);

    auto* mails = new QWidget(body);
    edRfqMailBody = NamedEdit(mails, "edRfqMailBody");
    edPoMailBody = NamedEdit(mails, "edPoMailBody");
    auto* mailGrid = new QGridLayout(mails);
    AddWideRow(mailGrid, "RFQ email body text (for new line use <br> also you may insert any html formating commands)", edRfqMailBody);
    AddWideRow(mailGrid, "Purchase order email body text (for new line use <br> also you may insert any html formating commands)",
               edPoMailBody);

    auto* layout = new QGridLayout(body);
    layout->addWidget(vendor, 0, 0, 2, 1);
    layout->addWidget(checks, 0, 1);
    layout->addWidget(invoice, 1, 1);
    layout->addWidget(mails, 2, 0, 1, 2);
    Body->addWidget(body);
    Body->addStretch();
}

void TfrAccPayPref::LoadStep()
{
    const Globals::TAccPayPref& part = current();
    for (TLookupBox* box : {dblDefaultVendType, dblDefaultCurrency, dblDefaultVendField, dbluContactMethod, dbluInvoiceCurrency})
        box->refill();
    dblDefaultVendType->showKey(part.DefaultVendType);
    dblDefaultCurrency->showKey(part.DefaultVendCurrency);
    dblDefaultVendField->showKey(part.DefaultVendfield);
    edDefCity->setText(part.DefCity);
    edDefState->setText(part.DefState);
    edDefCountry->setText(part.DefCountry);
    edDefJobTitle->setText(part.DefJobTitle);
    dbluContactMethod->showKey(part.ContactMethod);
    edCheckPrefix->setText(part.CheckPrefix);
    edCheckNmbr->setText(part.CheckNmbr);
    edCheckPostFix->setText(part.CheckPostfix);
    edInvDescription->setText(part.InvDescription);
    dbluInvoiceCurrency->showKey(part.InvoiceCurrency);
    edRfqMailBody->setText(part.RfqMailBody);
    edPoMailBody->setText(part.POMailBody);
}

void TfrAccPayPref::TakeControls(Globals::TAccPayPref& part) const
{
    part.DefaultVendType = dblDefaultVendType->chosenKeyOr(part.DefaultVendType);
    part.DefaultVendCurrency = dblDefaultCurrency->chosenKeyOr(part.DefaultVendCurrency);
    part.DefaultVendfield = dblDefaultVendField->chosenKeyOr(part.DefaultVendfield);
    part.DefCity = edDefCity->text();
    part.DefState = edDefState->text();
    part.DefCountry = edDefCountry->text();
    part.DefJobTitle = edDefJobTitle->text();
    part.ContactMethod = dbluContactMethod->chosenKeyOr(part.ContactMethod);
    part.CheckPrefix = edCheckPrefix->text();
    part.CheckNmbr = edCheckNmbr->text();
    part.CheckPostfix = edCheckPostFix->text();
    part.InvDescription = edInvDescription->text();
    part.InvoiceCurrency = dbluInvoiceCurrency->chosenKeyOr(part.InvoiceCurrency);
    part.RfqMailBody = edRfqMailBody->text();
    part.POMailBody = edPoMailBody->text();
}
