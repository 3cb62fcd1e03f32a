// The calculated fields of the sales data module (document totals and
// balances, item totals, the part's unit, weight and lot, the owed amounts
// of payment and delivery lines, the ageing of the report sets, the debit
// and credit of the party histories) and the customer invoice totals.

#include "sales/SalesDm.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/OwedAmounts.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <array>
#include <optional>
#include <utility>

namespace {
bool kept(const ClientDataSet& ds)
{
    return ds.state() == DataSetState::InternalCalc;
}

Money product(ClientDataSet& ds, const char* a, const char* b)
{
    return F(ds, a).asMoney().multipliedBy(F(ds, b).asMoney());
}

// ratePercent per cent of base, rounded once, half to even.
Money percentOf(Money base, double ratePercent)
{
    const Money rate = Money::fromDouble(ratePercent);
    return Money::fromRaw(std::int64_t(Money::divideRounded(__int128(base.raw()) * rate.raw(), __int128(Money::Scale) * 100,
                                                            Rounding::HalfEven)));
}

// What the invoice of cdsCustInvoices with that key owes, its discount
// added back; nullopt when the list does not hold it.
std::optional<Money> owedWithDiscount(ClientDataSet& invoices, const QVariant& key)
{
    if (!invoices.active())
        return std::nullopt;
    const QVariant row = invoices.lookup(QStringLiteral("INVOICE_ID"), key,
                                         QStringLiteral("AMOUNT;TAX1;TAX2;PAYMENT;ONTIME_PAY_DISCOUNT;WRITE_OFF"));
    if (row.isNull())
        return std::nullopt;
    const QVariantList values = row.toList();
    const auto money = [](const QVariant& v) { return v.isNull() ? Money() : v.value<Money>(); };
    return money(values[0]) + money(values[1]) + money(values[2]) - money(values[3]) - money(values[4])
           - money(values[5]);
}

int calendarYear(ClientDataSet& ds, const char* fiscalYear)
{
    const Field& year = F(ds, fiscalYear);
    return year.isNull() ? 0 : TdmMain::ConvertToCalanderFiscalYear(fromDayNumber(year.asInteger()));
}

void setYear(ClientDataSet& ds)
{
    if (const int year = calendarYear(ds, "FISCAL_YEAR"))
        F(ds, "Year").setAsInteger(year);
}

QVariant partValue(const QVariant& part, const char* column)
{
    if (!dmMain || !dmMain->cdsInvParts->active() || part.isNull())
        return {};
    return dmMain->cdsInvParts->lookup(QStringLiteral("PART_ID"), part, QString::fromLatin1(column));
}

// The part's unit text, weight and lot in the store, each set when the
// part is found and the value is there (kept pass only).
void partLookups(ClientDataSet& ds, bool weight, const QVariant& store = {})
{
    const QVariant part = F(ds, "PART_ID").value();
    if (part.isNull())
        return;
    const QVariant unit = partValue(part, "PART_UNIT");
    if (ClientDataSet* units = dmReport ? dmReport->cdsPartUnits : nullptr; units && units->active() && !unit.isNull()) {
        const QVariant text = units->lookup(QStringLiteral("CODE"), unit, QStringLiteral("DESCRIPTION"));
        if (!text.isNull())
            F(ds, "Unit").setValue(text);
    }
    if (weight)
        if (const QVariant w = partValue(part, "WEIGHT"); !w.isNull())
            F(ds, "Weight").setValue(w);
    if (!store.isNull() && dmMain && dmMain->cdsStorePartsByPart->active())
        if (const QVariant lot = dmMain->cdsStorePartsByPart->lookup(QStringLiteral("STORE_ID;PART_ID"),
                                                                    QVariantList{store, part}, QStringLiteral("PART_LOT"));
            !lot.isNull())
            F(ds, "PartLot").setValue(lot);
}

QVariant headerValue(ClientDataSet* header, const char* column)
{
    return header->active() && !header->isEmpty() ? F(*header, column).value() : QVariant();
}

// "Bank check or transfer" unless paid at once: the description of the
// payment code in list ("Unknown" without one).
QString paidUsing(bool paidAtOnce, ClientDataSet* list, const char* keyColumn, const QVariant& code)
{
    if (!paidAtOnce)
        return TranslateMessageText(QStringLiteral("Bank check or transfer"));
    const QVariant text = list && list->active() ? list->lookup(QString::fromLatin1(keyColumn), code,
                                                                 QStringLiteral("DESCRIPTION"))
                                                 : QVariant();
    return text.isNull() ? TranslateMessageText(QStringLiteral("Unknown")) : text.toString();
}

// The posted flag of the line's header in the header list: the lines of a
// posted document show what was stored.
bool headerUnposted(ClientDataSet* header, const char* key, const QVariant& value)
{
    if (!header->active())
        return false;
    const QString keyName = QString::fromLatin1(key);
    // A header being entered is not yet among the rows a lookup reads.
    if (header->editing() && header->fieldByName(keyName).value() == value)
        return header->fieldByName(QStringLiteral("POSTED")).asInteger() != 1;
    const QVariant posted = header->lookup(keyName, value, QStringLiteral("POSTED"));
    return !posted.isNull() && posted.toInt() != 1;
}
}

