/*
 * Posts saved inventory adjustments and stock movements to the ledger. Both public posting
 * functions go through postWithRetries, which checks the open datasets, asks its questions once,
 * and then runs a write function that can be repeated after a failure. The write function reads
 * the document again by its key inside the transaction, changes cost layers, writes a journal
 * voucher where one is due and marks the document posted as its last step. For a movement between
 * branches, TBranchTransfer gathers the cost totals in moveCosts, and writeVoucher then turns them
 * into balanced lines, so they must run in that order.
 */
#include "inventory/StockPosting.h"

#include "foundation/Translate.h"
#include "ledger/InventorySetupCheck.h"
#include "ledger/JournalWriter.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/DocumentVoucher.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariantMap>

namespace {
// The checks before a stock document's posting: posted already (its
// pending changes dropped), another fiscal year than the current one (asked),
// changes not saved.
void checkBeforePosting(ClientDataSet& header, ClientDataSet& items)
{
    // Checked first, so that a document already posted raises neither the fiscal year question nor
    // the demand to save.
    if (F(header, "POSTED").asInteger() == 1) {
        // An open edit has to be cancelled before cancelUpdates drops the changes already in the
        // log.
        if (header.state() != DataSetState::Browse)
            header.cancel();
        header.cancelUpdates();
        throw TPostingRefused{tr("Already posted")};
    }
    const int fiscalYear = F(header, "FISCAL_YEAR").asInteger();
    ClientDataSet& curYear = *dmMain->cdsCurFiscalYear;
    // Only an active, non-empty current-year dataset can raise the question. Answering no refuses
    // the posting with an empty text, since the user has just made that choice.
    if (curYear.active() && !curYear.isEmpty() && F(curYear, "FISCAL_YEAR_START").asInteger() != fiscalYear
        && !Dialogs::instance().askYesNo(
            {}, tr("The Fiscal year chosen is not equal to current fiscal year, Do you want to continue?")))
        throw TPostingRefused{};
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    // Leaves the shared fiscal years dataset standing on the document's year, so its current
    // record can differ after this check.
    if (years.active() && !years.isEmpty() && F(years, "FISCAL_YEAR_START").asInteger() != fiscalYear)
        years.locate(QStringLiteral("FISCAL_YEAR_START"), fiscalYear);
    // The write functions read the header and lines from the database, not from these datasets, so
    // unsaved edits would be left out of the posting.
    if (header.hasPendingChanges() || items.hasPendingChanges())
        throw TPostingRefused{tr("Press update button first")};
}

// Runs a posting until it is committed or the user gives up after a
// failure; the checks and decide() (its questions before anything is
// written) run before the first attempt only.
TStockPostOutcome postWithRetries(ClientDataSet& header, ClientDataSet& items, const std::function<void(int)>& write,
                                  const std::function<void()>& decide = {})
{
    // The step to first = false also runs after a caught error, so each later pass goes straight
    // to the writing.
    for (bool first = true;; first = false) {
        try {
            const auto prepare = [&] {
                if (!first)
                    return;
                // The checks come before decide(), so the set-up dialog is not shown for a
                // document that cannot be posted anyway.
                checkBeforePosting(header, items);
                if (decide)
                    decide();
            };
            if (RunDocumentPosting(prepare, write) == TInvoicePostOutcome::Refused)
                return TStockPostOutcome::Refused;
            break;
        } catch (const AbortError&) {
            // An abort that arrives here, such as a cancelled cost entry, counts as a refusal: no
            // message and no offer to try again.
            return TStockPostOutcome::Refused;
        } catch (const AppError& error) {
            // Other application errors are shown and the user chooses: yes runs write again from
            // the start, no ends as Failed. PostInvAdjustment relies on Failed being distinct from
            // Refused.
            ShowTranslatedMessage(error.message());
            if (!Dialogs::instance().askYesNo({}, tr("Try again to apply the updates, if not order has to be re-entered")))
                return TStockPostOutcome::Failed;
        }
    }
    // The posting updated the tables directly, so both datasets are read again to show the posted
    // mark, the reference and the line costs.
    refreshRecord(header);
    if (items.active())
        items.refresh();
    return TStockPostOutcome::Posted;
}

// Returns the first row of a query as a map from column name to value. No row gives an empty map,
// while a row of nulls still has its keys, so callers test isEmpty() for a missing record. The
// read takes part in the given transaction and so sees what the posting has written so far.
QVariantMap row(const QString& sql, const QVariantMap& params, int transaction)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.setTransaction(transaction);
    query.setParams(params);
    query.open();
    QVariantMap values;
    if (!query.eof())
        for (int i = 0; i < query.columns().size(); ++i)
            values.insert(query.columns().at(i).name, query.value(i));
    query.close();
    return values;
}

