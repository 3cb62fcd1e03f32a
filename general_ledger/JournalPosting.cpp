#include "general_ledger/JournalPosting.h"

#include "foundation/AcceptDefault.h"
#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "general_ledger/JournalEntry.h"
#include "ledger/ConflictRetry.h"
#include "ledger/GenShared.h"
#include "ledger/JournalWriter.h"
#include "ledger/MainDm.h"
#include "ledger/PartyBalances.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <type_traits>

namespace {
const QString VoucherIdField = QStringLiteral("VOUCHER_ID");
const QString UserConfig = QStringLiteral("USER_CONFIG");

bool tableExists(const QString& table)
{
    return DbMetadata::tables(dmMis->sqlConn).contains(table);
}

int employeeBranch()
{
    return dmMis->cdsCurEmp->fieldByName(QStringLiteral("BRANCH_ID")).asInteger();
}

QVariant employeeId()
{
    return dmMis->cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).value();
}

qint64 currentVoucherId()
{
    ClientDataSet& journals = *dmMain->cdsJournals;
    if (!journals.active() || journals.isEmpty())
        fail("Journal voucher was not found");
    return journals.fieldByName(VoucherIdField).asLargeInt();
}

// ---- The rows a posting writes ----

void insertItem(qint64 voucher, int itemNo, qint64 account, Money amount, std::optional<int> transaction)
{
    dmMain->JournalWriter().insertItem(transaction, voucher, itemNo, account, amount);
}

void insertBankRows(qint64 voucher, int bank, const QString& checkNo, const QVariant& checkDate, Money amount,
                    std::optional<int> transaction)
{
    const QVariantMap common{{QStringLiteral("VOUCHER_ID"), voucher},
                             {QStringLiteral("BANK_ID"), bank},
                             {QStringLiteral("CHECK_NO"), checkNo},
                             {QStringLiteral("AMOUNT"), QVariant::fromValue(amount)}};
    QVariantMap reconcile = common;
    reconcile.insert(QStringLiteral("ENTRY_ID"), dmMis->GetNextTableKey(QStringLiteral("BANK_RECONCILE")));
    dmMis->sqlConn.execute(QStringLiteral("INSERT INTO BANK_RECONCILE (ENTRY_ID, VOUCHER_ID, BANK_ID, CHECK_NO, AMOUNT, SELECTED,"
                                          " RECONCILED) VALUES (:ENTRY_ID, :VOUCHER_ID, :BANK_ID, :CHECK_NO, :AMOUNT, 0, 0)"),
                           reconcile, transaction);
    QVariantMap book = common;
    book.insert(QStringLiteral("ENTRY_ID"), dmMis->GetNextTableKey(QStringLiteral("BANK_BOOK")));
    book.insert(QStringLiteral("CHECK_DATE"), checkDate);
    dmMis->sqlConn.execute(QStringLiteral("INSERT INTO BANK_BOOK (ENTRY_ID, BANK_ID, CHECK_DATE, CHECK_NO, VOUCHER_ID, AMOUNT)"
                                          " VALUES (:ENTRY_ID, :BANK_ID, :CHECK_DATE, :CHECK_NO, :VOUCHER_ID, :AMOUNT)"),
                           book, transaction);
}

// The bank whose GL account is the account; 0 for none.
int bankOfAccount(qint64 account)
{
    ClientDataSet& banks = *dmMain->cdsBanks;
    if (!banks.active())
        banks.open();
    return banks.lookup(QStringLiteral("GLACCOUNT_ID"), account, QStringLiteral("BANK_ID")).toInt();
}

// ---- The plan of a posting: what it writes, with every question asked
// and every account found before its transaction starts ----

struct TInterBranch {
    qint64 headOfficeAccount = 0; // the head office's account of the branch's transaction category
    qint64 branchAccount = 0;     // the branch's account of the head office's transaction category
    Money headOffice;             // the head office items' total
};

struct TCardRow {
    int card = 0;
    int item = 0; // index into the voucher's items
    std::optional<Money> fee;
};

struct TPostingPlan {
    TStoredVoucher voucher;
    std::optional<TInterBranch> interBranch;
    QList<TCardRow> cards;
};

// The branch of each account of the items, from the account rows.
QHash<qint64, int> accountBranches(const TStoredVoucher& voucher)
{
    QList<qint64> accounts;
    for (const TStoredVoucher::Item& item : voucher.items)
        accounts << item.account;
    dmMain->ReadAccounts(accounts);
    QHash<qint64, int> branches;
    for (const TStoredVoucher::Item& item : voucher.items)
        if (!branches.contains(item.account))
            branches.insert(item.account, dmMain->GetAccBranchId(item.account));
    return branches;
}

// The other branch than the head office among the items (-1 when the items
// lie in one branch) and the head office items' total.
std::pair<int, Money> branchSplit(const TStoredVoucher& voucher, const QHash<qint64, int>& branches)
{
    int branch = -1;
    bool several = false;
    Money headOffice;
    for (const TStoredVoucher::Item& item : voucher.items) {
        const int itemBranch = branches.value(item.account);
        if (branch < 0)
            branch = itemBranch;
        if (!several && itemBranch != branch) {
            several = true;
            if (itemBranch != 0)
                branch = itemBranch;
        }
        if (itemBranch == 0)
            headOffice += item.amount;
    }
    return {several ? branch : -1, headOffice};
}

// The account of a branch's transaction category in another branch; the
// user may pick the category when the branch has none.
qint64 transactionAccount(int categoryBranch, int accountBranch, const char* missing, const char* refusal)
{
    const QVariant row = dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), categoryBranch,
                                                    QStringLiteral("BRANCH_ID;BRANCH_TRANSACTIION_ACC"));
    if (row.isNull())
        fail("The branch was not found");
    int category = row.toList().value(1).toInt();
    if (category < 1 && GenUtil::ConfirmYesNoCancel(TranslateMessageText(QString::fromLatin1(missing))))
        category = dmMain->SelectFinancialCategory(QString());
    if (category < 1)
        fail(refusal);
    // A category without an account in the other branch cannot carry the
    // voucher across: stop here rather than write an item on no account.
    const qint64 account = dmMain->ConvertFinancialToAnAccount(category, 0, accountBranch, -1, -1, -1, -1, -1);
    if (account < 1)
        fail(refusal);
    return account;
}

