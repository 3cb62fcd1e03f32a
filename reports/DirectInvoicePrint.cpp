/*
 * Prints one quick sale straight from its datasets in memory. PrintDirectCustomerInvoice settles
 * pending edits, opens the sales report family, sets the parameters from the sale's header and the
 * customer, store and company data, and runs the report. The family is opened before the
 * parameters are set, since some of their wording comes from ReportFamilyText.
 */
#include "reports/DirectInvoicePrint.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportProject.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/QuickSale.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDate>

namespace {
// The customer's terms: "2% 10 Net 30", or "Net 30" without a discount.
QString customerTerms(int customerId)
{
    // The search moves cdsCustomers to the customer, and the fields below are read from that row.
    // A closed dataset or an unknown customer gives an empty text.
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active() || !customers.locate(QStringLiteral("CUSTOMER_ID"), customerId))
        return {};
    const Money discount = F(customers, "DISCOUNT").asMoney();
    const QString net = ReportFamilyText(QStringLiteral("Net")) + u' ' + F(customers, "NET_DAYS").asString();
    if (discount.isZero())
        return net;
    return discount.toString(2) + QStringLiteral("% ") + F(customers, "DISCOUNT_DAYS").asString() + u' ' + net;
}
}

void PrintDirectCustomerInvoice(TQuickSale& Sale, const QString& FileName)
{
    ClientDataSet& header = *Sale.cdsInvSaleOrd;
    ClientDataSet& items = *Sale.cdsInvSaleOrdItems;
    // Edits in progress are settled first, so that the empty test and the report work on finished
    // rows.
    header.checkBrowseMode();
    items.checkBrowseMode();
    if (header.isEmpty() || items.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
    // The sale is read through connections of its own while it prints.
    ReportDataConnection saleHeader(QStringLiteral("rdcInvSaleOrd"), &header, false);
    // Both connections are locals: they go when the function returns or throws, so neither is left
    // on the sale's datasets.
    ReportDataConnection saleItems(QStringLiteral("rdcInvSaleOrdItems"), &items, false);
    OpenSalesReportFamily(SalesFamily);
    FillReportHeaderFooter();
    const int customer = F(header, "CUSTOMER_ID").asInteger();
    SetDocumentCustomerParams(customer, F(header, "SHIP_TO_SITE").asInteger());
    SetReportCreatorParams(F(header, "EMPLOYEE_ID").asInteger());
    SetReportSigneeParams(2, 0, F(header, "OrderTotal").asMoney());
    SetAmountInWordsParams(F(header, "OrderTotal").asMoney(), F(header, "CURRENCY_ID").asInteger());
    const QString terms = F(header, "TERMS").asString().trimmed();
    // Terms of blanks alone count as none, because of trimmed(), and fall back to the customer's.
    SetReportParam("PaymentTerms", terms.isEmpty() ? customerTerms(customer) : terms);
    // A closed store list gives an empty name instead of stopping the print.
    ClientDataSet* stores = dmMain->cdsStores;
    SetReportParam(
        "StoreName",
        stores->active()
            ? stores->lookup(QStringLiteral("STORE_ID"), F(header, "STORE_ID").value(), QStringLiteral("NAME")).toString()
            : QString());
    ClientDataSet& company = *dmMis->cdsCompany;
    // Without an open company row the title is the "Form # " label alone.
    const QString form = company.active() && !company.isEmpty() ? F(company, "INV_FORM_NO").asString().trimmed() : QString();
    SetReportParam("FormTitle", ReportFamilyText(QStringLiteral("Form # ")) + form);
    SetReportParam("ReportTitle", ReportFamilyText(QStringLiteral("SALE INVOICE")));
    SetReportParam("InvPurOrdNo", F(header, "ORDER_ID").asString());
    SetReportParam("CustPurOrdRef", F(header, "INTERNAL_REF").asString());
    const QDate date = F(header, "ORDER_DATE").asDate();
    // An order without a valid date prints an empty text.
    SetReportParam("CustPurOrdDate", date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    RunReportWithEnglishResources(QStringLiteral("Direct Customer Invoice"), FileName);
}
