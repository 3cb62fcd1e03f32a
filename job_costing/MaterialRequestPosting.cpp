/*
 * Posts one saved stock material request as a single job-costing voucher. PostMatRequest gives
 * RunDocumentPosting three steps: checks that fill a TRequest, writing that works from it inside
 * the transaction, and a clean-up of the shared draw result. In the writing the stock draw must
 * come first, because the item costs it sets are read back and become the debits. The draw result
 * and the non-stock items become the credits. The voucher has to exist before the request can be
 * linked to it and marked posted.
 */
#include "job_costing/MaterialRequestPosting.h"

#include "foundation/Translate.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/JobDocuments.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "sales/DocumentVoucher.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

#include <QList>
#include <algorithm>
#include <QVariantMap>

namespace {
constexpr qint16 VoucherKind = RecordKind::Voucher;
constexpr qint16 RequestKind = RecordKind::StockMaterialRequest;
constexpr qint16 ProjectKind = RecordKind::Project;

// One request item as readItems finds it in the database, not as the Items dataset shows it.
struct TItem {
    qint64 part = 0;
    qint64 cost = 0; // cost centre, 0 for none
    Money amount;    // COST x DELIVERED
    // True for PART_GROUP below 3. A null group or a missing part row reads as 0 and so counts as
    // stocked.
    bool stocked = true;
    // Looked at only when stocked is false; a value of 0 or less stops the posting.
    int expenseCategory = 0;
};

// A cost centre's debit: its items' cost, in the order it first occurs.
struct TGroup {
    // 0 gathers the items without a cost centre, which go to factory overhead and touch no
    // JOB_COSTS row.
    qint64 cost = 0;
    Money amount;
};

// The header values the writing works from. prepare fills them by position and several neighbours
// are plain int, so the field order here must match its initializer.
struct TRequest {
    qint64 id = 0;
    qint64 job = 0;
    int originator = 0;
    int branch = 0;
    int department = 0;
    int division = 0;
    QDate period;
    int fiscalYear = 0;
    int wipCategory = 0;
};

int companyCategory(const char* column)
{
    return dmMis->cdsCompany->fieldByName(QString::fromLatin1(column)).asInteger();
}

int intOf(const ClientDataSet& header, const char* name)
{
    return F(header, name).asInteger();
}

// The checks and questions before anything is written.
TRequest prepare(ClientDataSet& header, ClientDataSet& items)
{
    // Thrown without a text, unlike the refusals below, which carry a message.
    if (intOf(header, "STORE_ID") == 0)
        throw TPostingRefused{};
    // Tested before the unsaved-changes check, because a posted request loses its header changes
    // instead of being sent back for saving. cancel leaves an open edit first, then cancelUpdates
    // drops what was already logged.
    if (intOf(header, "POSTED") == 1) {
        if (header.state() != DataSetState::Browse)
            header.cancel();
        header.cancelUpdates();
        throw TPostingRefused{tr("Already posted")};
    }
    // The writing reads the items from the database, so edits still held in the datasets would be
    // missing from the voucher. Items is checked only when it is open.
    if (header.state() != DataSetState::Browse || header.changeCount() > 0
        || (items.active() && (items.state() != DataSetState::Browse || items.changeCount() > 0)))
        throw TPostingRefused{tr("Press update button first")};
    if (!dmMain->cdsStores->opened().locate(QStringLiteral("STORE_ID"), intOf(header, "STORE_ID")))
        fail("The store was not find");
    // PostingCategory may ask the user for an account, so it runs after the checks above and a
    // refused request raises no question.
    TRequest request{F(header, "REQUEST_ID").asLargeInt(), F(header, "JOB_ID").asLargeInt(), intOf(header, "ORIGINATOR"),
                     intOf(header, "BRANCH_ID"), intOf(header, "BR_DEP_ID"), intOf(header, "BR_DIV_ID"),
                     F(header, "PERIOD").asDate(), intOf(header, "FISCAL_YEAR"),
                     JobDocuments::PostingCategory("WORK_IN_PROCESS_ACC",
                                                   "Work in process  account was not found,  Do you want to supply an account?",
                                                   "Work in process  account was not found, Order can not be posted")};
    return request;
}

// The items as the draw left them (their COST the drawn unit cost).
QList<TItem> readItems(qint64 request, int transaction)
{
    // The left join keeps an item whose part row is missing. Ordering by ITEM_NO fixes the order
    // of the debits, since groupsOf keeps the order of first occurrence.
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT I.PART_ID, COALESCE(I.COST_ID, 0), COALESCE(I.COST, 0), COALESCE(I.DELIVERED, 0),"
                                 " COALESCE(P.PART_GROUP, 0), COALESCE(P.MONEY_TRANS_FINANCIAL, 0)"
                                 " FROM MATERIAL_REQ_ITEMS I LEFT JOIN PARTS P ON P.PART_ID = I.PART_ID"
                                 " WHERE I.REQUEST_ID = :ID ORDER BY I.ITEM_NO"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ID"), request);
    QList<TItem> items;
    for (query.open(); !query.eof(); query.next()) {
        const int group = query.value(4).toInt();
        // An item with COST 2.5000 and DELIVERED 4 gets the amount 10.0000.
        items.append({query.value(0).toLongLong(), query.value(1).toLongLong(),
                      moneyOf(query.value(2)).multipliedBy(moneyOf(query.value(3))), group < 3, query.value(5).toInt()});
    }
    return items;
}

// Merges items by cost centre with a linear search, which keeps the order of first occurrence.
// Centres 7, 0, 7 with amounts 10, 4, 5 give (7, 15) and then (0, 4).
QList<TGroup> groupsOf(const QList<TItem>& items)
{
    QList<TGroup> groups;
    for (const TItem& item : items) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const TGroup& g) { return g.cost == item.cost; });
        if (it == groups.end())
            groups.append({item.cost, item.amount});
        else
            it->amount += item.amount;
    }
    return groups;
}

