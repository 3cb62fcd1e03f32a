/*
 * Handles the production document that turns a project's work in process into product stock.
 * ChooseProductionProject takes the project's balances as the document's total cost, and
 * SaveProduction brings the items to the unit cost that follows from it. PostProduction checks the
 * saved document, then adds its items to the cost layers and writes a voucher that empties the
 * work-in-process accounts. ProjectWorkInProcess supplies the balances to both the choosing and
 * the posting; the posting reads them anew inside its transaction.
 */
#include "job_costing/Production.h"

#include "foundation/Translate.h"
#include "inventory/StockDocumentSave.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/JobDocuments.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "sales/DocumentVoucher.h"
#include "sales/SalesDmShared.h"
#include "sales/SettlementSave.h"
#include "startup/MisDm.h"

namespace {
using namespace JobDocuments;

constexpr qint16 ProductionClass = 32;

// A query in the transaction when one is given.
void inTransaction(DbQuery& q, int transaction)
{
    if (transaction != 0)
        q.setTransaction(transaction);
}

struct TProject {
    qint64 id = 0;
    int branch = 0;
    QString description;
    // True as soon as ACTUALL_COST is not null, so a recorded cost of 0 also counts.
    bool handled = false;
};

// Raises when the project does not exist, so a caller may use it purely as an existence check.
TProject readProject(qint64 project, int transaction = 0)
{
    DbQuery q(dmMis->sqlConn, QStringLiteral("SELECT BRANCH_ID, DESCRIPTION, ACTUALL_COST FROM PROJECTS WHERE PROJECT_ID = :ID"));
    inTransaction(q, transaction);
    q.setParam(QStringLiteral("ID"), project);
    q.open();
    if (q.eof())
        fail("Project was not found");
    return {project, q.value(0).toInt(), q.value(1).toString(), !q.value(2).isNull()};
}

// Works on the current row: QUANTITY 5, UNIT_COST 2.5 and ITEM_UNITS 12 give 12.5 and then 150.
// CheckProductItemsTotal multiplies the old values in the same order, so both sides round alike.
Money itemTotal(const ClientDataSet& items)
{
    return amountOf(items, "QUANTITY").multipliedBy(amountOf(items, "UNIT_COST")).multipliedBy(amountOf(items, "ITEM_UNITS"));
}

// A TOTAL_COST of 1000 over 8 UNITS gives 125. Zero or negative UNITS give 0, which also avoids
// the division.
Money costPerUnit(const ClientDataSet& header)
{
    const Money units = amountOf(header, "UNITS");
    return units > Money() ? amountOf(header, "TOTAL_COST").dividedBy(units) : Money();
}

// Every item at the production's cost per unit; true when one differed.
bool resetUnitCosts(const ClientDataSet& header, ClientDataSet& items)
{
    const Money perUnit = costPerUnit(header);
    bool changed = false;
    for (items.first(); !items.eof(); items.next()) {
        // Rows already at the right cost are not put in edit, so they add nothing to the changes
        // to be saved.
        if (amountOf(items, "UNIT_COST") == perUnit)
            continue;
        items.edit();
        F(items, "UNIT_COST").setAsMoney(perUnit);
        items.post();
        changed = true;
    }
    return changed;
}

// The header values the writing works from, filled by position in prepareProduction, so the field
// order must match the initializer there. period and fiscalYear are replaced afterwards by the
// voucher's.
struct TProduction {
    qint64 id = 0;
    TProject project;
    int originator = 0;
    int branch = 0;
    int department = 0;
    int division = 0;
    QDate period;
    int fiscalYear = 0;
    int inventoryCategory = 0;
};

TProduction prepareProduction(ClientDataSet& header, ClientDataSet& items)
{
    // Comes before the check for pending changes, since a posted production has its changes
    // dropped and is not sent back for saving.
    if (F(header, "POSTED").asInteger() == 1) {
        dropChanges(header, items);
        throw TPostingRefused{tr("Already posted")};
    }
    // addItemsToLayers reads the saved items from the database, so an unsaved edit would not reach
    // the layers.
    if (hasPendingChanges(header) || hasPendingChanges(items))
        throw TPostingRefused{tr("Press update button first")};
    // The final 0 only fills inventoryCategory until PostingCategory supplies it below.
    TProduction production{F(header, "PRODUCTION_ID").asLargeInt(),
                           readProject(F(header, "PROJECT_ID").asLargeInt()),
                           F(header, "ORIGINATOR").asInteger(),
                           F(header, "BRANCH_ID").asInteger(),
                           F(header, "BR_DEP_ID").asInteger(),
                           F(header, "BR_DIV_ID").asInteger(),
                           F(header, "PERIOD").asDate(),
                           F(header, "FISCAL_YEAR").asInteger(),
                           0};
    // The year found here is used for the voucher and for reading the work-in-process balances, so
    // both refer to the same fiscal year.
    const TVoucherPeriod period = DocumentVoucherPeriod(production.period, production.fiscalYear);
    production.period = period.Period;
    production.fiscalYear = period.FiscalYear;
    // Left to the end because it may ask the user for an account, which is pointless for a
    // production refused above.
    production.inventoryCategory = PostingCategory("PROD_PART_INVENTORY_ACC",
                                                   "Vendor Account payable for this currency is missing. Do you want to select one?",
                                                   "Part sale account was not found, Order can not be posted");
    return production;
}

// Adds the saved items to stock in item order. One part without an inventory account fails the
// whole posting, including the layers already added.
void addItemsToLayers(const TProduction& production, int transaction)
{
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, COALESCE(QUANTITY, 0), COALESCE(UNIT_COST, 0), COALESCE(ITEM_UNITS, 0)"
                                         " FROM PRODUCTION_ITEMS WHERE PRODUCTION_ID = :ID ORDER BY ITEM_NO"));
    inTransaction(items, transaction);
    items.setParam(QStringLiteral("ID"), production.id);
    for (items.open(); !items.eof(); items.next()) {
        const qint64 part = items.value(0).toLongLong();
        const qint64 account = dmMain->GetPartInventoryAccount(part, production.originator, production.branch,
                                                               production.department, production.division);
        if (account == 0)
            fail("Could not locate an inventory account");
        // A layer is counted in QUANTITY, so its cost must be that of one such quantity, not of
        // one unit: UNIT_COST 125 with ITEM_UNITS 12 enters at 1500.
        dmMain->AddPartToCostLayers(moneyOf(items.value(2)).multipliedBy(moneyOf(items.value(3))), moneyOf(items.value(1)), part,
                                    account);
    }
}