// One statement per kind of owed amount, prepared once.
struct TdmSales::TOwing {
    explicit TOwing(DbConnection& c)
        : customerInvoice(c, QStringLiteral("SELECT %1 FROM CUST_INVOICES WHERE INVOICE_ID = :INVOICE_ID")
                                 .arg(OwedAmount::CustomerInvoiceSql())),
          vendorInvoice(c, QStringLiteral("SELECT %1, DUE_DATE FROM VENDOR_INVOICES WHERE INVOICE_ID = :INVOICE_ID")
                               .arg(OwedAmount::VendorInvoiceSql())),
          orderReceipts(c, QStringLiteral("SELECT SUM(COALESCE(QUANTITY, 0) - COALESCE(RECIEVED, 0))"
                                          " FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = :ORDER_ID AND PART_ID = :PART_ID")),
          orderDeliveries(c, QStringLiteral("SELECT SUM(COALESCE(QUANTITY, 0) - COALESCE(DELIVERED, 0))"
                                            " FROM SALE_ORDER_ITEMS WHERE ORDER_ID = :ORDER_ID AND PART_ID = :PART_ID"))
    {
    }
    // The first column of the query's row (null without a row); second:
    // the second column.
    static QVariant read(DbQuery& query, const QVariantMap& params, QVariant* second = nullptr)
    {
        query.setParams(params);
        query.open();
        QVariant value;
        if (!query.eof()) {
            value = query.value(0);
            if (second)
                *second = query.value(1);
        }
        query.close();
        return value;
    }
    static Money money(const QVariant& value) { return value.isNull() ? Money() : value.value<Money>(); }

    DbQuery customerInvoice;
    DbQuery vendorInvoice;
    DbQuery orderReceipts;
    DbQuery orderDeliveries;
};

void TdmSales::SetUpCalcEvents()
{
    m_owing = std::make_shared<TOwing>(dmMis->sqlConn);
    SetUpDocumentCalcs();
    SetUpPartyCalcs();
    SetUpItemCalcs();
    SetUpPaymentLineCalcs();
    SetUpReportSetCalcs();
}

