/*
 * Works out the income tax of the period being closed for each accounting unit of the branch and
 * writes it as posted journal vouchers. CreateIncomeTaxVoucher drives the run: it refuses unposted
 * vouchers, asks the user, has PrepareIncomeTaxEntries compute the figures, hands them to the
 * Confirm callback and passes the split entries to WriteIncomeTaxVouchers. The vouchers are
 * written in one transaction, behind the lock on the branch's period. Preparing and writing each
 * read branch and period from ClosingPeriodState, so that state must not change in between.
 */
#include "general_ledger/IncomeTaxEntry.h"

#include "foundation/Translate.h"
#include "general_ledger/ClosingVoucher.h"
#include "general_ledger/PeriodClosing.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "ledger/TaxVouchers.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QHash>
#include <algorithm>

namespace {
QVariant branchValue(int branch, const char* column)
{
    return dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), branch, QString::fromLatin1(column));
}

// An id of 0 or less means no department or division and gives an empty name, as does a missing
// list. The list is opened on first use, so callers need not open it.
QString unitName(ClientDataSet* list, const char* key, int id)
{
    if (id <= 0 || !list)
        return {};
    if (!list->active())
        list->open();
    return list->lookup(QString::fromLatin1(key), id, QStringLiteral("DESCRIPTION")).toString();
}

// Callers take a result of 0 or less as no account: the caption stays empty, and writeEntryLines
// refuses the entry.
qint64 unitAccount(int category, const TAccountingUnit& unit)
{
    return dmMain->ConvertFinancialToAnAccount(category, 0, unit.branch, unit.department, unit.division, -1, -1, -1);
}

} // namespace

TTaxEntries PrepareIncomeTaxEntries()
{
    TTaxEntries result;
    const TClosingPeriod& state = ClosingPeriodState();
    const int branch = state.ClosingPeriodBranch;
    const QDate period = state.ClosingPeriod;
    const int fiscalYear = dmMain->GetFiscalYearFromPeriod(period);
    const int taxCategory = CompanyInteger("INCOME_TAX_ACC");
    const int accruedCategory = CompanyInteger("ACCRUED_INCOME_TAX_ACC");
    const int deferredCategory = CompanyInteger("DEFFERED_TAX_ASSET_FINAN");
    if (taxCategory < 1 || accruedCategory < 1)
        result.Problem = tr("Income tax financial categories are not set");
    // When both checks fail, this later text is the one kept.
    if (CompanyInteger("TAX_DUE_METHOD") != 1)
        result.Problem = tr("Income tax is not an income function");
    // Leaving before CreateIncomeTaxAccruals means that a company without the needed settings gets
    // no accruals.
    if (!result.Problem.isEmpty())
        return result;
    const QHash<qint64, Money> accruals = CreateIncomeTaxAccruals(branch, fiscalYear, period);
    // r: the rate as a fraction, to four decimals; 0 shows no income.
    const Money rate = Money::fromRaw(qRound64(branchValue(branch, "INCOME_TAX_RATE").toDouble() * 100.0));
    Money totalIncome;
    for (const TAccountingUnit& unit : AccountingUnitsOf(branch)) {
        TTaxUnitEntry entry;
        entry.TaxAcc = unitAccount(taxCategory, unit);
        const qint64 accrued = unitAccount(accruedCategory, unit);
        const qint64 deferred = unitAccount(deferredCategory, unit);
        // The period's tax is the accrual, in place of what the period's
        // balance holds now; the year's the balances before it and the
        // accrual.
        Money periodBalance;
        const Money yearBalance = dmMain->GetGlAccountBalanceSum(periodBalance, entry.TaxAcc, period, fiscalYear);
        // An expense account without an accrual gets a zero tax here, and its unit still gets an
        // entry.
        entry.PeriodTax = accruals.value(entry.TaxAcc);
        // With a year balance of 900, of which the period holds 200, and an accrual of 300, this
        // gives 900 - 200 + 300 = 1000. Without the subtraction a repeated run would count the
        // period's tax twice.
        entry.YearTax = yearBalance - periodBalance + entry.PeriodTax;
        // A branch rate of 15 is held as 0.15, so a period tax of 300 stands for an income of
        // 2000. A zero rate must skip the division.
        entry.HasIncome = !rate.isZero();
        if (entry.HasIncome)
            entry.PeriodIncome = entry.PeriodTax.dividedBy(rate);
        totalIncome += entry.PeriodIncome;
        entry.TotalIncome = totalIncome;
        entry.AcrTaxAcc = entry.Loss() ? deferred : accrued;
        entry.Amount = entry.PeriodTax;
        entry.DepId = unit.department;
        entry.DivId = unit.division;
        entry.DepName = unitName(dmMis->cdsDepartments, "DEPARTMENT_ID", unit.department);
        entry.DivName = unitName(dmMis->cdsDivisions, "DIVISION_ID", unit.division);
        entry.Caption = deferred > 0 ? dmMain->GetAccName(deferred) : QString();
        result.PeriodTaxSum += entry.PeriodTax;
        result.TotalTaxSum += entry.YearTax;
        result.Units.append(entry);
    }
    return result;
}

