/*
 * Turns the current sale order into further documents: customer invoices for what was delivered,
 * and purchase orders for what stock does not cover. Both entry points read the lines through a
 * cloned cursor, so the current row of the shared items dataset stays put, and gather them into
 * plain structs before the first document is written. Invoices are then built one account
 * department at a time, purchase orders one vendor at a time. The order must already be current in
 * dmSales->cdsSaleOrders with its items loaded, because neither function looks it up.
 */
#include "sales/SaleOrderCreate.h"

#include "foundation/Translate.h"
#include "ledger/CreateCustomerInvoice.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/PostingServices.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ShipmentRules.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QMap>

namespace {
QVariant branchValue(const char* column)
{
    // The branch is the current employee's, not the BRANCH_ID of the order, so the reference
    // prefix follows whoever creates the purchase order.
    return dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"), QString::fromLatin1(column));
}

// The QObject owner deletes the dataset, so a reference to it is good only while that owner lives.
// Only string fields get a size.
ClientDataSet* scratch(QObject* owner, std::initializer_list<std::pair<const char*, FieldType>> fields)
{
    auto* data = new ClientDataSet(owner);
    for (const auto& [name, type] : fields)
        data->fieldDefs().add(QString::fromLatin1(name), type, type == FieldType::String ? 400 : 0);
    data->createDataSet();
    return data;
}

// Values copied out of an order line, so that billing no longer depends on where the cursor
// stands.
struct BilledLine {
    qint64 part = 0;
    Money delivered;
    Money price;
};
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
    // The map sorts by department number, so departments holds the billing order separately: lines
    // of departments 7, 3, 7 are billed as 7, then 3.
    QMap<int, QList<BilledLine>> groups;
    for (lines.first(); !lines.eof(); lines.next()) {
        const Money delivered = F(lines, "DELIVERED").asMoney();
        // Skipping the line before its department is registered also keeps a department without
        // deliveries from getting an empty invoice.
        if (delivered.isZero())
            continue;
        const qint64 part = F(lines, "PART_ID").asLargeInt();
        const qint64 sale = RequiredService(services.PartSaleAccount, "GetPartSaleAccount")(part, originator, branch, dep, div);
        // A part without a sale account is still billed: it falls into the group of department 0.
        const int accDep = sale != 0 ? dmMain->GetAccDepComp(sale) : 0;
        if (!groups.contains(accDep))
            departments.append(accDep);
        groups[accDep].append({part, delivered, F(lines, "PRICE").asMoney()});
    }
    // Each group is billed through a copy of the order's header that carries
    // the group's totals, so the order itself keeps its own.
    QObject owner;
    // appendRecord fills the fields by position, so this list and the values appended in the loop
    // below must change together.
    ClientDataSet& header = *scratch(&owner, {{"ORDER_ID", FieldType::LargeInt}, {"CUSTOMER_ID", FieldType::Integer},
                                              {"BRANCH_ID", FieldType::Integer}, {"CURRENCY_ID", FieldType::Integer},
                                              {"STORE_ID", FieldType::Integer}, {"PAYMENT_METHOD", FieldType::Integer},
                                              {"INTERNAL_REF", FieldType::String}, {"TITLE", FieldType::String},
                                              {"ITEMS_TOTAL", FieldType::Money}, {"TAX1", FieldType::Money},
                                              {"TAX2", FieldType::Money}});
    ClientDataSet& group = *scratch(&owner, {{"PART_ID", FieldType::LargeInt}, {"QUANTITY", FieldType::Money},
                                             {"PRICE", FieldType::Money}, {"DELIVERED", FieldType::Money}});
    int written = 0;
    for (int accDep : departments) {
        group.emptyDataSet();
        Money amount;
        for (const BilledLine& line : groups.value(accDep)) {
            // The delivered amount goes into QUANTITY as well, because OrderTaxes multiplies
            // QUANTITY by PRICE. With 3 of 10 delivered, tax is worked out on 3.
            group.appendRecord({line.part, QVariant::fromValue(line.delivered), QVariant::fromValue(line.price),
                                QVariant::fromValue(line.delivered)});
            amount += line.delivered.multipliedBy(line.price);
        }
        const int customer = F(order, "CUSTOMER_ID").asInteger();
        // Taxes come from the group's own lines, so each invoice carries only the tax on what it
        // bills.
        const std::optional<SaleOrderRules::Taxes> taxes = SaleOrderRules::OrderTaxes(customer, group);
        header.emptyDataSet();
        header.appendRecord({F(order, "ORDER_ID").value(), customer, F(order, "BRANCH_ID").value(), F(order, "CURRENCY_ID").value(),
                             F(order, "STORE_ID").value(), F(order, "PAYMENT_METHOD").value(), F(order, "INTERNAL_REF").value(),
                             F(order, "TITLE").value(), QVariant::fromValue(amount),
                             QVariant::fromValue(taxes ? taxes->Tax1 : Money()), QVariant::fromValue(taxes ? taxes->Tax2 : Money())});
        CreateCustomerInvoice(header, group, InvoiceFromSaleOrder, accDep);
        // Counted after the call has returned, so an invoice that raises is not included.
        ++written;
    }
    if (written > 0)
        TdmSales::RereadIdleList(*dmSales->cdsCustInvoices);
    return written;
}

