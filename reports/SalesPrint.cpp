/*
 * Prints sales, purchasing and payables documents, cheques and plain lists from the rows that are
 * current in the shared data modules. A document's print checks that there is a row, reads its
 * items again, opens its report family, sets the report parameters and runs a report by name.
 * Opening the family clears the parameters, so one set earlier is lost. The prints share the one
 * project in dmReport and the lists in dmSales, dmMis and dmMain, and locating a customer, vendor
 * or order moves that list's current row. Missing data ends in an AppError, in a message, or in
 * empty parameters, depending on how much the document needs it.
 */
#include "reports/SalesPrint.h"

#include "foundation/ArabicLingualAmount.h"
#include "foundation/Globals.h"
#include "foundation/NumToWords.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DialogSeam.h"
#include "reports/EmpSalaryListPrint.h"
#include "reports/JobCostPrint.h"
#include "reports/JobMaterialPrint.h"
#include "reports/RptShared.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

using Globals::PrefRec;

namespace {
// The one project that the prints here name, open and fill. It is reached through dmReport at the
// time of the call, so dmReport must exist by then.
ReportProject& project()
{
    return *dmReport->RvProject;
}

// The families' numbers in OpenReportFamily, after the ledger's 0 and 1, so
// that the ledger's prints name their own file again.
int familyNumber(const char* family)
{
    // The position in this list makes the number: receivable is at 0 and gives 2, sales at 2 gives
    // 4, payroll at 6 gives 8. The 2 keeps these clear of the ledger's 0 and accounts' 1, which
    // SelectReportProject compares. A new family belongs at the end, so that the present numbers
    // stay as they are.
    const QStringList families{QString::fromLatin1(ReceivableFamily), QString::fromLatin1(PayableFamily),
                               QString::fromLatin1(SalesFamily), QString::fromLatin1(PurchasingFamily),
                               QString::fromLatin1(InvPartsFamily), QString::fromLatin1(JobCostingFamily),
                               QString::fromLatin1(PayrollFamily)};
    return 2 + int(families.indexOf(QString::fromLatin1(family)));
}

// Raises AppError when there is no current document. The prints call it before they open a family,
// so a print without a document leaves the project and its parameters untouched.
void requireRow(ClientDataSet& dataSet)
{
    if (!dataSet.active() || dataSet.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
}

// A document's items read again, unless the user is changing them (the
// print then shows them as they stand on the screen).
void refreshItems(ClientDataSet& items)
{
    // Unsaved work is tested in two ways, as counted changes and as a state other than Browse, and
    // either one keeps the rows from being read again.
    if (!items.active())
        items.open();
    else if (items.changeCount() == 0 && items.state() == DataSetState::Browse)
        items.refresh();
}

// A date field as the documents show it; empty when it has none.
QString dateText(const Field& date)
{
    return date.isNull() ? QString() : date.asDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// The country of the amount in Arabic words for an ISO 4217 currency.
TCountry countryOfCurrency(int iso)
{
    // Keyed by the number, not the letters, of the currency, so codes written 012 and 048 stand
    // here as 12 and 48. A currency added to the currency list needs a row here too, or its Arabic
    // words take the fallback below.
    const struct {
        int iso;
        TCountry country;
    } countries[] = {
        {682, TCountry::SaudiaArabia}, {784, TCountry::UAE},     {414, TCountry::Kuwait},  {634, TCountry::Qatar},
        {48, TCountry::Bahrain},       {818, TCountry::Egypt},   {760, TCountry::Syria},   {422, TCountry::Lebanon},
        {400, TCountry::Jordan},       {368, TCountry::Iraq},    {434, TCountry::Libya},   {12, TCountry::Algeria},
        {504, TCountry::Morroco},      {478, TCountry::Moritania}, {938, TCountry::Sudan}, {840, TCountry::USA},
        {826, TCountry::UK},           {978, TCountry::Europe},  {364, TCountry::Iran},    {949, TCountry::Turky},
        {586, TCountry::Pakistan},     {356, TCountry::India},   {360, TCountry::Indonisia}, {458, TCountry::Malizia},
        {566, TCountry::Nigeeria},     {156, TCountry::China},   {392, TCountry::Japan},
    };
    for (const auto& c : countries)
        if (c.iso == iso)
            return c.country;
    // Also the answer for 0, which SetAmountInWordsParams passes when the currency was not found
    // or has no code.
    return TCountry::SaudiaArabia;
}

}

// Puts the project on the family's file in the printing language, with no parameters set. It opens
// the file anew on each call, even when the same family was open, because a run closes the
// project. The company header is not set here; callers do that with FillReportHeaderFooter once
// this has returned.
void OpenSalesReportFamily(const char* Family)
{
    // Comes before anything else, so that even a print that fails further down leaves no values of
    // the document printed before it.
    ClearReportParams();
    ReportProject& rv = project();
    rv.close();
    NameReportFamilyFile(QString::fromLatin1(Family));
    // The name is tested as the project now holds it, because NameReportFamilyFile can leave the
    // former one in place. When the file is missing the project stays closed and the message shows
    // the path that was tried.
    if (!QFileInfo(rv.fileName()).isFile())
        throw AppError(TranslateMessageText(QStringLiteral("Report file was not found")) + QStringLiteral(": ")
                       + rv.fileName());
    rv.open();
    // Recorded after the open has succeeded, so a family whose file is missing is not taken for
    // the open one. The number is 2 or more, which makes the next SelectReportProject name its own
    // file again.
    OpenReportFamily = familyNumber(Family);
}

// Sets the customer and ship-to parameters and returns the customer's payment terms, which the
// caller prints or drops. It leaves the customers' list on the customer. A customer who is not in
// the list gives empty parameters and empty terms without a message; documents that must not print
// without one call locateDocumentCustomer first.
QString SetDocumentCustomerParams(int CustomerId, int SiteId)
{
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active())
        customers.open();
    if (!customers.locate(QStringLiteral("CUSTOMER_ID"), CustomerId)) {
        for (const char* name : {"CustomerName", "CustomerAddress", "CustomerPhone", "ContactName", "ShipToName",
                                 "ShipToAddress"})
            SetReportParam(name, QString());
        return {};
    }
    // Follows the locate, since the fields read below come from the list's current row.
    const QString terms = SetCustomerReportParams(0);
    const QString address = ReportAddressText(dmSales->CustomerAddressLines());
    SetReportParam("CustomerName", F(customers, "NAME").asString());
    SetReportParam("CustomerAddress", address);
    SetReportParam("CustomerPhone", F(customers, "PHONE").asString());
    SetReportParam("ContactName", F(customers, "MAIN_CONTACT").asString());
    // The sites are read again once the customers' list stands on the customer and before the site
    // is looked for in them.
    dmSales->cdsSitesByCust->refresh();
    // A site counts when it is given and is among the sites just read. With 0 or an unknown site,
    // the goods go to the customer's own name and address below.
    const bool site = SiteId != 0 && dmSales->cdsSitesByCust->locate(QStringLiteral("SITE_ID"), SiteId);
    SetShipToSiteParams(site ? SiteId : 0);
    if (site) {
        // The first line is the site's name and the rest its address, so taking the name off
        // leaves the lines for ShipToAddress.
        QStringList lines = dmSales->SiteAddressLines(SiteId);
        SetReportParam("ShipToName", lines.takeFirst());
        SetReportParam("ShipToAddress", ReportAddressText(lines));
        return terms;
    }
    SetReportParam("ShipToName", F(customers, "NAME").asString());
    SetReportParam("ShipToAddress", address);
    return terms;
}

// Sets the vendor parameters and returns the vendor's terms, leaving the vendors' list on the
// vendor. It opens the list itself when it is closed.
QString SetDocumentVendorParams(const QVariant& VendorId)
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.active())
        vendors.open();
    if (vendors.locate(QStringLiteral("VENDOR_ID"), VendorId)) {
        SetReportParam("VendorName", F(vendors, "NAME").asString());
        SetReportParam("VendorAddress", ReportAddressText(dmSales->VendorAddressLines()));
        SetReportParam("VendorPhone", F(vendors, "PHONE").asString());
        return SetVendorReportParams(0);
    }
    // The user is told, but the print goes on with an empty vendor block. This differs from a
    // missing customer on an invoice or a sale order, which stops the print.
    ShowTranslatedMessage(QStringLiteral("Report will not show vendor info... Could not find the vendor"));
    for (const char* name : {"VendorName", "VendorAddress", "VendorPhone", "Contact", "ContactJobTitle", "ContactTitle",
                             "Address12", "CityStateZip", "ZipCountry", "CityZipCountry", "Country", "PhoneFax", "Phone",
                             "Fax", "Email"})
        SetReportParam(name, QString());
    // Empty terms let the purchase order and the vendor invoice fall back on the terms from the
    // preferences.
    return {};
}