// Marks the document posted while it is not: exactly one row, or the
// posting fails ("Already posted": another workstation posted it).
void markPosted(const QString& sql, const QVariantMap& params, int transaction)
{
    // The statement itself must carry the POSTED = 0 condition. Two workstations can both pass the
    // earlier read of POSTED, but the update then matches a row for only one of them.
    DbQuery mark(dmMis->sqlConn, sql);
    mark.setTransaction(transaction);
    mark.setParams(params);
    mark.execute();
    if (mark.rowsAffected() != 1)
        fail("Already posted");
}

// Reads a financial category from the company record; askedCategory treats a result of 0 or less
// as not set up.
int companyCategory(const char* column)
{
    return dmMis->cdsCompany->fieldByName(QString::fromLatin1(column)).asInteger();
}

// ---- Stock movement ----

struct TBranch {
    // 0 is a real branch, the head office, so an id of 0 must not be used to mean that no branch
    // was found.
    int id = 0;
    QString name;
    int manager = 0;
    // A value of 0 or less means none is set. For the head office the user is then asked for one;
    // for another branch the posting fails.
    int stockMovementCategory = 0;
};

struct TStore {
    int id = 0;
    QString name;
    TBranch branch;
};

// Reads a store together with its branch. The left join keeps the store's row when the branch is
// missing, which lets the two failures be told apart.
TStore readStore(int store, int transaction)
{
    const QVariantMap values = row(QStringLiteral("SELECT S.NAME, S.BRANCH_ID, B.NAME AS BRANCH_NAME, B.BRANCH_MANAGER,"
                                                  " B.STOCK_MOVEMENT_ACC, B.BRANCH_ID AS FOUND_BRANCH"
                                                  " FROM STORES S LEFT JOIN BRANCHES B ON B.BRANCH_ID = S.BRANCH_ID"
                                                  " WHERE S.STORE_ID = :STORE"),
                                   {{QStringLiteral("STORE"), store}}, transaction);
    if (values.isEmpty())
        fail("The store was not found");
    // FOUND_BRANCH comes from the branch table, whereas BRANCH_ID is the store's own column and
    // may be filled although no such branch exists. The test is for null because 0 is the head
    // office.
    if (values.value(QStringLiteral("FOUND_BRANCH")).isNull())
        fail("The branch was not found");
    return {store, values.value(QStringLiteral("NAME")).toString(),
            {values.value(QStringLiteral("BRANCH_ID")).toInt(), values.value(QStringLiteral("BRANCH_NAME")).toString(),
             values.value(QStringLiteral("BRANCH_MANAGER")).toInt(), values.value(QStringLiteral("STOCK_MOVEMENT_ACC")).toInt()}};
}

TBranch readBranch(int branch, int transaction)
{
    const QVariantMap values = row(QStringLiteral("SELECT NAME, BRANCH_MANAGER, STOCK_MOVEMENT_ACC FROM BRANCHES"
                                                  " WHERE BRANCH_ID = :BRANCH"),
                                   {{QStringLiteral("BRANCH"), branch}}, transaction);
    if (values.isEmpty())
        fail("The branch was not found");
    return {branch, values.value(QStringLiteral("NAME")).toString(), values.value(QStringLiteral("BRANCH_MANAGER")).toInt(),
            values.value(QStringLiteral("STOCK_MOVEMENT_ACC")).toInt()};
}

struct TMovementLine {
    int itemNo = 0;
    qint64 part = 0;
    Money quantity;
};

// The transfer of one movement between two branches: the draws, the added
// layers and the voucher, in the posting's transaction.
class TBranchTransfer {
public:
    TBranchTransfer(int transaction, qint64 movement) : m_transaction(transaction), m_movement(movement) {}

    // Draws every line from the sending branch's layers into the receiving
    // branch's; the lines keep their costs.
    void moveCosts(const QList<TMovementLine>& lines, const TBranch& from, const TBranch& to)
    {
        // Both managers are checked before the first layer is drawn.
        for (const TBranch* branch : {&from, &to})
            if (branch->manager == 0)
                fail("The branch data should be updated to include a branch manager");
        // One drawing id covers the whole movement, and each costed line stores it as its COST_ID.
        const qint64 drawing = dmMain->NewCostDrawingId();
        DbQuery costs(dmMis->sqlConn, QStringLiteral("UPDATE STOCK_MOVEMENT_ITEMS SET COST = :COST, COST_ID = :COST_ID,"
                                                     " TO_COST = :TO_COST, TO_COST_ID = :TO_COST_ID"
                                                     " WHERE MOVEMENT_ID = :ID AND ITEM_NO = :ITEM_NO"));
        costs.setTransaction(m_transaction);
        for (const TMovementLine& line : lines) {
            const int group = dmMain->GetPartGroup(line.part);
            // Parts outside groups 1 and 2 have no inventory account here: their lines keep their
            // cost columns and add nothing to the voucher.
            if (group != 1 && group != 2)
                continue;
            // The draw returns the cost of the whole quantity, not of one unit. That amount goes
            // into the group totals below, so the voucher carries the drawn cost even where the
            // unit cost is rounded.
            const Money cost = dmMain->DrawPartFromCostLayers(line.quantity, line.part, inventoryAccount(group, from.id), drawing);
            // Four units drawn for 10.00 in all give a unit cost of 2.50, and the receiving branch
            // gets one layer of 4 at 2.50, whatever number of layers the draw used up.
            const Money unitCost = cost.dividedBy(line.quantity);
            const qint64 layer = dmMain->AddPartToCostLayers(unitCost, line.quantity, line.part, inventoryAccount(group, to.id));
            costs.setParams({{QStringLiteral("COST"), QVariant::fromValue(unitCost)},
                             {QStringLiteral("COST_ID"), drawing},
                             {QStringLiteral("TO_COST"), QVariant::fromValue(unitCost)},
                             {QStringLiteral("TO_COST_ID"), layer},
                             {QStringLiteral("ID"), m_movement},
                             {QStringLiteral("ITEM_NO"), line.itemNo}});
            costs.execute();
            (group == 2 ? m_products : m_vendorParts) += cost;
        }
    }

