/*
 * Fills a vendor invoice from a purchase order: header fields are taken from the order, and the
 * item rows become one line for stock and up to two for taxes. FillFromPurchaseOrder reads the
 * order, sums received value and taxes while the branch of the order's store is current, and only
 * then writes to the header and items datasets. Accounts are looked up as the lines are added,
 * which may ask the user for a category. ImportTaxOfOrder works from the database alone.
 * OutstandingOrderVendors is a separate query that answers text for display.
 */
#include "purchasing/VendInvoiceOrderLines.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/VendInvoiceRules.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

#include <QList>

namespace VendInvoiceOrderLines {

namespace {
// The order as the invoice takes it.
struct TOrder {
    qint64 Id = 0;
    int Vendor = 0;
    QString Title;
    // Kept as a variant so that a null in the order reaches the invoice header as null, not as 0.
    QVariant Originator;
    // 0 stands for none, here and in BrDiv: the query turns null into 0, and the header gets null
    // back.
    int BrDep = 0;
    int BrDiv = 0;
    int Currency = 0;
    QVariant Store;
    int Branch = 0;
    int Employee = 0;
};

struct TOrderItem {
    qint64 Part = 0;
    Money Quantity;
    Money Cost;
    // The invoice is valued by this quantity: 10 ordered at a cost of 5 with 4 received count as
    // 20.
    Money Received;
};

// Reads by column position, so the list in the SELECT and the indexes below must change together.
// An unknown order is refused, so callers get a filled record.
TOrder readOrder(qint64 orderId)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT VENDOR_ID, TITLE, ORIGINATOR, COALESCE(BR_DEP_ID, 0),"
                                                 " COALESCE(BR_DIV_ID, 0), COALESCE(CURRENCY_ID, 0), STORE_ID,"
                                                 " COALESCE(BRANCH_ID, 0), COALESCE(EMPLOYEE_ID, 0)"
                                                 " FROM PURCHASE_ORDERS WHERE ORDER_ID = :ID"));
    query.setParam(QStringLiteral("ID"), orderId);
    query.open();
    if (query.eof())
        fail("Purchase order was not found");
    TOrder order;
    order.Id = orderId;
    order.Vendor = query.value(0).toInt();
    order.Title = query.value(1).toString();
    order.Originator = query.value(2);
    order.BrDep = query.value(3).toInt();
    order.BrDiv = query.value(4).toInt();
    order.Currency = query.value(5).toInt();
    order.Store = query.value(6);
    order.Branch = query.value(7).toInt();
    order.Employee = query.value(8).toInt();
    return order;
}

// The sort by ITEM_NO matters beyond looks: in FillFromPurchaseOrder the last line with a tax
// category decides the category of the whole tax line.
QList<TOrderItem> readItems(qint64 orderId)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, QUANTITY, COST, RECIEVED FROM PURCHASE_ORDER_ITEMS"
                                                 " WHERE ORDER_ID = :ID ORDER BY ITEM_NO"));
    query.setParam(QStringLiteral("ID"), orderId);
    QList<TOrderItem> items;
    for (query.open(); !query.eof(); query.next())
        items.append({query.value(0).toLongLong(), moneyOf(query.value(1)), moneyOf(query.value(2)), moneyOf(query.value(3))});
    return items;
}