// The items lie in the head office and one other branch, with a head office
// total to carry between them.
bool crossesBranches(const TStoredVoucher& voucher, const QHash<qint64, int>& branches)
{
    const auto [branch, headOffice] = branchSplit(voucher, branches);
    return branch >= 0 && !headOffice.isZero();
}

std::optional<TInterBranch> planInterBranch(const TStoredVoucher& voucher, const QHash<qint64, int>& branches)
{
    if (!crossesBranches(voucher, branches))
        return std::nullopt;
    const auto [branch, headOffice] = branchSplit(voucher, branches);
    TInterBranch plan;
    plan.headOffice = headOffice;
    plan.headOfficeAccount =
        transactionAccount(branch, 0, "BRANCH TRANSACTION ACCOUNT is missing From the branch data. Do you want to select one?",
                           "BRANCH TRANSACTION ACCOUNT was not found, Order can not be posted");
    plan.branchAccount = transactionAccount(
        0, branch, "HEAD OFFICE TRANSACTION ACCOUNT is missing From the branch data. Do you want to select one?",
        "HEAD OFFICE TRANSACTION ACCOUNT was not found, Order can not be posted");
    return plan;
}

bool skipsBankAndCards(const TStoredVoucher& voucher)
{
    return voucher.isCurrencyConversion() && (voucher.autoReverse == 1 || voucher.sourceKey != 0);
}

// The card rows: an item on the category of a company card gets a row (for
// the first such card); every item on the category of a card service's
// bank gets a row carrying the fee of the item on its fee account.
// The company's cards when the voucher's items may carry card rows; null
// when they carry none.
ClientDataSet* cardsOfVoucher(const TStoredVoucher& voucher)
{
    if (skipsBankAndCards(voucher) || (voucher.ledger == 1 && voucher.subLedger == 113))
        return nullptr;
    ClientDataSet& cards = *dmMain->cdsCreditCards;
    if (!cards.active())
        cards.open();
    return cards.isEmpty() ? nullptr : &cards;
}

// Planning the card rows asks nothing: no card service (a card of type 0,
// whose bank may lack its account) can take a fee from the items.
bool cardsAskNothing(const TStoredVoucher& voucher)
{
    ClientDataSet* cards = cardsOfVoucher(voucher);
    if (!cards)
        return true;
    const Field& cardType = cards->fieldByName(QStringLiteral("CARD_TYPE"));
    for (int recNo = 1; recNo <= cards->recordCount(); ++recNo)
        if (cards->valueAt(recNo, cardType).toInt() == 0)
            return false;
    return true;
}

QList<TCardRow> planCards(const TStoredVoucher& voucher)
{
    QList<TCardRow> rows;
    ClientDataSet* found = cardsOfVoucher(voucher);
    if (!found)
        return rows;
    ClientDataSet& cards = *found;
    const Field& cardId = cards.fieldByName(QStringLiteral("CARD_ID"));
    const Field& cardType = cards.fieldByName(QStringLiteral("CARD_TYPE"));
    const Field& cardAccount = cards.fieldByName(QStringLiteral("ACCOUNT_ID"));
    const Field& cardBank = cards.fieldByName(QStringLiteral("BANK_ID"));
    int feeCard = 0, feeBank = 0;
    Money fee;
    for (int i = 0; i < voucher.items.size(); ++i) {
        const int category = dmMain->GetAccFinanComp(voucher.items[i].account);
        for (int recNo = 1; recNo <= cards.recordCount(); ++recNo) {
            const qint64 account = cards.valueAt(recNo, cardAccount).toLongLong();
            if (account == 0 || dmMain->GetAccFinanComp(account) != category)
                continue;
            if (cards.valueAt(recNo, cardType).toInt() != 0) {
                rows << TCardRow{cards.valueAt(recNo, cardId).toInt(), i, std::nullopt};
                break;
            }
            feeCard = cards.valueAt(recNo, cardId).toInt();
            feeBank = cards.valueAt(recNo, cardBank).toInt();
            fee = voucher.items[i].amount;
        }
    }
    if (feeCard == 0)
        return rows;
    ClientDataSet& banks = *dmMain->cdsBanks;
    if (!banks.active())
        banks.open();
    const qint64 bankAccount = banks.lookup(QStringLiteral("BANK_ID"), feeBank, QStringLiteral("GLACCOUNT_ID")).toLongLong();
    if (bankAccount == 0) {
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral(
                                                 "This card bank account is not set, Do you want to continue without updating credit"
                                                 " card reconciling book. or abort \"Yes\" to abort"))))
            fail("Update credit card with bank account");
        return rows;
    }
    const int bankCategory = dmMain->GetAccFinanComp(bankAccount);
    for (int i = 0; i < voucher.items.size(); ++i)
        if (dmMain->GetAccFinanComp(voucher.items[i].account) == bankCategory)
            rows << TCardRow{feeCard, i, fee};
    return rows;
}

void insertCardRow(const TStoredVoucher& voucher, const TCardRow& row, int transaction)
{
    const TStoredVoucher::Item& item = voucher.items[row.item];
    const qint64 cost = dmMain->GetAccCostComp(item.account);
    dmMis->sqlConn.execute(
        QStringLiteral("INSERT INTO CARD_BOOK (ENTRY_ID, CARD_ID, VOUCHER_ID, DESCRIPTION, TRANS_DATE, AMOUNT, ACCOUNT_ID,"
                       " ISO_CURR_ID, CARD_FEE) VALUES (:ENTRY_ID, :CARD_ID, :VOUCHER_ID, :DESCRIPTION, :TRANS_DATE, :AMOUNT,"
                       " :ACCOUNT_ID, :ISO_CURR_ID, :CARD_FEE)"),
        {{QStringLiteral("ENTRY_ID"), dmMis->GetNextTableKey(QStringLiteral("CARD_BOOK"))},
         {QStringLiteral("CARD_ID"), row.card},
         {QStringLiteral("VOUCHER_ID"), voucher.id},
         {QStringLiteral("DESCRIPTION"), voucher.description.left(50)},
         {QStringLiteral("TRANS_DATE"), voucher.enteredOn},
         {QStringLiteral("AMOUNT"), QVariant::fromValue(item.amount)},
         {QStringLiteral("ACCOUNT_ID"), item.account},
         {QStringLiteral("ISO_CURR_ID"), cost != 0 ? QVariant(cost) : QVariant()},
         {QStringLiteral("CARD_FEE"), row.fee ? QVariant::fromValue(*row.fee) : QVariant()}},
        transaction);
}