    Money total() const { return m_vendorParts + m_products; }

    // The voucher through the head office: the sending branch's two legs
    // to the head office unless it is the head office, then the receiving
    // branch's two legs from it unless it is the head office.
    qint64 writeVoucher(const QVariantMap& columns, const TBranch& from, const TBranch& to)
    {
        // Needs the totals moveCosts has gathered. The key is kept in m_voucher because line()
        // puts it on every voucher item.
        m_voucher = dmMis->GetNextTableKey(QStringLiteral("JOURNAL_VOUCHERS"));
        QVariantMap header = columns;
        header.insert(QStringLiteral("VOUCHER_ID"), m_voucher);
        dmMain->JournalWriter().insertHeader(m_transaction, header);
        // The head office is read only when it is neither sender nor receiver, as otherwise its
        // data is already at hand.
        const TBranch headOffice = from.id == 0 ? from : to.id == 0 ? to : readBranch(0, m_transaction);
        if (from.id != 0) {
            // C: the branch sends to the head office; D: the head office receives.
            const qint64 headOfficeAccount = headOfficeMovementAccount(headOffice, from.id, true);
            // The four steps of this leg cancel out. With 60 of vendor parts and 40 of products
            // from branch 3: +100 on the head office's movement account, -60 and -40 on branch 3's
            // inventory, +60 and +40 on the head office's inventory, -100 on branch 3's movement
            // account.
            line(headOfficeAccount, total());
            inventoryLines(from.id, -1);
            inventoryLines(0, 1);
            line(branchMovementAccount(from), -total());
        }
        if (to.id != 0) {
            // A: the head office sends to the branch; B: the branch receives.
            line(branchMovementAccount(to), total());
            // When neither side is the head office, this takes out what the first leg put into the
            // head office's inventory accounts, leaving them unchanged by the voucher as a whole.
            inventoryLines(0, -1);
            inventoryLines(to.id, 1);
            line(headOfficeMovementAccount(headOffice, to.id, false), -total());
        }
        // Called once all the items are written, as the header's debit and credit totals depend on
        // them.
        dmMain->SetJornaleCreditAndDebitTotalFields(m_voucher);
        return m_voucher;
    }

private:
    // Numbers the items from 1 in the order of the calls, across both legs of the voucher.
    void line(qint64 account, Money amount) { dmMain->JournalWriter().insertItem(m_transaction, m_voucher, ++m_itemNo, account, amount); }

    // Sign -1 takes the gathered costs out of the branch's inventory accounts and 1 brings them
    // in. A group with a zero total gets no line.
    void inventoryLines(int branch, int sign)
    {
        if (!m_vendorParts.isZero())
            line(inventoryAccount(1, branch), m_vendorParts.multipliedBy(std::int64_t(sign)));
        if (!m_products.isZero())
            line(inventoryAccount(2, branch), m_products.multipliedBy(std::int64_t(sign)));
    }

    // A category of 0 is asked for, once a posting.
    int askedCategory(int category, const char* question, const char* failure)
    {
        if (category > 0)
            return category;
        const QString key = QString::fromLatin1(question);
        // Answers are kept under the question's text, so a question in the same words is put to
        // the user once and its answer serves again.
        if (const auto chosen = m_chosen.constFind(key); chosen != m_chosen.cend())
            return *chosen;
        // Saying no leaves 0, which fails just like a selection without a valid category. Neither
        // is remembered, since fail comes before the insert.
        int chosen = 0;
        if (Dialogs::instance().askYesNo({}, tr(question)))
            chosen = dmMain->SelectFinancialCategory(QString());
        if (chosen <= 0)
            fail(failure);
        m_chosen.insert(key, chosen);
        return chosen;
    }

