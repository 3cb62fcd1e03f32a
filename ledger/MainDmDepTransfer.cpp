// Inter-department transfers: the transfer and transfer gain/loss accounts
// of the departments, the checks that tell whether a voucher's lines mix
// departments or branches, and the transfer lines written into a voucher or
// staged for a document posting.

#include "ledger/MainDm.h"

#include "foundation/Translate.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace {
// Finds the department or branch that a voucher's accounts belong to and books the amounts that
// move between two departments. Two company settings name the categories for transfers and for
// gain or loss; departmentAccount turns a category, the employee's branch and a department into an
// account. The checks scan a dataset's ACCOUNT_ID values and leave up to two departments or
// branches in JorItemsDepClassId and JorItemsBranches, where -1 marks a free slot.
// InterDepTransferEntries writes the lines into a voucher at once, while GetDepTransferEntries
// adds the same figures up in cdsDepTransJoVoItems.
const QString FinancialId = QStringLiteral("FINANCIAL_ID");

int transferCategory()
{
    return CompanyInteger("TRANSFER_FINAN_ID");
}

int gainLossCategory()
{
    return CompanyInteger("TRANSFER_GAIN_LOSE_FINAN_ID");
}

// Reserved categories c990..c999 of the five classes hold the accounts the
// system itself relies on.
bool reservedCategory(int category)
{
    // For example 2995 leaves 995 and is reserved, 2989 leaves 989 and is not, and 6990 lies
    // outside the range.
    return category >= 1990 && category <= 5999 && category % 1000 >= 990;
}

// The ACCOUNT_ID of every row of a dataset, without moving its cursor.
QList<qint64> lineAccounts(ClientDataSet& lines)
{
    QList<qint64> accounts;
    const Field& account = lines.fieldByName(QStringLiteral("ACCOUNT_ID"));
    // Record numbers start at 1, so the loop includes recordCount itself; an empty dataset gives
    // an empty list.
    for (int recNo = 1; recNo <= lines.recordCount(); ++recNo)
        accounts << lines.valueAt(recNo, account).toLongLong();
    return accounts;
}

// Records value in the first free slot unless a slot holds it; false when
// both slots hold other values (a third one met).
bool noteInSlots(std::array<int, 2>& held, int value)
{
    // Slots fill from the left. Starting from {-1, -1}, the values 3, 3 and 5 leave {3, 5} and
    // return true each time; a following 7 returns false and changes nothing.
    for (int& slot : held) {
        if (slot == value)
            return true;
        if (slot == -1) {
            slot = value;
            return true;
        }
    }
    return false;
}

// The account of the category in the logged-in user's branch and, unless
// department is 0, in that department.
qint64 departmentAccount(ClientDataSet& accounts, int category, int department, const char* noCategory)
{
    // A category of 0 is refused before the lookup, with the caller's own message, so the user
    // learns which company setting is absent.
    if (category == 0)
        throw AppError(TranslateMessageText(QString::fromLatin1(noCategory)));
    const int branch = dmMis->cdsCurEmp->fieldByName(QStringLiteral("BRANCH_ID")).asInteger();
    const QVariant found = department != 0
                               ? accounts.lookup(QStringLiteral("FINANCIAL_ID;BRANCH_ID;DEPARTMENT_ID"),
                                                 QVariantList{category, branch, department}, QStringLiteral("ACCOUNT_ID"))
                               : accounts.lookup(QStringLiteral("FINANCIAL_ID;BRANCH_ID"), QVariantList{category, branch},
                                                 QStringLiteral("ACCOUNT_ID"));
    // A lookup without a match converts to 0; throwing here keeps callers from writing lines to
    // account 0.
    if (found.toLongLong() == 0)
        throw AppError(TranslateMessageText(QStringLiteral("The account was not found")));
    return found.toLongLong();
}

// Adds amount to the staged row of the account, or stages a row.
void stage(ClientDataSet& rows, qint64 control, qint64 account, Money amount)
{
    // Staged amounts are netted per account: 100 followed by -30 leaves one row of 70. An existing
    // row keeps the control value it was first staged with.
    if (rows.locate(QStringLiteral("AccId"), account)) {
        rows.edit();
        Field& sum = rows.fieldByName(QStringLiteral("Amount"));
        sum.setAsMoney(sum.asMoney() + amount);
        rows.post();
        return;
    }
    rows.appendRecord({control, account, QVariant::fromValue(amount)});
}
}