void writeProduction(const TProduction& production, int transaction)
{
    addItemsToLayers(production, transaction);

    // The product inventory takes the work in process, which every
    // work-in-process account gives up at exactly its balance.
    const QList<TProjectWip> wip = ProjectWorkInProcess(production.project.id, production.fiscalYear, transaction);
    Money total;
    // Balances may be negative and are summed with their sign.
    for (const TProjectWip& account : wip)
        total += account.Balance;
    const qint64 inventory = dmMain->ConvertFinancialToAnAccount(production.inventoryCategory, production.originator,
                                                                 production.branch, production.department, production.division,
                                                                 -1, -1, -1);
    if (inventory <= 0)
        fail("Could not locate an inventory account");
    dmMain->InsertIntDepJorRow(inventory, total, false);
    // Negates the very amounts summed above, so the rows cancel without rounding. Balances of 700
    // and -50 give 650 on the inventory account, then -700 and 50, which sum to 0.
    for (const TProjectWip& account : wip)
        dmMain->InsertIntDepJorRow(account.Account, -account.Balance, false);

    TDocumentVoucherHeader voucher;
    voucher.SourceKey = production.id;
    voucher.LedgerId = 9;
    voucher.SubLedger = 904;
    voucher.ClassId = ProductionClass;
    voucher.Description = tr("JC; MOVING WIP INVENTORY FOR PROJECT NO: ") + production.project.description;
    voucher.Period = production.period;
    voucher.FiscalYear = production.fiscalYear;
    voucher.Originator = production.originator;
    // The voucher is held to a sum of exactly 0, which the rows above meet by construction.
    voucher.Exact = true;
    WriteDocumentVoucher(voucher, transaction);

    dmMis->sqlConn.execute(QStringLiteral("EXECUTE PROCEDURE MARK_PRODUCTION_POSTED(:ID, :EMP)"),
                           {{QStringLiteral("ID"), production.id}, {QStringLiteral("EMP"), CurEmpInt("EMPLOYEE_ID")}},
                           transaction);
}
}