// Units of departments 3, 3 and 5 that also have divisions give the list 3, 5; the name comes from
// the department's first unit.
QList<TTaxDepartment> TaxEntryDepartments(const QList<TTaxUnitEntry>& Units)
{
    QList<TTaxDepartment> departments;
    const bool split = std::any_of(Units.begin(), Units.end(),
                                   [](const TTaxUnitEntry& unit) { return unit.DepId >= 0 && unit.DivId >= 0; });
    if (!split)
        return departments;
    for (const TTaxUnitEntry& unit : Units) {
        const bool listed = std::any_of(departments.begin(), departments.end(),
                                        [&](const TTaxDepartment& known) { return known.DepId == unit.DepId; });
        if (unit.DepId >= 0 && !listed)
            departments.append({unit.DepId, unit.DepName});
    }
    return departments;
}

// One flag per unit, in the same order, so a page's index fits both lists. Departments 3, 5, 3
// with DepId 3 give true, false, true.
QList<bool> TaxPagesShown(const QList<TTaxUnitEntry>& Units, int DepId)
{
    QList<bool> shown;
    for (const TTaxUnitEntry& unit : Units)
        shown.append(DepId < 0 || unit.DepId == DepId);
    return shown;
}

// Compares with the last kept entry, not with the whole list: tax accounts 10, 10, 20, 10 keep 10,
// 20, 10 and set the second one aside. A separated entry does not become the new reference, so a
// third 10 in a row would be set aside too.
TTaxEntrySplit SplitTaxEntries(const QList<TTaxUnitEntry>& Entries)
{
    TTaxEntrySplit split;
    for (const TTaxUnitEntry& entry : Entries) {
        if (!split.Kept.isEmpty() && split.Kept.last().TaxAcc == entry.TaxAcc)
            split.Separated.append(entry);
        else
            split.Kept.append(entry);
    }
    return split;
}

