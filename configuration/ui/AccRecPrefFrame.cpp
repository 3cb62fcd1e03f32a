/*
 * Builds the receivables page and carries its values between the controls and a TAccRecPref.
 * LoadStep and TakeControls mirror each other, so a setting added to one needs its counterpart in
 * the other. The customer defaults take their own path through partyFields and the shared party
 * helpers, while the remaining fields are copied one by one. The lookup lists draw on data sets of
 * dmReport, which must exist before the page is constructed.
 */
#include "configuration/ui/AccRecPrefFrame.h"

#include "configuration/BusinessPrefs.h"
#include "foundation/ui/TranslateUi.h"
#include "startup/ReportDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

TfrAccRecPref::TfrAccRecPref(QWidget* AOwner, WId AParentWnd) : TPrefPageOn(&Globals::TPrefRec::AccRec, Globals::WriteReceivablePrefs, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frAccRecPref"));
    auto* body = new QWidget(this);
    QGroupBox* customer = PartyDefaultsGroup(body, "Customer Preferences", "dblDefaultCustType", dmReport->cdsCustTypes,
                                             "dblDefaultCustField", dmReport->cdsCustFields, Customer);

    auto* receivable = new QGroupBox(QStringLiteral("Account receivable"), body);
    edInvDescription = NamedEdit(receivable, "edInvDescription");
    dbluInvoiceCurrency = new TLookupBox(receivable, "dbluInvoiceCurrency", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    comCustInvoiceForm = new QComboBox(receivable);
    comCustInvoiceForm->setObjectName(QStringLiteral("comCustInvoiceForm"));
    // Editable, so a report name other than the two offered can be typed; for that reason the
    // value is loaded and taken as text, not as an index.
    comCustInvoiceForm->setEditable(true);
    comCustInvoiceForm->addItems({QStringLiteral("SIMPLE INVOICE"), QStringLiteral("INVOICE")});
    // Report names of the report project: never translated.
    MarkTextAsData(comCustInvoiceForm);
    cbCash = new QCheckBox(QStringLiteral("Cash"), receivable);
    cbCash->setObjectName(QStringLiteral("cbCash"));
    dbluPayMethod = new TLookupBox(receivable, "dbluPayMethod", dmReport->cdsPaymentMethods, "CODE", "DESCRIPTION");
    auto* receivableGrid = new QGridLayout(receivable);
    AddRow(receivableGrid, "Invoice default description", edInvDescription);
    AddRow(receivableGrid, "Default Currency", dbluInvoiceCurrency);
    AddRow(receivableGrid, "Hard copy invoice ", comCustInvoiceForm);
    // The row is read once, before anything is put in it. Adding the tick box makes the grid grow,
    // so a second call to rowCount would place the payment method one row lower.
    const int cashRow = receivableGrid->rowCount();
    receivableGrid->addWidget(cbCash, cashRow, 0);
    receivableGrid->addWidget(dbluPayMethod, cashRow, 1);
    // toggled also fires when code changes the tick, so the list follows LoadStep as well as the
    // user.
    connect(cbCash, &QCheckBox::toggled, dbluPayMethod, &QWidget::setVisible);

    auto* payment = new QGroupBox(QStringLiteral("Payment preference"), body);
    dbluDefaultBank = new TLookupBox(payment, "dbluDefaultBank", dmReport->cdsBankLu, "BANK_ID", "NAME");
    dbluPayPayMethod = new TLookupBox(payment, "dbluPayPayMethod", dmReport->cdsPaymentMethods, "CODE", "DESCRIPTION");
    auto* paymentGrid = new QGridLayout(payment);
    AddRow(paymentGrid, "Default bank", dbluDefaultBank);
    AddRow(paymentGrid, "Payment method", dbluPayPayMethod);

    auto* mails = new QWidget(body);
    edInvMailBody = NamedEdit(mails, "edInvMailBody");
    edOffMailBody = NamedEdit(mails, "edOffMailBody");
    auto* mailGrid = new QGridLayout(mails);
    AddWideRow(mailGrid, "Invoice email body text (for new line use <br> also you may insert any html formatting commands)",
               edInvMailBody);
    AddWideRow(mailGrid, "Sale offer email body text (for new line use <br> also you may insert any html formatting commands)",
               edOffMailBody);

    auto* layout = new QGridLayout(body);
    // The customer group is as tall as the two groups beside it, and the mail texts run below
    // across both columns.
    layout->addWidget(customer, 0, 0, 2, 1);
    layout->addWidget(receivable, 0, 1);
    layout->addWidget(payment, 1, 1);
    layout->addWidget(mails, 2, 0, 1, 2);
    Body->addWidget(body);
    Body->addStretch();
}

TPartyDefaultFields TfrAccRecPref::partyFields(Globals::TAccRecPref& part)
{
    // The fields are matched by position, so their order must follow the members of
    // TPartyDefaultFields. TakePartyDefaults is handed only this temporary to write to, which is
    // why part is taken by non-const reference.
    return {part.DefaultCustType, part.DefaultCustCurrency, part.DefaultCustfield, part.DefCity,
            part.DefState,        part.DefCountry,          part.DefJobTitle,      part.ContactMethod};
}

void TfrAccRecPref::LoadStep()
{
    Globals::TAccRecPref& part = current();
    LoadPartyDefaults(Customer, partyFields(part));
    // The lists are refilled before any key is shown, so that each showKey below works on the new
    // rows.
    for (TLookupBox* box : {dbluInvoiceCurrency, dbluPayMethod, dbluDefaultBank, dbluPayPayMethod})
        box->refill();
    edInvDescription->setText(part.InvDescription);
    dbluInvoiceCurrency->showKey(part.InvoiceCurrency);
    comCustInvoiceForm->setCurrentText(part.InvoiceHardCopy);
    cbCash->setChecked(part.CashInvoice);
    // Needed besides the toggled connection: a box that is already clear stays clear without a
    // signal, so on a first load with CashInvoice false the list would otherwise remain visible.
    dbluPayMethod->setVisible(part.CashInvoice);
    dbluPayMethod->showKey(part.PaymentMethod);
    dbluDefaultBank->showKey(part.DefaultBank);
    dbluPayPayMethod->showKey(part.PayPayMethod);
    edInvMailBody->setText(part.InvMailBody);
    edOffMailBody->setText(part.OffMailBody);
}

void TfrAccRecPref::TakeControls(Globals::TAccRecPref& part) const
{
    TakePartyDefaults(Customer, partyFields(part));
    part.InvDescription = edInvDescription->text();
    // Each lookup gets the value already in part as its fallback, so a list with nothing chosen
    // keeps the stored key.
    part.InvoiceCurrency = dbluInvoiceCurrency->chosenKeyOr(part.InvoiceCurrency);
    part.InvoiceHardCopy = comCustInvoiceForm->currentText();
    part.CashInvoice = cbCash->isChecked();
    // Taken even while the list is hidden, so clearing the cash tick does not lose the payment
    // method.
    part.PaymentMethod = dbluPayMethod->chosenKeyOr(part.PaymentMethod);
    part.DefaultBank = dbluDefaultBank->chosenKeyOr(part.DefaultBank);
    part.PayPayMethod = dbluPayPayMethod->chosenKeyOr(part.PayPayMethod);
    part.InvMailBody = edInvMailBody->text();
    part.OffMailBody = edOffMailBody->text();
}