// Walks the cost centres of the project's jobs, finds the work-in-process account of each and
// keeps those with a balance. A Transaction of 0 reads outside a transaction. The result is empty
// when the company has no work-in-process category.
QList<TProjectWip> ProjectWorkInProcess(qint64 Project, int FiscalYear, int Transaction)
{
    const int category = dmMis->cdsCompany->fieldByName(QStringLiteral("WORK_IN_PROCESS_ACC")).asInteger();
    const int branch = readProject(Project, Transaction).branch;
    DbQuery costs(dmMis->sqlConn, QStringLiteral("SELECT C.JOB_ID, C.COST_ID FROM JOB_COSTS C JOIN JOBS J ON J.JOB_ID = C.JOB_ID"
                                         " WHERE J.PROJECT_ID = :PROJECT ORDER BY C.JOB_ID, C.COST_ID"));
    inTransaction(costs, Transaction);
    costs.setParam(QStringLiteral("PROJECT"), Project);
    QList<std::pair<qint64, qint64>> pairs;
    for (costs.open(); !costs.eof(); costs.next())
        pairs.append({costs.value(0).toLongLong(), costs.value(1).toLongLong()});

    // The closing balance is the opening balance plus the twelve period columns: 100 opening, 50
    // and -30 in two periods and nothing else give 120. COALESCE keeps one null column from making
    // the whole sum null.
    QString closing = QStringLiteral("COALESCE(OPEN_BALANCE, 0)");
    for (int period = 1; period <= 12; ++period)
        closing += QStringLiteral(" + COALESCE(PERIOD%1_BALANCE, 0)").arg(period);
    DbQuery balance(dmMis->sqlConn, QStringLiteral("SELECT ") + closing
                                + QStringLiteral(" FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = :ACC AND FISCAL_YEAR_START = :YEAR"));
    inTransaction(balance, Transaction);
    QList<TProjectWip> accounts;
    for (const auto& [job, cost] : pairs) {
        // JobAccountId takes an optional transaction while this method uses 0 for none, so the
        // value is converted here.
        const qint64 account = category > 0 ? JobAccountId(category, branch, job, cost,
                                                           Transaction != 0 ? std::optional<int>(Transaction) : std::nullopt)
                                            : 0;
        // A cost centre without an account is passed over, not raised, as it can hold no balance.
        if (account == 0)
            continue;
        // The one balance query is reused for the accounts, so it is closed before it gets new
        // parameters.
        balance.close();
        balance.setParam(QStringLiteral("ACC"), account);
        balance.setParam(QStringLiteral("YEAR"), FiscalYear);
        balance.open();
        // An account without a row for the fiscal year counts as 0 and is left out, which keeps
        // empty rows off the voucher.
        const Money amount = balance.eof() ? Money() : moneyOf(balance.value(0));
        if (!amount.isZero())
            accounts.append({account, amount});
    }
    return accounts;
}

// Sets the project and its cost in the header but does not post the row; SaveProduction does that
// with postPending.
void ChooseProductionProject(ClientDataSet& Header, qint64 Project)
{
    const TProject project = readProject(Project);
    if (project.handled)
        fail("This project was handled before");
    Money total;
    // Summed before the header is touched, so a failure while reading leaves it unchanged.
    for (const TProjectWip& account : ProjectWorkInProcess(Project, F(Header, "FISCAL_YEAR").asInteger()))
        total += account.Balance;
    // A header already in insert or edit keeps its state.
    if (Header.state() == DataSetState::Browse)
        Header.edit();
    F(Header, "PROJECT_ID").setAsLargeInt(Project);
    F(Header, "TOTAL_COST").setAsMoney(total);
}

QString ProductionInformation(const ClientDataSet& Header)
{
    // RDB$DATABASE is Firebird's one-row system table. Left joins from it return a row even when
    // none of the ids match, so a missing store or division gives an empty name and not an empty
    // result. The project's description stands in when it has no customer name.
    DbQuery names(dmMis->sqlConn,
                  QStringLiteral("SELECT COALESCE(C.NAME, P.DESCRIPTION), S.NAME, B.NAME, D.NAME, V.NAME FROM RDB$DATABASE"
                                 " LEFT JOIN PROJECTS P ON P.PROJECT_ID = :PROJECT LEFT JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID"
                                 " LEFT JOIN STORES S ON S.STORE_ID = :STORE LEFT JOIN BRANCHES B ON B.BRANCH_ID = :BRANCH"
                                 " LEFT JOIN BRANCH_DEPARTMENTS D ON D.DEP_ID = :DEP LEFT JOIN BRANCH_DIVISIONS V ON V.DIV_ID = :DIV"));
    names.setParams({{QStringLiteral("PROJECT"), F(Header, "PROJECT_ID").value()},
                     {QStringLiteral("STORE"), F(Header, "STORE_ID").value()},
                     {QStringLiteral("BRANCH"), F(Header, "BRANCH_ID").value()},
                     {QStringLiteral("DEP"), F(Header, "BR_DEP_ID").value()},
                     {QStringLiteral("DIV"), F(Header, "BR_DIV_ID").value()}});
    names.open();
    // Only the label is translated; the value is shown as stored.
    const auto line = [](const char* label, const QString& value) { return TranslateMessageText(QString::fromLatin1(label)) + u' ' + value; };
    return QStringList{names.value(0).toString(),
                       line("Store name:", names.value(1).toString()),
                       line("Entered By:", F(Header, "Creator").asString()),
                       line("Last editor:", F(Header, "LastEditor").asString()),
                       line("Branch:", names.value(2).toString()),
                       line("Department:", names.value(3).toString()),
                       line("Division:", names.value(4).toString())}
        .join(u'\n');
}