namespace {
// "ShipToName" and "ShipToAddress" from the row of a store or a delivery
// site: its name, then the address lines, city and state, and the country
// (by its code, else the row's own text) with the zip.
void setShipToParams(const QString& sql, const QVariant& key)
{
    DbQuery place(dmMis->sqlConn, sql);
    place.setParam(QStringLiteral("ID"), key);
    place.open();
    // A document without a store and a key without a row end alike, with both parameters set
    // empty.
    if (key.isNull() || place.eof()) {
        SetReportParam("ShipToName", QString());
        SetReportParam("ShipToAddress", QString());
        return;
    }
    const auto text = [&place](const char* column) { return place.value(QString::fromLatin1(column)).toString(); };
    QString country = text("COUNTRY");
    ClientDataSet* countries = dmMis->cdsCountryNames;
    // The name by code wins over the row's text. The text stays when the row has no code, when the
    // list of countries is missing or closed, or when the code is not in it.
    if (!place.value(QStringLiteral("COUNTRY_CODE")).isNull() && countries && countries->active())
        if (const QVariant name = countries->lookup(QStringLiteral("CONT_ID"), place.value(QStringLiteral("COUNTRY_CODE")),
                                                    QStringLiteral("NAME"));
            !name.isNull())
            country = name.toString();
    SetReportParam("ShipToName", text("NAME"));
    // City with state and country with zip are put together first, so the outer call receives four
    // entries: two address lines, the city line and the country line.
    SetReportParam("ShipToAddress", ReportAddressText({text("ADDRESS1"), text("ADDRESS2"), ReportAddressText({text("CITY"), text("STATE")}),
                                           ReportAddressText({country, text("ZIP")})}));
}
}

void SetDocumentStoreParams(const QVariant& StoreId)
{
    // A null store becomes 0 here, while setShipToParams gets the value as it is, so that it can
    // tell null from a number.
    SetShipToStoreParams(StoreId.toInt());
    setShipToParams(QStringLiteral("SELECT NAME, ADDRESS1, ADDRESS2, CITY, STATE, ZIP, COUNTRY, COUNTRY_CODE FROM STORES"
                                   " WHERE STORE_ID = :ID"),
                    StoreId);
}