// The documents' totals, balances and texts.
void TdmSales::SetUpDocumentCalcs()
{
    for (ClientDataSet* invoices : {cdsCustInvoices, cdsInvByCust})
        invoices->onCalcFields = [this, invoices](ClientDataSet& ds) {
            if (kept(ds)) {
                F(ds, "TaxTotal").setAsMoney(F(ds, "TAX1").asMoney() + F(ds, "TAX2").asMoney());
                if (invoices == cdsCustInvoices)
                    F(ds, "PaidUsing").setAsString(paidUsing(F(ds, "CASH").asInteger() != 0,
                                                             dmReport ? dmReport->cdsPaymentMethods : nullptr, "CODE",
                                                             F(ds, "PAYMENT_METHOD").value()));
                return;
            }
            const Money grand = F(ds, "AMOUNT").asMoney() + F(ds, "TAX1").asMoney() + F(ds, "TAX2").asMoney();
            const Money discounts = F(ds, "DISCOUNT").asMoney() + F(ds, "ONTIME_PAY_DISCOUNT").asMoney();
            F(ds, "GrandTotal").setAsMoney(grand);
            F(ds, "DiscountTotal").setAsMoney(discounts);
            F(ds, "Balance").setAsMoney(OwedAmount::CustomerInvoice(ds));
            F(ds, "Net").setAsMoney(grand - discounts);
            if (invoices == cdsCustInvoices)
                setYear(ds);
        };
    cdsVendInvoice->onCalcFields = [](ClientDataSet& ds) {
        if (kept(ds)) {
            F(ds, "PaidUsing").setAsString(paidUsing(F(ds, "CASH").asInteger() != 0,
                                                     dmReport ? dmReport->cdsPaymentMethods : nullptr, "CODE",
                                                     F(ds, "PAYMENT_METHOD").value()));
            return;
        }
        setYear(ds);
        F(ds, "Balance").setAsMoney(OwedAmount::VendorInvoice(ds));
        F(ds, "GrandTotal").setAsMoney(F(ds, "AMOUNT").asMoney() + F(ds, "TOTAL_TAX").asMoney());
    };
    cdsInvByVend->onCalcFields = [](ClientDataSet& ds) {
        setYear(ds);
        F(ds, "Balance").setAsMoney(OwedAmount::VendorInvoice(ds));
    };
    cdsSaleOrders->onCalcFields = [](ClientDataSet& ds) {
        const Money taxes = F(ds, "TAX1").asMoney() + F(ds, "TAX2").asMoney();
        if (kept(ds))
            F(ds, "TotalTax").setAsMoney(taxes);
        else
            F(ds, "GrandTotal").setAsMoney(F(ds, "ITEMS_TOTAL").asMoney() + taxes);
    };
    cdsPurOrders->onCalcFields = [](ClientDataSet& ds) {
        F(ds, "OrderTotal").setAsMoney(F(ds, "ITEMS_TOTAL").asMoney() + F(ds, "TAX_TOTAL").asMoney()
                                       + F(ds, "FREIGHT").asMoney() - F(ds, "DISCOUNT_TOTAL").asMoney());
        F(ds, "InvIssued").setAsString(TranslateMessageText(F(ds, "RELEATED_REC_REF").asLargeInt() > 0
                                                                ? QStringLiteral("Issued")
                                                                : QStringLiteral("Not Issued")));
    };
    for (ClientDataSet* dataSet : {cdsShipments, cdsReceipts})
        dataSet->onCalcFields = [](ClientDataSet& ds) { setYear(ds); };
    cdsCreditNotes->onCalcFields = [this](ClientDataSet& ds) {
        // Its fields are all kept ones: a lookup shown works out nothing.
        if (!kept(ds))
            return;
        const Money taxes = F(ds, "TAX1").asMoney() + F(ds, "TAX2").asMoney();
        F(ds, "TaxTotal").setAsMoney(taxes);
        F(ds, "balance").setAsMoney(F(ds, "AMOUNT").asMoney() + taxes - F(ds, "DISCOUNT").asMoney());
        const QVariant cash = cdsCustInvoices->active()
                                  ? cdsCustInvoices->lookup(QStringLiteral("INVOICE_ID"), F(ds, "INVOICE_ID").value(),
                                                            QStringLiteral("CASH"))
                                  : QVariant();
        F(ds, "Cash").setAsBoolean(!cash.isNull() && cash.toInt() == 1);
    };
    cdsChecks->onCalcFields = [](ClientDataSet& ds) {
        F(ds, "Amount").setAsMoney(F(ds, "NET_PAY_AMOUNT").asMoney() + F(ds, "DISCOUNT_AMOUNT").asMoney());
    };
    cdsBankTrans->onCalcFields = [](ClientDataSet& ds) {
        if (kept(ds)) {
            const QVariant card = F(ds, "CARD_ID").value();
            F(ds, "PaidUsing").setAsString(paidUsing(card.toLongLong() != 0, dmMain ? dmMain->cdsCreditCards : nullptr,
                                                     "CARD_ID", card));
            return;
        }
        F(ds, "Amount").setAsMoney(F(ds, "NET_PAY_AMOUNT").asMoney() - F(ds, "DISCOUNT_AMOUNT").asMoney());
    };
}