namespace {
// A line that stock cannot cover; vendor 0 means the part has no best vendor.
struct ShortPart {
    qint64 part = 0;
    qint64 vendor = 0;
    Money quantity;
};

// No row or a null result counts as nothing available, which makes the whole remainder short.
Money availableQuantity(qint64 part, bool userBranchOnly)
{
    DbQuery available(dmMis->sqlConn, userBranchOnly
                                          ? QStringLiteral("SELECT PART_AVAILABLE_QUANT FROM GET_PART_AVAILABLE_QUANT(:PART_ID, :BRANCH_ID)")
                                          : QStringLiteral("SELECT PART_AVAILABLE_QUANT FROM GET_PART_AVAILABLE_QUANT(:PART_ID, NULL)"));
    available.setParam(QStringLiteral("PART_ID"), part);
    // Only the first statement has a :BRANCH_ID parameter; the other passes NULL in its place.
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
    // The flag is on only while append runs and goes off on the exception path too, so that a
    // later purchase order does not inherit it.
    dmSales->RfqReferenceIsSupplied = true;
    try {
        header.append();
        dmSales->RfqReferenceIsSupplied = false;
    } catch (...) {
        dmSales->RfqReferenceIsSupplied = false;
        throw;
    }
    // The reference built below takes this key, so append must already have filled ORDER_ID.
    const qint64 key = F(header, "ORDER_ID").asLargeInt();
    F(header, "STORE_ID").setValue(F(order, "STORE_ID").value());
    F(header, "ORDER_DATE").setAsDate(QDate::currentDate());
    F(header, "VENDOR_ID").setAsLargeInt(vendor);
    // Ties the purchase order to the sale order it was made for.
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
    // A refused order is dropped from both datasets, lines first, so that it does not go along
    // with the next save.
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
        // The order of the tests matters: locate puts cdsInvParts on the part whose
        // BACK_ORDERABLE, and BEST_VENDOR below, are read.
        if (remaining <= Money() || !parts.locate(QStringLiteral("PART_ID"), part) || F(parts, "BACK_ORDERABLE").asInteger() != 1)
            continue;
        // The whole remainder is ordered, not the gap: 10 remaining with 4 available gives 10. A
        // remainder equal to the available stock is not short.
        if (remaining > availableQuantity(part, UserBranchOnly))
            rows.append({part, F(parts, "BEST_VENDOR").asLargeInt(), remaining});
    }
    ClientDataSet& cdsOrderItems = *dmSales->cdsOrderItems;
    if (!cdsOrderItems.active())
        cdsOrderItems.createDataSet();
    // Emptied on each run, so cdsOrderItems shows only this order's short parts, and none when
    // stock covers everything.
    cdsOrderItems.emptyDataSet();
    for (const ShortPart& row : rows)
        cdsOrderItems.appendRecord({row.part, row.vendor, QVariant::fromValue(row.quantity)});
    if (rows.isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("No purchase orders were created because all parts are in stock"));
        return 0;
    }
    int count = 0;
    // Each pass orders at least the row that supplied the vendor, so rows shrinks and the loop
    // ends. Take A with vendor 5, B with none and C with vendor 8: the first pass orders A, plus B
    // if vendor 5 sells it, and the second orders C. A part without a vendor that none of these
    // vendors sells stays unordered.
    for (;;) {
        const auto withVendor = std::find_if(rows.begin(), rows.end(), [](const ShortPart& r) { return r.vendor != 0; });
        if (withVendor == rows.end())
            break;
        const qint64 vendor = withVendor->vendor;
        if (!dmSales->cdsVendors->active())
            dmSales->cdsVendors->open();
        // Checked before anything is appended, so an unknown vendor leaves no half-made order
        // behind.
        if (!dmSales->cdsVendors->locate(QStringLiteral("VENDOR_ID"), vendor))
            throw AppError(TranslateMessageText(QStringLiteral("Vendor was not found")));
        QList<ShortPart> ordered;
        QList<ShortPart> left;
        for (const ShortPart& row : rows) {
            // The query runs only for parts without a best vendor; a part whose best vendor is
            // another one waits for that vendor's pass.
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
