/*
 * Creates purchase documents for a vendor, from a stored purchase order or from the undelivered
 * lines of a sale order. Both ways read the source and check the vendor first, then settle which
 * parts the vendor sells, and last give header values and lines to writeDocument, which fills the
 * caller's datasets and saves them together. Missing vendor-part rows are inserted by their own
 * statement before that save. A key of 0 means there was no line to write; failures come as
 * AppError.
 */
#include "purchasing/RfqDuplicate.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "purchasing/PurOrderRules.h"
#include "purchasing/VendPartRules.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QVariantMap>

namespace RfqDuplicate {

namespace {
// The quantity stays the variant the query gave and goes unchanged into the new item's field.
struct Line {
    qint64 part = 0;
    QVariant quantity;
};

// The stored header, read through a statement whose key is bound.
QVariantMap storedHeader(qint64 SourceId)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT * FROM PURCHASE_ORDERS WHERE ORDER_ID = :ORDER_ID"));
    query.setParam(QStringLiteral("ORDER_ID"), SourceId);
    query.open();
    const auto close = qScopeGuard([&] { query.close(); });
    if (query.eof())
        throw AppError(TranslateMessageText(QStringLiteral("Purchase order was not found")));
    QVariantMap row;
    // Only these columns are carried over, and writeDocument sets them by name, so each must be a
    // field of the header dataset. The copied ORDER_DATE is later replaced by today's date, and
    // INTERNAL_REF serves only to form the new reference.
    for (const char* name : {"STATUS", "BRANCH_ID", "STORE_ID", "ORDER_DATE", "SHIP_DATE", "SHIPING_METHOD", "PAYMENT_METHOD",
                             "PRINTED", "CARIER", "CURRENCY_ID", "TITLE", "REMARKS", "BR_DEP_ID", "BR_DIV_ID", "INTERNAL_REF"})
        row.insert(QString::fromLatin1(name), query.value(QString::fromLatin1(name)));
    return row;
}

QList<Line> storedLines(qint64 SourceId)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, QUANTITY FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = :ORDER_ID"
                                                 " ORDER BY ITEM_NO"));
    query.setParam(QStringLiteral("ORDER_ID"), SourceId);
    QList<Line> lines;
    // Lines with a null or zero quantity are dropped, so an order holding nothing else counts as
    // empty.
    for (query.open(); !query.eof(); query.next())
        if (!query.value(1).isNull() && !query.value(1).value<Money>().isZero())
            lines.append({query.value(0).toLongLong(), query.value(1)});
    query.close();
    return lines;
}

QVariant vendorValue(int Vendor, const char* column)
{
    // A column name cannot be bound as a parameter, so it is put into the text; callers pass fixed
    // names. A vendor that exists with a null in the column gives that null, and only a missing
    // vendor throws.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT %1 FROM VENDORS WHERE VENDOR_ID = :VENDOR_ID").arg(QString::fromLatin1(column)));
    query.setParam(QStringLiteral("VENDOR_ID"), Vendor);
    query.open();
    const bool found = !query.eof();
    const QVariant value = found ? query.value(0) : QVariant();
    query.close();
    if (!found)
        throw AppError(TranslateMessageText(QStringLiteral("Vendor was not found")));
    return value;
}

// A vendor-part row for a part the vendor does not sell yet, when the
// user may change vendor parts (the database refuses the others).
void ensureVendorPart(qint64 Part, int Vendor)
{
    // Without the right to edit vendor parts nothing is added here, and the line still goes on to
    // the new document.
    if (!VendPartRules::EditingIsAllowed())
        return;
    DbQuery sells(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS WHERE PART_ID = :PART_ID AND VENDOR_ID = :VENDOR_ID"));
    sells.setParams({{QStringLiteral("PART_ID"), Part}, {QStringLiteral("VENDOR_ID"), Vendor}});
    sells.open();
    const bool found = sells.value(0).toInt() > 0;
    sells.close();
    if (found)
        return;
    // Puts cdsInvParts on the part, or fails, since the number and the cost below are read from
    // its current row.
    dmMain->LocatePartOrFail(Part);
    ClientDataSet& part = *dmMain->cdsInvParts;
    // Maker number AB-100 and vendor 7 give AB-100/7. The result is cut to 20 characters from the
    // end, so a long maker number shortens the vendor suffix first.
    const QString number = (F(part, "PART_MAKER_ID").asString() + u'/' + QString::number(Vendor)).left(20);
    dmMis->sqlConn.execute(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, VENDOR_PART_ID, QUANTITY_PER_VEND_UNIT, COST,"
                                          " SUSPENDED) VALUES (:PART_ID, :VENDOR_ID, :NUMBER, 1, :COST, 0)"),
                           {{QStringLiteral("PART_ID"), Part},
                            {QStringLiteral("VENDOR_ID"), Vendor},
                            {QStringLiteral("NUMBER"), number},
                            {QStringLiteral("COST"), F(part, "LAST_COST").value()}});
}

