/*
 * Keeps one sale in two in-memory datasets and turns it into a customer invoice. NewSale starts
 * the header; the chosen customer, store and part then supply currency, branch and price; Post
 * recomputes the totals and passes both sets to CreateCustomerInvoice. A line's price uses the
 * header's currency at the moment of pricing, so the customer has to be chosen before the parts.
 * The lists of parts, stores and customers are shared datasets, and a search with locate moves
 * their current row.
 */
#include "sales/QuickSale.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/CreateCustomerInvoice.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace {
// The part's maker number and description, the line's total and the
// part's unit text, as the grid and the print show them.
void addItemLookups(ClientDataSet& items)
{
    // A lookup field is added only when its list exists, so the set can be built without dmMain or
    // dmReport and then simply lacks that column.
    const auto lookup = [&items](const char* name, int size, ClientDataSet* list, const char* result) {
        if (!list)
            return;
        Field& field = items.addField(QString::fromLatin1(name), FieldType::String, size, FieldKind::Lookup);
        field.setLookup(QStringLiteral("PART_ID"), list, QStringLiteral("PART_ID"), QString::fromLatin1(result));
    };
    lookup("PartNo", 50, dmMain ? dmMain->cdsInvParts : nullptr, "PART_MAKER_ID");
    lookup("Description", 100, dmReport ? dmReport->cdsPartLu : nullptr, "DESCRIPTION");
    items.addField(QStringLiteral("ItemTotal"), FieldType::Money, 0, FieldKind::Calculated);
    items.addField(QStringLiteral("Unit"), FieldType::String, 100, FieldKind::Calculated);
    // ItemTotal is set before the lists are tested, so a line has its total even while parts or
    // units are closed: 3 at 12.50 gives 37.50.
    items.onCalcFields = [](ClientDataSet& ds) {
        F(ds, "ItemTotal").setAsMoney(
            F(ds, "QUANTITY").asMoney().multipliedBy(F(ds, "PRICE").asMoney()));
        ClientDataSet* parts = dmMain ? dmMain->cdsInvParts : nullptr;
        ClientDataSet* units = dmReport ? dmReport->cdsPartUnits : nullptr;
        const QVariant part = F(ds, "PART_ID").value();
        if (part.isNull() || !parts || !parts->active() || !units || !units->active())
            return;
        // The unit text takes two steps, from the part to its PART_UNIT code and from the code to
        // its description. A part without a code leaves Unit unset.
        const QVariant unit = parts->lookup(QStringLiteral("PART_ID"), part, QStringLiteral("PART_UNIT"));
        if (!unit.isNull())
            F(ds, "Unit").setValue(units->lookup(QStringLiteral("CODE"), unit, QStringLiteral("DESCRIPTION")));
    };
}
}

