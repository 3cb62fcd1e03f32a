/*
 * Closes a fiscal year through three calls made per branch, each relying on what the one before
 * stored. GenerateClosingVouchers closes revenue, expense and drawings to equity in period 13,
 * gathers tax balances in the administering department and sets the year to -1. SetOpeningBalances
 * carries balances into the next year and marks the branch's periods with CLOSING_FLAG -1.
 * CloseYear sets the year to 1 once all its periods carry that mark. PrepareYearClosing picks the
 * year beforehand and fills the TYearClosing passed to all three. Each call's ledger writes share
 * one transaction, run again from the start after a conflict.
 */
#include "general_ledger/YearClosing.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "general_ledger/ClosingVoucher.h"
#include "ledger/CategoryAccount.h"
#include "ledger/GenShared.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <optional>
#include <tuple>

namespace {
// For alias B and last 2 the text is COALESCE(B.OPEN_BALANCE, 0) + COALESCE(B.PERIOD1_BALANCE, 0)
// + COALESCE(B.PERIOD2_BALANCE, 0). With 12 the sum stops before the closing vouchers, with 13 it
// takes them in. COALESCE keeps one null cell from making the whole sum null.
QString sumOfPeriods(const QString& alias, int last)
{
    QString sum = QStringLiteral("COALESCE(%1.OPEN_BALANCE, 0)").arg(alias);
    for (int n = 1; n <= last; ++n)
        sum += QStringLiteral(" + COALESCE(%1.PERIOD%2_BALANCE, 0)").arg(alias).arg(n);
    return sum;
}

void refreshYears()
{
    for (ClientDataSet* list : {dmMain->cdsFiscalYears, dmMain->cdsBranchPeriodsByYear})
        if (list->active() && list->changeCount() == 0 && list->provider())
            list->refresh();
}

// The year's row as a generation left it (its closing state and period
// 13), read again by its key: a generation changes no other year and no
// branch period. The whole lists when the row is not at hand there.
void refreshYearRow(int year)
{
    if (!refreshRecordOf(*dmMain->cdsFiscalYears, QStringLiteral("FISCAL_YEAR_START"), year))
        refreshYears();
}

// ---- The generation ----

struct TGeneration {
    // One object serves one run of the transaction: a repeated run builds a new one, so the ids,
    // flags and looked-up accounts of the failed run are not carried over. Only state outlives it.
    explicit TGeneration(TYearClosing& State) : state(State) {}

    TYearClosing& state;
    int branch = 0;
    int transaction = 0;
    // The department that administers the branch; the other departments' tax balances are gathered
    // on its accounts.
    int adminDep = 0;
    QList<qint64> reusedIds;   // ids of the vouchers a regeneration deleted, taken back last first
    QList<qint64> freshIds;    // new ids taken together from KEYS, first first
    // This flag and the next stay true until classAccounts has taken those accounts once. Left
    // true, each further unit would close the same accounts again.
    bool branchAccountsWithoutDepartment = true;
    bool companyAccounts = true;
    QString yearText;
    // Keyed by category, department and division; the branch is fixed for the run and needs no
    // place in the key.
    QMap<std::tuple<int, int, int>, qint64> counterAccounts;

    Money yearBalance(qint64 account)
    {
        // Periods up to 12 only: the closing vouchers of this run carry PERIOD_NO 13, so writing
        // them does not change what a later call reads here.
        const QVariant value = SelectClosingValue(QStringLiteral("SELECT %1 FROM GL_ACC_BALANCES B WHERE B.FISCAL_YEAR_START = :Y"
                                                          " AND B.ACCOUNT_ID = :A")
                                               .arg(sumOfPeriods(QStringLiteral("B"), 12)),
                                           {{QStringLiteral("Y"), state.Year}, {QStringLiteral("A"), account}}, transaction);
        // An account without a balance row for the year counts as zero.
        return value.isNull() ? Money() : value.value<Money>();
    }

    // The unit's account of a category, read by key from the book once per
    // generation: the chart itself is not read.
    qint64 account(int category, int department, int division)
    {
        const auto key = std::tuple(category, department, division);
        auto found = counterAccounts.constFind(key);
        if (found == counterAccounts.cend())
            found = counterAccounts.insert(key, CategoryAccountInBook(category, branch, department, division, transaction));
        return *found;
    }

    TClosingVoucher header(int voucherBranch, const QString& description)
    {
        // The voucher is marked as posted from the start. For a year ending 31 December
        // Period13Date is 1 January, and ENTERED_ON gets 31 December.
        QVariantMap values = ClosingVoucherHeader(state.Period13Date, state.Year, voucherBranch, 107, description);
        values.insert(QStringLiteral("ENTERED_ON"), state.Period13Date.addDays(-1));
        values.insert(QStringLiteral("POSTED"), 1);
        values.insert(QStringLiteral("PERIOD_NO"), 13);
        // Ids of deleted vouchers go first, then the block from takeIds; with neither, no
        // VOUCHER_ID is passed. reusedIds is filled in descending order, so from 52, 51, 50 the
        // first voucher takes 50.
        if (!reusedIds.isEmpty())
            values.insert(QStringLiteral("VOUCHER_ID"), reusedIds.takeLast());
        else if (!freshIds.isEmpty())
            values.insert(QStringLiteral("VOUCHER_ID"), freshIds.takeFirst());
        return TClosingVoucher(values, transaction);
    }

