/*
 * Turns opening part quantities and costs into an unposted inventory adjustment, and answers what
 * is needed to prepare those rows: which parts to list, which account categories to offer and how
 * much of an account's balance is still uncosted. A save fills dmMain's shared adjustment datasets
 * and sends them together with direct updates of PARTS. The part lists walk the shared cdsInvParts
 * and so move its current row. The cost method in the company row decides which table an account's
 * costs are read from.
 */
#include "inventory/InitialPartCosts.h"

#include "foundation/Translate.h"
#include "inventory/StockDocumentSave.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QDate>
#include <QVariant>

namespace {
// cancel() ends a row still being entered; cancelUpdates() then drops the rows already posted to
// the dataset but not saved, so the next build starts with nothing left over.
void dropPending(ClientDataSet& dataSet)
{
    if (!dataSet.active())
        return;
    if (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert)
        dataSet.cancel();
    dataSet.cancelUpdates();
}

// The header and items of the adjustment, pending in the datasets.
void buildAdjustment(qint64 inventoryAcc, int store, const QList<TInitialPartCostRow>& rows)
{
    ClientDataSet& header = *dmMain->cdsInvAdjustments;
    ClientDataSet& items = *dmMain->cdsInvAdjusItems;
    const int counterCategory = dmMis->cdsCompany->fieldByName(QStringLiteral("VEND_PART_SALE_COST_ACC")).asInteger();
    const qint64 counterAcc = dmMain->GetSimillarAccount(inventoryAcc, counterCategory);
    const QDate period = dmMain->GetPeriodOfAdate(QDate::currentDate(), dmMain->GetCurFiscalYear());
    if (!header.active())
        header.open();
    header.append();
    F(header, "PERIOD").setAsDate(period);
    F(header, "INVENTORY_ACC").setAsLargeInt(inventoryAcc);
    F(header, "INVENT_COUNTER_ACC").setAsLargeInt(counterAcc);
    F(header, "DESCRIPTION").setAsString(tr("New company part cost setup entry"));
    F(header, "STORE_ID").setAsInteger(store);
    F(header, "INITIAL_SETUP").setAsInteger(1);
    // The header is posted before the first item is appended, because the items take their link to
    // it from the datasets' own rules; nothing here sets it.
    header.post();
    if (!items.active())
        items.open();
    for (const TInitialPartCostRow& row : rows) {
        // Parts left without a quantity get no item; writePartCosts skips the same rows, so items
        // and part costs stay in step.
        if (row.Quantity.isZero())
            continue;
        items.append();
        F(items, "PART_ID").setAsLargeInt(row.PartId);
        F(items, "QUANTITY").setAsMoney(row.Quantity);
        F(items, "ACCOUNT_ID").setAsLargeInt(inventoryAcc);
        // The sign differs from the part's own cost: 10 pieces at 2.50 give QUANTITY 10 and COST
        // -2.50 here, while PARTS receives 2.50.
        F(items, "COST").setAsMoney(-row.Cost);
        items.post();
    }
}

// The costed parts' average and last cost, in the save's transaction.
void writePartCosts(const QList<TInitialPartCostRow>& rows)
{
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("UPDATE PARTS SET AVRG_COST = :COST, LAST_COST = :COST WHERE PART_ID = :PART_ID"));
    // The updates join the save's transaction, so this belongs inside the save's callback; a later
    // failure then undoes them together with the adjustment.
    query.setTransaction(dmMain->CallerTransaction());
    for (const TInitialPartCostRow& row : rows) {
        if (row.Quantity.isZero())
            continue;
        query.setParams({{QStringLiteral("COST"), QVariant::fromValue(row.Cost)}, {QStringLiteral("PART_ID"), row.PartId}});
        query.execute();
    }
}
}

