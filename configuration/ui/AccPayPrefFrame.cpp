/*
 * Builds the payables preference page and copies its values between the controls and a
 * Globals::TAccPayPref record. The constructor gives the base class the AccPay member of TPrefRec
 * and the function that writes it, then creates the controls. LoadStep fills them from the current
 * record, and TakeControls reads them back into the record it is given. The two must cover the
 * same fields, since a field shown but not taken back would lose the user's edit.
 */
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
    // The group's controls are kept in Vendor, which LoadPartyDefaults and TakePartyDefaults use
    // later.
    QGroupBox* vendor = PartyDefaultsGroup(body, "Vendor Preferences", "dblDefaultVendType", dmReport->cdsVendTypes,
                                           "dblDefaultVendField", dmReport->cdsVendFields, Vendor);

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
    AddWideRow(mailGrid, "RFQ email body text (for new line use <br> also you may insert any html formatting commands)", edRfqMailBody);
    AddWideRow(mailGrid, "Purchase order email body text (for new line use <br> also you may insert any html formatting commands)",
               edPoMailBody);

    auto* layout = new QGridLayout(body);
    layout->addWidget(vendor, 0, 0, 2, 1);
    layout->addWidget(checks, 0, 1);
    layout->addWidget(invoice, 1, 1);
    layout->addWidget(mails, 2, 0, 1, 2);
    // Body, from the base class, is the page's layout; body is the local widget holding all the
    // groups.
    Body->addWidget(body);
    Body->addStretch();
}

// The fields are matched by position, so their order must follow the members of
// TPartyDefaultFields. LoadStep and TakeControls both use this one list, which keeps reading and
// writing in step.
TPartyDefaultFields TfrAccPayPref::partyFields(Globals::TAccPayPref& part)
{
    return {part.DefaultVendType, part.DefaultVendCurrency, part.DefaultVendfield, part.DefCity,
            part.DefState,        part.DefCountry,          part.DefJobTitle,      part.ContactMethod};
}

void TfrAccPayPref::LoadStep()
{
    Globals::TAccPayPref& part = current();
    LoadPartyDefaults(Vendor, partyFields(part));
    // Refilled before showKey below, so that the key is looked for among the current currencies.
    dbluInvoiceCurrency->refill();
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
    TakePartyDefaults(Vendor, partyFields(part));
    part.CheckPrefix = edCheckPrefix->text();
    part.CheckNmbr = edCheckNmbr->text();
    part.CheckPostfix = edCheckPostFix->text();
    part.InvDescription = edInvDescription->text();
    // The record's own currency is the fallback, so a box without a choice leaves it unchanged.
    part.InvoiceCurrency = dbluInvoiceCurrency->chosenKeyOr(part.InvoiceCurrency);
    part.RfqMailBody = edRfqMailBody->text();
    part.POMailBody = edPoMailBody->text();
}