void SetDocumentSiteParams(int SiteId)
{
    SetShipToSiteParams(SiteId);
    // The site's columns are renamed to the ones setShipToParams reads. COUNTRY is given as null,
    // so a site's country comes from its code or stays empty.
    setShipToParams(QStringLiteral("SELECT NAME, SHIP_TO_ADDR1 AS ADDRESS1, SHIP_TO_ADDR2 AS ADDRESS2, SHIP_TO_CITY AS CITY,"
                                   " SHIP_TO_STATE AS STATE, SHIP_TO_ZIP AS ZIP, CAST(NULL AS VARCHAR(1)) AS COUNTRY, COUNTRY_CODE"
                                   " FROM SHIPPING_SITES WHERE SITE_ID = :ID"),
                    SiteId);
}

// Sets "Currency" and "AmountInWords" in the language of the open family, so the family must be
// open before this is called. The sign is dropped in both languages: -150 is written as 150.
void SetAmountInWordsParams(Money Amount, int CurrencyId)
{
    ClientDataSet* currencies = dmMain->cdsCurrency;
    // Stays empty when the currencies are closed or do not hold the currency. Reading a position
    // of an empty list gives an empty value, so the lines below need no test of their own: the
    // currency's name is empty and its country code is 0.
    QVariantList currency;
    if (currencies->active())
        currency = currencies->lookup(QStringLiteral("CURRENCY_ID"), CurrencyId,
                                      QStringLiteral("DESCRIPTION;UNIT_IDENT;FRAC_IDENT;CONT_CODE"))
                       .toList();
    SetReportParam("Currency", currency.value(0).toString());
    if (ArabicReportFamily()) {
        TArabicLingualAmount words;
        // CONT_CODE is used as the currency's number: 414 gives Kuwait, and 0 gives the fallback
        // of countryOfCurrency.
        words.Currency().SetCountry(countryOfCurrency(currency.value(3).toInt()));
        words.SetNumber(Amount.abs());
        SetReportParam("AmountInWords", words.LingualNumber());
        return;
    }
    const QString unit = currency.value(1).toString();
    // Unit and fraction are joined as the words function takes them, such as "Riyals;Halala".
    // Without a unit the fraction is left out too, and the amount is written with no currency.
    const QString names = unit.isEmpty() ? QString() : unit + u';' + currency.value(2).toString();
    SetReportParam("AmountInWords", NumberToEnglishWords(!names.isEmpty(), names, Amount.abs()));
}

namespace {
// The document's customer located in dmSales->cdsCustomers; one that is not
// there is told and the document is not printed.
bool locateDocumentCustomer(const QVariant& CustomerId)
{
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active())
        customers.open();
    if (customers.locate(QStringLiteral("CUSTOMER_ID"), CustomerId))
        return true;
    ShowTranslatedMessage(QStringLiteral("Report will not show customer info... Could not find the customer"));
    return false;
}

// "Form: " and a form number, as the forms print it; nothing for a form
// the company has given no number.
QString formNoText(const QString& number)
{
    // The prefix is put in the language of the open family, so this too must follow
    // OpenSalesReportFamily.
    return number.trimmed().isEmpty() ? QString() : ReportFamilyText(QStringLiteral("Form: ")) + number.trimmed();
}

// Takes the number from a column of the company's row; a closed or empty company list counts as no
// number.
QString formNoText(const char* column)
{
    ClientDataSet& company = *dmMis->cdsCompany;
    return formNoText(company.active() && !company.isEmpty() ? F(company, column).asString() : QString());
}

// The vendor's parts, whose numbers and descriptions the purchase documents'
// lines show, read for the document's vendor (the vendors' list on it)
// before its lines are read; a list of parts being changed stays as it is.
void readVendorParts(const QVariant& VendorId)
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.active())
        vendors.open();
    // A vendor who is not found leaves the parts as they were read last; the print itself goes on.
    if (!vendors.locate(QStringLiteral("VENDOR_ID"), VendorId))
        return;
    ClientDataSet& parts = *dmSales->cdsVendPartLu;
    if (!parts.active())
        parts.open();
    else if (parts.changeCount() == 0 && parts.state() == DataSetState::Browse)
        parts.refresh();
}

// The parameters of the current customer invoice's forms; false, after the
// message, when its customer is not among the customers.
bool setCustomerInvoiceParams()
{
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    dmSales->cdsCustInvItems->refresh();
    OpenSalesReportFamily(ReceivableFamily);
    // Comes after the family is opened, so when the customer is missing the project is left open
    // with its parameters cleared and nothing is run.
    if (!locateDocumentCustomer(F(invoice, "CUSTOMER_ID").value()))
        return false;
    FillReportHeaderFooter();
    SetReportParam("Terms", SetDocumentCustomerParams(F(invoice, "CUSTOMER_ID").asInteger(),
                                                     F(invoice, "SHIP_TO_CONTACT").asInteger()));
    SetReportCreatorParams(F(invoice, "ORIGINATOR").asInteger());
    SetReportSigneeParams(1, 0, F(invoice, "AMOUNT").asMoney());
    // The words spell the Net column, while the signees above are picked with AMOUNT.
    SetAmountInWordsParams(F(invoice, "Net").asMoney(), F(invoice, "CURRENCY_ID").asInteger());
    ClientDataSet& company = *dmMis->cdsCompany;
    // The number is passed bare here, without the "Form: " that formNoText puts before it on the
    // orders.
    SetReportParam("FormNo", company.active() && !company.isEmpty() ? F(company, "INV_FORM_NO").asString() : QString());
    SetReportParam("ReportTitle", ReportFamilyText(F(invoice, "CASH").asInteger() == 1 ? QStringLiteral("Cash Invoice")
                                                                          : QStringLiteral("Invoice")));
    SetReportParam("EntryDate", dateText(F(invoice, "ENTRY_DATE")));
    SetReportParam("DueDate", dateText(F(invoice, "DUE_DATE")));
    return true;
}
}