TQuickSale::TQuickSale(QObject* parent) : QObject(parent)
{
    cdsInvSaleOrd = new ClientDataSet(this);
    cdsInvSaleOrd->setObjectName(QStringLiteral("cdsInvSaleOrd"));
    const struct {
        const char* name;
        FieldType type;
        int size;
    } header[] = {{"ORDER_ID", FieldType::LargeInt, 0},   {"CUSTOMER_ID", FieldType::Integer, 0},
                  {"BRANCH_ID", FieldType::SmallInt, 0},  {"STORE_ID", FieldType::SmallInt, 0},
                  {"ORDER_DATE", FieldType::Date, 0},     {"DELIVERY_ON", FieldType::Date, 0},
                  {"ITEMS_TOTAL", FieldType::Money, 0},   {"TAX1", FieldType::Money, 0},
                  {"TAX2", FieldType::Money, 0},          {"FREIGHT", FieldType::Money, 0},
                  {"EMPLOYEE_ID", FieldType::Integer, 0}, {"SHIP_TO_SITE", FieldType::Integer, 0},
                  {"CONTACT", FieldType::Integer, 0},     {"CARIER", FieldType::Integer, 0},
                  {"SHIPING_METHOD", FieldType::Integer, 0}, {"TERMS", FieldType::String, 200},
                  {"CURRENCY_ID", FieldType::SmallInt, 0}, {"DESCRIPTION", FieldType::String, 200},
                  {"INTERNAL_REF", FieldType::String, 200}, {"PAYMENT_METHOD", FieldType::SmallInt, 0}};
    for (const auto& f : header)
        cdsInvSaleOrd->fieldDefs().add(QString::fromLatin1(f.name), f.type, f.size);
    // The "Total" box: the lines and their taxes.
    cdsInvSaleOrd->addField(QStringLiteral("OrderTotal"), FieldType::Money, 0, FieldKind::Calculated);
    cdsInvSaleOrd->addField(QStringLiteral("TotalTax"), FieldType::Money, 0, FieldKind::Calculated);
    // ITEMS_TOTAL 100, TAX1 14 and TAX2 1 give TotalTax 15 and OrderTotal 115.
    cdsInvSaleOrd->onCalcFields = [](ClientDataSet& ds) {
        const Money taxes = F(ds, "TAX1").asMoney() + F(ds, "TAX2").asMoney();
        F(ds, "TotalTax").setAsMoney(taxes);
        F(ds, "OrderTotal").setAsMoney(F(ds, "ITEMS_TOTAL").asMoney() + taxes);
    };
    // The set is built from the definitions and fields above, so they have to be in place before
    // this call; the items follow the same order.
    cdsInvSaleOrd->createDataSet();
    cdsInvSaleOrd->setLogChanges(false);

    cdsInvSaleOrdItems = new ClientDataSet(this);
    cdsInvSaleOrdItems->setObjectName(QStringLiteral("cdsInvSaleOrdItems"));
    const struct {
        const char* name;
        FieldType type;
        int size;
    } items[] = {{"ORDER_ID", FieldType::LargeInt, 0}, {"ITEM_NO", FieldType::Integer, 0}, {"PART_ID", FieldType::LargeInt, 0},
                 {"QUANTITY", FieldType::Money, 0},    {"PRICE", FieldType::Money, 0},     {"REMARKS", FieldType::String, 1000}};
    for (const auto& f : items)
        cdsInvSaleOrdItems->fieldDefs().add(QString::fromLatin1(f.name), f.type, f.size);
    addItemLookups(*cdsInvSaleOrdItems);
    cdsInvSaleOrdItems->createDataSet();
    cdsInvSaleOrdItems->setLogChanges(false);
    // Amounts and quantities with two decimals, as on the other documents.
    for (ClientDataSet* dataSet : {cdsInvSaleOrd, cdsInvSaleOrdItems}) {
        // Goes by data type and not by name, so QUANTITY gets the format too, being held as Money.
        for (int i = 0; i < dataSet->fieldCount(); ++i) {
            if (dataSet->field(i).dataType() == FieldType::Money)
                dataSet->field(i).setDisplayFormat(FieldValue::FigureFormat);
        }
    }
    cdsInvSaleOrdItems->onNewRecord = [this](ClientDataSet& ds) {
        int highest = 0;
        ClientDataSet lines;
        lines.cloneCursor(ds, true);
        for (lines.first(); !lines.eof(); lines.next())
            highest = std::max(highest, F(lines, "ITEM_NO").asInteger());
        F(ds, "ORDER_ID").setValue(F(*cdsInvSaleOrd, "ORDER_ID").value());
        F(ds, "ITEM_NO").setAsInteger(highest + 1);
        F(ds, "QUANTITY").setAsMoney(Money());
        F(ds, "PRICE").setAsMoney(Money());
    };
}

TQuickSale::~TQuickSale() = default;