// The branch whose taxes apply is the current row of dmMis->cdsBranches
// while the lines are worked out; the row the user's screens stood on is
// current again afterwards.
class BranchRow {
public:
    // Remembers the current branch, moves to the wanted one and reloads the taxes for it. With the
    // branches closed or empty nothing is remembered, and the destructor then does nothing.
    explicit BranchRow(int branch) : m_branches(*dmMis->cdsBranches)
    {
        if (m_branches.active() && !m_branches.isEmpty())
            m_before = m_branches.fieldByName(QStringLiteral("BRANCH_ID")).value();
        // A branch that is not in the list falls back to the employee's own.
        if (m_branches.active() && !m_branches.locate(QStringLiteral("BRANCH_ID"), branch))
            m_branches.locate(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"));
        refreshTaxes();
    }
    // Runs on an exception too, so a refused order also puts the user's branch back. The taxes are
    // reloaded only when the row really has to move.
    ~BranchRow()
    {
        if (m_before.isValid() && m_branches.active()
            && m_branches.fieldByName(QStringLiteral("BRANCH_ID")).value() != m_before) {
            m_branches.locate(QStringLiteral("BRANCH_ID"), m_before);
            refreshTaxes();
        }
    }
    // A copy would restore the branch when it is destroyed, while the first object still needs the
    // other one.
    BranchRow(const BranchRow&) = delete;
    BranchRow& operator=(const BranchRow&) = delete;

private:
    // The taxes list holds the current branch's taxes.
    static void refreshTaxes()
    {
        if (dmMain->cdsVatTaxes->active())
            dmMain->cdsVatTaxes->refresh();
    }
    ClientDataSet& m_branches;
    // Stays invalid when there was no row to come back to.
    QVariant m_before;
};

// The account of a category for the order: by the order's department (and
// division) when it has one, else as its employee sees it.
qint64 orderAccount(int category, const TOrder& order)
{
    // A category below 1 means that none is set up. The user may pick one for this call;
    // declining, or closing the choice without a category, refuses the order.
    if (category < 1) {
        if (!Dialogs::instance().askYesNo(
                {}, TranslateMessageText(QStringLiteral("the ory financial for this company is missing. Do you want to select one?"))))
            fail("the ory financial was not found, Order can not be posted");
        category = dmMain->SelectFinancialCategory(QString());
        if (category < 1)
            fail("the ory financial was not found, Order can not be posted");
    }
    qint64 account = 0;
    if (order.BrDep != 0) {
        // An order with a department but no division passes -1 as the division. Branch departments
        // and divisions are converted to account ones first, since the account is searched by the
        // latter.
        const int division = order.BrDiv != 0 ? dmMain->ConvertBranchDivToAccountDiv(order.BrDiv) : -1;
        account = dmMain->ConvertFinancialToAnAccount(category, 0, order.Branch, dmMain->ConvertBranchDepToAccountDep(order.BrDep),
                                                      division, -1, -1, -1);
    } else {
        // Without a department the employee's number is passed and the branch is left at -1, the
        // reverse of the call above.
        account = dmMain->ConvertFinancialToAnAccount(category, order.Employee, -1, -1, -1, -1, -1, -1);
    }
    if (account <= 0)
        fail("There are no accounts for this financial category");
    return account;
}

void addLine(ClientDataSet& items, qint64 account, Money amount)
{
    items.append();
    F(items, "ACCOUNT_ID").setAsLargeInt(account);
    F(items, "AMOUNT").setAsMoney(amount);
    items.post();
}

// Starts an edit only from browsing, so a header already being inserted or edited keeps its state
// and what was typed. It is called again before later header writes, whatever state adding the
// lines has left.
void editHeader(ClientDataSet& header)
{
    if (header.state() == DataSetState::Browse)
        header.edit();
}
}

// The sum over the order's lines of value times import tax rate. The order is looked up on its own
// first, so that a missing order is an error while an order without lines answers 0.
Money ImportTaxOfOrder(qint64 OrderId)
{
    DbQuery order(dmMis->sqlConn, QStringLiteral("SELECT 1 FROM PURCHASE_ORDERS WHERE ORDER_ID = :ID"));
    order.setParam(QStringLiteral("ID"), OrderId);
    order.open();
    if (order.eof())
        fail("Order was not found");
    // The left joins keep lines whose part or rate is missing, so the loop can tell them apart: no
    // part refuses the order, no rate just adds nothing.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT I.QUANTITY, I.COST, P.PART_ID, T.RATE FROM PURCHASE_ORDER_ITEMS I"
                                                 " LEFT JOIN PARTS P ON P.PART_ID = I.PART_ID"
                                                 " LEFT JOIN IMPORT_TAXES T ON T.CODE = P.IMPORT_TAX_CODE"
                                                 " WHERE I.ORDER_ID = :ID ORDER BY I.ITEM_NO"));
    query.setParam(QStringLiteral("ID"), OrderId);
    Money total;
    for (query.open(); !query.eof(); query.next()) {
        if (query.value(2).isNull())
            fail("Part was not found, Order can not be posted");
        if (query.value(3).isNull())
            continue;
        const Money value = moneyOf(query.value(0)).multipliedBy(moneyOf(query.value(1)));
        // RATE is a percentage: 10 pieces at 20 make 200, and a rate of 5 gives 200 * 5 / 100 =
        // 10.
        total += value.multipliedBy(Money::fromDouble(query.value(3).toDouble())).dividedBy(Money::fromInt(100));
    }
    return total;
}