// Prints the current customer invoice with the report chosen in the preferences, or "INVOICE" when
// none is chosen. It goes through RunInvoiceReport, which picks HTML or PDF by the extension of
// FileName.
void PrintCustomerInvoice(const QString& FileName)
{
    requireRow(*dmSales->cdsCustInvoices);
    if (!setCustomerInvoiceParams())
        return;
    const QString report = PrefRec.AccRec.InvoiceHardCopy.isEmpty() ? QStringLiteral("INVOICE") : PrefRec.AccRec.InvoiceHardCopy;
    RunInvoiceReport(report, FileName);
}

// With Project false this is the plain invoice; with true the invoice is printed as "Project
// Invoice" and must belong to a project that exists.
void RunInvoiceReportToFile(bool Project, const QString& FileName)
{
    if (!Project) {
        PrintCustomerInvoice(FileName);
        return;
    }
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    requireRow(invoice);
    const QVariant projectId = F(invoice, "PROJECT_ID").value();
    // The project is looked up before the family is opened, so an invoice without one raises its
    // error with the report project untouched. Within this function the variable hides the helper
    // project().
    DbQuery project(dmMis->sqlConn, QStringLiteral("SELECT DESCRIPTION FROM PROJECTS WHERE PROJECT_ID = :ID"));
    project.setParam(QStringLiteral("ID"), projectId);
    project.open();
    if (projectId.isNull() || project.eof())
        throw AppError(TranslateMessageText(QStringLiteral("Project was not found")));
    const QString projectName = project.value(QStringLiteral("DESCRIPTION")).toString();
    if (!setCustomerInvoiceParams())
        return;
    // These two follow setCustomerInvoiceParams, which clears all parameters on its way.
    SetReportParam("ProjectNo", projectId.toString());
    SetReportParam("ProjectName", projectName);
    RunInvoiceReport(QStringLiteral("Project Invoice"), FileName);
}

// Expects the family to be open already. CustTotal picks which of the request's two totals is
// spelled out.
void SetMaterialAmountInWords(ClientDataSet& Request, bool CustTotal, int CurrencyId)
{
    // A currency of 0 or less means that the request names none, and the branch's currency is used
    // for both the words and "DocCurrency".
    const int currency = CurrencyId > 0 ? CurrencyId : CurBranchCurrencyId;
    SetAmountInWordsParams(F(Request, CustTotal ? "CustTotal" : "Total").asMoney(), currency);
    ClientDataSet* currencies = dmMain->cdsCurrency;
    // "DocCurrency" is the currency's unit name, while "Currency", set by the call above, is its
    // description.
    SetReportParam("DocCurrency", currencies->active() ? currencies->lookup(QStringLiteral("CURRENCY_ID"), currency,
                                                                      QStringLiteral("UNIT_IDENT")).toString()
                                                 : QString());
}

void PrintCustomerCreditNote(const QString& FileName)
{
    ClientDataSet& note = *dmSales->cdsCreditNotes;
    requireRow(note);
    dmSales->cdsCreditNoteItems->refresh();
    OpenSalesReportFamily(ReceivableFamily);
    FillReportHeaderFooter();
    // The note has no customer or currency of its own: its invoice's.
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    const QVariant invoice = F(note, "INVOICE_ID").value();
    // When the invoices are closed or the invoice is not among them, the list is empty and
    // customer, site and currency become 0. The note is still printed then, unlike an invoice
    // without its customer.
    const QVariantList sold = invoices.active() ? invoices.lookup(QStringLiteral("INVOICE_ID"), invoice,
                                                                  QStringLiteral("CUSTOMER_ID;CURRENCY_ID;SHIP_TO_CONTACT"))
                                                      .toList()
                                                : QVariantList();
    SetDocumentCustomerParams(sold.value(0).toInt(), sold.value(2).toInt());
    SetReportCreatorParams(F(note, "ORIGINATOR").asInteger());
    SetReportSigneeParams(1, 0, F(note, "balance").asMoney());
    SetAmountInWordsParams(F(note, "balance").asMoney(), sold.value(1).toInt());
    SetReportParam("ReportTitle", ReportFamilyText(QStringLiteral("CREDIT NOTE")));
    SetReportParam("EntryDate", dateText(F(note, "ENTRY_DATE")));
    SetReportParam("InvoiceNo", invoice.toString());
    RunReportWithEnglishResources(QStringLiteral("CREDIT NOTE"), FileName);
}

// Prints the current payment. Its items are read through refreshItems, so a payment still being
// entered prints with the items as they stand on the screen.
void PrintCustomerPayment(const QString& FileName)
{
    ClientDataSet& payment = *dmSales->cdsPayments;
    requireRow(payment);
    refreshItems(*dmSales->cdsPayItems);
    OpenSalesReportFamily(ReceivableFamily);
    FillReportHeaderFooter();
    const int customer = F(payment, "CUSTOMER_ID").asInteger();
    SetDocumentCustomerParams(customer);
    SetReportCreatorParams(F(payment, "ORIGINATOR").asInteger());
    SetReportSigneeParams(1, 0, F(payment, "AMOUNT").asMoney());
    // A payment is spelled in its customer's currency. The lookup needs the customers' list open,
    // which SetDocumentCustomerParams above has seen to.
    const QVariant currency = dmSales->cdsCustomers->lookup(QStringLiteral("CUSTOMER_ID"), customer, QStringLiteral("CURRENCY_ID"));
    SetAmountInWordsParams(F(payment, "AMOUNT").asMoney(), currency.toInt());
    SetReportParam("ReportTitle", ReportFamilyText(QStringLiteral("Customer Payment")));
    SetReportParam("EntryDate", dateText(F(payment, "ENTRY_DATE")));
    RunReportWithEnglishResources(QStringLiteral("Customer Payment Details"), FileName);
}