// Adds to the job's row for the cost centre; a null MATERIAL_COST starts from 0. Exactly one row
// must change, so a centre the job does not carry fails the posting.
void addMaterialCost(qint64 job, qint64 cost, Money amount, int transaction)
{
    const int changed = dmMis->sqlConn.execute(
        QStringLiteral("UPDATE JOB_COSTS SET MATERIAL_COST = COALESCE(MATERIAL_COST, 0) + :AMOUNT WHERE JOB_ID = :JOB AND COST_ID = :COST"),
        {{QStringLiteral("AMOUNT"), QVariant::fromValue(amount)}, {QStringLiteral("JOB"), job}, {QStringLiteral("COST"), cost}},
        transaction);
    if (changed != 1)
        fail("Job cost account was not found");
}

// Resolves an account category for the request's own originator, branch, department and division.
// It serves both the overhead debit and the expense credits.
qint64 requestAccount(const TRequest& request, int category)
{
    return dmMain->ConvertFinancialToAnAccount(category, request.originator, request.branch, request.department, request.division,
                                               -1, -1, -1);
}

// Centre 0 resolves through the company's overhead category; other centres use the job's own
// account for that centre, and 0 from that lookup is an error.
qint64 groupAccount(const TRequest& request, const TGroup& group, int transaction)
{
    if (group.cost == 0)
        return requestAccount(request, companyCategory("FACTORY_OVERHEAD_ACC"));
    const qint64 account = JobAccountId(request.wipCategory, request.branch, request.job, group.cost, transaction);
    if (account == 0)
        fail("Job cost account was not found");
    return account;
}

// Gives the project of the job and, in entry, its RELEATED_REC_REF. Both are 0 when the job has no
// project; entry alone is 0 when the project has no reference yet.
qint64 projectOf(qint64 job, qint64& entry, int transaction)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT P.PROJECT_ID, COALESCE(P.RELEATED_REC_REF, 0) FROM JOBS J"
                                                 " JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID WHERE J.JOB_ID = :JOB"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("JOB"), job);
    query.open();
    entry = query.eof() ? 0 : query.value(1).toLongLong();
    return query.eof() ? 0 : query.value(0).toLongLong();
}

