/*
 * Prints the current purchase order of the sales module as a material order. It refuses when no
 * order is open, reads the lines again, opens the purchasing family and sets parameters from the
 * order's row, then runs the report. Two small queries supply what the order itself lacks: the
 * vendor's payment terms and the creator's occupation.
 */
#include "reports/MatPurOrderPrint.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "job_costing/MatPurOrder.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

using Globals::PrefRec;

namespace {
// The vendor's payment terms as the order prints them.
QString vendorTerms(const QVariant& vendor)
{
    // A null or unknown vendor finds no row, so the terms stay empty and the order still prints.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT DISCOUNT, DISCOUNT_DAYS, NET_DAYS FROM VENDORS WHERE VENDOR_ID = :V"));
    query.setParam(QStringLiteral("V"), vendor);
    query.open();
    QString terms;
    if (!query.eof())
        terms = MatPurOrder::PaymentTerms(moneyOf(query.value(0)), query.value(1).toInt(), query.value(2).toInt(),
                                          MatPurOrder::TermsWord(PrefRec.PrintJob.DatabaseText == 1,
                                                                 PrefRec.App.ReportingLangIsArabic));
    query.close();
    return terms;
}

QString creatorOccupation(int employee)
{
    // A table name cannot be bound as a parameter, so it is put into the text, while the
    // employee's id is bound. An employee who is not found gives an empty occupation.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT OCCOUPATION FROM %1 WHERE EMPLOYEE_ID = :E").arg(EmployeesReadFrom()));
    query.setParam(QStringLiteral("E"), employee);
    query.open();
    const QString occupation = query.eof() ? QString() : query.value(0).toString();
    query.close();
    return occupation;
}
}

void PrintMatPurchaseOrder(const QString& FileName)
{
    ClientDataSet& order = *dmSales->cdsPurOrders;
    if (!order.active() || order.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
    dmSales->cdsPurOrdItems->refresh();
    OpenSalesReportFamily(PurchasingFamily);
    FillReportHeaderFooter();
    const int creator = F(order, "ORIGINATOR").asInteger();
    SetReportCreatorParams(creator);
    SetReportSigneeParams(4, 0, F(order, "OrderTotal").asMoney());
    SetDocumentVendorParams(F(order, "VENDOR_ID").value());
    SetDocumentStoreParams(F(order, "STORE_ID").value());
    // The words use the order's own currency, and the same total goes to the signee parameters
    // above.
    SetAmountInWordsParams(F(order, "OrderTotal").asMoney(), F(order, "CURRENCY_ID").asInteger());
    SetReportParam("OrderDate", F(order, "ORDER_DATE").asDate().toString(QStringLiteral("dd/MM/yyyy")));
    SetReportParam("PaymentTerms", vendorTerms(F(order, "VENDOR_ID").value()));
    SetReportParam("Validity", QString());
    SetReportParam("FormNo", QString());
    // When the creator's occupation is empty the prefix is printed alone.
    SetReportParam("FormTitle", QStringLiteral("Form # ") + creatorOccupation(creator));
    SetReportParam("ReportTitle", ReportFamilyText(QStringLiteral("MATERIAL DIRECT PURCHASE ORDER")));
    RunReportWithEnglishResources(QStringLiteral("purchase order"), FileName);
}