// One print for three documents told apart by STATUS: 0 is a request for quotation, 1 a quotation,
// and any other value a sale order. The status picks the form number, the title and the report.
void PrintSaleOrder(const QString& FileName)
{
    ClientDataSet& order = *dmSales->cdsSaleOrders;
    requireRow(order);
    dmSales->cdsSaleOrdItems->refresh();
    OpenSalesReportFamily(SalesFamily);
    if (!locateDocumentCustomer(F(order, "CUSTOMER_ID").value()))
        return;
    FillReportHeaderFooter();
    SetReportParam("Terms", SetDocumentCustomerParams(F(order, "CUSTOMER_ID").asInteger(),
                                                     F(order, "SHIP_TO_SITE").asInteger()));
    SetReportCreatorParams(F(order, "ORIGINATOR").asInteger());
    SetReportSigneeParams(2, F(order, "BR_DEP_ID").asInteger(), F(order, "GrandTotal").asMoney());
    SetAmountInWordsParams(F(order, "GrandTotal").asMoney(), F(order, "CURRENCY_ID").asInteger());
    SetReportParam("OrderDate", dateText(F(order, "ORDER_DATE")));
    SetReportParam("Validity", F(order, "VALIDITY").asString());
    // A request for quotation prints no form number and no title of its own.
    const int status = F(order, "STATUS").asInteger();
    // The column follows the status: 1 reads OFFER_FORM_NO, and 2 or above reads SALE_ORD_FORM_NO.
    SetReportParam("FormNo", status == 0 ? QString() : formNoText(status == 1 ? "OFFER_FORM_NO" : "SALE_ORD_FORM_NO"));
    SetReportParam("ReportTitle", status == 0   ? QString()
                                  : status == 1 ? ReportFamilyText(QStringLiteral("Quotation"))
                                                : ReportFamilyText(QStringLiteral("SALE ORDER")));
    const QString report = status == 0   ? QStringLiteral("Request For Quotation")
                           : status == 1 ? QStringLiteral("OFFER2")
                                         : QStringLiteral("SALE ORDER");
    RunReportWithEnglishResources(report, FileName);
}

// Prints the current purchase order by STATUS: 1 is the vendor's quotation with a report of its
// own, while 0, the request for quotation, and the order itself share one report and differ in
// form number and title.
void PrintPurchaseOrder(const QString& FileName)
{
    ClientDataSet& order = *dmSales->cdsPurOrders;
    requireRow(order);
    // The vendor's parts come before the items, because the item lines show the vendor's numbers
    // and descriptions from them.
    readVendorParts(F(order, "VENDOR_ID").value());
    dmSales->cdsPurOrdItems->refresh();
    OpenSalesReportFamily(PurchasingFamily);
    FillReportHeaderFooter();
    SetReportCreatorParams(F(order, "ORIGINATOR").asInteger());
    // The signees' call also returns the form number, which is kept for the order itself further
    // down; a request for quotation takes its own from the company.
    const QString formNo = SetReportSigneeParams(4, F(order, "BR_DEP_ID").asInteger(), F(order, "OrderTotal").asMoney());
    const QString terms = SetDocumentVendorParams(F(order, "VENDOR_ID").value());
    SetDocumentStoreParams(F(order, "STORE_ID").value());
    SetAmountInWordsParams(F(order, "OrderTotal").asMoney(), F(order, "CURRENCY_ID").asInteger());
    SetReportParam("OrderDate", dateText(F(order, "ORDER_DATE")));
    SetReportParam("Terms", terms.isEmpty() ? PrefRec.PrintJob.EnglishTerms : terms);
    // A vendor's quotation prints no form number and no title of its own;
    // a request for quotation names its own form.
    const int status = F(order, "STATUS").asInteger();
    // Leaving here keeps "FormNo" and "ReportTitle" empty, as opening the family cleared them.
    if (status == 1) {
        RunReportWithEnglishResources(QStringLiteral("Quotation"), FileName);
        return;
    }
    SetReportParam("FormNo", status == 0 ? formNoText("RFQ_FORM_NO") : formNoText(formNo));
    SetReportParam("ReportTitle", ReportFamilyText(status == 0 ? QStringLiteral("Request for Quotation")
                                                               : QStringLiteral("PURCHASE ORDER")));
    RunReportWithEnglishResources(QStringLiteral("purchase order"), FileName);
}

namespace {
// The common start of a payables document's print: its items read again,
// its family opened, the company, its creator (EMPLOYEE_ID) and the signee
// of the kind for the document's own amount.
void startPayablesDocument(ClientDataSet& document, ClientDataSet& items, const char* family, int signeeKind,
                           const char* amountColumn)
{
    requireRow(document);
    refreshItems(items);
    OpenSalesReportFamily(family);
    FillReportHeaderFooter();
    SetReportCreatorParams(F(document, "EMPLOYEE_ID").asInteger());
    // A document without an amount passes null for the column, as the receipt does. Null, or a
    // column the data set does not have, gives the signees an amount of zero.
    const Field* amount = amountColumn ? document.findField(QString::fromLatin1(amountColumn)) : nullptr;
    SetReportSigneeParams(signeeKind, 0, amount ? amount->asMoney() : Money());
}
}

