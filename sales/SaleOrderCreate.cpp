#include "sales/SaleOrderCreate.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "sales/CustInvoiceStock.h"
#include "sales/PostingServices.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ShipmentRules.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QMap>

namespace {
// The working period: the one that holds today, in the fiscal year that
// holds it, else the current period.
QDate workingPeriod()
{
    const QDate today = QDate::currentDate();
    const int year = dmMain->GetFiscalYearFromPeriod(today);
    return year != 0 ? dmMain->GetPeriodOfAdate(today, year) : dmMain->GetCurFiscalPeriod();
}

QVariant branchValue(const char* column)
{
    return dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"), QString::fromLatin1(column));
}

QVariant orNull(qint64 value)
{
    return value != 0 ? QVariant(value) : QVariant();
}
}

qint64 CreateCustomerInvoice(const TNewInvoice& Invoice, int AccDep)
{
    const qint64 key = dmMis->GetNextTableKey(QStringLiteral("CUST_INVOICES"));
    const int branch = CurEmpInt("BRANCH_ID");
    const int brDep = AccDep != 0 ? dmMain->ConvertAccountDepToBranchDep(AccDep, branch) : 0;
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        DbConnection& conn = dmMis->sqlConn;
        conn.execute(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, ENTRY_DATE, ORIGINATOR,"
                                    " CURRENCY_ID, INTERNAL_REF, STORE_ID, PAYMENT_METHOD, BRANCH_ID, BR_DEP_ID, ORDER_ID, PROJECT_ID,"
                                    " DESCRIPTION, AMOUNT, TAX1, TAX2, POSTED, VOID, CASH, PRINTED, PAYMENT, DISCOUNT, WRITE_OFF,"
                                    " ONTIME_PAY_DISCOUNT) VALUES (:ID, :CUSTOMER, :PERIOD, :YEAR, CURRENT_DATE, :ORIGINATOR,"
                                    " :CURRENCY, :REF, :STORE, :METHOD, :BRANCH, :DEP, :ORDER_ID, :PROJECT, :DESCRIPTION, :AMOUNT,"
                                    " :TAX1, :TAX2, 0, 0, 0, 0, 0, 0, 0, 0)"),
                     {{QStringLiteral("ID"), key},
                      {QStringLiteral("CUSTOMER"), Invoice.CustomerId},
                      {QStringLiteral("PERIOD"), workingPeriod()},
                      {QStringLiteral("YEAR"), dmMain->GetCurFiscalYear()},
                      {QStringLiteral("ORIGINATOR"), CurEmpValue("EMPLOYEE_ID")},
                      {QStringLiteral("CURRENCY"), Invoice.CurrencyId},
                      {QStringLiteral("REF"), ShipmentRules::GeneratedReference(Invoice.SourceRef,
                                                                                branchValue("INV_PREFIX").toString(), key)},
                      {QStringLiteral("STORE"), Invoice.StoreId != 0 ? QVariant(Invoice.StoreId) : QVariant()},
                      {QStringLiteral("METHOD"), Invoice.PaymentMethod},
                      {QStringLiteral("BRANCH"), branch},
                      {QStringLiteral("DEP"), brDep != 0 ? QVariant(brDep) : QVariant()},
                      {QStringLiteral("ORDER_ID"), Invoice.Kind == 1 ? orNull(Invoice.OrderId) : QVariant()},
                      {QStringLiteral("PROJECT"), Invoice.Kind == 3 ? orNull(Invoice.ProjectId) : QVariant()},
                      {QStringLiteral("DESCRIPTION"), Invoice.Description},
                      {QStringLiteral("AMOUNT"), QVariant::fromValue(Invoice.Amount)},
                      {QStringLiteral("TAX1"), QVariant::fromValue(Invoice.Tax1)},
                      {QStringLiteral("TAX2"), QVariant::fromValue(Invoice.Tax2)}},
                     scope.id());
        DbQuery line(conn, QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT)"
                                          " VALUES (:ID, :NO, :PART, :QUANTITY, :PRICE, 0)"));
        line.setTransaction(scope.id());
        int itemNo = 0;
        for (const TNewInvoice::Line& item : Invoice.Lines) {
            line.setParams({{QStringLiteral("ID"), key},
                            {QStringLiteral("NO"), ++itemNo},
                            {QStringLiteral("PART"), item.PartId},
                            {QStringLiteral("QUANTITY"), QVariant::fromValue(item.Quantity)},
                            {QStringLiteral("PRICE"), QVariant::fromValue(item.Price)}});
            line.execute();
            if (Invoice.Kind == 2)
                UpdateStorePartOnHand(item.PartId, Invoice.StoreId, item.Quantity);
        }
        scope.commit();
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
    ShowTranslatedMessage(QStringLiteral("Invoice was created successfully"));
    return key;
}