// Meant to run before the item row is posted, while it is in edit or insert; in Browse state the
// current row would be counted twice.
void CheckProductItemsTotal(const ClientDataSet& Header, ClientDataSet& Items)
{
    const QVariant aggregate = Items.fieldByName(QStringLiteral("ItemsTotal")).value();
    Money total = aggregate.isNull() ? Money() : moneyOf(aggregate);
    // The aggregate still holds the edited row's old amount, so that is taken out before the new
    // one is added. With 500 in total and a row going from 100 to 150, the check uses 550. An
    // inserted row is not in the aggregate yet.
    if (Items.state() == DataSetState::Edit) {
        const auto old = [&Items](const char* name) { return moneyOf(F(Items, name).oldValue()); };
        total -= old("QUANTITY").multipliedBy(old("UNIT_COST")).multipliedBy(old("ITEM_UNITS"));
    }
    total += itemTotal(Items);
    // A total equal to the project's cost is accepted.
    if (total > amountOf(Header, "TOTAL_COST")) {
        ShowTranslatedMessage(QStringLiteral("The items total amount exceeds the project total cost. operation will be aborted"));
        throw AbortError();
    }
}

bool SaveProduction(ClientDataSet& Header, ClientDataSet& Items)
{
    // Open edits are posted first, so that the checks and the save see the values just entered.
    postPending(Items);
    postPending(Header);
    if (F(Header, "PROJECT_ID").asLargeInt() == 0) {
        ShowTranslatedMessage(QStringLiteral("Can not save since no project was entered"));
        dropChanges(Header, Items);
        return false;
    }
    // The dataset's POSTED may be older than the database, so the stored record is asked as well.
    if (F(Header, "POSTED").asInteger() == 1 || PostedInBook(QStringLiteral("PRODUCTIONS"), QStringLiteral("PRODUCTION_ID"), F(Header, "PRODUCTION_ID").asLargeInt())) {
        ShowTranslatedMessage(QStringLiteral("This record can not be modified, Changes will be revert"));
        dropChanges(Header, Items);
        return false;
    }
    // The changes are kept here, unlike in the two refusals above, so the user can enter a store
    // and save again.
    if (F(Header, "STORE_ID").asInteger() == 0) {
        ShowTranslatedMessage(QStringLiteral("The store was not find"));
        return false;
    }
    // The result is ignored; the call is there to raise when the project no longer exists.
    readProject(F(Header, "PROJECT_ID").asLargeInt());
    // Done before the save object is used, so the corrected costs are written together with the
    // user's own changes.
    if (resetUnitCosts(Header, Items))
        ShowTranslatedMessage(
            QStringLiteral("Some of the items have different unit cost. It was reset to the Master record unit cost"));
    TStockDocumentSave save(Header, Items, TStockDocumentSave::ProductionStores());
    return save.Save();
}

void DeleteProduction(ClientDataSet& Header, ClientDataSet& Items)
{
    postPending(Items);
    // Built only for its delta callbacks; Save is not called. The lambdas hold it by reference, so
    // it must live until DeleteUnpostedDocument returns.
    TStockDocumentSave save(Header, Items, TStockDocumentSave::ProductionStores());
    DeleteUnpostedDocument(Header, Items, [&save] { save.ParentDeltaCallback(); }, [&save] { save.ChildDeltaCallback(); });
}

// The checks read the datasets into production, and the writing uses nothing but that copy, so the
// datasets stay untouched until the reload after success.
TProductionPostOutcome PostProduction(ClientDataSet& Header, ClientDataSet& Items)
{
    TProduction production;
    const auto checks = [&] { production = prepareProduction(Header, Items); };
    const auto writing = [&](int transaction) { writeProduction(production, transaction); };
    if (RunDocumentPosting(checks, writing) == TInvoicePostOutcome::Refused)
        return TProductionPostOutcome::Refused;
    // The procedure marked the record in the database only; the reload brings POSTED into the
    // dataset, where the next check looks for it.
    refreshRecord(Header);
    if (Items.active())
        Items.refresh();
    return TProductionPostOutcome::Posted;
}