// The parties' closing balances, history amounts and contact names.
void TdmSales::SetUpPartyCalcs()
{
    for (ClientDataSet* totals : {cdsCustAccTotals, cdsVendAccTotals})
        totals->onCalcFields = [](ClientDataSet& ds) {
            if (kept(ds)) {
                const QDate start = fromDayNumber(F(ds, "FISCAL_YEAR_START").asInteger());
                F(ds, "YearStart").setAsDate(start);
                F(ds, "EndDate").setAsDate(start.addMonths(12).addDays(-1));
                return;
            }
            Money closing = F(ds, "OPEN_BALANCE").asMoney();
            for (int n = 1; n <= 13; ++n)
                closing += ds.fieldByName(TdmMain::GetPeriodBalanceFieldName(n)).asMoney();
            F(ds, "Closingbalance").setAsMoney(closing);
        };
    for (ClientDataSet* history : {cdsCustHistory, cdsVendHistory})
        history->onCalcFields = [](ClientDataSet& ds) {
            // Debit and Credit are kept with the row: the pass that shows the
            // lookups (year, source) writes nothing.
            if (!kept(ds))
                return;
            const Money amount = F(ds, "AMOUNT").asMoney();
            F(ds, "Debit").setAsMoney(amount > Money() ? amount : Money());
            F(ds, "Credit").setAsMoney(amount > Money() ? Money() : amount);
        };
    cdsCustomers->onCalcFields = [this](ClientDataSet& ds) {
        if (m_customersShown)
            F(ds, "Balance").setAsMoney(m_customersShown->value(F(ds, "CUSTOMER_ID").asInteger()));
    };
    for (ClientDataSet* contacts : {cdsContByCust, cdsContByVend})
        contacts->onCalcFields = [](ClientDataSet& ds) {
            F(ds, "FullName").setAsString(F(ds, "LAST_NAME").asString() + u' ' + F(ds, "NAME").asString());
        };
    cdsContByShiper->onCalcFields = [](ClientDataSet& ds) {
        F(ds, "FullName").setAsString(F(ds, "LAST_NAME").asString() + QStringLiteral("; ") + F(ds, "NAME").asString());
    };
}