// Needs the header's vendor chosen beforehand. The order, vendor, employee, part and import tax
// checks come before the first change to the header, so a refusal by one of them leaves the header
// and items untouched.
void FillFromPurchaseOrder(ClientDataSet& header, ClientDataSet& items, qint64 OrderId)
{
    if (F(header, "VENDOR_ID").isNull())
        fail("Vendor has to be selected first");
    const TOrder order = readOrder(OrderId);
    // An order of another vendor is answered like a missing one.
    if (order.Vendor != F(header, "VENDOR_ID").asInteger())
        fail("Purchase order was not found");
    ClientDataSet& vendors = *dmSales->cdsVendors;
    // Besides checking the vendor, the locate makes it the current row, from which IMPORT_TAX is
    // read next.
    if (!vendors.active() || !vendors.locate(QStringLiteral("VENDOR_ID"), order.Vendor))
        fail("Vendor was not found");
    const bool importTax = F(vendors, "IMPORT_TAX").asInteger() > 0;
    // The employee becomes the current row of cdsEmployees and stays so. orderAccount also relies
    // on this number when the order has no department.
    if (order.Employee == 0 || !dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), order.Employee))
        fail("The employee who entered the purchase order was not found");
    const QList<TOrderItem> orderItems = readItems(OrderId);

    // The branch of the order's store (else the user's) gives the taxes.
    QVariant storeBranch = dmMain->cdsStores->active() && !order.Store.isNull()
                               ? dmMain->cdsStores->lookup(QStringLiteral("STORE_ID"), order.Store, QStringLiteral("BRANCH_ID"))
                               : QVariant();
    // Lives until the function returns, so the tax calculation below and the account lookups run
    // with this branch current. No store, or a store without a branch, gives the employee's
    // branch.
    const BranchRow branch(storeBranch.isNull() ? CurEmpInt("BRANCH_ID") : storeBranch.toInt());

    // The lines worked out before anything changes.
    TPostingLedgerServices& services = PostingLedgerServices();
    const auto& taxesOf = RequiredService(services.CalcPartLineTaxes, "CalcPartLineTaxes");
    Money stock, tax1, tax2;
    int tax1Category = 0, tax2Category = 0;
    for (const TOrderItem& item : orderItems) {
        const TdmMain::TPostingPart part = dmMain->PostingPartOrFail(item.Part);
        // Lines of parts in other groups add neither value nor taxes to the invoice.
        if (part.Group != 1)
            continue;
        const bool sold = part.Sold;
        const Money value = item.Received.multipliedBy(item.Cost);
        stock += value;
        TLineTaxes taxes;
        taxes.Kind = 2;
        taxesOf(taxes, item.Part, value);
        // For a sold part the taxes are gathered apart and get lines of their own; for others they
        // become part of the stock value. A value of 100 with taxes of 10 and 5 gives stock 100,
        // tax1 10 and tax2 5 when sold, and stock 115 when not, with no third tax.
        if (sold) {
            tax1 += taxes.Tax1Amount;
            tax2 += taxes.Tax2Amount;
            // Each tax ends as one line for all parts, so one category has to serve. The last
            // positive one is kept, and a line without a category does not clear it.
            if (taxes.Tax1FinanId > 0)
                tax1Category = taxes.Tax1FinanId;
            if (taxes.Tax2FinanId > 0)
                tax2Category = taxes.Tax2FinanId;
        } else {
            stock += taxes.Tax1Amount + taxes.Tax2Amount + taxes.Tax3Amount;
        }
    }
    // Worked out before the header is touched, because it can refuse the order.
    const Money orderImportTax = importTax ? ImportTaxOfOrder(OrderId) : Money();

    // The header from the order.
    editHeader(header);
    F(header, "ORDER_ID").setAsLargeInt(OrderId);
    // A description the user has already typed is kept; one of blanks counts as empty.
    if (F(header, "DESCRIPTION").asString().trimmed().isEmpty())
        F(header, "DESCRIPTION").setAsString(order.Title);
    F(header, "ORIGINATOR").setValue(order.Originator);
    F(header, "BR_DEP_ID").setValue(order.BrDep != 0 ? QVariant(order.BrDep) : QVariant());
    F(header, "BR_DIV_ID").setValue(order.BrDiv != 0 ? QVariant(order.BrDiv) : QVariant());
    // Looking up the currency's own key tests whether it is in the list. An order without a
    // currency, or with one not listed, is invoiced in the company currency.
    const bool known = order.Currency > 0 && dmMain->cdsCurrency->active()
                       && !dmMain->cdsCurrency->lookup(QStringLiteral("CURRENCY_ID"), order.Currency, QStringLiteral("CURRENCY_ID")).isNull();
    const int currency = known ? order.Currency : CompanyCurrencyId().toInt();
    F(header, "CURRENCY_ID").setAsInteger(currency);
    F(header, "CC_CURRENCY").setAsInteger(GetCurrencyIsoId(currency));
    if (importTax)
        F(header, "TOTAL_TAX").setAsMoney(orderImportTax);

    // The item rows replaced by the order's.
    items.checkBrowseMode();
    // There is no next() here: deleting a row brings another under the cursor, until the set is
    // empty.
    for (items.first(); !items.isEmpty();)
        items.deleteRecord();
    // With no stock value no line is added at all, the tax lines included, though the former rows
    // are already gone.
    if (!stock.isZero()) {
        addLine(items, orderAccount(dmMis->cdsCompany->fieldByName(QStringLiteral("VEND_PART_INVENTORY_ACC")).asInteger(), order),
                stock);
        if (!tax1.isZero()) {
            addLine(items, orderAccount(tax1Category, order), tax1);
            editHeader(header);
            F(header, "TOTAL_TAX").setAsMoney(tax1);
        }
        if (!tax2.isZero()) {
            addLine(items, orderAccount(tax2Category, order), tax2);
            editHeader(header);
            F(header, "TOTAL_TAX").setAsMoney(F(header, "TOTAL_TAX").asMoney() + tax2);
        }
    }
    // Comes last so that it works on the finished set of lines, and runs even when none was added.
    VendInvoiceRules::RecalculateAmount(header, items);
}

// Answers one text line per order, not per vendor, so a vendor with two open orders appears twice.
// The heading is put on only when there are rows; otherwise a message takes the place of the list.
QString OutstandingOrderVendors()
{
    // A null INVOICED counts as not invoiced. The left join keeps an order whose vendor row is
    // gone, with an empty name.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT O.VENDOR_ID, V.NAME FROM PURCHASE_ORDERS O"
                                                 " LEFT JOIN VENDORS V ON V.VENDOR_ID = O.VENDOR_ID"
                                                 " WHERE O.STATUS IN (3, 4) AND COALESCE(O.INVOICED, 0) = 0"
                                                 " AND O.BRANCH_ID = :BRANCH ORDER BY O.ORDER_ID"));
    query.setParam(QStringLiteral("BRANCH"), CurEmpValue("BRANCH_ID"));
    QString lines;
    for (query.open(); !query.eof(); query.next())
        lines += query.value(0).toString() + QStringLiteral("    ") + query.value(1).toString() + QStringLiteral("\r\n");
    if (lines.isEmpty())
        return TranslateMessageText(QStringLiteral("There are no more outstanding purchase orders"));
    return TranslateMessageText(QStringLiteral(" ID      NAME ")) + QStringLiteral("\r\n") + lines;
}
}