    // The ids of the next vouchers, those the taken-back ids do not cover
    // taken from KEYS at once (in a transaction of their own, as a single
    // one is).
    void takeIds(int vouchers)
    {
        // For 3 vouchers with 1 id taken back, 2 are missing and come as one block of consecutive
        // numbers. With 2 taken back only 1 is missing and no block is taken.
        const int missing = vouchers - int(reusedIds.size()) - int(freshIds.size());
        if (missing < 2)
            return;
        const qint64 first = dmMis->GetNextTableKeyBlock(QStringLiteral("JOURNAL_VOUCHERS"), missing);
        for (int n = 0; n < missing; ++n)
            freshIds.append(first + n);
    }

    QString unitLabel(int department, int division)
    {
        QString label = tr("Branch: ") + dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), branch, QStringLiteral("NAME")).toString();
        if (department > 0)
            label += tr(";DEP: ") + dmMis->cdsDepartments->lookup(QStringLiteral("DEPARTMENT_ID"), department, QStringLiteral("DESCRIPTION")).toString();
        if (division > 0)
            label += QStringLiteral(";DIV: ")
                     + dmMis->cdsDivisions->lookup(QStringLiteral("DIVISION_ID"), division, QStringLiteral("DESCRIPTION")).toString();
        return label;
    }

    // Transfer lines between the unit's department and the administration
    // department's, when the company's accounts carry departments (the
    // counter account's department is read only then).
    void transferLines(TClosingVoucher& voucher, int fromDep, Money amount, qint64 counterAccount)
    {
        if (dmMis->DepDivOrgChart.isEmpty())
            return;
        const int counterDep = dmMain->GetAccDepComp(counterAccount);
        if (fromDep == counterDep)
            return;
        const qint64 unitTransfer = dmMain->GetInterDepTransferAccount(branch, fromDep);
        const qint64 adminTransfer = dmMain->GetInterDepTransferAccount(branch, adminDep);
        // The -amount line balances the counter account's department only if the administration's
        // transfer account lies in it; otherwise the whole run is given up.
        if (counterDep != dmMain->GetAccDepComp(adminTransfer))
            fail("Not the same department");
        // Keeps each department balanced by itself. With an amount of 100 the unit's accounts
        // already hold -100 and the counter account +100; the unit's transfer account gets +100
        // and the administration's -100, so both departments come to zero.
        voucher.line(unitTransfer, amount);
        voucher.line(adminTransfer, -amount);
    }

    using ClassAccounts = QList<std::pair<qint64, Money>>;

    // The revenue and expense accounts to close for the unit, with the
    // branch's accounts without department and the company-level ones the
    // first time, in that order, each with its year balance (read with it,
    // as yearBalance reads it): one statement for both classes.
    std::pair<ClassAccounts, ClassAccounts> classAccounts(int department, int division)
    {
        QString unit = QStringLiteral("A.BRANCH_ID = :B");
        QVariantMap params{{QStringLiteral("B"), branch}, {QStringLiteral("Y"), state.Year}};
        // Department and division both 0 mean the whole branch. A division narrows the choice in
        // addition to the department, not in place of it.
        if (department != 0 || division != 0) {
            unit += QStringLiteral(" AND A.DEPARTMENT_ID = :DEP");
            params.insert(QStringLiteral("DEP"), department);
        }
        if (division != 0) {
            unit += QStringLiteral(" AND A.DIVISION_ID = :DIV");
            params.insert(QStringLiteral("DIV"), division);
        }
        QStringList units{unit};
        // The sort keys run beside the conditions: within a class the unit's own accounts come
        // first, then the branch's without department, then the company-level ones.
        QStringList order{QStringLiteral("F.CLASS")};
        if (companyAccounts) {
            units << QStringLiteral("A.BRANCH_ID IS NULL");
            order << QStringLiteral("IIF(A.BRANCH_ID IS NULL, 1, 0)");
        }
        if (department != 0 && branchAccountsWithoutDepartment) {
            units << QStringLiteral("A.BRANCH_ID = :B AND (A.DEPARTMENT_ID IS NULL OR A.DEPARTMENT_ID = 0)");
            order << QStringLiteral("IIF(COALESCE(A.DEPARTMENT_ID, 0) = 0, 1, 0)");
        }
        order << QStringLiteral("F.FINANCIAL_ID, A.ACCOUNT_ID");
        // Each condition stands in its own brackets, joined by OR, so an account matching several
        // still comes once. The LEFT JOIN keeps accounts without a balance row; their sum is 0 and
        // closeClass skips them.
        DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT A.ACCOUNT_ID, %1, F.CLASS FROM ACCOUNTS A JOIN FINANCIAL F ON"
                                                   " F.FINANCIAL_ID = A.FINANCIAL_ID LEFT JOIN GL_ACC_BALANCES B ON B.ACCOUNT_ID ="
                                                   " A.ACCOUNT_ID AND B.FISCAL_YEAR_START = :Y WHERE F.CLASS IN (3, 4) AND ((%2))"
                                                   " ORDER BY %3")
                                        .arg(sumOfPeriods(QStringLiteral("B"), 12), units.join(QStringLiteral(") OR (")),
                                             order.join(QStringLiteral(", "))));
        query.setTransaction(transaction);
        query.setParams(params);
        std::pair<ClassAccounts, ClassAccounts> accounts;
        for (query.open(); !query.eof(); query.next()) {
            const QVariant balance = query.value(1);
            (query.value(2).toInt() == 3 ? accounts.first : accounts.second)
                .append({query.value(0).toLongLong(), balance.isNull() ? Money() : balance.value<Money>()});
        }
        // The first unit processed takes the shared accounts along, so their balances go to that
        // unit's counter account. A unit without department leaves this flag alone, as it does not
        // take those accounts separately.
        if (department != 0)
            branchAccountsWithoutDepartment = false;
        companyAccounts = false;
        return accounts;
    }

    // Revenue (3) or expense (4) accounts to the income summary (or
    // retained earnings): the sum of their year balances.
    Money closeClass(int cls, const ClassAccounts& accounts, int department, int division)
    {
        const char* text = cls == 3 ? "Year end closing: resetting revenue accounts to retained earning. Year: "
                                    : "Year end closing: resetting expense accounts to retained earning. Year: ";
        TClosingVoucher voucher = header(branch, tr(text) + yearText + QStringLiteral(" ") + tr("and branch:") + QStringLiteral(" ") + QString::number(branch));
        Money total;
        for (const auto& [account, balance] : accounts) {
            if (balance.isZero())
                continue;
            // Balances of 300, 0 and -50 give lines of -300 and +50, which bring both accounts to
            // zero, and a total of 250 for the counter account.
            voucher.line(account, -balance);
            total += balance;
            state.Log << tr("Moving balance of account: ") + QString::number(account);
        }
        // No account had a balance: the header begun above is removed so that no empty voucher
        // stays behind. The id it took is not handed to the next one.
        if (voucher.lineCount() == 0) {
            dmMis->sqlConn.execute(QStringLiteral("DELETE FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = :K"),
                                   {{QStringLiteral("K"), voucher.key()}}, transaction);
            return {};
        }
        if (!total.isZero()) {
            // With an income summary category the result passes through it and closeIncomeSummary
            // moves it on; without one it goes to retained earnings directly.
            const qint64 counter = account(state.IncomeSummaryFinan > 0 ? state.IncomeSummaryFinan : state.RetainedEarningsFinan,
                                           department, division);
            voucher.line(counter, total);
            transferLines(voucher, department, total, counter);
        }
        voucher.finish();
        return total;
    }

    void closeIncomeSummary(Money amount, int department, int division)
    {
        const qint64 summary = account(state.IncomeSummaryFinan, department, division);
        const qint64 retained = account(state.RetainedEarningsFinan, department, division);
        TClosingVoucher voucher = header(branch, tr("Year End Closing: Resetting income summary account to retained earning. Year: ")
                                                     + yearText + QStringLiteral(" ") + tr("and") + QStringLiteral(" ") + unitLabel(department, division));
        // Undoes on the summary account what the two class vouchers put there: amount is their
        // combined total, so the summary comes back to zero and retained earnings takes the
        // result.
        voucher.line(summary, -amount);
        voucher.line(retained, amount);
        // With DepDivOrgChart empty both departments read as 0, so the transfer lines below are
        // left out.
        const int summaryDep = dmMis->DepDivOrgChart.isEmpty() ? 0 : dmMain->GetAccDepComp(summary);
        const int retainedDep = dmMis->DepDivOrgChart.isEmpty() ? 0 : dmMain->GetAccDepComp(retained);
        if (summaryDep != retainedDep) {
            const qint64 adminTransfer = dmMain->GetInterDepTransferAccount(branch, adminDep);
            const int adminTransferDep = dmMain->GetAccDepComp(adminTransfer);
            const qint64 other = dmMain->GetInterDepTransferAccount(branch, summaryDep == adminTransferDep ? retainedDep : summaryDep);
            voucher.line(other, amount);
            voucher.line(adminTransfer, -amount);
        }
        voucher.finish();
    }

    void consolidateTax(int department, int division)
    {
        int accruedCategory = 0, taxCategory = 0;
        // The accrued category comes back through the first argument, the deferred one as the
        // result; taxCategory is not used further.
        const int deferredCategory = dmMain->SetTaxFinancialCatagories(accruedCategory, taxCategory);
        const qint64 p = account(accruedCategory, department, division), q = account(deferredCategory, department, division);
        const qint64 p0 = account(accruedCategory, adminDep, 0), q0 = account(deferredCategory, adminDep, 0);
        const Money x = yearBalance(p), z = yearBalance(q);
        // Decided before a header is made, so a unit without tax balances uses no voucher id.
        if (x.isZero() && z.isZero())
            return;
        TClosingVoucher voucher = header(branch, tr("Year End Closing: Resetting income summary account to retained earning. Year: ")
                                                     + yearText + QStringLiteral(" ") + tr("and") + QStringLiteral(" ") + unitLabel(department, division));
        for (const auto& [from, to, amount] : {std::tuple(p, p0, x), std::tuple(q, q0, z)}) {
            // Either pair may be missing: with 40 accrued and nothing deferred the voucher holds
            // -40 on the unit's account and +40 on the administering department's, plus transfer
            // lines where the departments differ.
            if (amount.isZero())
                continue;
            voucher.line(from, -amount);
            voucher.line(to, amount);
            transferLines(voucher, department, amount, to);
        }
        voucher.finish();
    }

    void closeDrawings()
    {
        const int adminOrg = dmMain->GetBranchFinanAdminDep(0);
        const qint64 drawings = dmMain->ConvertFinancialToAnAccount(state.DividentExpenseFinan, 0, 0, adminOrg, 0, -1, -1, -1);
        const qint64 retained = dmMain->ConvertFinancialToAnAccount(state.RetainedEarningsFinan, 0, 0, adminOrg, 0, -1, -1, -1);
        // The drawings balance is the year's up to period 12. A balance of 800 gives +800 on
        // retained earnings and -800 on the drawings account.
        const Money balance = yearBalance(drawings);
        if (balance.isZero())
            return;
        TClosingVoucher voucher =
            header(0, tr("Year End Closing: Resetting Dividend (Drawings) to retained earning. Year: ")
                          + QString::number(TdmMain::ConvertToCalanderFiscalYear(fromDayNumber(state.Year))));
        voucher.line(retained, balance);
        voucher.line(drawings, -balance);
        voucher.finish();
    }

    void processUnit(int department, int division, bool consolidate)
    {
        // The administering department is passed over: its own accounts are where the others' tax
        // balances go.
        if (consolidate && department != adminDep)
            consolidateTax(department, division);
        state.Log << tr("Creating voucher to move revenue to equity") << tr("Creating voucher to move account balances to next year");
        // Covers the revenue, the expense and, with an income summary, the summary voucher. Taken
        // after the tax voucher, which may have used one of the ids taken back.
        takeIds(state.IncomeSummaryFinan > 0 ? 3 : 2);
        // Called once per unit, since it clears the flags for the shared accounts; one call serves
        // both classes.
        const auto [revenueAccounts, expenseAccounts] = classAccounts(department, division);
        const Money revenue = closeClass(3, revenueAccounts, department, division);
        const Money expense = closeClass(4, expenseAccounts, department, division);
        // A revenue total of -1000 and an expense total of 600 give -400, the sum the two vouchers
        // left on the summary account.
        if (state.IncomeSummaryFinan > 0)
            closeIncomeSummary(revenue + expense, department, division);
    }
};