// The rate comes from the current row of cdsBranches, so the result depends on where that cursor
// stands. The sign of Amount is dropped: 1000 and -1000 give the same commission.
Money TdmMain::DepTransferCommission(Money Amount)
{
    ClientDataSet& branches = *dmMis->cdsBranches;
    const double rate = branches.active() && !branches.isEmpty()
                            ? branches.fieldByName(QStringLiteral("INT_DEP_TRANS_COMM_RATE")).asFloat()
                            : 0.0;
    if (rate == 0.0)
        return {};
    return PercentOf(Amount, rate).abs();
}

// Department 0 leaves the department out of the search, so category and branch alone pick the
// account. A missing account throws; the result is not 0.
qint64 TdmMain::GetDepTransferAccount(int Department)
{
    return departmentAccount(cdsAccounts->opened(), transferCategory(), Department,
                             "Transfer financial category is not defined in the company");
}

qint64 TdmMain::GetDepTransferGainLossAccount(int Department)
{
    return departmentAccount(cdsAccounts->opened(), gainLossCategory(), Department,
                             "transfer gain/loss financial category is not defined in the company");
}

// Unlike GetDepTransferAccount, this takes the branch from the caller and answers 0 instead of
// throwing when the chart, the transfer category or a matching account is missing, so callers have
// to test for 0.
qint64 TdmMain::GetInterDepTransferAccount(int aBranchId, int AdminOrgId)
{
    const QString chart = dmMis->DepDivOrgChart;
    const int category = transferCategory();
    if (chart.isEmpty() || category == 0)
        return 0;
    // The chart's first character decides which column AdminOrgId is compared with: departments
    // for '1', divisions for anything else.
    const QString unit = chart.startsWith(u'1') ? QStringLiteral("DEPARTMENT_ID") : QStringLiteral("DIVISION_ID");
    return cdsAccounts->opened()
        .lookup(QStringLiteral("FINANCIAL_ID;BRANCH_ID;") + unit, QVariantList{category, aBranchId, AdminOrgId},
                QStringLiteral("ACCOUNT_ID"))
        .toLongLong();
}

// The setup is checked first: a transfer or gain/loss category without accounts is reported to the
// user and gives false. After that the result tells whether AccId, or some line of aCds when AccId
// is 0, falls in one of the two categories or in a reserved one.
bool TdmMain::InterDepTransferAccountsExist(qint64 AccId, ClientDataSet* aCds)
{
    ClientDataSet& glAccounts = cdsGlAccounts->opened();
    const int transfer = transferCategory();
    const int gainLoss = gainLossCategory();
    const auto hasAccounts = [&glAccounts](int category) {
        return category != 0 && !glAccounts.lookup(FinancialId, category, QStringLiteral("ACCOUNT_ID")).isNull();
    };
    if (!hasAccounts(transfer)) {
        ShowTranslatedMessage(QStringLiteral("Transfer financial category is not defined in the company"));
        return false;
    }
    if (!hasAccounts(gainLoss)) {
        ShowTranslatedMessage(QStringLiteral("Transfer gain/loss financial category is not defined in the company"));
        return false;
    }
    ClientDataSet& accounts = cdsAccounts->opened();
    // An unknown account throws rather than passing as an ordinary one.
    const auto transferKind = [&](qint64 account) {
        const QVariant category = accounts.lookup(QStringLiteral("ACCOUNT_ID"), account, FinancialId);
        if (category.isNull())
            throw AppError(TranslateMessageText(QStringLiteral("Transfer Account was not found")));
        const int value = category.toInt();
        return value == transfer || value == gainLoss || reservedCategory(value);
    };
    if (AccId != 0)
        return transferKind(AccId);
    if (!aCds)
        return false;
    for (qint64 account : lineAccounts(*aCds))
        if (transferKind(account))
            return true;
    return false;
}

// The result tells whether the two accounts lie in different departments. AccId is input and
// output: it becomes 0 when it lies in the counter account's department. With admin in 1 and
// counter in 2, an AccId in 2 is cleared and one in 1 stays.
bool TdmMain::AccRequiresDepTransfer(qint64 AdminAccId, qint64 CounterAccId, qint64& AccId)
{
    const int adminDep = GetAccDepComp(AdminAccId);
    const int counterDep = GetAccDepComp(CounterAccId);
    if (adminDep == counterDep) {
        if (AccId != 0 && GetAccDepComp(AccId) == adminDep)
            AccId = 0;
        return false;
    }
    if (AccId != 0 && GetAccDepComp(AccId) == counterDep)
        AccId = 0;
    return true;
}