    // The inventory account of a part group (1 vendor parts, 2 products) in
    // the branch, found once a posting.
    qint64 inventoryAccount(int group, int branch)
    {
        // The branch is part of the key because one category leads to a separate account in each
        // branch. The lines and both voucher legs ask for the same accounts repeatedly.
        const std::pair<int, int> key{group, branch};
        if (const auto found = m_inventoryAccounts.constFind(key); found != m_inventoryAccounts.cend())
            return *found;
        // The category is set company-wide for each group; only the account made from it belongs
        // to the branch.
        const int category = askedCategory(companyCategory(group == 2 ? "PROD_PART_INVENTORY_ACC" : "VEND_PART_INVENTORY_ACC"),
                                           "Stock Movement account is missing. Do you want to select one?",
                                           "Stock Movement account  was not found, Order can not be posted");
        const qint64 account = dmMain->ConvertFinancialToAnAccount(category, 0, branch, -1, -1, -1, -1, -1);
        if (account <= 0)
            fail("Part inventory Account was not found, Order can not be posted");
        m_inventoryAccounts.insert(key, account);
        return account;
    }

    // The first account of the branch's stock-movement category.
    qint64 branchMovementAccount(const TBranch& branch)
    {
        // An account of the branch itself sorts first, then the lowest account number. With
        // accounts 12 of another branch and 40 of this one, 40 is taken; without 40 it would be
        // 12.
        const QVariantMap first = row(QStringLiteral("SELECT FIRST 1 ACCOUNT_ID FROM ACCOUNTS WHERE FINANCIAL_ID = :CATEGORY"
                                                     " ORDER BY IIF(BRANCH_ID = :BRANCH, 0, 1), ACCOUNT_ID"),
                                      {{QStringLiteral("CATEGORY"), branch.stockMovementCategory},
                                       {QStringLiteral("BRANCH"), branch.id}},
                                      m_transaction);
        // A category that is not set fails even if the query happened to find a row for it.
        if (branch.stockMovementCategory <= 0 || first.isEmpty())
            fail("Branch Stock Movement Account is wrong, Account could not be located");
        return first.value(QStringLiteral("ACCOUNT_ID")).toLongLong();
    }

    // The head office's stock-movement category in the branch.
    qint64 headOfficeMovementAccount(const TBranch& headOffice, int branch, bool branchSends)
    {
        // branchSends changes only the wording of the question and of the failure. The category is
        // the head office's either way, while the account is looked up for the other branch.
        const int category = branchSends
                                 ? askedCategory(headOffice.stockMovementCategory,
                                                 "Branch stock movement account is missing. Do you want to select one?",
                                                 "Branch stock movement account was not found, Order can not be posted")
                                 : askedCategory(headOffice.stockMovementCategory,
                                                 "Stock Movement account is missing. Do you want to select one?",
                                                 "Stock Movement account  was not found, Order can not be posted");
        const qint64 account = dmMain->ConvertFinancialToAnAccount(category, 0, branch, -1, -1, -1, -1, -1);
        if (account <= 0)
            fail("Branch Stock Movement Account is wrong, Account could not be located");
        return account;
    }

    // The caller's transaction, which this class uses but neither starts nor ends.
    int m_transaction;
    qint64 m_movement;
    qint64 m_voucher = 0;
    int m_itemNo = 0;
    // Drawn costs of group 1 here and of group 2 in m_products, both gathered by moveCosts and
    // kept apart because they go to different inventory accounts.
    Money m_vendorParts;
    Money m_products;
    // These answers last as long as this object. Each attempt at posting makes a new one, so a
    // retry may ask again.
    QHash<QString, int> m_chosen;
    QHash<std::pair<int, int>, qint64> m_inventoryAccounts;
};

