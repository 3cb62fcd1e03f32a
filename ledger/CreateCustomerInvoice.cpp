/*
 * Bills an order-like document by copying its current header row and its lines into a new customer
 * invoice. The lines to bill, the currency and the totals are worked out first, so a document that
 * can't be billed fails before a key is taken or a row written. The invoice row, its item rows
 * and, for a direct sale, the stock deductions then follow inside one transaction scope. The
 * lookups go through single(), the writes through insert(), which takes its transaction from
 * dmMain.
 */
#include "ledger/CreateCustomerInvoice.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"

#include <QVariantMap>
#include <vector>

namespace {
// The value of a field of the current row; null when the dataset has no
// such field.
QVariant valueOf(const ClientDataSet& data, const char* name)
{
    const Field* field = data.findField(QString::fromLatin1(name));
    return field ? field->value() : QVariant();
}

// sql must call its one parameter :KEY. Where a statement wraps its column in COALESCE, an empty
// column comes back as 0 or '', which leaves null to mean that there is no such row.
QVariant single(const QString& sql, const QVariant& key)
{
    return SelectSingleValue(dmMis->sqlConn, sql, {{QStringLiteral("KEY"), key}});
}

// Takes the first currency that isn't 0, going from the header to the customer, the branch and the
// company. With 0 in the header, 0 at the customer and 5 at the branch the answer is 5. A
// project's own CURRENCY_ID isn't looked at.
int currencyOf(const ClientDataSet& header, int kind)
{
    if (kind != InvoiceFromProject) {
        const int own = valueOf(header, "CURRENCY_ID").toInt();
        if (own != 0)
            return own;
    }
    // A customer that isn't found gives 0 here, as null converts to 0, and the search goes on to
    // the branch.
    const int customer =
        single(QStringLiteral("SELECT COALESCE(CURRENCY_ID, 0) FROM CUSTOMERS WHERE CUSTOMER_ID = :KEY"), valueOf(header, "CUSTOMER_ID"))
            .toInt();
    if (customer != 0)
        return customer;
    const QVariant branch =
        single(QStringLiteral("SELECT COALESCE(CURRENCY_ID, 0) FROM BRANCHES WHERE BRANCH_ID = :KEY"), valueOf(header, "BRANCH_ID"));
    // Must be tested before the conversion to a number, which would make a missing branch look
    // like one without a currency.
    if (branch.isNull())
        throw AppError(tr("Branch was not found"));
    if (branch.toInt() != 0)
        return branch.toInt();
    // The last resort: 0 is returned when COMPANY has no row or its first row has no currency.
    DbQuery company(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 COALESCE(CURRENCY_ID, 0) FROM COMPANY"));
    company.open();
    return company.eof() ? 0 : company.value(0).toInt();
}

// The price is kept as read, so an empty price reaches the invoice line as empty; the totals pass
// it through moneyOf().
struct InvoiceLine {
    QVariant part;
    Money quantity;
    QVariant price;
};

struct Billing {
    std::vector<InvoiceLine> lines;
    // Some line bills other than its QUANTITY.
    bool otherThanOrdered = false;
};

// The visible item rows with what they bill: a sale order's delivered
// quantity (where its lines have one), else the quantity; lines billing 0
// are left out.
Billing billedLines(ClientDataSet& items, int kind)
{
    const Field& part = items.fieldByName(QStringLiteral("PART_ID"));
    // Without a DELIVERED field, or for another kind, quantity and ordered are the same field, so
    // otherThanOrdered stays false and the header's totals are kept.
    const Field* delivered = kind == InvoiceFromSaleOrder ? items.findField(QStringLiteral("DELIVERED")) : nullptr;
    const Field& quantity = delivered ? *delivered : items.fieldByName(QStringLiteral("QUANTITY"));
    const Field& ordered = items.fieldByName(QStringLiteral("QUANTITY"));
    const Field& price = items.fieldByName(QStringLiteral("PRICE"));
    Billing billing;
    for (int recNo = 1; recNo <= items.recordCount(); ++recNo) {
        const Money billed = moneyOf(items.valueAt(recNo, quantity));
        // Compared before the lines billing 0 are dropped: a line ordered 5 and delivered 0 isn't
        // billed, yet it must set the flag, because the header's totals still include it.
        if (billed != moneyOf(items.valueAt(recNo, ordered)))
            billing.otherThanOrdered = true;
        if (!billed.isZero())
            billing.lines.push_back({items.valueAt(recNo, part), billed, items.valueAt(recNo, price)});
    }
    return billing;
}

// The order's tax rule over the billed lines: a part with a TAX_CODE pays
// the customer's tax 1 and tax 2 (TAX1_ID, TAX2_ID, unless EXEMPTION1 or
// EXEMPTION2 is given) whose code occurs in it, RATE percent of the line.
std::pair<Money, Money> billedTaxes(const QVariant& customer, const std::vector<InvoiceLine>& lines)
{
    // The exemptions stand in the joins, not in WHERE: an exempt customer still gives a row, with
    // that tax empty. In WHERE the row would vanish and the customer would be reported as not
    // found.
    DbQuery taxes(dmMis->sqlConn,
                  QStringLiteral("SELECT T1.CODE, T1.RATE, T2.CODE, T2.RATE FROM CUSTOMERS C"
                                 " LEFT JOIN TAXES T1 ON T1.ID = C.TAX1_ID AND COALESCE(C.EXEMPTION1, '') = ''"
                                 " LEFT JOIN TAXES T2 ON T2.ID = C.TAX2_ID AND COALESCE(C.EXEMPTION2, '') = ''"
                                 " WHERE C.CUSTOMER_ID = :CUSTOMER"));
    taxes.setParam(QStringLiteral("CUSTOMER"), customer);
    taxes.open();
    if (taxes.eof())
        throw AppError(tr("Customer was not found"));
    struct Tax {
        QString code;
        double rate;
    } const rule[] = {{taxes.value(0).toString().trimmed(), taxes.value(1).toDouble()},
                      {taxes.value(2).toString().trimmed(), taxes.value(3).toDouble()}};
    Money sums[2];
    for (const InvoiceLine& line : lines) {
        // A part without a tax code gives '' and pays no tax; null means that the part doesn't
        // exist and stops the invoice.
        const QVariant code = single(QStringLiteral("SELECT COALESCE(TAX_CODE, '') FROM PARTS WHERE PART_ID = :KEY"), line.part);
        if (code.isNull())
            throw AppError(tr("Part was not found, Order can not be posted"));
        const Money amount = line.quantity.multipliedBy(moneyOf(line.price));
        for (int t = 0; t < 2; ++t) {
            // The test for an empty code is needed because each string contains the empty one.
            // With a part's TAX_CODE "AB", tax 1 "A" at 10 and tax 2 "B" at 5, a line of 3 x 20
            // adds 6 to the first sum and 3 to the second.
            if (!rule[t].code.isEmpty() && code.toString().contains(rule[t].code))
                sums[t] += PercentOf(amount, rule[t].rate);
        }
    }
    return {sums[0], sums[1]};
}

// "SO/15" with the prefix "R" and the last digits "042" becomes "SO/R042". A reference without a
// slash is dropped whole and gives "R042".
QString referenceOf(const ClientDataSet& header, int branch, qint64 key)
{
    const QString given = valueOf(header, "INTERNAL_REF").toString();
    const qsizetype slash = given.indexOf(u'/');
    const QString prefix =
        single(QStringLiteral("SELECT INV_PREFIX FROM BRANCHES WHERE BRANCH_ID = :KEY"), branch).toString().trimmed();
    return (slash >= 0 ? given.left(slash + 1) : QString()) + prefix + TdmMain::GetTheKeyLast3Digit(key);
}

// Called only while CreateCustomerInvoice() has its transaction scope open, so that the invoice
// and its lines are kept or lost together.
void insert(const QString& sql, const QVariantMap& params)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.setTransaction(dmMain->CallerTransaction());
    query.setParams(params);
    ExecuteChangingARow(query);
}
}