// Leaves both datasets without pending changes after a failure, so the half-built document is not
// saved by a later call. Items go before their header.
void dropPending(ClientDataSet& Header, ClientDataSet& Items)
{
    for (ClientDataSet* dataSet : {&Items, &Header}) {
        if (dataSet->editing())
            dataSet->cancel();
        if (dataSet->changeCount() > 0)
            dataSet->cancelUpdates();
    }
}
}

namespace {
bool sells(qint64 Part, int Vendor)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS WHERE PART_ID = :PART_ID AND VENDOR_ID = :VENDOR_ID"));
    query.setParams({{QStringLiteral("PART_ID"), Part}, {QStringLiteral("VENDOR_ID"), Vendor}});
    query.open();
    const bool found = query.value(0).toInt() > 0;
    query.close();
    return found;
}

// A new purchase document for Vendor with the header values given (null
// ones left to the defaults), the reference from SourceRef and the lines
// at cost 0, header and lines written in one transaction; its key.
qint64 writeDocument(ClientDataSet& Header, ClientDataSet& Items, const QVariantMap& Fields, const QString& SourceRef,
                     const QList<Line>& Lines, int Vendor)
{
    // Read before the header is touched, so a missing vendor throws while there is nothing to
    // undo.
    const QVariant vendorCurrency = vendorValue(Vendor, "CURRENCY_ID");
    // ensureVendorPart may just have inserted rows straight into the database, which an open
    // lookup list does not hold yet.
    if (dmSales->cdsVendPartLu->active())
        dmSales->cdsVendPartLu->refresh();
    // The prefix is read from the current row of cdsBranches, so the user's branch must be located
    // first.
    dmMis->LocateCurUserBranch();
    const QString prefix = dmMis->cdsBranches->fieldByName(QStringLiteral("RFQ_PREFIX")).asString();
    qint64 key = 0;
    try {
        // Raised before the append and held until header and items are posted. The guard lowers it
        // on a throw as well, and before the document is applied.
        dmSales->RfqReferenceIsSupplied = true;
        const auto cleared = qScopeGuard([] { dmSales->RfqReferenceIsSupplied = false; });
        Header.append();
        // The append must already have filled ORDER_ID, since the reference below is built from
        // it.
        key = F(Header, "ORDER_ID").asLargeInt();
        F(Header, "VENDOR_ID").setAsInteger(Vendor);
        F(Header, "EMPLOYEE_ID").setValue(CurEmpValue("EMPLOYEE_ID"));
        F(Header, "ORIGINATOR").setValue(CurEmpValue("EMPLOYEE_ID"));
        // The order of assignments decides: given values replace the ones set above, then the
        // vendor's currency and today's date replace the given ones. A source in currency 2 copied
        // for a vendor with currency 3 becomes 3; a vendor with null or 0 leaves the 2.
        for (auto it = Fields.cbegin(); it != Fields.cend(); ++it)
            if (!it.value().isNull())
                Header.fieldByName(it.key()).setValue(it.value());
        if (!vendorCurrency.isNull() && vendorCurrency.toInt() > 0)
            F(Header, "CURRENCY_ID").setValue(vendorCurrency);
        F(Header, "ORDER_DATE").setValue(QDate::currentDate());
        F(Header, "INTERNAL_REF").setAsString(PurOrderRules::GeneratedReference(SourceRef, prefix, key));
        Header.post();
        // The header is posted and the items refreshed before the first line is appended, so the
        // lines are added under the new document.
        Items.refresh();
        for (const Line& line : Lines) {
            Items.append();
            F(Items, "PART_ID").setAsLargeInt(line.part);
            F(Items, "QUANTITY").setValue(line.quantity);
            Items.post();
        }
    } catch (const AppError&) {
        dropPending(Header, Items);
        throw;
    }
    // A failed save is reported by false, and is turned into an AppError so that callers meet one
    // kind of failure.
    if (!ApplyMasterAndDetail(Header, Items)) {
        dropPending(Header, Items);
        throw AppError(LastErrorText);
    }
    return key;
}
}