// The branch of an item's account as the account list holds it; null for
// an account it does not hold.
QVariant listedBranch(qint64 account)
{
    return dmMain->cdsAccounts->lookup(QStringLiteral("ACCOUNT_ID"), account, QStringLiteral("BRANCH_ID"));
}

// The shut-down flag of the voucher's period for each branch of its items
// (null where the branch has no such period), in the transaction given;
// nothing for a book of one branch.
QHash<int, QVariant> readBranchPeriods(const TStoredVoucher& voucher, int transaction)
{
    QHash<int, QVariant> shut;
    if (dmMis->cdsBranches->recordCount() == 1)
        return shut;
    for (const TStoredVoucher::Item& item : voucher.items) {
        const QVariant branch = listedBranch(item.account);
        if (branch.isNull() || shut.contains(branch.toInt()))
            continue;
        shut.insert(branch.toInt(),
                    SelectSingleValue(dmMis->sqlConn,
                                      QStringLiteral("SELECT COALESCE(SHUT_DOWN, 0) FROM BRANCH_PERIODS WHERE END_DATE = :E"
                                                     " AND BRANCH_ID = :B"),
                                      {{QStringLiteral("E"), voucher.period}, {QStringLiteral("B"), branch}}, transaction));
    }
    return shut;
}

// Why an item's branch period refuses the posting (its period missing or
// shut); null when every one is open. An item's account the list lacks
// fails.
const char* branchPeriodRefusal(const TStoredVoucher& voucher, const QHash<int, QVariant>& shutDown)
{
    if (dmMis->cdsBranches->recordCount() == 1)
        return nullptr;
    for (const TStoredVoucher::Item& item : voucher.items) {
        const QVariant branch = listedBranch(item.account);
        if (branch.isNull())
            fail("the account id was not found");
        const QVariant shut = shutDown.value(branch.toInt());
        if (shut.isNull())
            return "The period was not found in the branch period table";
        if (shut.toInt() == 1)
            return "You can not post to this period. because it is closed";
    }
    return nullptr;
}

// Every item's branch period is open; the first that is not is shown.
bool branchPeriodsOpen(const TStoredVoucher& voucher, const QHash<int, QVariant>& shutDown)
{
    const char* refusal = branchPeriodRefusal(voucher, shutDown);
    if (!refusal)
        return true;
    tell(refusal);
    return false;
}

// The period after the voucher's and its fiscal year: the next period of
// its year, else the first period of the year after (made when it is
// missing and the voucher's year is the working year).
std::pair<QDate, int> reversalTarget(const TStoredVoucher& voucher)
{
    TdmMain& dm = *dmMain;
    const int number = dm.GetPeriodNumber(voucher.period, voucher.fiscalYear);
    if (number < 12) {
        const QDate next = dm.GetPeriodDate(number + 1, voucher.fiscalYear);
        if (next.isValid())
            return {next, voucher.fiscalYear};
    }
    const int nextYear = toDayNumber(fromDayNumber(voucher.fiscalYear).addMonths(12));
    if (!dm.cdsFiscalYears->lookup(QStringLiteral("FISCAL_YEAR_START"), nextYear, QStringLiteral("FISCAL_YEAR_START")).isNull())
        return {dm.GetPeriodDate(1, nextYear), nextYear};
    if (voucher.fiscalYear != dm.GetCurFiscalYear())
        fail("Period was not found");
    return {GetNextFiscalYearFirstPeriod(), nextYear};
}

// What the checks of a posting read, before any question.
struct TPlanReads {
    QHash<int, QVariant> shutDown;
    QHash<qint64, int> branches;
};

TPlanReads readForPlan(const TStoredVoucher& voucher, int transaction)
{
    return {readBranchPeriods(voucher, transaction), accountBranches(voucher)};
}

// The same in a transaction of their own.
TPlanReads readForPlan(const TStoredVoucher& voucher)
{
    DbTransactionScope reads(dmMis->sqlConn, std::nullopt, DbConnection::Isolation::ReadOnly);
    TPlanReads read = readForPlan(voucher, reads.id());
    reads.commit();
    return read;
}

// What a posting reads before its checks: the voucher, whether its period
// is open, and what the plan's checks read.
struct TPostingReads {
    TStoredVoucher voucher;
    bool periodOpen = false;
    TPlanReads plan;
};

TPostingReads readForPosting(qint64 id, int transaction)
{
    TPostingReads read;
    read.voucher = ReadStoredVoucher(id, transaction);
    read.periodOpen = dmMain->PeriodIsNotClosed(read.voucher.period);
    read.plan = readForPlan(read.voucher, transaction);
    return read;
}

// The posting refuses nothing and asks the user nothing: the voucher
// unposted and balanced in an open period of the current year, no
// department transfer to offer, no reversal (it may make the next year),
// its branch periods open, no items between branches (their transaction
// accounts may be asked for) and no card service's fee (its bank's account
// may be missing).
template <typename MixesDepartments>
bool asksNothing(const TPostingReads& read, MixesDepartments&& mixesDepartments)
{
    const TStoredVoucher& voucher = read.voucher;
    return voucher.posted != 1 && read.periodOpen && voucher.balance().isZero()
           && voucher.fiscalYear == dmMain->cdsCurFiscalYear->fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger()
           && (voucher.imported != 0 || !mixesDepartments()) && voucher.autoReverse != 1
           && !branchPeriodRefusal(voucher, read.plan.shutDown) && !crossesBranches(voucher, read.plan.branches)
           && cardsAskNothing(voucher);
}

TPostingPlan makePlan(const TStoredVoucher& voucher, const TPlanReads& read)
{
    if (!branchPeriodsOpen(voucher, read.shutDown))
        fail("Account period is not open");
    TPostingPlan plan;
    plan.voucher = voucher;
    plan.interBranch = planInterBranch(voucher, read.branches);
    plan.cards = planCards(voucher);
    if (voucher.autoReverse == 1)
        reversalTarget(voucher); // the next year is made now, never inside the posting
    return plan;
}

// ---- The posting transaction ----

