#pragma once

#include "reports/ReportParams.h"

#include <QString>
#include <QVariant>

class ClientDataSet;
class Money;

// The prints of the sales, receivable, purchasing and payable screens, over
// the report families "ACC_RECEIVABLE", "ACC_PAYABLE", "SALES" and
// "PURCHASING" (each an "ENG_" and an "ARB_" definition in the reports
// folder, picked by the printing language as RptShared.h says). Every print
// runs under the run protocol of RptShared.h: with an empty FileName
// through the engine's current settings, else to that PDF file. A family
// whose file is missing stops with "Report file was not found".

inline constexpr char ReceivableFamily[] = "ACC_RECEIVABLE";
inline constexpr char PayableFamily[] = "ACC_PAYABLE";
inline constexpr char SalesFamily[] = "SALES";
inline constexpr char PurchasingFamily[] = "PURCHASING";
// The inventory family: part details, part lists, store part lists.
inline constexpr char InvPartsFamily[] = "INV_PARTS";

// Names the family's file in dmReport->RvProject and opens it, every
// parameter cleared first (ClearReportParams).
void OpenSalesReportFamily(const char* Family);

// The parties of the documents, as the document layouts print them beside
// the shared parameters of ReportParams.h. SetDocumentCustomerParams: the
// customer CustomerId of dmSales->cdsCustomers, located ("CustomerName",
// "CustomerAddress", "CustomerPhone", "ContactName"), its contact set, and
// the delivery site ("ShipToName", "ShipToAddress": the site's block when
// SiteId is one of the customer's, else the customer's address; and the
// site's ship-to set). An unknown customer empties them.
// SetDocumentVendorParams: the vendor ("VendorName", "VendorAddress",
// "VendorPhone") and its contact set; a vendor that is not there is told
// ("Report will not show vendor info... Could not find the vendor") and the
// print goes on without. Both return the party's terms.
// SetDocumentStoreParams: the store goods go to ("ShipToName",
// "ShipToAddress") read from the database, so that a store of another
// branch prints too, and its ship-to set.
QString SetDocumentCustomerParams(int CustomerId, int SiteId = 0);
QString SetDocumentVendorParams(const QVariant& VendorId);
void SetDocumentStoreParams(const QVariant& StoreId);
// A customer's delivery site the same way (empty texts for a site that is
// not there).
void SetDocumentSiteParams(int SiteId);
// "AmountInWords" and "Currency" of an amount in the currency: English
// words with the currency's unit and fraction names, or Arabic words for
// the currency's country in the Arabic family.
void SetAmountInWordsParams(Money Amount, int CurrencyId);

