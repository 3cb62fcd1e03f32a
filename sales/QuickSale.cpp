#include "sales/QuickSale.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/CreateCustomerInvoice.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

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
    cdsInvSaleOrdItems->createDataSet();
    cdsInvSaleOrdItems->setLogChanges(false);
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
    F(header, "ORDER_ID").setAsLargeInt(++m_lastOrder);
    F(header, "ORDER_DATE").setAsDate(QDate::currentDate());
    F(header, "EMPLOYEE_ID").setValue(CurEmpValue("EMPLOYEE_ID"));
    QVariant store = Globals::PrefRec.Inventory.WareHouse != 0 ? QVariant(Globals::PrefRec.Inventory.WareHouse) : QVariant();
    ClientDataSet& stores = *dmMain->cdsStores;
    if (store.isNull() && stores.active())
        store = stores.lookup(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"), QStringLiteral("STORE_ID"));
    F(header, "STORE_ID").setValue(store);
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
    if (header.state() == DataSetState::Browse)
        header.edit();
    F(header, "TERMS").setAsString(Cash ? TranslateMessageText(QStringLiteral("Cash")) : QString());
    header.post();
}

void TQuickSale::RecalculateTotals()
{
    ClientDataSet& header = *cdsInvSaleOrd;
    Money total;
    ClientDataSet lines;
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
    const qint64 key = CreateCustomerInvoice(header, items, InvoiceFromDirectSale, department);
    Clear();
    return key;
}

void TQuickSale::Clear()
{
    cdsInvSaleOrdItems->emptyDataSet();
    cdsInvSaleOrd->emptyDataSet();
}