// Takes the voucher's row for this posting: another workstation's posting
// of it waits or fails, and one it posted meanwhile is refused. False when
// the voucher was posted already or is gone.
bool claimIfUnposted(qint64 voucher, int transaction)
{
    try {
        return dmMis->sqlConn.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 0 WHERE VOUCHER_ID = :ID AND POSTED = 0"),
                                      {{QStringLiteral("ID"), voucher}}, transaction)
               == 1;
    } catch (const DbError& error) {
        // Another workstation changed the row meanwhile: posted, or still busy.
        if (error.kind() != DbError::Kind::LockConflict
            || SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT POSTED FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = :ID"),
                                 {{QStringLiteral("ID"), voucher}}, transaction)
                       .toInt()
                   != 1)
            throw;
    }
    fail("Already posted");
}

void claimUnposted(qint64 voucher, int transaction)
{
    if (!claimIfUnposted(voucher, transaction))
        fail("Already posted");
}

void postInterBranchItems(const TStoredVoucher& voucher, const TInterBranch& plan, int transaction)
{
    const Money headOffice = plan.headOffice;
    const int last =
        SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT MAX(ITEM_NO) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :ID"),
                          {{QStringLiteral("ID"), voucher.id}}, transaction)
            .toInt();
    insertItem(voucher.id, last + 1, plan.headOfficeAccount, -headOffice, transaction);
    insertItem(voucher.id, last + 2, plan.branchAccount, headOffice, transaction);
}

void writeBankBookRows(const TStoredVoucher& voucher, int transaction)
{
    if (skipsBankAndCards(voucher))
        return;
    const QString text = GetBankEntryText(voucher);
    for (const TStoredVoucher::Item& item : voucher.items)
        if (const int bank = bankOfAccount(item.account))
            insertBankRows(voucher.id, bank, text, voucher.enteredOn, item.amount, transaction);
}

void flagPeriodUsed(const TStoredVoucher& voucher, int transaction)
{
    const int number = dmMain->GetPeriodNumber(voucher.period, voucher.fiscalYear);
    // Written once: later postings to the period leave the year's row alone
    // (no lock on it for workstations posting at the same time).
    dmMis->sqlConn.execute(QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET PERIOD%1_CONTAINS_TRANSACTIONS = 1"
                                          " WHERE FISCAL_YEAR_START = :FY AND PERIOD%1_CONTAINS_TRANSACTIONS IS DISTINCT FROM 1")
                               .arg(number),
                           {{QStringLiteral("FY"), voucher.fiscalYear}}, transaction);
}

// The first posted voucher of a branch shuts the branch's earlier periods
// of its year; true when it shut any.
bool shutEarlierPeriodsOfFirstVoucher(const TStoredVoucher& voucher, int transaction)
{
    // Another posted voucher of the branch, found at the first one met
    // walking the branch's vouchers newest first down their index, rather
    // than after gathering every voucher of the branch from it.
    const QVariantMap other{{QStringLiteral("B"), voucher.branch}, {QStringLiteral("ID"), voucher.id}};
    if (!SelectSingleValue(dmMis->sqlConn,
                           QStringLiteral("SELECT FIRST 1 1 FROM JOURNAL_VOUCHERS WHERE BRANCH_ID = :B AND POSTED = 1"
                                          " AND VOUCHER_ID <> :ID ORDER BY BRANCH_ID DESC, VOUCHER_ID DESC"),
                           other, transaction)
             .isNull())
        return false;
    return dmMis->sqlConn.execute(
               QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 1 WHERE BRANCH_ID = :B AND FISCAL_YEAR_START = :FY"
                              " AND END_DATE < :P AND SHUT_DOWN = 0"),
               {{QStringLiteral("B"), voucher.branch},
                {QStringLiteral("FY"), voucher.fiscalYear},
                {QStringLiteral("P"), voucher.period}},
               transaction)
           > 0;
}

// Writes the posting of the voucher as read under its claim; true when it
// changed branch periods (shut earlier ones, or made the next year's for
// the reversal).
bool writePlan(const TStoredVoucher& voucher, const TPostingPlan& plan, int transaction)
{
    if (plan.interBranch)
        postInterBranchItems(voucher, *plan.interBranch, transaction);
    writeBankBookRows(voucher, transaction);
    for (const TCardRow& row : plan.cards)
        insertCardRow(voucher, row, transaction);
    flagPeriodUsed(voucher, transaction);
    const bool periodsShut = shutEarlierPeriodsOfFirstVoucher(voucher, transaction);
    // The entry screen's save leaves the totals written; items added here
    // change them.
    if (plan.interBranch || !voucher.totalsMatchItems())
        dmMain->SetJornaleCreditAndDebitTotalFields(voucher.id);
    MarkJournalVoucherPosted(voucher.id, transaction);
    if (voucher.autoReverse == 1)
        CreateReversalVoucher(ReadStoredVoucher(voucher.id, transaction));
    return periodsShut || voucher.autoReverse == 1;
}

// Claims the planned voucher, checks that it is still as planned and
// writes its posting.
bool executePlan(const TPostingPlan& plan, int transaction)
{
    const TStoredVoucher& planned = plan.voucher;
    claimUnposted(planned.id, transaction);
    const TStoredVoucher voucher = ReadStoredVoucher(planned.id, transaction);
    if (voucher.items != planned.items || voucher.period != planned.period || voucher.fiscalYear != planned.fiscalYear)
        fail("The voucher was changed by another user while it was posted");
    if (!voucher.balance().isZero())
        fail("The balance of all the items should be zero");
    return writePlan(voucher, plan, transaction);
}

// Runs work in a transaction of its own, committed when it returns; a
// failure rolls it back, keeps its message in LastErrorText and goes on.
template <typename Work>
auto inTransaction(Work&& work)
{
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        if constexpr (std::is_void_v<decltype(work(scope.id()))>) {
            work(scope.id());
            scope.commit();
        } else {
            auto result = work(scope.id());
            scope.commit();
            return result;
        }
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
}

bool headerShowsSavedVoucher(ClientDataSet& journals)
{
    return journals.active() && !journals.isEmpty() && journals.changeCount() == 0;
}

// The shown voucher as the database now holds it, its items when the
// posting changed them, and the period lists when branchPeriods; the
// header unless headerRead (read by the posting already).
void rereadCurrentVoucher(bool branchPeriods = true, bool itemsChanged = true, bool headerRead = false)
{
    ClientDataSet& journals = *dmMain->cdsJournals;
    if (!headerRead && headerShowsSavedVoucher(journals))
        refreshRecord(journals);
    ClientDataSet& items = *dmMain->cdsJournalItems;
    if (itemsChanged && items.active() && items.changeCount() == 0)
        items.refresh();
    for (ClientDataSet* list : {dmMain->cdsBranchPeriodsByYear, dmMain->cdsPeriods})
        if (branchPeriods && list->active() && list->changeCount() == 0 && list->provider())
            list->refresh();
}