// The document items' totals and what is still owed on their lines.
void TdmSales::SetUpItemCalcs()
{
    cdsCustInvItems->onCalcFields = [](ClientDataSet& ds) {
        if (kept(ds))
            return partLookups(ds, true);
        const Money total = product(ds, "PRICE", "QUANTITY");
        F(ds, "ItemTotal").setAsMoney(total);
        F(ds, "ItemNetTotal").setAsMoney(total - F(ds, "DISCOUNT").asMoney());
    };
    cdsCreditNoteItems->onCalcFields = [](ClientDataSet& ds) {
        if (kept(ds))
            return partLookups(ds, false);
        const Money total = product(ds, "PRICE", "QUANTITY");
        const Money discount = F(ds, "DISCOUNT").asMoney();
        F(ds, "ItemTotal").setAsMoney(total);
        F(ds, "ItemDiscount").setAsMoney(discount);
        F(ds, "ItemNetTotal").setAsMoney(total - discount);
    };
    cdsSaleOrdItems->onCalcFields = [this](ClientDataSet& ds) {
        if (kept(ds))
            return partLookups(ds, true, headerValue(cdsSaleOrders, "STORE_ID"));
        F(ds, "Amount").setAsMoney(product(ds, "PRICE", "QUANTITY"));
        // A quotation holds the line's shortfall, not above 0, in
        // DELIVERED: what the branch has for it is QUANTITY + DELIVERED. From
        // the order on, what is still to ship is QUANTITY - DELIVERED.
        const Money quantity = F(ds, "QUANTITY").asMoney();
        const Money delivered = F(ds, "DELIVERED").asMoney();
        const bool quotation = headerValue(cdsSaleOrders, "STATUS").toInt() == SaleOrderRules::Quote;
        F(ds, "Remainder").setAsMoney(quotation ? quantity + delivered : quantity - delivered);
    };
    cdsShipmentItems->onCalcFields = [this](ClientDataSet& ds) {
        if (kept(ds))
            return partLookups(ds, true, headerValue(cdsShipments, "STORE_ID"));
        if ((OwedLinesShown & ShipmentLines) && headerUnposted(cdsShipments, "SHIPMENT_ID", F(ds, "SHIPMENT_ID").value()))
            F(ds, "Owing").setAsMoney(LineOwing(ds, QStringLiteral("S"), "SHIPMENT_ID", cdsShipments, m_owing->orderDeliveries));
    };
    cdsPurOrdItems->onCalcFields = [](ClientDataSet& ds) {
        if (kept(ds))
            return partLookups(ds, false);
        F(ds, "ItemTotal").setAsMoney(product(ds, "COST", "QUANTITY"));
        F(ds, "Remainder").setAsMoney(F(ds, "QUANTITY").asMoney() - F(ds, "RECIEVED").asMoney());
    };
    cdsReceiptItems->onCalcFields = [this](ClientDataSet& ds) {
        if (kept(ds))
            return partLookups(ds, false);
        if ((OwedLinesShown & ReceiptLines) && headerUnposted(cdsReceipts, "RECEIPT_ID", F(ds, "RECEIPT_ID").value()))
            F(ds, "Owing").setAsMoney(LineOwing(ds, QStringLiteral("R"), "RECEIPT_ID", cdsReceipts, m_owing->orderReceipts));
    };
    cdsDebitMemoItems->onCalcFields = [](ClientDataSet& ds) {
        if (kept(ds))
            return partLookups(ds, false);
        F(ds, "ItemTotal").setAsMoney(product(ds, "COST", "QUANTITY"));
    };
    cdsCashVendInvItems->onCalcFields = [](ClientDataSet& ds) {
        if (kept(ds))
            return partLookups(ds, true);
        F(ds, "ItemTotal").setAsMoney(product(ds, "COST", "QUANTITY"));
    };
}