qint64 DuplicateForVendor(ClientDataSet& Header, ClientDataSet& Items, qint64 SourceId, int Vendor)
{
    QVariantMap stored = storedHeader(SourceId);
    const QList<Line> lines = storedLines(SourceId);
    if (lines.isEmpty())
        return 0;
    // Called only for its exception. It must come before the loop, which would otherwise try to
    // add vendor parts for a vendor that does not exist.
    vendorValue(Vendor, "VENDOR_ID");
    for (const Line& line : lines)
        ensureVendorPart(line.part, Vendor);
    // Taken out of the map, so that writeDocument does not set the source's reference as a header
    // value but builds a new one from it.
    const QString sourceRef = stored.take(QStringLiteral("INTERNAL_REF")).toString();
    return writeDocument(Header, Items, stored, sourceRef, lines, Vendor);
}

qint64 RfqForSaleOrder(ClientDataSet& Header, ClientDataSet& Items, qint64 SaleOrderId, int Vendor, bool AllParts)
{
    DbQuery order(dmMis->sqlConn, QStringLiteral("SELECT INTERNAL_REF, STORE_ID FROM SALE_ORDERS WHERE ORDER_ID = :ORDER_ID"));
    order.setParam(QStringLiteral("ORDER_ID"), SaleOrderId);
    order.open();
    if (order.eof()) {
        order.close();
        throw AppError(TranslateMessageText(QStringLiteral("Sale order was not found")));
    }
    const QString reference = order.value(0).toString();
    const QVariant store = order.value(1);
    order.close();
    vendorValue(Vendor, "VENDOR_ID");
    // Only back-orderable parts are asked for, each with what is still undelivered: 10 ordered and
    // 4 delivered gives 6.
    DbQuery open(dmMis->sqlConn, QStringLiteral("SELECT I.PART_ID, COALESCE(I.QUANTITY, 0) - COALESCE(I.DELIVERED, 0)"
                                                " FROM SALE_ORDER_ITEMS I JOIN PARTS P ON P.PART_ID = I.PART_ID"
                                                " WHERE I.ORDER_ID = :ORDER_ID AND P.BACK_ORDERABLE = 1 ORDER BY I.ITEM_NO"));
    open.setParam(QStringLiteral("ORDER_ID"), SaleOrderId);
    QList<Line> lines;
    for (open.open(); !open.eof(); open.next())
        if (!open.value(1).value<Money>().isZero())
            lines.append({open.value(0).toLongLong(), open.value(1)});
    open.close();
    QList<Line> taken;
    for (const Line& line : lines) {
        // With AllParts every line is kept and a missing vendor-part row is added where the user
        // may do so; otherwise parts the vendor does not sell are left out.
        if (AllParts)
            ensureVendorPart(line.part, Vendor);
        else if (!sells(line.part, Vendor))
            continue;
        taken.append(line);
    }
    if (taken.isEmpty())
        return 0;
    // REQUEST_ID ties the new document to the sale order. A null store is skipped by writeDocument
    // and left to the default.
    return writeDocument(Header, Items,
                         {{QStringLiteral("STATUS"), int(PurOrderRules::Rfq)},
                          {QStringLiteral("REQUEST_ID"), SaleOrderId},
                          {QStringLiteral("STORE_ID"), store}},
                         reference, taken, Vendor);
}

int DuplicateForVendors(ClientDataSet& Header, ClientDataSet& Items, qint64 SourceId, const QList<int>& Vendors)
{
    int count = 0;
    // Each vendor's document is saved on its own. An exception at the third vendor leaves the
    // first two documents in place, and no count is returned.
    for (int vendor : Vendors)
        if (DuplicateForVendor(Header, Items, SourceId, vendor) != 0)
            ++count;
    return count;
}

QString CreatedMessage(int Count)
{
    // The number stands before the translated text, so a translation must keep the leading blank.
    if (Count > 0)
        return QString::number(Count) + TranslateMessageText(QStringLiteral(" Purchase orders were created"));
    return TranslateMessageText(QStringLiteral("The on stock quantity is enough to cover the order... no purchase RFQ were created"));
}

}