// The shown voucher's header read again by its key in the posting's
// transaction, just before its commit, rather than in a transaction of its
// own after it; false when it holds changes not saved or shows no voucher.
bool readShownHeaderIn(int transaction)
{
    ClientDataSet& journals = *dmMain->cdsJournals;
    const auto* provider = dynamic_cast<DataSetProvider*>(journals.provider());
    SqlDataSet* source = provider ? provider->dataSet() : nullptr;
    if (!source || !headerShowsSavedVoucher(journals))
        return false;
    const std::optional<int> own = source->transaction();
    source->setTransaction(transaction);
    const auto restore = qScopeGuard([&] { source->setTransaction(own); });
    refreshRecord(journals);
    return true;
}

// Posts the voucher in one transaction when its posting asks the user
// nothing: its row claimed first, then the voucher and what the checks
// need read once under the claim. Otherwise nothing is written (the claim
// is rolled back) and the reads are left in read for the posting's
// questions. Whether branch periods changed, when it posted.
template <typename MixesDepartments>
std::optional<bool> postAskingNothing(qint64 id, TPostingReads& read, MixesDepartments&& mixesDepartments, bool& headerRead)
{
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        const bool claimed = claimIfUnposted(id, scope.id());
        read = readForPosting(id, scope.id());
        if (!claimed || !asksNothing(read, mixesDepartments))
            return std::nullopt;
        const bool periodsShut = writePlan(read.voucher, makePlan(read.voucher, read.plan), scope.id());
        headerRead = readShownHeaderIn(scope.id());
        scope.commit();
        return periodsShut;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
}

// ---- Department mixing ----

// Appends the transfer items between the admin department and the other
// department of the items (the amount of the items outside the admin
// department moves between their transfer accounts, with the branch's
// commission between their gain/loss accounts).
void addDepartmentTransferItems(Money outside)
{
    TdmMain& dm = *dmMain;
    const int admin = CurBranchAdminClass;
    const int other = dm.JorItemsDepClassId[0] == admin ? dm.JorItemsDepClassId[1] : dm.JorItemsDepClassId[0];
    const Money commission = TdmMain::DepTransferCommission(outside);
    const QList<std::pair<qint64, Money>> lines = [&] {
        QList<std::pair<qint64, Money>> list{{dm.GetDepTransferAccount(admin), outside + commission},
                                             {dm.GetDepTransferAccount(other), -outside - commission}};
        if (!commission.isZero())
            list << std::pair(dm.GetDepTransferGainLossAccount(admin), -commission)
                 << std::pair(dm.GetDepTransferGainLossAccount(other), commission);
        return list;
    }();
    ClientDataSet& items = *dm.cdsJournalItems;
    for (const auto& [account, amount] : lines) {
        items.append();
        items.fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
        items.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(amount);
        items.post();
    }
}

// The items mix departments: with the user's consent transfer items are
// added (true); false when the voucher carries transfer items already or
// the user keeps it as it is.
bool checkDepartmentMixing(const TStoredVoucher& voucher)
{
    TdmMain& dm = *dmMain;
    if (CurBranchAdministeredBy == 0) {
        if (!dmMis->DepDivOrgChart.isEmpty())
            fail("Admin department was not set");
        return false;
    }
    if (dm.InterDepTransferAccountsExist(0, dm.cdsJournalItems))
        return false;
    Money outside;
    for (const TStoredVoucher::Item& item : voucher.items)
        if (dm.GetAccDepComp(item.account) != CurBranchAdminClass)
            outside += item.amount;
    TfmAcceptDefault().ShowHelpInformationAgain(
        TranslateMessageText(QStringLiteral("you are not supposed to mix between departments, such as entering the expense of "))
            + TranslateMessageText(QStringLiteral("phone calls of department 1 and phone calls of department 2 on the same journal"
                                                  " voucher...."))
            + TranslateMessageText(QStringLiteral("If entered by mistake, you need to change it...")),
        QStringLiteral("ReConfirmJorAccDepMixing"), UserConfig);
    if (!Dialogs::instance().askYesNo(
            {}, TranslateMessageText(QStringLiteral("If you want to insert department transfer voucher items select \"yes\". if you"
                                                    " want to change the account select \"No\"... ?"))))
        return false;
    addDepartmentTransferItems(outside);
    return true;
}

// The item dataset shows the voucher's items as saved; false when it holds
// changes not saved.
bool itemsShowSavedVoucher(qint64 voucher)
{
    ClientDataSet& journals = *dmMain->cdsJournals;
    ClientDataSet& items = *dmMain->cdsJournalItems;
    if (journals.changeCount() > 0 || items.changeCount() > 0 || journals.state() != DataSetState::Browse
        || (items.active() && items.state() != DataSetState::Browse))
        return false;
    if (!items.active() || items.param(VoucherIdField).toLongLong() != voucher)
        items.refresh();
    return true;
}

TStoredVoucher negated(TStoredVoucher voucher)
{
    for (TStoredVoucher::Item& item : voucher.items)
        item.amount = -item.amount;
    voucher.posted = 0;
    return voucher;
}
}

Money TStoredVoucher::balance() const
{
    Money sum;
    for (const Item& item : items)
        sum += item.amount;
    return sum;
}

bool TStoredVoucher::totalsMatchItems() const
{
    Money debit, credit;
    for (const Item& item : items)
        (item.amount > Money() ? debit : credit) += item.amount;
    return debitTotal == debit && creditTotal == credit;
}