// The payment and cheque lines: what their invoices still owe.
void TdmSales::SetUpPaymentLineCalcs()
{
    // What a cash payment line's invoice owes, its discount not taken off.
    cdsCashPayItems->onCalcFields = [this](ClientDataSet& ds) {
        if (const std::optional<Money> owed = owedWithDiscount(*cdsCustInvoices, F(ds, "INVOICE_ID").value()))
            F(ds, "Owing").setAsMoney(*owed);
    };
    cdsPayItems->onCalcFields = [this](ClientDataSet& ds) {
        if (!(OwedLinesShown & PaymentLines) || !headerUnposted(cdsPayments, "PAYMENT_ID", F(ds, "PAYMENT_ID").value()))
            return;
        const qint64 invoice = F(ds, "INVOICE_ID").asLargeInt();
        F(ds, "Owing").setAsMoney(invoice == 0 ? Money()
                                               : TOwing::money(TOwing::read(m_owing->customerInvoice,
                                                                            {{QStringLiteral("INVOICE_ID"), invoice}})));
    };
    // A transfer line's Owing is kept with the line (set as it arrives or is
    // posted): a read of the row's cells leaves it.
    cdsBankTransItems->onCalcFields = [this](ClientDataSet& ds) {
        if (!(OwedLinesShown & TransferLines) || ds.state() != DataSetState::InternalCalc
            || !headerUnposted(cdsBankTrans, "TRANSFER_ID", F(ds, "TRANSFER_ID").value()))
            return;
        const qint64 invoice = F(ds, "INVOICE_ID").asLargeInt();
        F(ds, "Owing").setAsMoney(invoice == 0 ? Money()
                                               : TOwing::money(TOwing::read(m_owing->vendorInvoice,
                                                                            {{QStringLiteral("INVOICE_ID"), invoice}})));
    };
    // Owing and DueDate are kept with the line (set as it arrives or is
    // posted): a read of its lookups, a print's among them, leaves them.
    cdsCheckItems->onCalcFields = [this](ClientDataSet& ds) {
        if (!(OwedLinesShown & ChequeLines) || ds.state() != DataSetState::InternalCalc)
            return;
        const qint64 invoice = F(ds, "INVOICE_ID").asLargeInt();
        QVariant due;
        const Money owed = TOwing::money(TOwing::read(m_owing->vendorInvoice, {{QStringLiteral("INVOICE_ID"), invoice}}, &due));
        F(ds, "DueDate").setValue(due);
        if (!headerUnposted(cdsChecks, "CHECK_ID", F(ds, "CHECK_ID").value()))
            return;
        const QString key = QStringLiteral("C%1").arg(invoice);
        if (!ProcessedOwingItemInv.contains(key))
            ProcessedOwingItemInv.insert(key, owed + F(ds, "PAYMENT_AMOUNT").asMoney() + F(ds, "CASH_DISCOUNT").asMoney());
        F(ds, "Owing").setAsMoney(ProcessedOwingItemInv.value(key));
    };
    cdsPayItemsByInvoice->onCalcFields = [this](ClientDataSet& ds) {
        if (cdsCustInvoices->active())
            F(ds, "EntryDate").setValue(cdsCustInvoices->lookup(QStringLiteral("INVOICE_ID"), F(ds, "INVOICE_ID").value(),
                                                                QStringLiteral("ENTRY_DATE")));
    };
    cdsPayItemsByVendInv->onCalcFields = [this](ClientDataSet& ds) {
        if (cdsVendInvoice->active())
            F(ds, "EntryDate").setValue(cdsVendInvoice->lookup(QStringLiteral("INVOICE_ID"), F(ds, "INVOICE_ID").value(),
                                                               QStringLiteral("ENTRY_DATE")));
    };
}

// What the line's order line still waits for: its quantity less what was
// delivered (received), with the quantity this line took when it was saved
// added back, so that each saved line of an unposted document shows what
// it may hold. Worked out once per line (the value stays right as the
// document is saved again).
Money TdmSales::LineOwing(ClientDataSet& ds, const QString& kind, const char* key, ClientDataSet* header, DbQuery& query)
{
    const QString memo = kind + F(ds, key).asString() + u'/' + F(ds, "ITEM_NO").asString();
    if (const auto found = ProcessedOwingItemInv.constFind(memo); found != ProcessedOwingItemInv.cend())
        return *found;
    const QVariant order = header->lookup(QString::fromLatin1(key), F(ds, key).value(), QStringLiteral("ORDER_ID"));
    const QVariant saved = F(ds, "QUANTITY").oldValue();
    const Money owing = TOwing::money(TOwing::read(query, {{QStringLiteral("ORDER_ID"), order},
                                                           {QStringLiteral("PART_ID"), F(ds, "PART_ID").value()}}))
                        + TOwing::money(saved);
    ProcessedOwingItemInv.insert(memo, owing);
    return owing;
}

namespace {
// Today, asked of the clock at most once a second: the report sets work
// the ages of every row out, and each asking of the local date looks the
// time zone up again.
QDate ReportSetToday()
{
    static QElapsedTimer asked;
    static QDate today;
    if (!asked.isValid() || asked.elapsed() >= 1000) {
        today = QDate::currentDate();
        asked.start();
    }
    return today;
}

// The fields a report set's row calculation reads and writes, found again
// only when the set's fields change: the sets calculate every row they read.
class TInvoiceSetFields {
public:
    Field *DueDate = nullptr, *EntryDate = nullptr, *InvTotal = nullptr, *Balance = nullptr, *LateDays = nullptr;
    std::array<Field*, 4> Buckets{}; // Current, Over30, Over60, Over90