qint64 SaveInitialPartCosts(qint64 InventoryAcc, int Store, const QList<TInitialPartCostRow>& Rows)
{
    if (Store == 0) {
        ShowTranslatedMessage(QStringLiteral("Select the store"));
        return 0;
    }
    ClientDataSet& header = *dmMain->cdsInvAdjustments;
    ClientDataSet& items = *dmMain->cdsInvAdjusItems;
    for (;;) {
        dropPending(items);
        dropPending(header);
        try {
            buildAdjustment(InventoryAcc, Store, Rows);
            TStockDocumentSave stock(header, items, TStockDocumentSave::AdjustmentStores());
            SaveMasterDetailOrRaise(
                header, items,
                [&] {
                    stock.ParentDeltaCallback();
                    writePartCosts(Rows);
                },
                [&] { stock.ChildDeltaCallback(); });
            break;
        } catch (const AppError& error) {
            // An AbortError ends the save silently, with no message and no offer to retry. Any
            // other AppError is shown first, and a yes goes back to the top of the loop, where the
            // pending rows are dropped and rebuilt.
            const bool aborted = dynamic_cast<const AbortError*>(&error) != nullptr;
            if (!aborted)
                ShowTranslatedMessage(error.message());
            if (aborted
                || !Dialogs::instance().askYesNo({}, tr("Try again to apply the updates, if not order has to be re-entered"))) {
                dropPending(items);
                dropPending(header);
                return 0;
            }
        }
    }
    // The costs went in through direct SQL, which the open part dataset does not show until it is
    // refreshed.
    if (dmMain->cdsInvParts->active())
        dmMain->cdsInvParts->refresh();
    ShowTranslatedMessage(
        QStringLiteral("Inventory part adjustment record was created which has to be posted through (Work Book/Inventory)"));
    return header.fieldByName(QStringLiteral("ADJUSMENT_ID")).asLargeInt();
}

QList<qint64> InitialCostParts()
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active())
        parts.open();
    QList<qint64> listed;
    for (parts.first(); !parts.eof(); parts.next())
        if (F(parts, "PART_GROUP").asInteger() < 3)
            listed << F(parts, "PART_ID").asLargeInt();
    return listed;
}

// A part matches when any chosen criterion fits, not all of them: Group 1, Type 0, Field 4 gives
// the parts of group 1 plus the parts of field 4. With all three 0 the list is empty.
QList<qint64> PartsOfKinds(int Group, int Type, int Field)
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active())
        parts.open();
    const auto chosen = [&parts](const char* column, int kind) { return kind != 0 && F(parts, column).asInteger() == kind; };
    QList<qint64> matching;
    for (parts.first(); !parts.eof(); parts.next())
        if (chosen("PART_GROUP", Group) || chosen("PART_TYPE", Type) || chosen("PART_FIELD", Field))
            matching << F(parts, "PART_ID").asLargeInt();
    return matching;
}

QList<int> InventoryCategories()
{
    QList<int> categories;
    for (const char* column : {"VEND_PART_INVENTORY_ACC", "PROD_PART_INVENTORY_ACC"}) {
        const int category = CompanyInteger(column);
        // A category of 0 or less counts as not set, and one shared by both columns is listed
        // once: 12 and 12 give just 12.
        if (category > 0 && !categories.contains(category))
            categories << category;
    }
    return categories;
}

void SetCostMethod(int Method)
{
    ClientDataSet& company = *dmMis->cdsCompany;
    company.edit();
    F(company, "COST_CALC_METHOD").setAsInteger(Method);
    company.post();
    dmMis->UpdateServer(company);
}

// For example, 1000 in the account less 400 already entered less a row of 10 at 25 leaves 350. The
// result goes below 0 when the rows exceed what is left.
Money TInventoryAccountCosts::Balance(const QList<TInitialPartCostRow>& Rows) const
{
    Money balance = InventoryAmount - EnteredCost;
    for (const TInitialPartCostRow& row : Rows)
        balance -= row.Quantity.multipliedBy(row.Cost);
    return balance;
}

TInventoryAccountCosts InventoryAccountCosts(qint64 InventoryAcc)
{
    TInventoryAccountCosts costs;
    const int fiscalYear = dmMain->GetCurFiscalYear();
    Money periodTotal;
    costs.InventoryAmount = dmMain->GetGlAccountBalanceSum(
        periodTotal, InventoryAcc, dmMain->GetPeriodOfAdate(QDate::currentDate(), fiscalYear), fiscalYear);
    const bool average = dmMis->cdsCompany->fieldByName(QStringLiteral("COST_CALC_METHOD")).asInteger() == 1;
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, QUANTITY, COST FROM %1 WHERE INVENTORY_ID = :ACC")
                                      .arg(average ? QStringLiteral("INVENTORY_PART_AVRG_COSTS")
                                                   : QStringLiteral("INVENTORY_PART_COSTS")));
    query.setParams({{QStringLiteral("ACC"), InventoryAcc}});
    for (query.open(); !query.eof(); query.next()) {
        const qint64 part = query.value(0).toLongLong();
        // A part may have several layers: 5 at 2 and 3 at 4 add 10 + 12 = 22 to EnteredCost, yet
        // the part is listed once.
        if (!costs.CostedParts.contains(part))
            costs.CostedParts << part;
        costs.EnteredCost += moneyOf(query.value(1)).multipliedBy(moneyOf(query.value(2)));
    }
    return costs;
}