TStoredVoucher ReadStoredVoucher(qint64 voucherId, std::optional<int> transaction)
{
    // Header, items and the items' accounts in one statement: a voucher
    // without items gives one row with empty item columns. In the caller's
    // transaction the account rows are kept there for the checks that
    // follow, which then read them no more.
    static const QString sql = [] {
        QStringList accountColumns{QStringLiteral("A.ACCOUNT_ID")};
        for (const QString& column : TdmMain::AccountColumns())
            accountColumns << QStringLiteral("A.") + column;
        return QStringLiteral("SELECT V.VOUCHER_ID, V.PERIOD, V.FISCAL_YEAR, V.ENTERED_ON, V.DESCRIPTION,"
                              " V.LEDGER_ID, V.SUB_LEDGER, V.CLASS_ID, V.SOURCE_KEY, V.AUTO_REVERSE, V.POSTED,"
                              " V.IMPORTED, V.BRANCH_ID, V.DEBIT_AMOUNT, V.CREDIT_AMOUNT, I.ITEM_NO,"
                              " I.ACCOUNT_ID, I.AMOUNT, %1 FROM JOURNAL_VOUCHERS V LEFT JOIN JOURNAL_VOUCHER_ITEMS I"
                              " ON I.VOUCHER_ID = V.VOUCHER_ID LEFT JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                              " WHERE V.VOUCHER_ID = :ID ORDER BY I.ITEM_NO")
            .arg(accountColumns.join(QStringLiteral(", ")));
    }();
    DbQuery read(dmMis->sqlConn, sql);
    read.setTransaction(transaction);
    read.setParam(QStringLiteral("ID"), voucherId);
    read.open();
    if (read.eof())
        fail("Journal voucher was not found");
    const auto money = [&read](int column) {
        const QVariant value = read.value(column);
        return value.isNull() ? std::optional<Money>() : std::optional<Money>(value.value<Money>());
    };
    TStoredVoucher voucher;
    voucher.id = voucherId;
    voucher.period = read.value(1).toDate();
    voucher.fiscalYear = read.value(2).toInt();
    const QVariant entered = read.value(3);
    voucher.enteredOn = entered.isNull() ? QVariant() : QVariant(entered.value<Timestamp>().date());
    voucher.description = read.value(4).toString();
    voucher.ledger = read.value(5).toInt();
    voucher.subLedger = read.value(6).toInt();
    voucher.classId = read.value(7).toInt();
    voucher.sourceKey = read.value(8).toLongLong();
    voucher.autoReverse = read.value(9).toInt();
    voucher.posted = read.value(10).toInt();
    voucher.imported = read.value(11).toInt();
    voucher.branch = read.value(12).toInt();
    voucher.debitTotal = money(13);
    voucher.creditTotal = money(14);
    constexpr int AccountColumn = 18;
    for (; !read.eof(); read.next()) {
        if (read.value(15).isNull())
            continue;
        voucher.items << TStoredVoucher::Item{read.value(15).toInt(), read.value(16).toLongLong(), money(17).value_or(Money())};
        if (transaction && !read.value(AccountColumn).isNull()) {
            QVariantMap account;
            int column = AccountColumn;
            for (const QString& name : TdmMain::AccountColumns())
                account.insert(name, read.value(++column));
            dmMain->KeepAccountRow(*transaction, read.value(AccountColumn).toLongLong(), account);
        }
    }
    return voucher;
}

int CurrentSecurityLevel()
{
    if (CurUserIsDbAdmin)
        return 4;
    return dmMis->cdsCurEmp->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger();
}

QString GetBankEntryText(const TStoredVoucher& voucher)
{
    if (voucher.ledger == 1)
        return QStringLiteral("deposit");
    const QString described = TdmMain::TransClassText(voucher.subLedger);
    QString text = described.isEmpty() ? QStringLiteral("unknown") : described.left(30);
    const struct {
        int ledger, subLedger;
        const char* table;
        const char* number;
        const char* key;
        const char* prefix;
    } documents[] = {{2, 206, "CHECKS", "CHECK_NO", "CHECK_ID", "C#: "},
                     {2, 207, "BANK_TRANSFERS", "TRANSFER_NO", "TRANSFER_ID", "T#: "},
                     {3, 306, "BANK_TRANSFERS", "TRANSFER_NO", "TRANSFER_ID", "C. C#: "},
                     {3, 309, "BANK_TRANSFERS", "TRANSFER_NO", "TRANSFER_ID", "Card#: "}};
    for (const auto& document : documents) {
        if (document.ledger != voucher.ledger || document.subLedger != voucher.subLedger
            || !tableExists(QString::fromLatin1(document.table)))
            continue;
        const QVariant number =
            SelectSingleValue(dmMis->sqlConn,
                              QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K")
                                  .arg(QString::fromLatin1(document.number), QString::fromLatin1(document.table),
                                       QString::fromLatin1(document.key)),
                              {{QStringLiteral("K"), voucher.sourceKey}}, std::nullopt);
        if (!number.isNull())
            text = QString::fromLatin1(document.prefix) + number.toString();
    }
    return text;
}

TPostOutcome PostJournalVoucher()
{
    TdmMain& dm = *dmMain;
    const qint64 id = currentVoucherId();
    if (!JournalEditingIsAllowed()) {
        tell("You are not allowed to post this voucher");
        return TPostOutcome::Refused;
    }
    if (dm.cdsJournals->fieldByName(QStringLiteral("POSTED")).asInteger() == 1) {
        tell("Already posted");
        dm.cdsJournals->cancel();
        dm.cdsJournals->revertRecord();
        return TPostOutcome::Refused;
    }
    if (!itemsShowSavedVoucher(id)) {
        tell("Save the changes before posting");
        return TPostOutcome::Refused;
    }
    // The departments of the items, as the entry screen's item check finds
    // them, once the checks before it have passed.
    std::optional<bool> departmentsMixed;
    const auto mixesDepartments = [&] {
        if (!departmentsMixed) {
            if (dm.CheckBranchesUsedByJorVoch(*dm.cdsJournalItems) && dm.JorItemsBranches[1] == -1)
                dm.CheckAccDepCount(*dm.cdsJournalItems);
            else
                dm.JorItemsDepClassId = {-1, -1};
            departmentsMixed = dm.JorItemsDepClassId[1] != -1;
        }
        return *departmentsMixed;
    };
    // The voucher, whether its period is open and what the plan's checks
    // read, in the posting's transaction: a posting that asks the user
    // nothing is written in it at once; otherwise the posting goes on below
    // with what it read.
    TPostingReads read;
    std::optional<bool> postedAtOnce;
    bool headerRead = false;
    try {
        RunRetryingUpdateConflicts([&] {
            headerRead = false;
            postedAtOnce = postAskingNothing(id, read, mixesDepartments, headerRead);
        });
    } catch (const AppError&) {
        // The header read before a commit that failed shows the voucher as
        // the database still holds it.
        if (headerRead)
            rereadCurrentVoucher(false, false);
        throw;
    }
    if (postedAtOnce) {
        rereadCurrentVoucher(*postedAtOnce, false, headerRead);
        return TPostOutcome::Posted;
    }
    const TStoredVoucher& voucher = read.voucher;
    if (voucher.posted == 1) {
        tell("Already posted");
        return TPostOutcome::Refused;
    }
    if (!read.periodOpen) {
        tell("Can not post to a closed period");
        return TPostOutcome::Refused;
    }
    if (!voucher.balance().isZero())
        fail("The balance of all the items should be zero");
    if (voucher.fiscalYear != dm.cdsCurFiscalYear->fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger()
        && !GenUtil::ConfirmYesNoCancel(TranslateMessageText(
            QStringLiteral("The Fiscal year chosen is not equal to current fiscal year, Do you want to continue?"))))
        return TPostOutcome::Refused;
    if (voucher.imported == 0 && mixesDepartments() && checkDepartmentMixing(voucher)) {
        dm.JorItemsDepClassId = {-1, -1};
        TfmAcceptDefault().ShowHelpInformationAgain(
            TranslateMessageText(QStringLiteral("Inter Department transfer entries were added... "))
                + TranslateMessageText(QStringLiteral("Make sure amounts are correct before posting!")),
            QStringLiteral("ReConfirmJorAccDepMixingWasDone"), UserConfig);
        return TPostOutcome::TransferItemsAdded;
    }
    const TPostingPlan plan = makePlan(voucher, read.plan);
    bool periodsShut = false;
    try {
        RunRetryingUpdateConflicts([&] {
            periodsShut = inTransaction([&](int transaction) {
                const bool shut = executePlan(plan, transaction);
                headerRead = readShownHeaderIn(transaction);
                return shut;
            });
        });
    } catch (const AppError&) {
        // The header read before a commit that failed shows the voucher as
        // the database still holds it.
        if (headerRead)
            rereadCurrentVoucher(false, false);
        throw;
    }
    // The posting adds items only between branches.
    rereadCurrentVoucher(periodsShut, plan.interBranch.has_value(), headerRead);
    return TPostOutcome::Posted;
}

qint64 CreateReversalVoucher(const TStoredVoucher& voucher)
{
    TdmMain& dm = *dmMain;
    const std::optional<int> transaction = dm.CallerTransaction();
    const auto [period, fiscalYear] = reversalTarget(voucher);
    const int branch = employeeBranch();
    if (SelectSingleValue(dmMis->sqlConn,
                          QStringLiteral("SELECT SHUT_DOWN FROM BRANCH_PERIODS WHERE END_DATE = :E AND BRANCH_ID = :B"),
                          {{QStringLiteral("E"), period}, {QStringLiteral("B"), branch}}, transaction)
            .toInt()
        == 1)
        fail("The period of the reversing voucher is closed");
    const bool conversion = voucher.isCurrencyConversion();
    const qint64 key = dmMis->GetNextTableKey(QStringLiteral("JOURNAL_VOUCHERS"));
    const QString description =
        (TranslateMessageText(QStringLiteral("Reverse:(")) + voucher.description + u')').left(49).trimmed();
    DbQuery header(
        dmMis->sqlConn,
        QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION, SOURCE_KEY,"
                       " LEDGER_ID, SUB_LEDGER, CLASS_ID, POSTED, BRANCH_ID, EMPLOYEE_ID, ORIGINATOR, AUTO_REVERSE,"
                       " REVERSAL_GL_TRANS_ID, IMPORTED) VALUES (:VOUCHER_ID, :PERIOD, :FISCAL_YEAR, :ENTERED_ON,"
                       " :DESCRIPTION, :SOURCE_KEY, :LEDGER_ID, :SUB_LEDGER, 25, 0, :BRANCH_ID, :EMPLOYEE_ID,"
                       " :EMPLOYEE_ID, 0, :REVERSED, 0)"));
    header.setTransaction(transaction);
    header.setParams({{QStringLiteral("VOUCHER_ID"), key},
                      {QStringLiteral("PERIOD"), period},
                      {QStringLiteral("FISCAL_YEAR"), fiscalYear},
                      {QStringLiteral("ENTERED_ON"), voucher.enteredOn},
                      {QStringLiteral("DESCRIPTION"), description},
                      {QStringLiteral("SOURCE_KEY"), voucher.id},
                      {QStringLiteral("LEDGER_ID"), voucher.ledger},
                      {QStringLiteral("SUB_LEDGER"), voucher.subLedger},
                      {QStringLiteral("BRANCH_ID"), branch},
                      {QStringLiteral("EMPLOYEE_ID"), employeeId()},
                      {QStringLiteral("REVERSED"), voucher.id}});
    ExecuteChangingARow(header);
    const QString text = GetBankEntryText(voucher);
    int itemNo = 0;
    for (const TStoredVoucher::Item& item : voucher.items) {
        insertItem(key, ++itemNo, item.account, -item.amount, transaction);
        if (conversion)
            continue;
        if (const int bank = bankOfAccount(item.account))
            insertBankRows(voucher.id, bank, text, voucher.enteredOn, -item.amount, transaction);
    }
    dm.SetJornaleCreditAndDebitTotalFields(key);
    // Born posted, its balances moved by the database; a currency conversion
    // voucher's reversal is posted on its own.
    if (!conversion)
        MarkJournalVoucherPosted(key, transaction);
    return key;
}