QList<int> firstColumn(ClientDataSet* list)
{
    QList<int> values;
    if (!list || !list->active())
        return values;
    for (int n = 1; n <= list->recordCount(); ++n)
        values << list->valueAt(n, list->field(0)).toInt();
    return values;
}

// The vouchers and their items deleted by key; a posted one is unposted
// first (a manager's right, the database checks it), its items taking their
// balances out as they go. None: no statement at all.
void deleteVouchers(const QList<qint64>& vouchers, int transaction)
{
    if (vouchers.isEmpty())
        return;
    DbQuery unpost(dmMis->sqlConn, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 0 WHERE VOUCHER_ID = :ID AND POSTED = 1"));
    DbQuery items(dmMis->sqlConn, QStringLiteral("DELETE FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :ID"));
    DbQuery header(dmMis->sqlConn, QStringLiteral("DELETE FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = :ID"));
    // Statement by statement, not voucher by voucher: all vouchers are unposted before the first
    // item goes, and headers go last because items refer to them.
    for (DbQuery* statement : {&unpost, &items, &header}) {
        statement->setTransaction(transaction);
        for (const qint64 voucher : vouchers) {
            statement->setParam(QStringLiteral("ID"), voucher);
            statement->execute();
        }
    }
}

void markBranch(int year, int branch, std::optional<int> transaction)
{
    // -1 lies outside the steps that period closing keeps in the same column; CloseYear takes it
    // as the sign that the opening balances are set.
    dmMis->sqlConn.execute(
        QStringLiteral("UPDATE BRANCH_PERIODS SET CLOSING_FLAG = -1 WHERE FISCAL_YEAR_START = :Y AND BRANCH_ID = :B"),
        {{QStringLiteral("Y"), year}, {QStringLiteral("B"), branch}}, transaction);
}

// The branch's closing vouchers of the year move from the closing date onto
// the year's last day, so that a list of the year by dates holds them;
// they keep PERIOD_NO 13 and with it their period-13 balances. A posted
// one is unposted for the move (a manager's right, the database checks
// it) and posted again.
void moveClosingVouchersToTheYearsLastDay(const TYearClosing& State, int Branch, int transaction)
{
    QList<std::pair<qint64, bool>> vouchers;
    // Only vouchers still on the closing date are found, so one that was already moved is not
    // touched again.
    DbQuery closing(dmMis->sqlConn, QStringLiteral("SELECT VOUCHER_ID, POSTED FROM JOURNAL_VOUCHERS WHERE FISCAL_YEAR = :Y"
                                                   " AND BRANCH_ID = :B AND PERIOD = :P AND PERIOD_NO = 13"));
    closing.setTransaction(transaction);
    closing.setParams({{QStringLiteral("Y"), State.Year}, {QStringLiteral("B"), Branch}, {QStringLiteral("P"), State.Period13Date}});
    for (closing.open(); !closing.eof(); closing.next())
        vouchers.append({closing.value(0).toLongLong(), closing.value(1).toInt() == 1});
    // The list is complete before the first update, since the updates change PERIOD, on which the
    // query selects.
    closing.close();
    for (const auto& [voucher, posted] : vouchers) {
        const QVariantMap id{{QStringLiteral("ID"), voucher}};
        if (posted)
            dmMis->sqlConn.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 0 WHERE VOUCHER_ID = :ID"), id,
                                   transaction);
        dmMis->sqlConn.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET PERIOD = :P WHERE VOUCHER_ID = :ID"),
                               {{QStringLiteral("ID"), voucher}, {QStringLiteral("P"), State.Period13Date.addDays(-1)}},
                               transaction);
        // Only what was posted is posted again; an unposted voucher keeps its state.
        if (posted)
            dmMis->sqlConn.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = :ID"), id,
                                   transaction);
    }
}

} // namespace