// Posts one movement within the given transaction. Only a move between branches touches cost
// layers and the ledger; between two stores of one branch the document is just linked and marked
// posted.
void writeMovementPosting(qint64 movement, int transaction)
{
    const QVariantMap header = row(QStringLiteral("SELECT FROM_STORE, TO_STORE, PERIOD, FISCAL_YEAR, RELEATED_REC_REF, POSTED"
                                                  " FROM STOCK_MOVEMENTS WHERE MOVEMENT_ID = :ID"),
                                   {{QStringLiteral("ID"), movement}}, transaction);
    if (header.isEmpty())
        throw AppError(tr("record was not found"));
    // Checked again on the stored row, because the header dataset may have been loaded before
    // another workstation posted the movement.
    if (header.value(QStringLiteral("POSTED")).toInt() == 1)
        fail("Already posted");
    QList<TMovementLine> lines;
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY FROM STOCK_MOVEMENT_ITEMS"
                                                 " WHERE MOVEMENT_ID = :ID ORDER BY ITEM_NO"));
    items.setTransaction(transaction);
    items.setParam(QStringLiteral("ID"), movement);
    for (items.open(); !items.eof(); items.next())
        lines.append({items.value(0).toInt(), items.value(1).toLongLong(), moneyOf(items.value(2))});
    items.close();
    // Every line is checked before the first cost is drawn. A quantity of 0 is let through here;
    // saving the document is what refuses it.
    for (const TMovementLine& line : lines)
        if (line.quantity < Money())
            fail("Only positive quantities are allowed for setup entry");

    const TStore from = readStore(header.value(QStringLiteral("FROM_STORE")).toInt(), transaction);
    const TStore to = readStore(header.value(QStringLiteral("TO_STORE")).toInt(), transaction);
    qint64 voucher = 0;
    // Stays an invalid value for a move within one branch, which makes the final update keep the
    // AMOUNT already stored.
    QVariant amount;
    if (from.branch.id != to.branch.id) {
        TBranchTransfer transfer(transaction, movement);
        transfer.moveCosts(lines, from.branch, to.branch);
        const TVoucherPeriod period = DocumentVoucherPeriod(header.value(QStringLiteral("PERIOD")).toDate(),
                                                            header.value(QStringLiteral("FISCAL_YEAR")).toInt());
        const QString text = tr("From Branch: ") + from.branch.name + tr("; Store: ") + from.name + tr("; To Branch: ")
                             + to.branch.name + tr("; Store: ") + to.name;
        // The voucher is written with POSTED 0: posting the movement does not post its voucher.
        voucher = transfer.writeVoucher({{QStringLiteral("PERIOD"), period.Period},
                                         {QStringLiteral("FISCAL_YEAR"), period.FiscalYear},
                                         {QStringLiteral("ENTERED_ON"), QDateTime::currentDateTime()},
                                         {QStringLiteral("DESCRIPTION"), tr("S. M.: ") + text},
                                         {QStringLiteral("SOURCE_KEY"), movement},
                                         {QStringLiteral("LEDGER_ID"), 4},
                                         {QStringLiteral("SUB_LEDGER"), 403},
                                         {QStringLiteral("CLASS_ID"), 35},
                                         {QStringLiteral("BRANCH_ID"), CurEmpInt("BRANCH_ID")},
                                         {QStringLiteral("EMPLOYEE_ID"), CurEmpInt("EMPLOYEE_ID")},
                                         {QStringLiteral("ORIGINATOR"), CurEmpInt("EMPLOYEE_ID")},
                                         {QStringLiteral("AUTO_REVERSE"), 0},
                                         {QStringLiteral("POSTED"), 0}},
                                        from.branch, to.branch);
        amount = QVariant::fromValue(transfer.total());
    }
    // The voucher is 0 when both stores share a branch. The entry returned is stored as the
    // movement's RELEATED_REC_REF by the update that follows.
    const qint64 entry = dmMain->InsertRecordRelatedRecords(header.value(QStringLiteral("RELEATED_REC_REF")).toLongLong(), 25,
                                                            voucher, movement, 35);
    // COALESCE lets a null amount leave the column alone. The cast gives the parameter a definite
    // type, which it needs when it stands inside an expression.
    markPosted(QStringLiteral("UPDATE STOCK_MOVEMENTS SET POSTED = 1, RELEATED_REC_REF = :REF, EMPLOYEE_ID = :EMP,"
                              " AMOUNT = COALESCE(CAST(:AMOUNT AS NUMERIC(18,4)), AMOUNT)"
                              " WHERE MOVEMENT_ID = :ID AND POSTED = 0"),
               {{QStringLiteral("REF"), entry},
                {QStringLiteral("EMP"), CurEmpInt("EMPLOYEE_ID")},
                {QStringLiteral("AMOUNT"), amount},
                {QStringLiteral("ID"), movement}},
               transaction);
}

// ---- Inventory adjustment ----

struct TAdjustmentLine {
    int itemNo = 0;
    qint64 part = 0;
    Money quantity;
    // Cost and drawing are kept as raw values, nulls included, so that writeLineCost can compare
    // them with what the row holds then.
    QVariant cost;
    QVariant costId;
};

// What the set-up dialog decided for this posting; kind -1: the header's.
struct TAdjustmentKind {
    // Three states: -1 leaves the choice to the header's INITIAL_SETUP, 0 is a normal adjustment,
    // 1 an initial set-up.
    int initialSetup = -1;
    int manualCostEntry = 0;
    // Tells PostInvAdjustment that the dialog may have changed the pending flag, which has to be
    // put back if the posting fails.
    bool dialogShown = false;
};