qint64 ReverseJournalVoucher(qint64 voucherId)
{
    const TStoredVoucher voucher = ReadStoredVoucher(voucherId);
    if (voucher.posted != 1)
        fail("Record is not posted");
    reversalTarget(voucher); // the next year is made before the transaction
    qint64 reversal = 0;
    RunRetryingUpdateConflicts([&] { reversal = inTransaction([&](int) { return CreateReversalVoucher(voucher); }); });
    return reversal;
}

void NegateAndRepostJournalVoucher(qint64 voucherId)
{
    TdmMain& dm = *dmMain;
    const TStoredVoucher voucher = ReadStoredVoucher(voucherId);
    if (voucher.posted != 1)
        fail("Record is not posted");
    if (!dm.PeriodIsNotClosed(voucher.period))
        fail("Can not post to a closed period");
    const TStoredVoucher negative = negated(voucher);
    TPostingPlan plan = makePlan(negative, readForPlan(negative));
    plan.voucher.description = (QStringLiteral("UNPOST OF: ") + voucher.description).left(400);
    const auto negateAndPost = [&](int transaction) {
        // Unposted (a manager's right, the database checks it), negated and
        // posted again: the balances follow the items in the database, the
        // old amounts out and the negated ones in.
        dmMis->sqlConn.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 0, DESCRIPTION = :D WHERE VOUCHER_ID = :ID"),
                               {{QStringLiteral("ID"), voucherId}, {QStringLiteral("D"), plan.voucher.description}}, transaction);
        dmMis->sqlConn.execute(QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET AMOUNT = -AMOUNT WHERE VOUCHER_ID = :ID"),
                               {{QStringLiteral("ID"), voucherId}}, transaction);
        executePlan(plan, transaction);
    };
    RunRetryingUpdateConflicts([&] { inTransaction(negateAndPost); });
    rereadCurrentVoucher();
}