int CreateInvoicesFromOrder()
{
    ClientDataSet& order = *dmSales->cdsSaleOrders;
    ClientDataSet lines;
    lines.cloneCursor(*dmSales->cdsSaleOrdItems, true);
    const int originator = F(order, "ORIGINATOR").asInteger();
    const int branch = F(order, "BRANCH_ID").asInteger();
    const int dep = F(order, "BR_DEP_ID").asInteger();
    const int div = F(order, "BR_DIV_ID").asInteger();
    TPostingLedgerServices& services = PostingLedgerServices();
    // The lines that billed something, grouped by the account department of
    // their sale account in the order of their first appearance.
    QList<int> departments;
    QMap<int, QList<TNewInvoice::Line>> groups;
    for (lines.first(); !lines.eof(); lines.next()) {
        const Money delivered = F(lines, "DELIVERED").asMoney();
        if (delivered.isZero())
            continue;
        const qint64 part = F(lines, "PART_ID").asLargeInt();
        const qint64 sale = RequiredService(services.PartSaleAccount, "GetPartSaleAccount")(part, originator, branch, dep, div);
        const int accDep = sale != 0 ? dmMain->GetAccDepComp(sale) : 0;
        if (!groups.contains(accDep))
            departments.append(accDep);
        groups[accDep].append({part, delivered, F(lines, "PRICE").asMoney()});
    }
    int written = 0;
    for (int accDep : departments) {
        TNewInvoice invoice;
        invoice.Kind = 1;
        invoice.CustomerId = F(order, "CUSTOMER_ID").asInteger();
        invoice.CurrencyId = F(order, "CURRENCY_ID").asInteger();
        invoice.StoreId = F(order, "STORE_ID").asInteger();
        invoice.PaymentMethod = F(order, "PAYMENT_METHOD").asInteger();
        invoice.OrderId = F(order, "ORDER_ID").asLargeInt();
        invoice.SourceRef = F(order, "INTERNAL_REF").asString();
        invoice.Description = F(order, "TITLE").asString();
        invoice.Lines = groups.value(accDep);
        ClientDataSet group;
        group.addField(QStringLiteral("PART_ID"), FieldType::LargeInt);
        group.addField(QStringLiteral("QUANTITY"), FieldType::Money);
        group.addField(QStringLiteral("PRICE"), FieldType::Money);
        group.createDataSet();
        for (const TNewInvoice::Line& item : invoice.Lines) {
            group.appendRecord({item.PartId, QVariant::fromValue(item.Quantity), QVariant::fromValue(item.Price)});
            invoice.Amount += item.Quantity.multipliedBy(item.Price);
        }
        if (const std::optional<SaleOrderRules::Taxes> taxes = SaleOrderRules::OrderTaxes(invoice.CustomerId, group)) {
            invoice.Tax1 = taxes->Tax1;
            invoice.Tax2 = taxes->Tax2;
        }
        CreateCustomerInvoice(invoice, accDep);
        ++written;
    }
    return written;
}