// The unit cost of an initial set-up line: its own (held negated), or
// asked for.
Money initialUnitCost(const TAdjustmentLine& line, int manualCostEntry, QString& lastEntered)
{
    if (manualCostEntry == 0) {
        // A stored cost of -12.50 means a unit cost of 12.50. A zero cost stops the posting with a
        // message naming the part.
        const Money cost = -moneyOf(line.cost);
        if (cost.isZero())
            throw AppError(tr("The cost for part: ") + QString::number(line.part)
                           + tr(" was not found, Enter the average and last cost for all the parts then post this record"));
        return cost;
    }
    // Puts cdsInvParts on this part, as the description below is read from its current record.
    dmMain->LocatePartOrFail(line.part);
    const QString description = dmMain->cdsInvParts->fieldByName(QStringLiteral("DESCRIPTION")).asString();
    // Asks until the text parses as money; cancelling is the only other way out and abandons the
    // posting.
    for (;;) {
        DialogRequest request;
        request.kind = DialogKind::Input;
        request.caption = tr("ITEM COST ENTRY FORM FOR PART: ") + QString::number(line.part);
        request.text = tr("Enter Cost for ") + description + QStringLiteral(" : ");
        // Offers the last accepted cost again, which saves typing when neighbouring parts cost the
        // same.
        request.value = lastEntered.isEmpty() ? QStringLiteral(".00") : lastEntered;
        const DialogReply reply = Dialogs::instance().ask(request);
        if (reply.answer != DialogAnswer::Ok)
            throw AbortError();
        Money cost;
        if (Money::tryParse(reply.value.trimmed(), cost)) {
            lastEntered = reply.value.trimmed();
            return cost;
        }
        ShowTranslatedMessage(QStringLiteral("Enter a valid float point number"));
    }
}

// The line's value and drawing, written while the line still holds what
// was read.
void writeLineCost(qint64 adjustment, const TAdjustmentLine& line, Money value, qint64 drawing, int transaction)
{
    // IS NOT DISTINCT FROM counts two nulls as equal. A plain = would match no row for a line that
    // had no cost or drawing yet.
    DbQuery update(dmMis->sqlConn, QStringLiteral("UPDATE PART_ADJUSMENT_ITEMS SET COST = :COST, COST_ID = :COST_ID"
                                                  " WHERE ADJUSMENT_ID = :ID AND ITEM_NO = :ITEM_NO"
                                                  " AND COST IS NOT DISTINCT FROM :OLD_COST"
                                                  " AND COST_ID IS NOT DISTINCT FROM :OLD_COST_ID"));
    update.setTransaction(transaction);
    update.setParams({{QStringLiteral("COST"), QVariant::fromValue(value)},
                      {QStringLiteral("COST_ID"), drawing},
                      {QStringLiteral("ID"), adjustment},
                      {QStringLiteral("ITEM_NO"), line.itemNo},
                      {QStringLiteral("OLD_COST"), line.cost},
                      {QStringLiteral("OLD_COST_ID"), line.costId}});
    update.execute();
    // No matching row means the line was changed or deleted since it was read, so the layers
    // written for it would no longer fit.
    if (update.rowsAffected() != 1)
        RaiseThreeTriesFailed(update.sql());
}

// The unit cost a gain of a normal adjustment brings in: the part's layers'
// in the inventory account; a part with none yet (a new part's first
// stock) comes in at the cost entered on the part, its average or else its
// last. A part of no known cost is refused, naming it and where its cost
// is entered.
Money gainUnitCost(qint64 part, qint64 inventoryAcc, int transaction)
{
    // The part's existing layers win over the costs entered on the part, which are used only when
    // the layers give no cost.
    const Money layerCost = dmMain->GetPartLayerCost(part, inventoryAcc);
    if (!layerCost.isZero())
        return layerCost;
    const QVariantMap values = row(QStringLiteral("SELECT DESCRIPTION, AVRG_COST, LAST_COST FROM PARTS WHERE PART_ID = :PART"),
                                   {{QStringLiteral("PART"), part}}, transaction);
    // The order matters: an average of 8 and a last cost of 9 give 8, an average of 0 and a last
    // cost of 9 give 9. Zero and negative costs are passed over.
    for (const char* column : {"AVRG_COST", "LAST_COST"}) {
        const Money cost = moneyOf(values.value(QString::fromLatin1(column)));
        if (cost > Money())
            return cost;
    }
    throw TPostingRefused{tr("No cost is known for the part %1 (%2): enter its average or last cost on the Financial page of the"
                             " part (Inventory, Inventory items), then post the adjustment again")
                              .arg(values.value(QStringLiteral("DESCRIPTION")).toString())
                              .arg(part)};
}