TUnpostOutcome UnpostJournalVoucher()
{
    ClientDataSet& journals = *dmMain->cdsJournals;
    const qint64 id = currentVoucherId();
    if (journals.fieldByName(QStringLiteral("POSTED")).asInteger() != 1) {
        tell("Record is not posted");
        return TUnpostOutcome::Nothing;
    }
    if (CurrentSecurityLevel() < 2) {
        tell("Unposting or reversing a voucher needs a manager");
        return TUnpostOutcome::Nothing;
    }
    switch (Dialogs::instance().askYesNoCancel(
        {}, TranslateMessageText(QStringLiteral("Changing same record or creating a reversal record. Reversal?")))) {
    case DialogAnswer::Yes:
        ReverseJournalVoucher(id);
        rereadCurrentVoucher();
        return TUnpostOutcome::Reversed;
    case DialogAnswer::No:
        if (CurrentSecurityLevel() < 4) {
            tell("Only a user of security level 4 can change a posted voucher");
            return TUnpostOutcome::Nothing;
        }
        NegateAndRepostJournalVoucher(id);
        return TUnpostOutcome::Negated;
    default:
        return TUnpostOutcome::Nothing;
    }
}

namespace {
struct THistoryLine {
    int party = 0;
    int year = 0;
    QDate period;
    Money amount;
};

// The lines a voucher wrote into a party's history (the program's own
// table and column names).
QList<THistoryLine> historyLines(const QString& history, const QString& party, qint64 voucherId, int transaction)
{
    QList<THistoryLine> lines;
    DbQuery query(
        dmMis->sqlConn,
        QStringLiteral("SELECT %1, FISCAL_YEAR_START, PERIOD, AMOUNT FROM %2 WHERE JOR_VOUCH_ID = :ID").arg(party, history));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ID"), voucherId);
    for (query.open(); !query.eof(); query.next())
        lines.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toDate(),
                      query.value(3).isNull() ? Money() : query.value(3).value<Money>()});
    return lines;
}
}

void DeleteDocumentJournalVoucher(qint64 voucherId)
{
    const TStoredVoucher voucher = ReadStoredVoucher(voucherId);
    if (voucher.posted == 1)
        fail("The record is posted, It can not be deleted, a correcting record should be created");
    const struct {
        int kind;
        const char* table;
        const char* history;
        const char* historyFailure;
        const char* totals;
        const char* party;
    } sources[] = {{20, "VENDOR_INVOICES", "VEND_TRANS_HISTORY", "Failed to delete vendor history record", "VEND_ACC_TOTALS", "VENDOR_ID"},
                   {23, "CUST_INVOICES", "CUST_TRANS_HISTORY", "Failed to delete customer history record", "CUST_ACC_TOTALS",
                    "CUSTOMER_ID"}};
    const auto source = std::find_if(std::begin(sources), std::end(sources),
                                     [&](const auto& s) { return s.kind == voucher.classId; });
    if (source == std::end(sources)) {
        const bool known = dmReport && dmReport->cdsTblNames->active()
                           && !dmReport->cdsTblNames->lookup(QStringLiteral("CODE"), voucher.classId, QStringLiteral("CODE")).isNull();
        fail(known ? "Failed to unpost the source record" : "Failed to complete the deletion process");
    }
    const QString table = QString::fromLatin1(source->table);
    if (!tableExists(table))
        fail("Failed to unpost the source record");
    const auto described = [](ClientDataSet* list, const char* key, int value) {
        return list->lookup(QString::fromLatin1(key), value, QStringLiteral("DESCRIPTION")).toString();
    };
    ShowTranslatedMessage(TranslateMessageText(QStringLiteral("Record the following information in case you need to do any fixes."))
                          + TranslateMessageText(QStringLiteral(" Source application or ledger: "))
                          + described(dmMain->cdsTransLedgers, "LEDGER_ID", voucher.ledger) + u'\n'
                          + TranslateMessageText(QStringLiteral(" Database key: ")) + QString::number(voucher.sourceKey) + u'\n'
                          + TranslateMessageText(QStringLiteral(" Database table related to: "))
                          + TdmMain::TransClassText(voucher.subLedger));
    const QString history = QString::fromLatin1(source->history);
    const bool hasHistory = tableExists(history);
    RunRetryingUpdateConflicts([&] { inTransaction([&](int transaction) {
        const QVariantMap key{{QStringLiteral("K"), voucher.sourceKey}};
        if (dmMis->sqlConn.execute(
                QStringLiteral("UPDATE %1 SET RELEATED_REC_REF = NULL, POSTED = 0 WHERE INVOICE_ID = :K").arg(table), key,
                transaction)
            == 0)
            fail("Failed to unpost the source record");
        const QVariantMap id{{QStringLiteral("ID"), voucherId}};
        if (hasHistory) {
            // The voucher's history lines go, and their amounts leave the
            // party's period balances with them.
            const QString party = QString::fromLatin1(source->party);
            const QList<THistoryLine> lines = historyLines(history, party, voucherId, transaction);
            TPartyBalances balances(dmMis->sqlConn, QString::fromLatin1(source->totals), party);
            for (const THistoryLine& line : lines)
                balances.add(line.party, line.year, dmMain->GetPeriodNumber(line.period, line.year), -line.amount, transaction);
            if (!lines.isEmpty()
                && dmMis->sqlConn.execute(QStringLiteral("DELETE FROM %1 WHERE JOR_VOUCH_ID = :ID").arg(history), id, transaction)
                       == 0)
                fail(source->historyFailure);
        }
        dmMis->sqlConn.execute(QStringLiteral("DELETE FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :ID"), id, transaction);
        if (dmMis->sqlConn.execute(QStringLiteral("DELETE FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = :ID"), id, transaction) != 1)
            fail("Failed to delete the master record");
    }); });
    tell("The link was removed and record is unposted. You can delete or modify the source record");
}