    const TInvoiceSetFields& of(const ClientDataSet& ds)
    {
        if (m_generation == ds.fieldsGeneration())
            return *this;
        DueDate = &F(ds, "DUE_DATE");
        EntryDate = &F(ds, "ENTRY_DATE");
        InvTotal = &F(ds, "InvTotal");
        Balance = &F(ds, "Balance");
        LateDays = &F(ds, "LateDays");
        Buckets = {&F(ds, "Current"), &F(ds, "Over30"), &F(ds, "Over60"), &F(ds, "Over90")};
        m_generation = ds.fieldsGeneration();
        return *this;
    }

private:
    quint64 m_generation = 0;
};
}

// The receivable and payable report sets: the balance (one owed formula
// per side), late days, and on the aged-accounts page the bucket of the
// balance; the party lists' balances from the period totals.
void TdmSales::SetUpReportSetCalcs()
{
    const auto invoiceSet = [this](const TInvoiceSetFields& fields, const OwedAmount::InvoiceAmounts& amounts) {
        const QDate today = ReportSetToday();
        fields.InvTotal->setAsMoney(amounts.Total);
        fields.Balance->setAsMoney(amounts.Owed);
        const QVariant due = fields.DueDate->value();
        if (!due.isNull())
            fields.LateDays->setAsInteger(AgeInDays(due.toDate(), today));
        if (ReportPage != 3)
            return;
        const AgeBuckets buckets = AgeAmount(amounts.Owed, AgeInDays(fields.EntryDate->asDate(), today));
        const Money values[] = {buckets.Current, buckets.Over30, buckets.Over60, buckets.Over90};
        for (size_t b = 0; b < fields.Buckets.size(); ++b)
            fields.Buckets[b]->setAsMoney(values[b]);
    };
    cdsInvSelectedSet->onCalcFields = [invoiceSet, fields = TInvoiceSetFields()](ClientDataSet& ds) mutable {
        invoiceSet(fields.of(ds), OwedAmount::CustomerInvoiceAmounts(ds));
    };
    cdsVendInvSelectedSet->onCalcFields = [invoiceSet, fields = TInvoiceSetFields()](ClientDataSet& ds) mutable {
        invoiceSet(fields.of(ds), OwedAmount::VendorInvoiceAmounts(ds));
    };
    const auto partyList = [this](ClientDataSet& ds, bool vendors) {
        const int party = F(ds, vendors ? "VENDOR_ID" : "CUSTOMER_ID").asInteger();
        Money periodTotal, secondTotal, budget;
        const auto totals = [&](const QDate& date, Money& period) {
            return vendors ? GetVendAccountTotals(period, party, ReportFiscalYear, date)
                           : GetCustAccountTotals(period, party, ReportFiscalYear, date);
        };
        if (ReportPage == 1 && ReportFirstDate.isValid())
            F(ds, "OpeningBalance").setAsMoney(totals(ReportFirstDate, periodTotal) - periodTotal);
        if (ReportSecondDate.isValid()) {
            const Money yearToDate = totals(ReportSecondDate, secondTotal);
            if (ReportPage == 2 || ReportPage == 3)
                F(ds, "OpeningBalance").setAsMoney(yearToDate);
            F(ds, "YearToDate").setAsMoney(yearToDate);
            F(ds, "Balance").setAsMoney(secondTotal);
            vendors ? GetVendBudgetAmounts(budget, party, ReportFiscalYear, ReportSecondDate)
                    : GetCustBudgetAmounts(budget, party, ReportFiscalYear, ReportSecondDate);
            F(ds, "Budget").setAsMoney(budget);
        }
    };
    cdsCustomerList->onCalcFields = [partyList](ClientDataSet& ds) { partyList(ds, false); };
    cdsVendorList->onCalcFields = [partyList](ClientDataSet& ds) { partyList(ds, true); };
    // The vendor sets step the report's progress bar once a row.
    for (ClientDataSet* set : {cdsVendInvSelectedSet, cdsVendorList, cdsCheckSelectedSet})
        set->afterOpen = [this](ClientDataSet& ds) {
            if (!ReportProgressStep)
                return;
            if (ReportProgressStart)
                ReportProgressStart(ds.recordCount());
            for (int row = 0; row < ds.recordCount(); ++row)
                ReportProgressStep();
        };
}