void TYearClosing::Load(int FiscalYear)
{
    Year = FiscalYear;
    YearStatus = SelectClosingValue(QStringLiteral("SELECT YEAR_IS_CLOSED FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = :Y"),
                             {{QStringLiteral("Y"), Year}})
                     .toInt();
    QDate last;
    // Searched backwards to the last period that has a date. If that is the 12th, ending 31
    // December, Period13Date becomes 1 January.
    for (int n = 13; n >= 1 && !last.isValid(); --n)
        last = dmMain->GetPeriodDate(n, Year);
    if (!last.isValid())
        fail("Fiscal year was not found");
    Period13Date = last.addDays(1);
}

void TYearClosing::LoadCategories()
{
    // A value below 1 means the category is not set; IncomeSummaryFinan above 0 is what makes a
    // run use the summary account.
    IncomeSummaryFinan = CompanyInteger("INCOME_SUMMARY");
    RetainedEarningsFinan = CompanyInteger("RETAINED_EARNINGS");
    DividentExpenseFinan = CompanyInteger("DIVIDEND");
}

namespace {
// Which branches keep periods of the year open, one line each: the branch,
// how many of its periods are open and where the first ends; one branch
// only when branch is given.
QString openBranchPeriods(int year, std::optional<int> branch = std::nullopt)
{
    DbQuery open(dmMis->sqlConn,
                 QStringLiteral("SELECT B.NAME, COUNT(*), MIN(P.END_DATE) FROM BRANCH_PERIODS P JOIN BRANCHES B ON B.BRANCH_ID"
                                " = P.BRANCH_ID WHERE P.FISCAL_YEAR_START = :Y AND COALESCE(P.SHUT_DOWN, 0) <> 1%1"
                                " GROUP BY B.BRANCH_ID, B.NAME ORDER BY B.BRANCH_ID")
                     .arg(branch ? QStringLiteral(" AND P.BRANCH_ID = :B") : QString()));
    QVariantMap params{{QStringLiteral("Y"), year}};
    if (branch)
        params.insert(QStringLiteral("B"), *branch);
    open.setParams(params);
    QStringList lines;
    for (open.open(); !open.eof(); open.next())
        lines << tr("Branch %1 has %2 open periods in this year, the first ending on %3: close them first")
                     .arg(open.value(0).toString().trimmed(), open.value(1).toString(),
                          open.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    return lines.join(u'\n');
}
} // namespace

TYearClosing PrepareYearClosing()
{
    QList<int> open;
    DbQuery years(dmMis->sqlConn,
                  QStringLiteral("SELECT FISCAL_YEAR_START FROM FISCAL_YEAR_PERIODS WHERE COALESCE(YEAR_IS_CLOSED, 0)"
                                 " <> 1 ORDER BY FISCAL_YEAR_START DESC"));
    for (years.open(); !years.eof(); years.next())
        open << years.value(0).toInt();
    years.close();
    if (open.isEmpty())
        fail("All years are close");
    TYearClosing state;
    // The list runs from the newest year down and includes years at -1, generated but not finally
    // closed. With two or more open the second newest is closed into the newest; with one, that
    // year itself is closed and BalanceMovingYear stays 0 until ComputeBalanceMovingYear finds the
    // target.
    state.Load(open.size() >= 2 ? open.at(1) : open.at(0));
    state.LoadCategories();
    state.BalanceMovingYear = open.size() >= 2 ? open.at(0) : 0;
    // A year at -1 skips the test here; GenerateClosingVouchers still checks the branch's own
    // periods.
    if (state.YearStatus != -1
        && SelectClosingValue(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = :Y AND COALESCE(SHUT_DOWN, 0) <> 1"),
                       {{QStringLiteral("Y"), state.Year}})
                   .toInt()
               > 0)
        throw AppError(tr("All branches periods have to be closed first") + u'\n' + openBranchPeriods(state.Year));
    return state;
}

int ComputeBalanceMovingYear(TYearClosing& State)
{
    const int current = dmMain->GetCurFiscalYear();
    if (State.Year < current) {
        // One year back is the limit: with the current year starting 1 January, a year starting 12
        // months earlier is accepted and one starting 24 months earlier gives -1, the sign of a
        // refusal.
        if (fromDayNumber(State.Year) < fromDayNumber(current).addMonths(-12)) {
            tell("This year can not be reclosed");
            return State.BalanceMovingYear = -1;
        }
        return State.BalanceMovingYear = current;
    }
    const auto next = [current] {
        return SelectClosingValue(QStringLiteral("SELECT MIN(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START > :C"),
                           {{QStringLiteral("C"), current}})
            .toInt();
    };
    // MIN over no rows is null and reads as 0, the sign that no later year exists yet.
    int year = next();
    if (year == 0) {
        tell("new year fiscal periods will be created with the same arrangement as the past year unless you want to change");
        if (GenUtil::ConfirmYesNoCancel(tr("Do you want to keep the same arrangements?")))
            GetNextFiscalYearFirstPeriod();
        else if (dmMain->ShowPeriodConfig)
            dmMain->ShowPeriodConfig();
        refreshYears();
        // Asked again because either way of creating the year may have ended without one.
        year = next();
        if (year == 0)
            fail("Fiscal year was not found");
    }
    return State.BalanceMovingYear = year;
}

bool GenerateClosingVouchers(TYearClosing& State, int Branch)
{
    // Status and dates may have changed since the state was prepared; the year itself stays.
    State.Load(State.Year);
    const std::pair<const char*, const char*> categories[] = {
        {"INCOME_SUMMARY", "Income summary financial category is not set"},
        {"RETAINED_EARNINGS", "Retained earning financial category is not set"},
        {"DIVIDEND", "Owner withdrawals financial category is not set"}};
    // All three categories are required, and the first one missing ends the call before anything
    // is written.
    for (const auto& [column, message] : categories)
        if (CompanyInteger(column) < 1) {
            tell(message);
            return false;
        }
    if (State.BalanceMovingYear == 0 && ComputeBalanceMovingYear(State) < 0)
        return false;
    State.Log << tr("General preparation");
    // 1 is final and ends here without a message; -1 may be generated again after a question.
    if (State.YearStatus == 1)
        return false;
    if (State.YearStatus == -1
        && !Dialogs::instance().askYesNo({}, tr("The year is already closed. Do you want to reclose the year?")))
        return false;
    // A run that lost a row to another workstation is made again, its log
    // lines dropped.
    const qsizetype logged = State.Log.size();
    // Carries the refusal out of the transaction function, so that the message is shown after the
    // transaction has ended.
    bool periodsOpen = false;
    try {
        RunInRetriedTransaction(
            dmMis->sqlConn,
            [&](int transaction) {
                TGeneration run(State);
                run.branch = Branch;
                run.transaction = transaction;
                run.adminDep = dmMain->GetBranchFinanAdminDep(Branch);
                run.yearText = QString::number(TdmMain::ConvertToCalanderFiscalYear(fromDayNumber(State.Year)));
                // The branch's periods of the year still open, which stop it, read
                // with a regeneration's earlier closing vouchers of the branch (on
                // the closing date, or on the year's last day once the branch
                // closed the year): those go, their ids to be taken again; any
                // other voucher of period 13 stays.
                DbQuery ids(dmMis->sqlConn, QStringLiteral("SELECT (SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = :Y"
                                                           " AND BRANCH_ID = :B AND COALESCE(SHUT_DOWN, 0) <> 1), V.VOUCHER_ID"
                                                           " FROM RDB$DATABASE LEFT JOIN JOURNAL_VOUCHERS V ON V.FISCAL_YEAR = :Y"
                                                           " AND V.BRANCH_ID = :B AND V.PERIOD_NO = 13 AND V.LEDGER_ID = 1"
                                                           " AND V.SUB_LEDGER = 107 ORDER BY V.VOUCHER_ID DESC"));
                ids.setTransaction(transaction);
                ids.setParams({{QStringLiteral("Y"), State.Year}, {QStringLiteral("B"), Branch}});
                ids.open();
                // RDB$DATABASE has exactly one row, so the LEFT JOIN returns a row even when no
                // closing voucher exists: the count can be read without testing for the end, and
                // the voucher id is then null.
                if (ids.value(0).toInt() > 0) {
                    periodsOpen = true;
                    return;
                }
                for (; !ids.eof(); ids.next())
                    if (!ids.value(1).isNull())
                        run.reusedIds << ids.value(1).toLongLong();
                ids.close();
                State.Log << tr("Resetting period 13 balance for branch Accounts");
                // Comes before the closing so that the old vouchers' amounts are out of the
                // accounts; reusedIds stays filled for header to take from.
                deleteVouchers(run.reusedIds, transaction);
                // Tied to branch 0, so generating the other branches does not close the drawings
                // again.
                if (Branch == 0 && State.DividentExpenseFinan > 0)
                    run.closeDrawings();
                const QList<int> departments = firstColumn(dmMis->cdsAccountingDep);
                const QList<int> divisions = firstColumn(dmMis->cdsAccountingDiv);
                const bool withDepartments = dmMis->cdsAccountingDep && dmMis->cdsAccountingDep->active();
                // Without an active department list the branch is one unit. Otherwise departments
                // 10 and 20 with divisions 1 and 2 make four units, without divisions two, and an
                // open but empty list none.
                if (!withDepartments)
                    run.processUnit(0, 0, false);
                for (int department : departments) {
                    if (divisions.isEmpty())
                        run.processUnit(department, 0, true);
                    for (int division : divisions)
                        run.processUnit(department, division, true);
                }
                // Part of the same transaction, so a run that fails does not leave the year marked
                // -1 without its vouchers.
                dmMis->sqlConn.execute(QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET YEAR_IS_CLOSED = -1, PERIOD13_END_DATE = :P"
                                                      " WHERE FISCAL_YEAR_START = :Y"),
                                       {{QStringLiteral("Y"), State.Year}, {QStringLiteral("P"), State.Period13Date}}, transaction);
            },
            [&] { State.Log = State.Log.mid(0, logged); });
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
    if (periodsOpen) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        tr("The selected branch periods are not completely closed") + u'\n'
                                            + openBranchPeriods(State.Year, Branch));
        return false;
    }
    // Changed only after the transaction is through; an exception leaves the status at its old
    // value.
    State.YearStatus = -1;
    refreshYearRow(State.Year);
    dmMain->SetCurFiscalYearCds();
    // The year's period-13 cells moved: its totals list is read again now
    // when a screen shows it, else at its next use.
    dmMain->cdsGlAccTotalsByYear->refreshOnNextUse();
    return true;
}

