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

#include <QVariantMap>
#include <vector>

namespace {
QString tr(const char* english)
{
    return TranslateMessageText(QString::fromUtf8(english));
}

// The value of a field of the current row; null when the dataset has no
// such field.
QVariant valueOf(const ClientDataSet& data, const char* name)
{
    const Field* field = data.findField(QString::fromLatin1(name));
    return field ? field->value() : QVariant();
}

Money moneyOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    Money parsed;
    if (Money::tryParse(value.toString(), parsed))
        return parsed;
    return Money::fromDouble(value.toDouble());
}

QVariant single(const QString& sql, const QVariant& key)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.setParam(QStringLiteral("KEY"), key);
    query.open();
    return query.eof() ? QVariant() : query.value(0);
}

int currencyOf(const ClientDataSet& header, int kind)
{
    if (kind != InvoiceFromProject) {
        const int own = valueOf(header, "CURRENCY_ID").toInt();
        if (own != 0)
            return own;
    }
    const int customer =
        single(QStringLiteral("SELECT COALESCE(CURRENCY_ID, 0) FROM CUSTOMERS WHERE CUSTOMER_ID = :KEY"), valueOf(header, "CUSTOMER_ID"))
            .toInt();
    if (customer != 0)
        return customer;
    const QVariant branch =
        single(QStringLiteral("SELECT COALESCE(CURRENCY_ID, 0) FROM BRANCHES WHERE BRANCH_ID = :KEY"), valueOf(header, "BRANCH_ID"));
    if (branch.isNull())
        throw AppError(tr("Branch was not found"));
    if (branch.toInt() != 0)
        return branch.toInt();
    DbQuery company(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 COALESCE(CURRENCY_ID, 0) FROM COMPANY"));
    company.open();
    return company.eof() ? 0 : company.value(0).toInt();
}

struct Line {
    QVariant part;
    Money quantity;
    QVariant price;
};

// The visible item rows with what they bill: a sale order's delivered
// quantity (where its lines have one), else the quantity; lines billing 0
// are left out.
std::vector<Line> billedLines(ClientDataSet& items, int kind)
{
    const Field& part = items.fieldByName(QStringLiteral("PART_ID"));
    const Field* delivered = kind == InvoiceFromSaleOrder ? items.findField(QStringLiteral("DELIVERED")) : nullptr;
    const Field& quantity = delivered ? *delivered : items.fieldByName(QStringLiteral("QUANTITY"));
    const Field& price = items.fieldByName(QStringLiteral("PRICE"));
    std::vector<Line> lines;
    for (int recNo = 1; recNo <= items.recordCount(); ++recNo) {
        const Money billed = moneyOf(items.valueAt(recNo, quantity));
        if (billed.isZero())
            continue;
        lines.push_back({items.valueAt(recNo, part), billed, items.valueAt(recNo, price)});
    }
    return lines;
}

QString referenceOf(const ClientDataSet& header, int branch, qint64 key)
{
    const QString given = valueOf(header, "INTERNAL_REF").toString();
    const qsizetype slash = given.indexOf(u'/');
    const QString prefix =
        single(QStringLiteral("SELECT INV_PREFIX FROM BRANCHES WHERE BRANCH_ID = :KEY"), branch).toString().trimmed();
    return (slash >= 0 ? given.left(slash + 1) : QString()) + prefix + TdmMain::GetTheKeyLast3Digit(key);
}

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
        const std::vector<Line> lines = billedLines(items, kind);
        if (lines.empty())
            throw AppError(tr("There are no items to invoice"));
        const int currency = currencyOf(header, kind);
        ClientDataSet& employee = *dmMis->cdsCurEmp;
        const int employeeId = employee.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
        const int branch = dmMis->LoggedEmployeeBranch();
        const qint16 branchDep = department > 0 ? dm.ConvertAccountDepToBranchDep(department, branch) : 0;

        QVariant amount = QVariant::fromValue(Money());
        QVariant description;
        QVariant order;
        QVariant project;
        switch (kind) {
        case InvoiceFromSaleOrder: {
            Money total;
            for (const Line& line : lines)
                total += line.quantity.multipliedBy(moneyOf(line.price));
            amount = QVariant::fromValue(total);
            order = valueOf(header, "ORDER_ID");
            description = valueOf(header, "TITLE");
            break;
        }
        case InvoiceFromDirectSale:
            amount = valueOf(header, "ITEMS_TOTAL");
            description = valueOf(header, "DESCRIPTION");
            break;
        case InvoiceFromProject:
            amount = valueOf(header, "AMOUNT");
            description = valueOf(header, "REMARKS");
            project = valueOf(header, "PROJECT_ID");
            break;
        default:
            break;
        }
        const bool taxed = kind >= InvoiceFromSaleOrder && kind <= InvoiceFromProject;
        const int store = valueOf(header, "STORE_ID").toInt();

        const qint64 key = dmMis->GetNextTableKey(QStringLiteral("CUST_INVOICES"));
        DbTransactionScope scope(dmMis->sqlConn);
        insert(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ORDER_ID, PERIOD, FISCAL_YEAR, ENTRY_DATE,"
                              " ORIGINATOR, EMPLOYEE_ID, CURRENCY_ID, INTERNAL_REF, STORE_ID, AMOUNT, PROJECT_ID, PAYMENT_METHOD,"
                              " TAX1, TAX2, BRANCH_ID, DESCRIPTION, BR_DEP_ID) VALUES (:INVOICE_ID, :CUSTOMER_ID, :ORDER_ID,"
                              " :PERIOD, :FISCAL_YEAR, :ENTRY_DATE, :ORIGINATOR, NULL, :CURRENCY_ID, :INTERNAL_REF, :STORE_ID,"
                              " :AMOUNT, :PROJECT_ID, :PAYMENT_METHOD, :TAX1, :TAX2, :BRANCH_ID, :DESCRIPTION, :BR_DEP_ID)"),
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
                {QStringLiteral("TAX1"), taxed ? valueOf(header, "TAX1") : QVariant::fromValue(Money())},
                {QStringLiteral("TAX2"), taxed ? valueOf(header, "TAX2") : QVariant::fromValue(Money())},
                {QStringLiteral("BRANCH_ID"), branch},
                {QStringLiteral("DESCRIPTION"), description},
                {QStringLiteral("BR_DEP_ID"), branchDep != 0 ? QVariant(int(branchDep)) : QVariant()}});
        int itemNo = 0;
        for (const Line& line : lines) {
            insert(QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE) VALUES (:INVOICE_ID,"
                                  " :ITEM_NO, :PART_ID, :QUANTITY, :PRICE)"),
                   {{QStringLiteral("INVOICE_ID"), key},
                    {QStringLiteral("ITEM_NO"), ++itemNo},
                    {QStringLiteral("PART_ID"), line.part},
                    {QStringLiteral("QUANTITY"), QVariant::fromValue(line.quantity)},
                    {QStringLiteral("PRICE"), line.price}});
            if (kind == InvoiceFromDirectSale)
                dm.DeductStorePartOnHand(store, line.quantity, line.part.toLongLong());
        }
        scope.commit();
        Dialogs::instance().showMessage(DialogKind::Information, {}, tr("Invoice was created successfully"));
        return key;
    } catch (const AbortError&) {
        throw;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
}