void PrintVendorInvoice(const QString& FileName)
{
    ClientDataSet& invoice = *dmSales->cdsVendInvoice;
    startPayablesDocument(invoice, *dmSales->cdsVendInvItems, PayableFamily, 3, "GrandTotal");
    const QString terms = SetDocumentVendorParams(F(invoice, "VENDOR_ID").value());
    // An order number of 0 means that the invoice was entered without an order, and the parameter
    // then says so in words.
    const qint64 order = F(invoice, "ORDER_ID").asLargeInt();
    SetReportParam("OrderId", order != 0 ? ReportFamilyText(QStringLiteral("Order No: ")) + QString::number(order)
                                         : ReportFamilyText(QStringLiteral("Invoice without an order")));
    // The branch comes from CurEmpInt and not from a column of the invoice.
    SetReportParam("Branch", QString::number(CurEmpInt("BRANCH_ID")));
    // Gives the label and the name together or nothing at all, so that a label never stands
    // without a name. An id below 1, a closed list and an id the list does not hold all give
    // nothing.
    const auto unit = [](ClientDataSet* list, const char* key, const QVariant& id, const char* label) {
        if (id.toInt() < 1 || !list || !list->active())
            return QString();
        const QVariant name = list->lookup(QString::fromLatin1(key), id, QStringLiteral("NAME"));
        return name.isNull() ? QString() : ReportFamilyText(QString::fromLatin1(label)) + name.toString();
    };
    SetReportParam("Dep", unit(dmMis->cdsBrDepartments, "DEP_ID", F(invoice, "BR_DEP_ID").value(), "Department: "));
    SetReportParam("Div", unit(dmMis->cdsBrDivisions, "DIV_ID", F(invoice, "BR_DIV_ID").value(), "Division: "));
    SetReportParam("Terms", terms.isEmpty() ? PrefRec.PrintJob.EnglishTerms : terms);
    SetAmountInWordsParams(F(invoice, "GrandTotal").asMoney(), F(invoice, "CURRENCY_ID").asInteger());
    SetReportParam("EntryDate", dateText(F(invoice, "ENTRY_DATE")));
    SetReportParam("DueDate", dateText(F(invoice, "DUE_DATE")));
    SetReportParam("ReportTitle", ReportFamilyText(QStringLiteral("VENDOR INVOICE")));
    RunReportWithEnglishResources(QStringLiteral("Account Payable Invoice"), FileName);
}

namespace {
// The vendor, store and form of a receipt's or a return's purchase order
// (empty when the order is not in the list).
void setOrderParams(const QVariant& OrderId)
{
    ClientDataSet& orders = *dmSales->cdsPurOrders;
    if (!orders.active())
        orders.open();
    ClientDataSet& company = *dmMis->cdsCompany;
    if (!orders.locate(QStringLiteral("ORDER_ID"), OrderId)) {
        for (const char* name : {"VendorName", "VendorAddress", "VendorPhone", "ShipToName", "ShipToAddress", "FormNo"})
            SetReportParam(name, QString());
        return;
    }
    SetDocumentVendorParams(F(orders, "VENDOR_ID").value());
    SetDocumentStoreParams(F(orders, "STORE_ID").value());
    SetReportParam("FormNo", company.active() && !company.isEmpty() ? F(company, "PUR_ORD_FORM_NO").asString() : QString());
}
}

// With 0 the current receipt is printed; any other number is located first, which moves the
// receipts' list and leaves it there. The list must be open and hold rows in both cases.
void PrintPurchaseReceipt(qint64 ReceiptId, const QString& FileName)
{
    ClientDataSet& receipts = *dmSales->cdsReceipts;
    requireRow(receipts);
    if (ReceiptId != 0) {
        if (!receipts.locate(QStringLiteral("RECEIPT_ID"), ReceiptId))
            throw AppError(TranslateMessageText(QStringLiteral("Receipt record was not found")));
        // The located receipt's row is read again before it is printed.
        refreshRecord(receipts);
    }
    startPayablesDocument(receipts, *dmSales->cdsReceiptItems, PurchasingFamily, 4, nullptr);
    setOrderParams(F(receipts, "ORDER_ID").value());
    SetReportParam("ReceivedOn", dateText(F(receipts, "RECEIVED_ON")));
    SetReportParam("Terms", PrefRec.PrintJob.EnglishTerms);
    SetReportParam("ReportTitle", ReportFamilyText(QStringLiteral("Purchase Receipt Detail")));
    RunReportWithEnglishResources(QStringLiteral("Purchase Receipt Detail"), FileName);
}