namespace {
struct ShortPart {
    qint64 part = 0;
    qint64 vendor = 0;
    Money quantity;
};

Money availableQuantity(qint64 part, bool userBranchOnly)
{
    DbQuery available(dmMis->sqlConn, userBranchOnly
                                          ? QStringLiteral("SELECT PART_AVAILABLE_QUANT FROM GET_PART_AVAILABLE_QUANT(:PART_ID, :BRANCH_ID)")
                                          : QStringLiteral("SELECT PART_AVAILABLE_QUANT FROM GET_PART_AVAILABLE_QUANT(:PART_ID, NULL)"));
    available.setParam(QStringLiteral("PART_ID"), part);
    if (userBranchOnly)
        available.setParam(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"));
    available.open();
    const QVariant value = available.eof() ? QVariant() : available.value(0);
    return value.isNull() ? Money() : value.value<Money>().rounded(4);
}

bool vendorSells(qint64 vendor, qint64 part)
{
    DbQuery sells(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS WHERE VENDOR_ID = :V AND PART_ID = :P"));
    sells.setParam(QStringLiteral("V"), vendor);
    sells.setParam(QStringLiteral("P"), part);
    sells.open();
    return sells.value(0).toInt() > 0;
}

// One purchase order of the vendor with its lines, applied together.
void writePurchaseOrder(qint64 vendor, const QList<ShortPart>& parts)
{
    ClientDataSet& order = *dmSales->cdsSaleOrders;
    ClientDataSet& header = *dmSales->cdsPurOrders;
    ClientDataSet& items = *dmSales->cdsPurOrdItems;
    if (!header.active())
        header.open();
    dmSales->RfqReferenceIsSupplied = true;
    try {
        header.append();
        dmSales->RfqReferenceIsSupplied = false;
    } catch (...) {
        dmSales->RfqReferenceIsSupplied = false;
        throw;
    }
    const qint64 key = F(header, "ORDER_ID").asLargeInt();
    F(header, "STORE_ID").setValue(F(order, "STORE_ID").value());
    F(header, "ORDER_DATE").setAsDate(QDate::currentDate());
    F(header, "VENDOR_ID").setAsLargeInt(vendor);
    F(header, "REQUEST_ID").setValue(F(order, "ORDER_ID").value());
    F(header, "INTERNAL_REF").setAsString(
        ShipmentRules::GeneratedReference(F(order, "INTERNAL_REF").asString(), branchValue("RFQ_PREFIX").toString(), key));
    header.post();
    items.active() ? items.refresh() : items.open();
    for (const ShortPart& part : parts) {
        items.append();
        F(items, "PART_ID").setAsLargeInt(part.part);
        F(items, "QUANTITY").setAsMoney(part.quantity);
        items.post();
    }
    if (!ApplyMasterAndDetail(header, items)) {
        items.cancelUpdates();
        header.cancelUpdates();
        throw AppError(LastErrorText);
    }
}
}

int CreatePurOrdersForShortParts(bool UserBranchOnly)
{
    ClientDataSet lines;
    lines.cloneCursor(*dmSales->cdsSaleOrdItems, true);
    ClientDataSet& parts = *dmMain->cdsInvParts;
    QList<ShortPart> rows;
    for (lines.first(); !lines.eof(); lines.next()) {
        const Money remaining = F(lines, "QUANTITY").asMoney() - F(lines, "DELIVERED").asMoney();
        const qint64 part = F(lines, "PART_ID").asLargeInt();
        if (remaining <= Money() || !parts.locate(QStringLiteral("PART_ID"), part) || F(parts, "BACK_ORDERABLE").asInteger() != 1)
            continue;
        if (remaining > availableQuantity(part, UserBranchOnly))
            rows.append({part, F(parts, "BEST_VENDOR").asLargeInt(), remaining});
    }
    ClientDataSet& cdsOrderItems = *dmSales->cdsOrderItems;
    if (!cdsOrderItems.active())
        cdsOrderItems.createDataSet();
    cdsOrderItems.emptyDataSet();
    for (const ShortPart& row : rows)
        cdsOrderItems.appendRecord({row.part, row.vendor, QVariant::fromValue(row.quantity)});
    if (rows.isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("No purchase orders were created because all parts are in stock"));
        return 0;
    }
    int count = 0;
    for (;;) {
        const auto withVendor = std::find_if(rows.begin(), rows.end(), [](const ShortPart& r) { return r.vendor != 0; });
        if (withVendor == rows.end())
            break;
        const qint64 vendor = withVendor->vendor;
        if (!dmSales->cdsVendors->active())
            dmSales->cdsVendors->open();
        if (!dmSales->cdsVendors->locate(QStringLiteral("VENDOR_ID"), vendor))
            throw AppError(TranslateMessageText(QStringLiteral("Vendor was not found")));
        QList<ShortPart> ordered;
        QList<ShortPart> left;
        for (const ShortPart& row : rows) {
            if (row.vendor == vendor || (row.vendor == 0 && vendorSells(vendor, row.part)))
                ordered.append(row);
            else
                left.append(row);
        }
        writePurchaseOrder(vendor, ordered);
        ++count;
        rows = left;
    }
    ShowTranslatedMessage(QString::number(count) + TranslateMessageText(QStringLiteral(" purchase orders were created")));
    return count;
}