void TQuickSale::NewSale()
{
    ClientDataSet& header = *cdsInvSaleOrd;
    header.append();
    // The number is counted in this object alone and ties the lines to their header; it is not a
    // key from the database.
    F(header, "ORDER_ID").setAsLargeInt(++m_lastOrder);
    F(header, "ORDER_DATE").setAsDate(QDate::currentDate());
    F(header, "EMPLOYEE_ID").setValue(CurEmpValue("EMPLOYEE_ID"));
    // A preferred warehouse of 0 means none, and the store is then sought by the user's branch.
    // With the store list closed the store stays null and the sale falls back to the employee's
    // branch below.
    QVariant store = Globals::PrefRec.Inventory.WareHouse != 0 ? QVariant(Globals::PrefRec.Inventory.WareHouse) : QVariant();
    ClientDataSet& stores = *dmMain->cdsStores;
    if (store.isNull() && stores.active())
        store = stores.lookup(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"), QStringLiteral("STORE_ID"));
    F(header, "STORE_ID").setValue(store);
    // The branch follows the store and not the user: a preferred warehouse in branch 3 puts the
    // sale in branch 3 even for an employee of branch 1.
    const QVariant branch = stores.active() && !store.isNull()
                                ? stores.lookup(QStringLiteral("STORE_ID"), store, QStringLiteral("BRANCH_ID"))
                                : QVariant();
    F(header, "BRANCH_ID").setValue(branch.isNull() ? CurEmpValue("BRANCH_ID") : branch);
    for (const char* money : {"ITEMS_TOTAL", "TAX1", "TAX2", "FREIGHT"})
        F(header, money).setAsMoney(Money());
    header.post();
}

void TQuickSale::SetCash(bool Cash)
{
    ClientDataSet& header = *cdsInvSaleOrd;
    // Edit is called only from Browse, so a header already in edit or insert keeps what was
    // entered; the post below stores those values as well.
    if (header.state() == DataSetState::Browse)
        header.edit();
    // The translated word is itself the mark of a cash sale. IsCash and Post compare TERMS with
    // the same translation, so the text has to stay the same in all three places. Clearing the
    // mark empties TERMS whatever it held.
    F(header, "TERMS").setAsString(Cash ? TranslateMessageText(QStringLiteral("Cash")) : QString());
    header.post();
}

bool TQuickSale::IsCash() const
{
    const ClientDataSet& header = *cdsInvSaleOrd;
    return header.active() && !header.isEmpty()
           && F(header, "TERMS").asString() == TranslateMessageText(QStringLiteral("Cash"));
}

namespace {
// Leaves a row that is already in edit or insert as it is. It does not post, so CustomerChosen,
// StoreChosen and PriceCurrentLine leave their row open for further input.
void editing(ClientDataSet& dataSet)
{
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
}
}

void TQuickSale::CustomerChosen()
{
    ClientDataSet& header = *cdsInvSaleOrd;
    ClientDataSet* customers = dmSales ? dmSales->cdsCustomers : nullptr;
    const QVariant customer = F(header, "CUSTOMER_ID").value();
    if (!customers || customer.isNull())
        return;
    // The list is opened on demand, and its cursor stays on the chosen customer. A customer that
    // is not found leaves the sale's currency unchanged.
    if (!customers->active())
        customers->open();
    if (!customers->locate(QStringLiteral("CUSTOMER_ID"), customer))
        return;
    editing(header);
    F(header, "CURRENCY_ID").setValue(F(*customers, "CURRENCY_ID").value());
}

void TQuickSale::StoreChosen()
{
    ClientDataSet& header = *cdsInvSaleOrd;
    ClientDataSet& stores = *dmMain->cdsStores;
    const QVariant store = F(header, "STORE_ID").value();
    // The same fallback as in NewSale: a closed list, an empty store or a store without a branch
    // gives the employee's branch.
    const QVariant branch = stores.active() && !store.isNull()
                                ? stores.lookup(QStringLiteral("STORE_ID"), store, QStringLiteral("BRANCH_ID"))
                                : QVariant();
    editing(header);
    F(header, "BRANCH_ID").setValue(branch.isNull() ? CurEmpValue("BRANCH_ID") : branch);
}

void TQuickSale::PriceCurrentLine()
{
    ClientDataSet& items = *cdsInvSaleOrdItems;
    ClientDataSet& parts = *dmMain->cdsInvParts;
    const QVariant part = F(items, "PART_ID").value();
    // The locate must succeed before LIST_PRICE is read, since it is what makes the chosen part
    // current. A closed list, an empty part or one that is not found sets the price to zero, so
    // the price of an earlier part does not stay on the line.
    const Money price = parts.active() && !part.isNull() && parts.locate(QStringLiteral("PART_ID"), part)
                            ? dmMain->GetPriceNormalizedToCustTypeAndCurrency(
                                  F(parts, "LIST_PRICE").asMoney(), F(*cdsInvSaleOrd, "CURRENCY_ID").asInteger())
                            : Money();
    editing(items);
    F(items, "PRICE").setAsMoney(price);
}

void TQuickSale::RecalculateTotals()
{
    ClientDataSet& header = *cdsInvSaleOrd;
    Money total;
    ClientDataSet lines;
    // Summed on a clone so that the user's current line stays where it is; 2 at 10.00 and 1 at
    // 5.50 give 25.50.
    lines.cloneCursor(*cdsInvSaleOrdItems, true);
    for (lines.first(); !lines.eof(); lines.next())
        total += F(lines, "QUANTITY").asMoney().multipliedBy(F(lines, "PRICE").asMoney());
    const std::optional<SaleOrderRules::Taxes> taxes =
        SaleOrderRules::OrderTaxes(F(header, "CUSTOMER_ID").asInteger(), *cdsInvSaleOrdItems);
    if (header.state() == DataSetState::Browse)
        header.edit();
    if (taxes) {
        F(header, "TAX1").setAsMoney(taxes->Tax1);
        F(header, "TAX2").setAsMoney(taxes->Tax2);
    } else {
        ShowTranslatedMessage(QStringLiteral("There was an error calculating the taxes"));
    }
    F(header, "ITEMS_TOTAL").setAsMoney(total);
    header.post();
}

qint64 TQuickSale::Post()
{
    ClientDataSet& header = *cdsInvSaleOrd;
    ClientDataSet& items = *cdsInvSaleOrdItems;
    // Rows still being edited are settled first, so that a line just typed counts in the test for
    // emptiness and in the totals.
    header.checkBrowseMode();
    items.checkBrowseMode();
    if (header.isEmpty() || items.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is nothing to post")));
    RecalculateTotals();
    // Cash terms pay in cash (method 1).
    header.edit();
    F(header, "PAYMENT_METHOD").setAsInteger(F(header, "TERMS").asString() == TranslateMessageText(QStringLiteral("Cash")) ? 1 : 0);
    header.post();
    // The user's own account department; none where the company keeps no
    // departments.
    const int department = dmMis->DepDivOrgChart.contains(u'1') && CurEmpInt("DEPARTMENT_ID") != 0
                               ? dmMain->ConvertBranchDepToAccountDep(CurEmpInt("DEPARTMENT_ID"))
                               : 0;
    // The sets are emptied only after this call returns. When it raises, Clear is not reached and
    // the sale can be posted again.
    const qint64 key = CreateCustomerInvoice(header, items, InvoiceFromDirectSale, department);
    Clear();
    TdmSales::RereadIdleList(*dmSales->cdsCustInvoices);
    return key;
}

void TQuickSale::Clear()
{
    // The running number is left alone, so the next sale does not reuse the number of this one.
    cdsInvSaleOrdItems->emptyDataSet();
    cdsInvSaleOrd->emptyDataSet();
}