// Prints the receipts of one purchase order, each as its own run. With 0 the order is the current
// one in the purchase orders' list.
void PrintOrderPurchaseReceipts(qint64 PurchaseOrderId)
{
    qint64 order = PurchaseOrderId;
    if (order == 0) {
        ClientDataSet& orders = *dmSales->cdsPurOrders;
        requireRow(orders);
        order = F(orders, "ORDER_ID").asLargeInt();
    }
    ClientDataSet& receipts = *dmSales->cdsReceipts;
    if (!receipts.active())
        receipts.open();
    // The keys are collected before the first print, because PrintPurchaseReceipt moves the very
    // list this loop walks through.
    QList<qint64> keys;
    {
        // Dropped at the end of the block, also when reading fails, so the prints below locate
        // their receipts in the unfiltered list.
        const auto unfilter = qScopeGuard([&receipts] {
            receipts.setFiltered(false);
            receipts.setFilter(QString());
        });
        receipts.setFilter(QStringLiteral("ORDER_ID = %1").arg(order));
        receipts.setFiltered(true);
        for (receipts.first(); !receipts.eof(); receipts.next())
            keys << F(receipts, "RECEIPT_ID").asLargeInt();
    }
    // An order without receipts raises the same error as a print without a document.
    if (keys.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
    for (qint64 receipt : std::as_const(keys))
        PrintPurchaseReceipt(receipt);
}

void PrintDebitMemo(const QString& FileName)
{
    ClientDataSet& memo = *dmSales->cdsDebitMemos;
    ClientDataSet& orders = *dmSales->cdsPurOrders;
    // Without a memo this part is skipped, and startPayablesDocument below raises the usual error.
    // With one, the vendor is found through the memo's order, and his parts are read before the
    // memo's items are.
    if (memo.active() && !memo.isEmpty()) {
        if (!orders.active())
            orders.open();
        readVendorParts(orders.lookup(QStringLiteral("ORDER_ID"), F(memo, "ORDER_ID").value(), QStringLiteral("VENDOR_ID")));
    }
    startPayablesDocument(memo, *dmSales->cdsDebitMemoItems, PayableFamily, 3, "AMOUNT");
    setOrderParams(F(memo, "ORDER_ID").value());
    // The memo has no currency of its own: it takes its order's, or the company's when the order
    // is not in the list.
    const QVariant currency = dmSales->cdsPurOrders->active() && dmSales->cdsPurOrders->locate(QStringLiteral("ORDER_ID"),
                                                                                                 F(memo, "ORDER_ID").value())
                                  ? F(*dmSales->cdsPurOrders, "CURRENCY_ID").value()
                                  : dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).value();
    SetAmountInWordsParams(F(memo, "AMOUNT").asMoney(), currency.toInt());
    SetReportParam("EntryDate", dateText(F(memo, "ENTRY_DATE")));
    SetReportParam("ReportTitle", ReportFamilyText(QStringLiteral("Material Return")));
    RunReportWithEnglishResources(QStringLiteral("Material Return To Vendor"), FileName);
}

// Prints the current document of the kind to the file named in the print preferences and returns
// its path for the mail: 1 customer invoice, 2 sale order, 3 purchase order, 4 material invoice.
// The folder and the file name must both be set, or nothing is printed.
QString PrintDocumentToPdfFile(int Kind)
{
    const QString folder = PrefRec.PrintJob.EmailPathForPdfDoc;
    const QString name = PrefRec.PrintJob.EmailFileForPdfDoc;
    if (folder.isEmpty() || name.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("Go to settings\\Print Job pref and set file path and file name")));
    // A slash is added when the folder does not end in one: "out" and "a.pdf" give "out/a.pdf",
    // and so do "out/" and "a.pdf".
    const QString file = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    // The engine prints on as before the mail's file, also after a failure.
    ReportSystem& engine = *dmReport->RvSystem1;
    // The four settings are copied here, before the print, because a run to a file leaves the
    // engine set to that file and to the PDF renderer.
    const auto restore = qScopeGuard([&engine, showSetup = engine.showSetup(), destination = engine.defaultDestination(),
                                      renderer = engine.renderObject(), output = engine.outputFileName()] {
        engine.setShowSetup(showSetup);
        engine.setDefaultDestination(destination);
        engine.setRenderObject(renderer);
        engine.setOutputFileName(output);
    });
    switch (Kind) {
    case 1:
        PrintCustomerInvoice(file);
        break;
    case 2:
        PrintSaleOrder(file);
        break;
    case 3:
        PrintPurchaseOrder(file);
        break;
    case 4:
        PrintMaterialInvoice(file);
        break;
    default:
        break;
    }
    return file;
}

// Joins the two address lines of a cheque with a comma: "Main St 5" and "Floor 2" give "Main St 5,
// Floor 2".
QString CheckVendAddress12(const QString& Address1, const QString& Address2)
{
    QString text = Address1.trimmed();
    if (!Address2.trimmed().isEmpty())
        text += QStringLiteral(", ") + Address2.trimmed();
    // With an empty first line the text is now ", Floor 2"; the comma is taken off and "Floor 2"
    // is left.
    if (text.startsWith(u','))
        text = text.mid(1).trimmed();
    return text;
}

// Builds the cheque's city line: city and state are joined by a comma, then zip and country follow
// after spaces. "Riyadh", no state, "11564" and "Saudi Arabia" give "Riyadh 11564 Saudi Arabia".
QString CheckVendCityCont(const QString& City, const QString& State, const QString& Zip, const QString& Country)
{
    QString text = City.trimmed();
    if (!State.trimmed().isEmpty())
        text += QStringLiteral(", ") + State.trimmed();
    if (text.startsWith(u','))
        text = text.mid(1).trimmed();
    // Empty parts are left out before joining, so a missing zip or country leaves no double or
    // trailing space.
    QStringList parts;
    for (const QString& part : {text, Zip.trimmed(), Country.trimmed()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(u' ');
}

namespace {
// The vendor block of a cheque: its name and address lines.
void setCheckVendorParams(const QVariant& VendorId)
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.active())
        vendors.open();
    if (!vendors.locate(QStringLiteral("VENDOR_ID"), VendorId)) {
        for (const char* name : {"VendorName", "VendAddress12", "VendCityCont"})
            SetReportParam(name, QString());
        return;
    }
    const auto text = [&vendors](const char* name) { return F(vendors, name).asString(); };
    ClientDataSet& countries = *dmMis->cdsCountryNames;
    const QString country = countries.active() ? countries.lookup(QStringLiteral("CONT_ID"), F(vendors, "COUNTRY_CODE").value(),
                                                                  QStringLiteral("NAME")).toString()
                                               : QString();
    SetReportParam("VendorName", text("NAME"));
    SetReportParam("VendAddress12", CheckVendAddress12(text("ADDRESS1"), text("ADDRESS2")));
    SetReportParam("VendCityCont", CheckVendCityCont(text("CITY"), text("STATE"), text("ZIP"), country));
}

// The net pay in words in the bank's currency.
void setCheckAmountParams(Money Amount, int CurrencyId)
{
    SetAmountInWordsParams(Amount, CurrencyId);
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    if (!currencies.active())
        currencies.open();
    const bool known = currencies.locate(QStringLiteral("CURRENCY_ID"), CurrencyId);
    // Replaces the words just set when the bank's currency is unknown, so that an English cheque
    // still names a unit. Arabic words already have a country to fall back on.
    if (!known && !ArabicReportFamily())
        SetReportParam("AmountInWords", NumberToEnglishWords(true, QStringLiteral("Rials;Halala"), Amount.abs()));
}
}