// Posts one adjustment within the given transaction. An initial set-up only adds layers at entered
// costs; a normal adjustment also values each line and books the net value against the counter
// account.
void writeAdjustmentPosting(qint64 adjustment, const TAdjustmentKind& kind, int transaction)
{
    const QVariantMap header = row(QStringLiteral("SELECT STORE_ID, PERIOD, FISCAL_YEAR, INVENTORY_ACC, INVENT_COUNTER_ACC,"
                                                  " RELEATED_REC_REF, POSTED, INITIAL_SETUP FROM PART_ADJUSMENTS"
                                                  " WHERE ADJUSMENT_ID = :ID"),
                                   {{QStringLiteral("ID"), adjustment}}, transaction);
    if (header.isEmpty())
        throw AppError(tr("record was not found"));
    if (header.value(QStringLiteral("POSTED")).toInt() == 1)
        fail("Already posted");
    // The dialog's decision comes before the header's own mark, and the final update stores
    // whichever was used.
    const bool initialSetup = kind.initialSetup >= 0 ? kind.initialSetup == 1 : header.value(QStringLiteral("INITIAL_SETUP")).toInt() == 1;
    const qint64 inventoryAcc = header.value(QStringLiteral("INVENTORY_ACC")).toLongLong();
    const int store = header.value(QStringLiteral("STORE_ID")).toInt();
    QList<TAdjustmentLine> lines;
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY, COST, COST_ID FROM PART_ADJUSMENT_ITEMS"
                                                 " WHERE ADJUSMENT_ID = :ID ORDER BY ITEM_NO"));
    items.setTransaction(transaction);
    items.setParam(QStringLiteral("ID"), adjustment);
    for (items.open(); !items.eof(); items.next())
        lines.append({items.value(0).toInt(), items.value(1).toLongLong(), moneyOf(items.value(2)), items.value(3), items.value(4)});
    items.close();

    // The signed value of a normal adjustment's lines. It stays zero for an initial set-up, which
    // therefore writes no voucher.
    Money total;
    qint64 drawing = 0;
    if (initialSetup) {
        // All quantities are checked before any layer is added or any cost asked for, so the user
        // does not type costs for a document that will be turned down.
        for (const TAdjustmentLine& line : lines)
            if (line.quantity <= Money())
                fail("Only positive quantities are allowed for setup entry");
        if (row(QStringLiteral("SELECT 1 AS FOUND FROM STORES WHERE STORE_ID = :STORE"), {{QStringLiteral("STORE"), store}}, transaction)
                .isEmpty())
            fail("The store was not found");
        // Carries the accepted entry from one line to the next within this attempt; a retry starts
        // empty and asks for the costs again.
        QString lastEntered;
        for (const TAdjustmentLine& line : lines)
            dmMain->AddPartToCostLayers(initialUnitCost(line, kind.manualCostEntry, lastEntered), line.quantity, line.part,
                                        inventoryAcc);
    } else {
        // Every gain's cost known before anything is written.
        for (const TAdjustmentLine& line : lines)
            if (line.quantity > Money())
                gainUnitCost(line.part, inventoryAcc, transaction);
        // One drawing id for the whole adjustment, written to its gains as well as its losses.
        drawing = dmMain->NewCostDrawingId();
        for (const TAdjustmentLine& line : lines) {
            Money value;
            if (line.quantity > Money()) {
                // Read again rather than kept from the check above, because earlier lines of this
                // adjustment may have added or drawn layers of the same part.
                const Money unitCost = gainUnitCost(line.part, inventoryAcc, transaction);
                dmMain->AddPartToCostLayers(unitCost, line.quantity, line.part, inventoryAcc);
                value = line.quantity.multipliedBy(unitCost);
            } else {
                // The draw takes a positive quantity and the value gets its sign back here: a line
                // of -3 whose units cost 12 in all has the value -12.
                value = -dmMain->DrawPartFromCostLayers(-line.quantity, line.part, inventoryAcc, drawing);
            }
            writeLineCost(adjustment, line, value, drawing, transaction);
            total += value;
        }
    }

    qint64 voucher = 0;
    // Gains of 20 and losses of 20 also end here without a voucher, although their layers and line
    // costs have been written.
    if (!total.isZero()) {
        const TVoucherPeriod period = DocumentVoucherPeriod(header.value(QStringLiteral("PERIOD")).toDate(),
                                                            header.value(QStringLiteral("FISCAL_YEAR")).toInt());
        voucher = dmMis->GetNextTableKey(QStringLiteral("JOURNAL_VOUCHERS"));
        TJournalWriter& writer = dmMain->JournalWriter();
        writer.insertHeader(transaction, {{QStringLiteral("VOUCHER_ID"), voucher},
                                          {QStringLiteral("PERIOD"), period.Period},
                                          {QStringLiteral("FISCAL_YEAR"), period.FiscalYear},
                                          {QStringLiteral("ENTERED_ON"), QDateTime::currentDateTime()},
                                          {QStringLiteral("DESCRIPTION"), tr("INVENTORY PART ADJUSTMENT FOR STORE: ") + QString::number(store)},
                                          {QStringLiteral("SOURCE_KEY"), adjustment},
                                          {QStringLiteral("LEDGER_ID"), 4},
                                          {QStringLiteral("SUB_LEDGER"), 402},
                                          {QStringLiteral("CLASS_ID"), 34},
                                          {QStringLiteral("BRANCH_ID"), CurEmpInt("BRANCH_ID")},
                                          {QStringLiteral("EMPLOYEE_ID"), CurEmpInt("EMPLOYEE_ID")},
                                          {QStringLiteral("ORIGINATOR"), CurEmpInt("EMPLOYEE_ID")},
                                          {QStringLiteral("AUTO_REVERSE"), 0},
                                          {QStringLiteral("POSTED"), 0}});
        // Two items that cancel out: a net gain of 12 puts 12 on the inventory account and -12 on
        // the counter account, and a net loss reverses both signs.
        writer.insertItem(transaction, voucher, 1, inventoryAcc, total);
        writer.insertItem(transaction, voucher, 2, header.value(QStringLiteral("INVENT_COUNTER_ACC")).toLongLong(), -total);
        dmMain->SetJornaleCreditAndDebitTotalFields(voucher);
    }
    const qint64 entry = dmMain->InsertRecordRelatedRecords(header.value(QStringLiteral("RELEATED_REC_REF")).toLongLong(), 25,
                                                            voucher, adjustment, 34);
    // The header takes the drawing id only when a voucher was written; otherwise 0 is passed and
    // IIF keeps the stored COST_ID.
    markPosted(QStringLiteral("UPDATE PART_ADJUSMENTS SET POSTED = 1, RELEATED_REC_REF = :REF, EMPLOYEE_ID = :EMP,"
                              " INITIAL_SETUP = :KIND, COST_ID = IIF(:COST_ID > 0, :COST_ID, COST_ID)"
                              " WHERE ADJUSMENT_ID = :ID AND POSTED = 0"),
               {{QStringLiteral("REF"), entry},
                {QStringLiteral("EMP"), CurEmpInt("EMPLOYEE_ID")},
                {QStringLiteral("KIND"), initialSetup ? 1 : 0},
                {QStringLiteral("COST_ID"), voucher > 0 ? drawing : 0},
                {QStringLiteral("ID"), adjustment}},
               transaction);
}