bool TdmSales::CustomerLineTotals(const QVariant& CustomerId, ClientDataSet& Items, Money& Amount, Money (&Taxes)[2])
{
    if (!cdsCustomers->active() || !cdsCustomers->locate(QStringLiteral("CUSTOMER_ID"), CustomerId))
        throw AppError(TranslateMessageText(QStringLiteral("Customer was not found")));
    // The items read in place, their cursor left where it is (a cursor of
    // their own would copy every field of the items at each total).
    const Field& partId = F(Items, "PART_ID");
    const Field& quantity = F(Items, "QUANTITY");
    const Field& price = F(Items, "PRICE");
    const Field& discount = F(Items, "DISCOUNT");
    const auto money = [&Items](int line, const Field& field) {
        return FieldValue::toMoney(Items.valueAt(line, field), field.fieldName());
    };
    ClientDataSet& parts = *dmMain->cdsInvParts;
    ClientDataSet& taxes = *dmMain->cdsVatTaxes;
    const struct {
        const char* taxId;
        const char* exemption;
    } customerTaxes[] = {{"TAX1_ID", "EXEMPTION1"}, {"TAX2_ID", "EXEMPTION2"}};
    Amount = Money();
    Taxes[0] = Taxes[1] = Money();
    const int lines = Items.recordCount();
    for (int n = 1; n <= lines; ++n) {
        const Money line = money(n, quantity).multipliedBy(money(n, price));
        if (!parts.active() || !parts.locate(QStringLiteral("PART_ID"), Items.valueAt(n, partId))) {
            Dialogs::instance().showMessage(DialogKind::Message, {},
                                            TranslateMessageText(QStringLiteral("Part was not found, Order can not be posted")));
            return false;
        }
        Amount += line;
        const QString partTaxes = F(parts, "TAX_CODE").asString();
        if (partTaxes.isEmpty())
            continue;
        const Money base = line - money(n, discount);
        for (int t = 0; t < 2; ++t) {
            const int taxId = F(*cdsCustomers, customerTaxes[t].taxId).asInteger();
            if (taxId == 0 || !F(*cdsCustomers, customerTaxes[t].exemption).asString().isEmpty() || !taxes.active())
                continue;
            const QVariant tax = taxes.lookup(QStringLiteral("ID"), taxId, QStringLiteral("CODE;RATE"));
            if (tax.isNull())
                continue;
            const QString code = tax.toList().value(0).toString().trimmed();
            if (!code.isEmpty() && partTaxes.contains(code))
                Taxes[t] += percentOf(base, tax.toList().value(1).toDouble());
        }
    }
    return true;
}

void TdmSales::SetCustInvCalculateTotals()
{
    ClientDataSet& invoice = *cdsCustInvoices;
    Money amount;
    Money taxTotals[2];
    if (!CustomerLineTotals(F(invoice, "CUSTOMER_ID").value(), *cdsCustInvItems, amount, taxTotals))
        return;
    const Money payment = F(invoice, "CASH").asInteger() == 1
                              ? amount + taxTotals[0] + taxTotals[1] - F(invoice, "DISCOUNT").asMoney()
                                    - F(invoice, "ONTIME_PAY_DISCOUNT").asMoney()
                              : Money();
    if (invoice.state() == DataSetState::Browse)
        invoice.edit();
    // A figure is set only when it changes (each set is told to every
    // control of the invoice), the amount at least, so that the invoice is
    // changed as by setting them all.
    const std::pair<const char*, Money> totals[] = {
        {"AMOUNT", amount}, {"TAX1", taxTotals[0]}, {"TAX2", taxTotals[1]}, {"PAYMENT", payment}};
    bool set = false;
    for (const auto& [name, value] : totals) {
        Field& field = F(invoice, name);
        if (field.isNull() || field.asMoney() != value) {
            field.setAsMoney(value);
            set = true;
        }
    }
    if (!set)
        F(invoice, "AMOUNT").setAsMoney(amount);
}