qint64 CreateCustomerInvoice(ClientDataSet& header, ClientDataSet& items, int kind, int department)
{
    TdmMain& dm = *dmMain;
    try {
        const Billing billing = billedLines(items, kind);
        const std::vector<InvoiceLine>& lines = billing.lines;
        if (lines.empty())
            throw AppError(tr("There are no items to invoice"));
        const int currency = currencyOf(header, kind);
        ClientDataSet& employee = *dmMis->cdsCurEmp;
        const int employeeId = employee.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
        const int branch = dmMis->LoggedEmployeeBranch();
        // Without a department this is 0, which is written to BR_DEP_ID as null.
        const qint16 branchDep = department > 0 ? dm.ConvertAccountDepToBranchDep(department, branch) : 0;

        // What a kind doesn't set below keeps these values: the amount 0, the description, order
        // and project null.
        QVariant amount = QVariant::fromValue(Money());
        QVariant description;
        QVariant order;
        QVariant project;
        QVariant tax1 = valueOf(header, "TAX1");
        QVariant tax2 = valueOf(header, "TAX2");
        switch (kind) {
        case InvoiceFromSaleOrder:
            amount = valueOf(header, "ITEMS_TOTAL");
            order = valueOf(header, "ORDER_ID");
            description = valueOf(header, "TITLE");
            // Billed otherwise than ordered: the totals of what is billed.
            if (billing.otherThanOrdered) {
                // The header's totals were made for the ordered quantities. With 10 ordered at 5
                // and 4 delivered, the amount is 20, not the 50 of the order, and both taxes are
                // worked out anew from the same lines.
                Money total;
                for (const InvoiceLine& line : lines)
                    total += line.quantity.multipliedBy(moneyOf(line.price));
                const auto [first, second] = billedTaxes(valueOf(header, "CUSTOMER_ID"), lines);
                amount = QVariant::fromValue(total);
                tax1 = QVariant::fromValue(first);
                tax2 = QVariant::fromValue(second);
            }
            break;
        case InvoiceFromDirectSale:
            amount = valueOf(header, "ITEMS_TOTAL");
            description = valueOf(header, "DESCRIPTION");
            break;
        case InvoiceFromProject:
            amount = valueOf(header, "AMOUNT");
            description = valueOf(header, "REMARKS");
            project = valueOf(header, "PROJECT_ID");
            break;
        // A kind outside the enumeration is still invoiced, with its lines but with amount and
        // taxes 0.
        default:
            tax1 = tax2 = QVariant::fromValue(Money());
            break;
        }
        // Used for the stock deduction only; the invoice row takes the header's STORE_ID as it is,
        // so a missing store stays null there.
        const int store = valueOf(header, "STORE_ID").toInt();

        // Needed before the first insert, since INTERNAL_REF is made from it and each item row
        // carries it.
        const qint64 key = dmMis->GetNextTableKey(QStringLiteral("CUST_INVOICES"));
        DbTransactionScope scope(dmMis->sqlConn);
        // The current employee goes into ORIGINATOR, while EMPLOYEE_ID is written as null. The
        // flags and payment columns at the end are fixed zeros in the statement, not parameters.
        insert(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ORDER_ID, PERIOD, FISCAL_YEAR, ENTRY_DATE,"
                              " ORIGINATOR, EMPLOYEE_ID, CURRENCY_ID, INTERNAL_REF, STORE_ID, AMOUNT, PROJECT_ID, PAYMENT_METHOD,"
                              " TAX1, TAX2, BRANCH_ID, DESCRIPTION, BR_DEP_ID, POSTED, VOID, CASH, PRINTED, PAYMENT, DISCOUNT, WRITE_OFF,"
                              " ONTIME_PAY_DISCOUNT) VALUES (:INVOICE_ID, :CUSTOMER_ID, :ORDER_ID, :PERIOD, :FISCAL_YEAR,"
                              " :ENTRY_DATE, :ORIGINATOR, NULL, :CURRENCY_ID, :INTERNAL_REF, :STORE_ID, :AMOUNT, :PROJECT_ID,"
                              " :PAYMENT_METHOD, :TAX1, :TAX2, :BRANCH_ID, :DESCRIPTION, :BR_DEP_ID, 0, 0, 0, 0, 0, 0, 0, 0)"),
               {{QStringLiteral("INVOICE_ID"), key},
                {QStringLiteral("CUSTOMER_ID"), valueOf(header, "CUSTOMER_ID")},
                {QStringLiteral("ORDER_ID"), order},
                {QStringLiteral("PERIOD"), dm.GetCurFiscalPeriod()},
                {QStringLiteral("FISCAL_YEAR"), dm.GetCurFiscalYear()},
                {QStringLiteral("ENTRY_DATE"), QDate::currentDate()},
                {QStringLiteral("ORIGINATOR"), employeeId},
                {QStringLiteral("CURRENCY_ID"), currency},
                {QStringLiteral("INTERNAL_REF"), referenceOf(header, branch, key)},
                {QStringLiteral("STORE_ID"), valueOf(header, "STORE_ID")},
                {QStringLiteral("AMOUNT"), amount.isNull() ? QVariant::fromValue(Money()) : amount},
                {QStringLiteral("PROJECT_ID"), project},
                {QStringLiteral("PAYMENT_METHOD"), valueOf(header, "PAYMENT_METHOD")},
                {QStringLiteral("TAX1"), tax1},
                {QStringLiteral("TAX2"), tax2},
                {QStringLiteral("BRANCH_ID"), branch},
                {QStringLiteral("DESCRIPTION"), description},
                {QStringLiteral("BR_DEP_ID"), branchDep != 0 ? QVariant(int(branchDep)) : QVariant()}});
        // Numbers the billed lines only, from 1 and without gaps: when the second of three lines
        // bills 0, the other two become 1 and 2.
        int itemNo = 0;
        for (const InvoiceLine& line : lines) {
            insert(QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT) VALUES"
                                  " (:INVOICE_ID, :ITEM_NO, :PART_ID, :QUANTITY, :PRICE, 0)"),
                   {{QStringLiteral("INVOICE_ID"), key},
                    {QStringLiteral("ITEM_NO"), ++itemNo},
                    {QStringLiteral("PART_ID"), line.part},
                    {QStringLiteral("QUANTITY"), QVariant::fromValue(line.quantity)},
                    {QStringLiteral("PRICE"), line.price}});
            // Runs before the commit, so an error raised by the deduction also undoes the invoice
            // written so far.
            if (kind == InvoiceFromDirectSale)
                dm.DeductStorePartOnHand(store, line.quantity, line.part.toLongLong());
        }
        // The commit comes before the message, so success is told only of an invoice that is in
        // the database.
        scope.commit();
        Dialogs::instance().showMessage(DialogKind::Information, {}, tr("Invoice was created successfully"));
        return key;
    } catch (const AbortError&) {
        // Caught ahead of AppError so that an abort goes on to the caller without changing
        // LastErrorText.
        throw;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
}