// Two departments pass only if one of them is CurBranchAdminClass; a third ends the scan with
// false. When there is at most one accounting department the answer is true and JorItemsDepClassId
// keeps its former content.
bool TdmMain::CheckAccDepCount(ClientDataSet& aCds)
{
    ClientDataSet* departments = dmMis->cdsAccountingDep;
    if (!departments || !departments->active() || departments->recordCount() <= 1)
        return true;
    JorItemsDepClassId = {-1, -1};
    for (qint64 account : lineAccounts(aCds))
        if (!noteInSlots(JorItemsDepClassId, GetAccDepComp(account)))
            return false;
    if (JorItemsDepClassId[1] != -1)
        return JorItemsDepClassId[0] == CurBranchAdminClass || JorItemsDepClassId[1] == CurBranchAdminClass;
    return true;
}

// Two branches pass only if one of them is branch 0: lines in 0 and 4 give true, lines in 3 and 4
// give false, and so does a third branch.
bool TdmMain::CheckBranchesUsedByJorVoch(ClientDataSet& aCds)
{
    JorItemsBranches = {-1, -1};
    for (qint64 account : lineAccounts(aCds))
        if (!noteInSlots(JorItemsBranches, GetBranchNo(account)))
            return false;
    return JorItemsBranches[1] == -1 || JorItemsBranches[0] == 0 || JorItemsBranches[1] == 0;
}

int TdmMain::GetBranchNo(qint64 Acc)
{
    const QVariant branch = cdsGlAccounts->opened().lookup(QStringLiteral("ACCOUNT_ID"), Acc, QStringLiteral("BRANCH_ID"));
    if (branch.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Account no ")) + QString::number(Acc)
                       + TranslateMessageText(QStringLiteral(" was not found")));
    return branch.toInt();
}

// RecNo comes in as the last line number used and goes out as the new last one: 3 becomes 5
// without a commission and 7 with one. For an amount of 1000 and a commission of 20, the admin
// department gets 1020 and -20, the other -1020 and 20, so they net to 1000 and -1000 and the
// lines together to zero.
void TdmMain::InterDepTransferEntries(Money AdminTotalAmount, int JorVoDepId, int AdminDepId, qint64 key, int& RecNo)
{
    const Money commission = DepTransferCommission(AdminTotalAmount);
    const Money moved = AdminTotalAmount + commission;
    InsertJourItem(moved, GetDepTransferAccount(AdminDepId), key, ++RecNo);
    InsertJourItem(-moved, GetDepTransferAccount(JorVoDepId), key, ++RecNo);
    if (commission.isZero())
        return;
    InsertJourItem(-commission, GetDepTransferGainLossAccount(AdminDepId), key, ++RecNo);
    InsertJourItem(commission, GetDepTransferGainLossAccount(JorVoDepId), key, ++RecNo);
}

// Rows of earlier calls stay and are added to, so successive calls accumulate until the dataset is
// emptied. The commission is returned so that the caller need not work it out again.
Money TdmMain::GetDepTransferEntries(Money AdminTotalAmount, int JorVoDepId, int AdminDepId, Money)
{
    ClientDataSet& rows = *cdsDepTransJoVoItems;
    if (!rows.active())
        rows.createDataSet();
    // Without the change log, repeated edits of a staged row leave no change records behind.
    if (rows.logChanges())
        rows.setLogChanges(false);
    const Money commission = DepTransferCommission(AdminTotalAmount);
    const Money moved = AdminTotalAmount + commission;
    // This account also serves as the control value of both transfer rows; the gain/loss rows
    // carry 0 instead.
    const qint64 adminTransfer = GetDepTransferAccount(AdminDepId);
    stage(rows, adminTransfer, adminTransfer, moved);
    stage(rows, adminTransfer, GetDepTransferAccount(JorVoDepId), -moved);
    if (!commission.isZero()) {
        stage(rows, 0, GetDepTransferGainLossAccount(JorVoDepId), commission);
        stage(rows, 0, GetDepTransferGainLossAccount(AdminDepId), -commission);
    }
    return commission;
}
