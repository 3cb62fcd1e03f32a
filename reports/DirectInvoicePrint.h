#pragma once

#include <QString>

class TQuickSale;

// The quick sale's "Direct Customer Invoice" of the sales family, over the
// sale in memory (connections rdcInvSaleOrd and rdcInvSaleOrdItems while it
// runs): the company, customer, creator and signee parameters, "Currency"
// and "AmountInWords" of the sale's total with its taxes, "PaymentTerms"
// (the sale's terms, else the customer's discount and days), "StoreName",
// "FormTitle" ("Form # " and the company's invoice form number),
// "ReportTitle" ("SALE INVOICE"), "InvPurOrdNo" (the sale's number),
// "CustPurOrdRef" (its internal reference) and "CustPurOrdDate" (its date).
void PrintDirectCustomerInvoice(TQuickSale& Sale, const QString& FileName = {});