// The kind of entry while the initial set-up is not over: the set-up
// dialog's answer (refusals through TPostingRefused).
TAdjustmentKind askAdjustmentKind()
{
    TAdjustmentKind kind;
    const std::function<TInitialInvSetupAnswer()>& dialog = InitialInvSetupDialog();
    // Without a dialog installed, or once the set-up is over, kind stays at -1 and the header
    // decides.
    if (!dialog || !InitialInvSetUpPending())
        return kind;
    const TInitialInvSetupAnswer answer = dialog();
    kind.dialogShown = true;
    kind.manualCostEntry = answer.ManualCostEntry;
    if (answer.NormalAdjustment) {
        // A normal adjustment ends the initial set-up period. The flag changes before anything is
        // posted, which is why PostInvAdjustment sets it again after a failure.
        SetInitialInvSetUpPending(false);
        kind.initialSetup = 0;
        // Clears any manual entry choice from the dialog, as a normal adjustment takes its costs
        // from the layers or the part.
        kind.manualCostEntry = 0;
        return kind;
    }
    // A negative value means the dialog was left without a choice; 1 means this is the last set-up
    // record, and other values leave the set-up open for more.
    if (answer.LastInitialSetup < 0)
        throw TPostingRefused{tr("Nothing was selected, Try again if you want")};
    if (answer.LastInitialSetup == 1) {
        // Asked before the flag is cleared, so answering no leaves the set-up pending and the
        // record unposted.
        if (!Dialogs::instance().askYesNo({}, tr("It is better to keep all the entries for initial inventory setup in one record."
                                                  " but you can have as many records as you want, Do you want to pursue posting"
                                                  " operation?")))
            throw TPostingRefused{tr("Add the additional items on your convenience, and when finished adding items, you must post"
                                     " the record")};
        SetInitialInvSetUpPending(false);
    } else {
        SetInitialInvSetUpPending(true);
    }
    kind.initialSetup = 1;
    return kind;
}
}

std::function<TInitialInvSetupAnswer()>& InitialInvSetupDialog()
{
    // Returned by reference so that the user interface can install its dialog by assignment. It
    // starts empty, and askAdjustmentKind then skips the question.
    static std::function<TInitialInvSetupAnswer()> dialog;
    return dialog;
}

TStockPostOutcome PostInvAdjustment(ClientDataSet& Header, ClientDataSet& Items)
{
    const qint64 adjustment = F(Header, "ADJUSMENT_ID").asLargeInt();
    TAdjustmentKind kind;
    // Both lambdas share kind by reference: the second fills it before the first attempt, and each
    // retry writes with the same decision without showing the dialog again.
    const TStockPostOutcome outcome = postWithRetries(
        Header, Items,
        [&](int transaction) { writeAdjustmentPosting(adjustment, kind, transaction); },
        [&] { kind = askAdjustmentKind(); });
    // A posting that failed after the dialog leaves the set-up going on.
    if (outcome == TStockPostOutcome::Failed && kind.dialogShown)
        SetInitialInvSetUpPending(true);
    return outcome;
}

TStockPostOutcome PostStockMovement(ClientDataSet& Header, ClientDataSet& Items)
{
    // Taken before posting starts, so the write depends on the key alone and not on where the
    // dataset stands. A movement has no decision to make beforehand, so no decide function is
    // passed.
    const qint64 movement = F(Header, "MOVEMENT_ID").asLargeInt();
    return postWithRetries(Header, Items, [movement](int transaction) { writeMovementPosting(movement, transaction); });
}