namespace {
// A saved cheque shown as it is is marked printed in the book at once and
// read again; one being entered or changed carries the mark with its own
// save, so that its other changes are never written past the cheque's save.
void markCheckPrinted(ClientDataSet& check)
{
    // Clean means neither in edit nor holding unsaved changes; such a cheque can be marked
    // straight in the book.
    const bool clean = check.state() == DataSetState::Browse && check.changeCount() == 0;
    // The mark counts as written when exactly one row was changed. If not, the mark is put on the
    // data set's row below instead.
    if (clean && dmMis->sqlConn.execute(QStringLiteral("UPDATE CHECKS SET PRINTED = 1 WHERE CHECK_ID = :ID"),
                                        {{QStringLiteral("ID"), F(check, "CHECK_ID").value()}})
                     == 1) {
        refreshRecord(check);
        return;
    }
    const bool wasReadOnly = check.readOnly();
    // The data set may be read-only, as for a posted cheque, so that is lifted for the mark and
    // put back on leaving, also after a failure.
    const auto restore = qScopeGuard([&check, wasReadOnly] { check.setReadOnly(wasReadOnly); });
    check.setReadOnly(false);
    // A row already being edited gets the mark and stays in edit, so the user's entry is not
    // posted for him. Only an edit begun here is posted here.
    const bool browsing = check.state() == DataSetState::Browse;
    if (browsing)
        check.edit();
    F(check, "PRINTED").setAsInteger(1);
    if (browsing)
        check.post();
}
}

// True for a cheque that is posted and not yet printed; a closed or empty list gives false.
bool CheckMayBeIssued()
{
    ClientDataSet& checks = *dmSales->cdsChecks;
    return checks.active() && !checks.isEmpty() && F(checks, "POSTED").asInteger() == 1 && F(checks, "PRINTED").asInteger() != 1;
}

// Prints the current cheque, then asks whether the printout is accepted and marks the cheque
// printed on Yes. Returns true when the cheque is marked, by this call or before it, and false
// when the user does not accept. A failed run raises before the question, so the cheque stays
// unmarked.
bool PrintCheck(const QString& FileName)
{
    ClientDataSet& check = *dmSales->cdsChecks;
    startPayablesDocument(check, *dmSales->cdsCheckItems, PayableFamily, 3, "NET_PAY_AMOUNT");
    setCheckVendorParams(F(check, "VENDOR_ID").value());
    ClientDataSet& banks = *dmMain->cdsBanks;
    if (!banks.active())
        banks.open();
    // The bank gives the cheque its currency and name, so a cheque without a known bank is not
    // printed, whereas a missing vendor leaves empty lines.
    if (!banks.locate(QStringLiteral("BANK_ID"), F(check, "BANK_ID").value()))
        throw AppError(TranslateMessageText(QStringLiteral("Bank was not found")));
    SetReportParam("BankName", F(banks, "NAME").asString());
    SetReportParam("CheckDate", dateText(F(check, "CHECK_DATE")));
    setCheckAmountParams(F(check, "NET_PAY_AMOUNT").asMoney(), F(banks, "CURRENCY_ID").asInteger());
    RunReportWithEnglishResources(QStringLiteral("CHECK"), FileName);
    // A cheque marked earlier is not asked about or marked again.
    if (F(check, "PRINTED").asInteger() == 1)
        return true;
    if (Dialogs::instance().askYesNoCancel(
            {}, TranslateMessageText(QStringLiteral("Print out was accepted. If you choose ok, you will not be able to print it again")))
        != DialogAnswer::Yes)
        return false;
    markCheckPrinted(check);
    return true;
}

// Prints the cheque's entries, not the cheque itself, so it neither asks nor marks it printed, and
// it can be repeated freely.
void PrintCheckDetails(const QString& FileName)
{
    startPayablesDocument(*dmSales->cdsChecks, *dmSales->cdsCheckItems, PayableFamily, 3, "NET_PAY_AMOUNT");
    RunReportWithEnglishResources(QStringLiteral("Check Details"), FileName);
}

// Prints the current bank transfer with the common payables start alone; beyond the company,
// creator and signee parameters it sets none.
void PrintMoneyTransfer(const QString& FileName)
{
    startPayablesDocument(*dmSales->cdsBankTrans, *dmSales->cdsBankTransItems, PayableFamily, 3, "AMOUNT");
    RunReportWithEnglishResources(QStringLiteral("Electronic Bank Tranfer"), FileName);
}

// For lists that print no single document: no row is required and no items are read again here,
// and the report gets no parameters beyond the company header. Family must be one of those in
// familyNumber, and ReportName a report that its file holds.
void PrintSalesList(const char* Family, const QString& ReportName, const QString& FileName)
{
    OpenSalesReportFamily(Family);
    FillReportHeaderFooter();
    RunReportWithEnglishResources(ReportName, FileName);
}