// The current customer invoice of dmSales->cdsCustInvoices (its items read
// again) with the receivables report of the preferences (InvoiceHardCopy,
// "INVOICE" by default). An invoice whose customer is not among the
// customers is told ("Report will not show customer info... Could not find
// the customer") and not printed.
void PrintCustomerInvoice(const QString& FileName = {});
// RunInvoiceReportToFile: the current customer invoice into FileName (the
// engine's settings when empty; an HTML page for an upper-case ".HTML", else
// PDF). Without Project, as PrintCustomerInvoice
// prints it; with Project, the form of a project's invoice ("Project
// Invoice"), the invoice's project ("ProjectNo", "ProjectName") read from
// the book, "Project was not found" when the invoice names none there.
void RunInvoiceReportToFile(bool Project, const QString& FileName = {});
// The words of a material request's total: "AmountInWords" of its
// "CustTotal" (CustTotal set) or "Total" in the current row of Request, and
// "DocCurrency" the unit name (UNIT_IDENT) of the currency, the branch's
// currency when CurrencyId is 0.
void SetMaterialAmountInWords(ClientDataSet& Request, bool CustTotal, int CurrencyId = 0);
// The current credit note of dmSales->cdsCreditNotes (its items read
// again) as the receivables report "CREDIT NOTE": the customer and currency
// of the returned invoice, the returned lines, taxes, the discount taken
// back and the balance owed to the customer in words.
void PrintCustomerCreditNote(const QString& FileName = {});
// The current customer payment of dmSales->cdsPayments (its lines read
// again) as the receivables report "Customer Payment Details": the
// customer, the method with its cheque or card, the invoices settled with
// what each line paid, discounted and wrote off, and the amount received in
// words in the customer's currency.
void PrintCustomerPayment(const QString& FileName = {});
// The current sale order of dmSales->cdsSaleOrders in the form of its state:
// "Request For Quotation" (0) without "FormNo" and "ReportTitle", "OFFER2"
// (1) with "Form: " and the company's offer form number and "Quotation",
// else "SALE ORDER" with its sale order form number and "SALE ORDER"; no
// form number prints no "FormNo". A missing customer is told as for the
// invoice and nothing is printed.
void PrintSaleOrder(const QString& FileName = {});
// The current purchase document of dmSales->cdsPurOrders (its lines read
// again, after its vendor's parts, whose numbers and descriptions they
// show): status 1 as the vendor's "Quotation" without "FormNo" and
// "ReportTitle", any other as "purchase order" with "FormNo" ("Form: " and
// the purchase order form number, the request's for status 0) and
// "ReportTitle" ("PURCHASE ORDER", "Request for Quotation" for status 0). A
// missing vendor is told ("Report will not show vendor info... Could not
// find the vendor") and the print goes on.
void PrintPurchaseOrder(const QString& FileName = {});
// The current vendor invoice of dmSales->cdsVendInvoice (its items read
// again) as the payables report "Account Payable Invoice": the vendor, its
// order ("Order No: " and the number, or "Invoice without an order"), the
// department and division, the accounts charged and the total in words.
void PrintVendorInvoice(const QString& FileName = {});
// The material receipt ReceiptId of dmSales->cdsReceipts (0: the current
// one), read again with its items, as the purchasing report "Purchase
// Receipt Detail": the order's vendor and store and the parts received.
// "Receipt record was not found" when it is not in the list.
void PrintPurchaseReceipt(qint64 ReceiptId = 0, const QString& FileName = {});
// Every receipt of the purchase order (0: the current one of
// dmSales->cdsPurOrders), one print each; the receipts' list is given back
// unfiltered, also when a print fails.
void PrintOrderPurchaseReceipts(qint64 PurchaseOrderId = 0);
// The current debit memo of dmSales->cdsDebitMemos (its items read again)
// as the payables report "Material Return To Vendor": the order's vendor,
// the parts returned and the amount in words.
void PrintDebitMemo(const QString& FileName = {});
// Prints the current document of the kind (1 customer invoice, 2 quotation
// or sale order, 3 purchase order or request for quotation, 4 the material
// invoice of dmExtraSale->cdsMatReqByJob; any other kind prints nothing) to
// the PDF file of the print-job preferences (their e-mail folder, the
// platform's separator and their file name) and returns its path. "Go to
// settings\Print Job pref and set file path and file name" when either is
// empty, before anything is printed or the engine's settings touched.
QString PrintDocumentToPdfFile(int Kind);
// The vendor lines of a printed cheque: VendAddress12, the first address
// line and, when there is one, ", " and the second (no leading ","), and
// VendCityCont, the city with ", " and the state when there is one, then
// the zip and the country's name, each after a blank.
QString CheckVendAddress12(const QString& Address1, const QString& Address2);
QString CheckVendCityCont(const QString& City, const QString& State, const QString& Zip, const QString& Country);
// The current cheque of dmSales->cdsChecks (its lines read again unless
// they are being changed) as the payables report "CHECK": the vendor
// ("VendorName", VendAddress12, VendCityCont), the bank ("BankName"; "Bank
// was not found" when the cheque's bank is not among the banks), the date
// ("CheckDate") and "AmountInWords", the net pay in words in the bank's
// currency (English words with "Rials;Halala" for a currency that is not in
// the currency list). Then, while the cheque is not marked printed, asks
// "Print out was accepted. If you choose ok, you will not be able to print
// it again": Yes marks a saved cheque printed (PRINTED 1) in the book at
// once; a cheque being entered or changed takes the mark into its pending
// changes, saved with it. Returns whether it is marked printed afterwards.
bool PrintCheck(const QString& FileName = {});
// Whether "Issue check" is offered for the current cheque: posted and not
// yet printed.
bool CheckMayBeIssued();
// The current cheque with its lines ("Check Details"), and the current
// bank transfer or card payment of dmSales->cdsBankTrans with its lines
// ("Electronic Bank Tranfer"), each read again unless being changed.
void PrintCheckDetails(const QString& FileName = {});
void PrintMoneyTransfer(const QString& FileName = {});
// A list report of a family by name ("Customer List", "Vendor List", ...).
void PrintSalesList(const char* Family, const QString& ReportName, const QString& FileName = {});
