/*
 * Reads the balances behind the transaction history and finds the document that a history line
 * stands for. Both balance functions let the server sum AMOUNT over dmMis->sqlConn, the flag
 * choosing the customer or the vendor table. LocateHistorySource runs no query: it moves the
 * cursor of a dataset the data modules hold and returns the frame class that belongs to it.
 */
#include "sales/PartyHistory.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

#include <QVariant>

QString PartyHistoryBalance(bool Customers, int PartyId)
{
    DbQuery sum(dmMis->sqlConn, Customers ? QStringLiteral("SELECT SUM(AMOUNT) FROM CUST_TRANS_HISTORY WHERE CUSTOMER_ID = :ID")
                                          : QStringLiteral("SELECT SUM(AMOUNT) FROM VEND_TRANS_HISTORY WHERE VENDOR_ID = :ID"));
    sum.setParam(QStringLiteral("ID"), PartyId);
    sum.open();
    // A SUM without GROUP BY yields one row even when no line matches, so the value is read
    // without testing eof. Its null is what separates a party without lines from one whose lines
    // add up to zero.
    const QVariant value = sum.value(0);
    return value.isNull() ? QString() : FieldValue::figureText(FieldValue::toMoney(value, {}));
}

std::optional<QHash<int, Money>> PartyBalances(bool Customers)
{
    DbQuery sums(dmMis->sqlConn, Customers ? QStringLiteral("SELECT CUSTOMER_ID, SUM(AMOUNT) FROM CUST_TRANS_HISTORY GROUP BY CUSTOMER_ID")
                                           : QStringLiteral("SELECT VENDOR_ID, SUM(AMOUNT) FROM VEND_TRANS_HISTORY GROUP BY VENDOR_ID"));
    QHash<int, Money> balances;
    try {
        // The open stands inside the try so that a refusal raised by it reaches the handler below.
        for (sums.open(); !sums.eof(); sums.next())
            balances.insert(sums.value(0).toInt(), FieldValue::toMoney(sums.value(1), {}));
    } catch (const DbError& error) {
        // Only a missing permission becomes nullopt; other database errors go on to the caller. An
        // empty history is a different answer again: an empty hash.
        if (error.kind() != DbError::Kind::NoPermission)
            throw;
        return std::nullopt;
    }
    return balances;
}

QString LocateHistorySource(int SourceType, qint64 SourceId)
{
    struct Source {
        int kind;
        ClientDataSet* dataSet;
        const char* key;
        const char* frame;
        const char* notFound;
    };
    TdmSales& s = *dmSales;
    // Building the table dereferences dmSales and dmMain whatever the kind, so both modules must
    // exist before the call.
    const Source sources[] = {
        {20, s.cdsVendInvoice, "INVOICE_ID", "TfrAccPayInvDetail", "Invoice was not found"},
        {21, s.cdsPurOrders, "ORDER_ID", "TfrPurOrderDetail", "purchase order was not found"},
        {22, s.cdsSaleOrders, "ORDER_ID", "TfrSaleOrderDetail", "sale order was not found"},
        {23, s.cdsCustInvoices, "INVOICE_ID", "TfrCustInvoiceDetail", "Invoice was not found"},
        {24, s.cdsShipments, "SHIPMENT_ID", "TfrShipmentDetail", "shipment request was not found"},
        {25, dmMain->cdsJournals, "VOUCHER_ID", "TfrJornaleDetail", "journal voucher was not found"},
        {26, s.cdsChecks, "CHECK_ID", "TfrCheckDetail", "check was not found"},
        {27, s.cdsBankTrans, "TRANSFER_ID", "TfrBankTransDetail", "bank transfer not found"},
        {28, s.cdsDebitMemos, "MEMO_ID", "TfrPurReturnDetail", "debit memo was not found"},
        {29, s.cdsCreditNotes, "CREDIT_NOTE_ID", "TfrCustReturnDetail", "credit note was not found"},
        {30, s.cdsPayments, "PAYMENT_ID", "TfrPaymentDetail", "payment was not found"},
        {31, s.cdsReceipts, "RECEIPT_ID", "TfrPurReceiptDetail", "receipt was not found"},
    };
    for (const Source& source : sources) {
        if (source.kind != SourceType)
            continue;
        ClientDataSet& data = *source.dataSet;
        // The active test comes first so that locate is not tried on a closed dataset, which gets
        // the same message as a missing row.
        if (!data.active() || !data.locate(QString::fromLatin1(source.key), SourceId))
            throw AppError(TranslateMessageText(QString::fromLatin1(source.notFound)));
        return QString::fromLatin1(source.frame);
    }
    return {};
}