namespace {
struct TTaxVoucherRun {
    int branch = 0;
    QDate period;
    int fiscalYear = 0;
    int transaction = 0;
    QString branchName;
};

// A department or division of 0 or less is left out of the text; the main voucher passes -1 for
// both and names the branch alone.
QString voucherDescription(const TTaxVoucherRun& run, int department, int division)
{
    QString text = tr("TAX INCOME FOR BRANCH: ") + run.branchName;

    if (department > 0)
        text += QStringLiteral("; ") + tr("Department: ") + unitName(dmMis->cdsDepartments, "DEPARTMENT_ID", department);
    if (division > 0)
        text += QStringLiteral("; ") + tr("Division: ") + unitName(dmMis->cdsDivisions, "DIVISION_ID", division);
    return text;
}

// The lines of one entry: the tax expense against the counter account (the
// database moves their balances), and the transfer between their
// departments when they differ.
void writeEntryLines(const TTaxVoucherRun& run, TClosingVoucher& voucher, const TTaxUnitEntry& entry)
{
    if (entry.TaxAcc <= 0)
        fail("A tax account was not found");
    const Money amount = entry.Amount;
    voucher.line(entry.TaxAcc, amount);
    if (entry.AcrTaxAcc <= 0)
        fail("A tax account was found but no accrue tax account");
    voucher.line(entry.AcrTaxAcc, -amount);
    const int taxDep = dmMain->GetAccDepComp(entry.TaxAcc);
    const int counterDep = dmMain->GetAccDepComp(entry.AcrTaxAcc);
    // For an amount of 100 the tax department holds +100 and the counter department -100. The
    // transfer lines add +100 for the counter department and -100 for the tax department, so each
    // one balances by itself. With one shared transfer account the two lines would cancel out, so
    // none are written.
    if (taxDep != counterDep) {
        const qint64 taxTransfer = dmMain->GetInterDepTransferAccount(run.branch, taxDep);
        const qint64 counterTransfer = dmMain->GetInterDepTransferAccount(run.branch, counterDep);
        if (taxTransfer != counterTransfer) {
            voucher.line(counterTransfer, amount);
            voucher.line(taxTransfer, -amount);
        }
    }
}

qint64 writeVoucher(const TTaxVoucherRun& run, const QList<TTaxUnitEntry>& entries, int department, int division)
{
    QVariantMap header = ClosingVoucherHeader(run.period, run.fiscalYear, run.branch, 110,
                                              voucherDescription(run, department, division));
    // Inserted after the common header is built, so these values replace any it holds under the
    // same names.
    header.insert(QStringLiteral("ENTERED_ON"), run.period);
    header.insert(QStringLiteral("POSTED"), 1);
    TClosingVoucher voucher(header, run.transaction);
    for (const TTaxUnitEntry& entry : entries)
        writeEntryLines(run, voucher, entry);
    voucher.finish();
    return voucher.key();
}

} // namespace

qint64 WriteIncomeTaxVouchers(const TTaxEntrySplit& Entries)
{
    const TClosingPeriod& state = ClosingPeriodState();
    TTaxVoucherRun run;
    run.branch = state.ClosingPeriodBranch;
    run.period = state.ClosingPeriod;
    run.fiscalYear = dmMain->GetFiscalYearFromPeriod(run.period);
    run.branchName = branchValue(run.branch, "NAME").toString();
    qint64 key = 0;
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        run.transaction = scope.id();
        // Locked before counting: a journal save takes the same lock, so it cannot add an unposted
        // voucher between the count and the commit.
        LockBranchPeriod(run.branch, run.period, scope.id());
        if (CountUnpostedVouchers(run.branch, run.period, scope.id()) > 0)
            fail("There are journal voucher unposted records. Have them posted first");
        key = writeVoucher(run, Entries.Kept, -1, -1);
        for (const TTaxUnitEntry& entry : Entries.Separated)
            writeVoucher(run, {entry}, entry.DepId, entry.DivId);
        if (!Entries.Separated.isEmpty()) {
            DbQuery shut(dmMis->sqlConn, QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 1 WHERE END_DATE = :E AND BRANCH_ID = :B"));
            shut.setTransaction(scope.id());
            shut.setParams({{QStringLiteral("E"), run.period}, {QStringLiteral("B"), run.branch}});
            ExecuteChangingARow(shut);
        }
        scope.commit();
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
    // Reached only after the commit, so a failed run does not mark the step as done.
    SaveClosingStep(6);
    return key;
}

qint64 CreateIncomeTaxVoucher(const std::function<bool(TTaxEntries&)>& Confirm)
{
    const TClosingPeriod& state = ClosingPeriodState();
    // An early refusal, before the user is asked anything. WriteIncomeTaxVouchers counts again
    // under the lock, since vouchers can arrive while the dialog is open.
    if (CountUnpostedVouchers(state.ClosingPeriodBranch, state.ClosingPeriod) > 0)
        fail("There are journal voucher unposted records. Have them posted first");
    if (!Dialogs::instance().askYesNo({}, tr("You will not be able to post anymore records to this period, Sure to continue?")))
        return 0;
    TTaxEntries entries = PrepareIncomeTaxEntries();
    // Confirm is called even when Problem is set, so it can show the text; the run then stops
    // whatever it answers.
    if (!Confirm(entries) || !entries.Problem.isEmpty())
        fail("Changes were aborted");
    return WriteIncomeTaxVouchers(SplitTaxEntries(entries.Units));
}