void write(const TRequest& request, ClientDataSet& header, int transaction)
{
    ClientDataSet& drawn = *dmMain->cdsSoldPartCostInfo;
    if (!drawn.active())
        drawn.createDataSet();
    // The result set is shared through dmMain, so rows left by an earlier draw would turn into
    // credits of this request.
    drawn.emptyDataSet();
    // Filled by the draw through the pointer; if it stays 0, the marking procedure receives null.
    qint64 drawing = 0;
    dmMain->DrawSoldPartsFromCostLayers(QStringLiteral("MATERIAL_REQUSITIONS"), QStringLiteral("MATERIAL_REQ_ITEMS"), header,
                                        QStringLiteral("DELIVERED"), &drawing);
    const QList<TItem> items = readItems(request.id, transaction);
    QList<TGroup> groups = groupsOf(items);

    // Each credit: the cost drawn per inventory account, then the own cost
    // of the parts that keep no stock on their expense accounts.
    QList<std::pair<qint64, Money>> credits;
    Money drawnTotal;
    for (drawn.first(); !drawn.eof(); drawn.next()) {
        const Money cost = F(drawn, "Cost").asMoney();
        credits.append({F(drawn, "InventAcc").asLargeInt(), cost});
        drawnTotal += cost;
    }
    drawn.emptyDataSet();
    Money stockedDebit;
    int lastStocked = -1;
    for (const TItem& item : items) {
        if (item.stocked) {
            stockedDebit += item.amount;
            // The index of the last stocked item's group, which need not be the last group. The
            // search succeeds because groupsOf made a group for each item's centre.
            lastStocked = int(std::find_if(groups.cbegin(), groups.cend(), [&](const TGroup& g) { return g.cost == item.cost; })
                              - groups.cbegin());
            continue;
        }
        if (item.expenseCategory <= 0)
            throw AppError(tr("The part has no expense account category: ") + QString::number(item.part));
        credits.append({requestAccount(request, item.expenseCategory), item.amount});
    }
    // A part drawn at several layer costs has a unit cost rounded to four
    // decimals: its items' cost may differ from the drawn cost by that
    // rounding, which its last cost centre takes.
    const Money rounding = drawnTotal - stockedDebit;
    // Allows one smallest Money step per stocked item with a non-zero amount. If 10.0000 was drawn
    // for 3 units and the item came back at 3.3333, its amount is 9.9999; the difference of 0.0001
    // is within the tolerance, and the centre is debited 10.0000.
    Money tolerance;
    for (const TItem& item : items)
        if (item.stocked && !item.amount.isZero())
            tolerance += Money::fromRaw(1);
    if (lastStocked >= 0 && rounding.abs() <= tolerance)
        groups[lastStocked].amount += rounding;

    Money total;
    for (const TGroup& group : groups) {
        // Runs after the rounding was placed, so MATERIAL_COST grows by the same amount the ledger
        // account is debited.
        if (group.cost != 0)
            addMaterialCost(request.job, group.cost, group.amount, transaction);
        dmMain->InsertIntDepJorRow(groupAccount(request, group, transaction), group.amount, false);
        total += group.amount;
    }
    // Debits were entered as positive amounts, so credits are negated here.
    for (const auto& [account, amount] : credits)
        dmMain->InsertIntDepJorRow(account, -amount, false);

    TDocumentVoucherHeader voucher;
    // The job is the source; the request itself is found through its link record and the
    // description.
    voucher.SourceKey = request.job;
    voucher.LedgerId = 9;
    voucher.SubLedger = 902;
    voucher.ClassId = RequestKind;
    voucher.Description = tr("JC STOCK MATERIAL MOVEMENT REQUEST: ( ") + QString::number(request.id) + tr(") and JOB No(")
                          + QString::number(request.job) + u')';
    voucher.Period = request.period;
    voucher.FiscalYear = request.fiscalYear;
    voucher.Originator = request.originator;
    // Demands rows that sum to exactly 0, which is why the rounding had to be placed before the
    // debits were entered.
    voucher.Exact = true;
    const qint64 voucherId = WriteDocumentVoucher(voucher, transaction);

    const int employee = CurEmpInt("EMPLOYEE_ID");
    const qint64 entry = dmMain->InsertRecordRelatedRecords(0, VoucherKind, voucherId, request.id, RequestKind);
    dmMis->sqlConn.execute(QStringLiteral("EXECUTE PROCEDURE MARK_MATERIAL_REQUEST_POSTED(:ID, :TOTAL, :ENTRY, :EMP, :DRAWING)"),
                           {{QStringLiteral("ID"), request.id},
                            {QStringLiteral("TOTAL"), QVariant::fromValue(total)},
                            {QStringLiteral("ENTRY"), entry},
                            {QStringLiteral("EMP"), employee},
                            {QStringLiteral("DRAWING"), drawing != 0 ? QVariant(drawing) : QVariant()}},
                           transaction);
    qint64 projectEntry = 0;
    const qint64 project = projectOf(request.job, projectEntry, transaction);
    // A job without a project is complete at this point, as the voucher and the marking are
    // already written.
    if (project == 0)
        return;
    // Continues the project's existing link entry. When that was 0, the returned number is stored
    // through the procedure below, so that a later request finds it.
    const qint64 linked = dmMain->InsertRecordRelatedRecords(projectEntry, RequestKind, request.id, project, ProjectKind);
    if (projectEntry == 0)
        dmMis->sqlConn.execute(QStringLiteral("EXECUTE PROCEDURE LINK_MATERIAL_REQUEST_PROJECT(:ID, :ENTRY)"),
                               {{QStringLiteral("ID"), request.id}, {QStringLiteral("ENTRY"), linked}}, transaction);
}
}

TMatReqPostOutcome PostMatRequest(ClientDataSet& Header, ClientDataSet& Items)
{
    // Shared by the two lambdas: checks assigns it and writing reads it, so it must outlive the
    // RunDocumentPosting call.
    TRequest request;
    const auto checks = [&] { request = prepare(Header, Items); };
    const auto writing = [&](int transaction) { write(request, Header, transaction); };
    // Removes draw rows that a failure between the draw and its reading would leave behind. The
    // set may never have been created, hence the test.
    const auto cleanUp = [] {
        if (dmMain->cdsSoldPartCostInfo->active())
            dmMain->cdsSoldPartCostInfo->emptyDataSet();
    };
    if (RunDocumentPosting(checks, writing, cleanUp) == TInvoicePostOutcome::Refused)
        return TMatReqPostOutcome::Refused;
    ShowTranslatedMessage(QStringLiteral("A journal voucher was created to accommodate material drawing"));
    // The posting changed the rows in the database, not in the datasets. Without the reload the
    // header would still show an open request and the items their old COST.
    refreshRecord(Header);
    if (Items.active())
        Items.refresh();
    return TMatReqPostOutcome::Posted;
}