void SetOpeningBalances(TYearClosing& State, int Branch)
{
    State.Load(State.Year);
    // Amounts of unposted vouchers are not in the balances to be carried. The test covers all
    // branches, for the year's last day as period.
    if (SelectClosingValue(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE PERIOD = :P AND COALESCE(POSTED, 0) = 0"),
                    {{QStringLiteral("P"), State.Period13Date.addDays(-1)}})
            .toInt()
        > 0)
        fail("Some journal vouchers are not posted");
    // Here a -1 from an earlier refusal is worked out again, and a second refusal raises.
    if (State.BalanceMovingYear <= 0 && ComputeBalanceMovingYear(State) < 0)
        fail("Fiscal year was not found");
    const int newYear = State.BalanceMovingYear;
    // These categories can receive lines in period 13, so their opening balance must include it.
    // With 150 through period 12 and 20 in period 13 they carry 170, where other carried accounts
    // take 150.
    const QSet<int> withPeriod13{State.RetainedEarningsFinan, CompanyInteger("ACCRUED_INCOME_TAX_ACC"),
                                 CompanyInteger("DEFFERED_TAX_ASSET_FINAN"), CompanyInteger("TRANSFER_FINAN_ID")};
    const QSet<int> zero{State.IncomeSummaryFinan, State.DividentExpenseFinan};
    const qsizetype logged = State.Log.size();
    try {
        RunInRetriedTransaction(
            dmMis->sqlConn,
            [&](int transaction) {
                // The branch's accounts (branch 0: with the company-level ones):
                // each gets its carried balance as the new year's opening balance,
                // those without one 0; a manager's right, the database checks it.
                const QString accounts = Branch == 0 ? QStringLiteral("(A.BRANCH_ID = :B OR A.BRANCH_ID IS NULL)")
                                                     : QStringLiteral("A.BRANCH_ID = :B");
                // Accounts that already have an opening balance in the new year start at zero
                // here, and the second query overwrites those it finds. An account without a
                // balance row in the closing year thus loses an opening balance set by an earlier
                // run.
                QMap<qint64, Money> opening;
                {
                    DbQuery held(dmMis->sqlConn,
                                 QStringLiteral("SELECT G.ACCOUNT_ID FROM GL_ACC_BALANCES G JOIN ACCOUNTS A ON A.ACCOUNT_ID ="
                                                " G.ACCOUNT_ID WHERE G.FISCAL_YEAR_START = :N AND COALESCE(G.OPEN_BALANCE, 0) <> 0"
                                                " AND %1")
                                     .arg(accounts));
                    held.setTransaction(transaction);
                    held.setParams({{QStringLiteral("N"), newYear}, {QStringLiteral("B"), Branch}});
                    for (held.open(); !held.eof(); held.next())
                        opening.insert(held.value(0).toLongLong(), Money());
                }
                DbQuery rows(dmMis->sqlConn,
                             QStringLiteral("SELECT A.ACCOUNT_ID, A.FINANCIAL_ID, F.CLASS, %1, %2 FROM GL_ACC_BALANCES G"
                                            " JOIN ACCOUNTS A ON A.ACCOUNT_ID = G.ACCOUNT_ID JOIN FINANCIAL F ON F.FINANCIAL_ID ="
                                            " A.FINANCIAL_ID WHERE G.FISCAL_YEAR_START = :Y AND %3")
                                 .arg(sumOfPeriods(QStringLiteral("G"), 12), sumOfPeriods(QStringLiteral("G"), 13), accounts));
                rows.setTransaction(transaction);
                rows.setParams({{QStringLiteral("Y"), State.Year}, {QStringLiteral("B"), Branch}});
                for (rows.open(); !rows.eof(); rows.next()) {
                    const int category = rows.value(1).toInt();
                    const int cls = rows.value(2).toInt();
                    Money amount = rows.value(3).value<Money>();
                    // Class and the zero set are tested first, so revenue, expense, income summary
                    // and drawings start the new year at 0, whatever their balance.
                    if (cls == 3 || cls == 4 || zero.contains(category))
                        amount = Money();
                    else if (withPeriod13.contains(category))
                        amount = rows.value(4).value<Money>();
                    opening.insert(rows.value(0).toLongLong(), amount);
                }
                rows.close();
                DbQuery write(dmMis->sqlConn, QStringLiteral("EXECUTE PROCEDURE SET_GL_OPENING_BALANCE(:A, :N, :V)"));
                write.setTransaction(transaction);
                for (auto it = opening.cbegin(); it != opening.cend(); ++it) {
                    write.setParams({{QStringLiteral("A"), it.key()},
                                     {QStringLiteral("N"), newYear},
                                     {QStringLiteral("V"), QVariant::fromValue(it.value())}});
                    write.execute();
                }
                // The customer and vendor totals are handled with branch 0 alone, as these
                // statements do not filter by branch. MERGE updates an owner's row for the new
                // year or adds it: an opening of 200 and movements of -50 through period 13 give
                // 150.
                if (Branch == 0) {
                    for (const auto& [table, key, text] :
                         {std::tuple("CUST_ACC_TOTALS", "CUSTOMER_ID", "Moving account balance of customer: "),
                          std::tuple("VEND_ACC_TOTALS", "VENDOR_ID", "Moving account balance of vendor: ")}) {
                        // The tables and columns are the program's own names.
                        dmMis->sqlConn.execute(
                            QStringLiteral("MERGE INTO %1 D USING (SELECT T.%2 AS OWNER_ID, %3 AS CLOSING FROM %1 T WHERE"
                                           " T.FISCAL_YEAR_START = :Y) S ON D.%2 = S.OWNER_ID AND D.FISCAL_YEAR_START = :N1"
                                           " WHEN MATCHED THEN UPDATE SET OPEN_BALANCE = S.CLOSING"
                                           " WHEN NOT MATCHED THEN INSERT (%2, FISCAL_YEAR_START, OPEN_BALANCE)"
                                           " VALUES (S.OWNER_ID, :N2, S.CLOSING)")
                                .arg(QString::fromLatin1(table), QString::fromLatin1(key), sumOfPeriods(QStringLiteral("T"), 13)),
                            {{QStringLiteral("N1"), newYear}, {QStringLiteral("N2"), newYear}, {QStringLiteral("Y"), State.Year}},
                            transaction);
                        State.Log << tr(text);
                    }
                }
                // Last in the same transaction, so the mark that CloseYear looks for is not set
                // without the balances.
                markBranch(State.Year, Branch, transaction);
            },
            [&] { State.Log = State.Log.mid(0, logged); });
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
    refreshYears();
}

bool CloseYear(TYearClosing& State, int Branch)
{
    // Works with State as loaded before; this call does not read the year's status or dates again.
    const QVariantMap yearBranch{{QStringLiteral("Y"), State.Year}, {QStringLiteral("B"), Branch}};
    if (SelectClosingValue(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = :Y AND BRANCH_ID = :B"
                                   " AND COALESCE(CLOSING_FLAG, 0) <> -1"),
                    yearBranch)
            .toInt()
        > 0)
        fail("Set the accounts opening balances of this branch first");
    // Set inside the transaction function and reset when the run is repeated, so afterwards it
    // speaks of the committed run.
    bool closed = false;
    try {
        RunInRetriedTransaction(
            dmMis->sqlConn,
            [&](int transaction) {
                // Looks at all branches this time. With branches 0 and 1 and only 0 marked,
                // closing 0 moves its vouchers and returns false; the year keeps its status until
                // no unmarked period is left.
                if (SelectClosingValue(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = :Y"
                                                      " AND COALESCE(CLOSING_FLAG, 0) <> -1"),
                                {{QStringLiteral("Y"), State.Year}}, transaction)
                        .toInt()
                    == 0) {
                    // The marks have done their work once the year is closed; the column goes back
                    // to 0, the value of a period without a closing step.
                    dmMis->sqlConn.execute(QStringLiteral("UPDATE BRANCH_PERIODS SET CLOSING_FLAG = 0 WHERE FISCAL_YEAR_START = :Y"),
                                           {{QStringLiteral("Y"), State.Year}}, transaction);
                    dmMis->sqlConn.execute(
                        QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET YEAR_IS_CLOSED = 1 WHERE FISCAL_YEAR_START = :Y"),
                        {{QStringLiteral("Y"), State.Year}}, transaction);
                    closed = true;
                }
                moveClosingVouchersToTheYearsLastDay(State, Branch, transaction);
            },
            [&] { closed = false; });
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
    if (closed)
        State.YearStatus = 1;
    refreshYears();
    dmMain->SetCurFiscalYearCds();
    tell("The active working year was set to the new year, You may want to go to the preferences and change the default period");
    return closed;
}
