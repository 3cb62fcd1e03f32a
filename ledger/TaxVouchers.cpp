/*
 * Works out two period-end tax postings from the ledger's balances, in which credits are negative.
 * For income tax, CreateIncomeTaxAccruals goes through the branches and their units, and
 * accrueUnit adds each unit's tax to a map of amounts by account, which is handed back and not
 * written as a voucher. For VAT, GetVatDueLines only computes the lines, while CreateVatDueJournal
 * stages them and has dmMain write the voucher. Accrual and voucher writing both go through
 * inCallerOrOwnTransaction.
 */
#include "ledger/TaxVouchers.h"

#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"

#include <QDateTime>
#include <QHash>
#include <optional>
#include <type_traits>

namespace {
// The values of one column of a dataset, in its order, the cursor left
// where it stands.
QList<QVariant> columnValues(ClientDataSet& dataSet, int fieldIndex)
{
    QList<QVariant> values;
    if (!dataSet.active())
        return values;
    const Field& field = dataSet.field(fieldIndex);
    for (int n = 1; n <= dataSet.recordCount(); ++n)
        values << dataSet.valueAt(n, field);
    return values;
}

QVariant selectValue(const QString& sql, const QVariantMap& params)
{
    return SelectSingleValue(dmMis->sqlConn, sql, params, dmMain->CallerTransaction());
}

// Runs work in the caller's transaction, else in one of its own committed
// when it returns (rolled back on a failure, whose message is kept), run
// again when it lost to another workstation's.
template <typename Work>
auto inCallerOrOwnTransaction(Work&& work)
{
    // In a caller's transaction the work runs once and its error passes through untouched; rolling
    // back and keeping the message are then left to the caller.
    if (dmMain->CallerTransaction())
        return work();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            RunInRetriedTransaction(dmMis->sqlConn, [&](int) { work(); });
        } else {
            // The callback returns nothing, so the value is carried out through the optional,
            // which holds the result of the last attempt.
            std::optional<decltype(work())> result;
            RunInRetriedTransaction(dmMis->sqlConn, [&](int) { result = work(); });
            return *result;
        }
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
}

// ---- Income tax ----

using TUnit = TAccountingUnit;

} // namespace

QList<TAccountingUnit> AccountingUnitsOf(int branch)
{
    QList<TUnit> units;
    ClientDataSet* deps = dmMis->cdsAccountingDep;
    ClientDataSet* divs = dmMis->cdsAccountingDiv;
    // Divisions count only beneath departments: without department rows the branch is one unit,
    // even if the division list is filled.
    if (!deps || !deps->active() || deps->isEmpty())
        return {{branch, -1, -1}};
    const QList<QVariant> departments = columnValues(*deps, 0);
    const bool withDivisions = divs && divs->active() && !divs->isEmpty();
    const QList<QVariant> divisions = withDivisions ? columnValues(*divs, 0) : QList<QVariant>{};
    // Departments 1 and 2 with divisions 5 and 6 give four units, in the order 1/5, 1/6, 2/5, 2/6.
    // Without divisions the inner loop has nothing to run over and each department is added alone.
    for (const QVariant& dep : departments) {
        if (!withDivisions)
            units.append({branch, dep.toInt(), -1});
        for (const QVariant& div : divisions)
            units.append({branch, dep.toInt(), div.toInt()});
    }
    return units;
}

namespace {
bool branchPeriodIsShutDown(int branch, const QDate& period)
{
    // A null flag reads as 0, so the period counts as open unless SHUT_DOWN is exactly 1.
    return selectValue(QStringLiteral("SELECT SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = :B AND END_DATE = :E"),
                       {{QStringLiteral("B"), branch}, {QStringLiteral("E"), period}})
               .toInt()
           == 1;
}

// The period's total of the unit's accounts of a class, leaving out the
// income-tax category (its cells hold this run's tax).
Money periodClassTotal(const TUnit& unit, int cls, int fiscalYear, int periodNo, int incomeTaxCategory)
{
    // A column name cannot be a bound parameter, so the period's balance column is put into the
    // text while the values are bound.
    QString sql = QStringLiteral("SELECT SUM(B.%1) FROM GL_ACC_BALANCES B JOIN ACCOUNTS A ON A.ACCOUNT_ID = B.ACCOUNT_ID"
                                 " JOIN FINANCIAL F ON F.FINANCIAL_ID = A.FINANCIAL_ID WHERE B.FISCAL_YEAR_START = :FY"
                                 " AND F.CLASS = :CLS AND A.BRANCH_ID = :BRANCH AND A.FINANCIAL_ID <> :TAX")
                      .arg(TdmMain::GetPeriodBalanceFieldName(periodNo));
    QVariantMap params{{QStringLiteral("FY"), fiscalYear},

                       {QStringLiteral("CLS"), cls},
                       {QStringLiteral("BRANCH"), unit.branch},
                       {QStringLiteral("TAX"), incomeTaxCategory}};
    // A department of -1 adds no condition, so the sum then spans the whole branch; a value from 0
    // up must match exactly. The division below works the same way.
    if (unit.department >= 0) {
        sql += QStringLiteral(" AND A.DEPARTMENT_ID = :DEP");
        params.insert(QStringLiteral("DEP"), unit.department);
    }
    if (unit.division >= 0) {
        sql += QStringLiteral(" AND A.DIVISION_ID = :DIV");
        params.insert(QStringLiteral("DIV"), unit.division);
    }
    const QVariant total = selectValue(sql, params);
    return total.isNull() ? Money() : total.value<Money>();
}

// Makes the unit's account of a category; the run fails when it cannot.
qint64 createMissingTaxAccount(int category, const TUnit& unit)
{
    ClientDataSet& accounts = dmMain->cdsAccounts->opened();
    accounts.append();
    try {
        accounts.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(category);
        accounts.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(unit.branch);
        if (unit.department > 0)
            accounts.fieldByName(QStringLiteral("DEPARTMENT_ID")).setAsInteger(unit.department);
        if (unit.division > 0)
            accounts.fieldByName(QStringLiteral("DIVISION_ID")).setAsInteger(unit.division);
        // The name helper gets no arguments, so the category and unit fields have to be on the new
        // record before it is called. A name already in the account list stops the run.
        const QString name = dmMain->SetAccountSymbolicName();
        if (!dmMain->cdsGlAccounts->opened().lookup(QStringLiteral("ACCOUNT_NAME"), name, QStringLiteral("ACCOUNT_ID")).isNull())
            fail("this record is duplicate");
        accounts.fieldByName(QStringLiteral("ACCOUNT_NAME")).setAsString(name);
        const qint64 key = accounts.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt();
        accounts.post();
        // A result above 0 means that the row was refused; left pending, it could be sent again by
        // a later apply.
        if (accounts.applyUpdates(0) > 0) {
            accounts.cancelUpdates();
            throw AppError(TranslateMessageText(QStringLiteral("The income tax account could not be created: ")) + name);
        }
        return key;
    } catch (...) {
        // Only a record still being inserted, as after a duplicate name, is cancelled here. After
        // a refused apply the record was already posted, and cancelUpdates has dealt with it.
        if (accounts.state() == DataSetState::Insert)
            accounts.cancel();
        throw;
    }
}

// What one accrual run carries from unit to unit: the period, the three categories by fixed index,
// and the running sums by account id.
struct TTaxRun {
    int fiscalYear = 0;
    QDate period;
    int periodNo = 0;
    int categories[3] = {}; // income tax, accrued tax, deferred tax asset
    QHash<qint64, Money> accruals;
};

// Adds one unit's tax to the run as two opposite amounts, so the pair sums to zero. All three
// accounts are resolved, and made if absent, before the sign of the tax is known, so this also
// happens for the one the unit does not use.
void accrueUnit(TTaxRun& run, const TUnit& unit, qint64 rateTenThousandths)
{
    qint64 accounts[3];
    for (int kind = 0; kind < 3; ++kind) {
        accounts[kind] = dmMain->ConvertFinancialToAnAccount(run.categories[kind], 0, unit.branch, unit.department,
                                                             unit.division, -1, -1, -1);
        if (accounts[kind] <= 0)
            accounts[kind] = createMissingTaxAccount(run.categories[kind], unit);
    }
    const Money income = periodClassTotal(unit, 3, run.fiscalYear, run.periodNo, run.categories[0])
                         + periodClassTotal(unit, 4, run.fiscalYear, run.periodNo, run.categories[0]);
    // The rate is a percentage times 10000, hence the divisor 100 x 10000 = 1000000. Income of
    // -2000.00 at 25 percent gives -2000.00 x 250000 / 1000000 = -500.00. The product is formed in
    // 128 bits because a raw amount times the rate can exceed 64, and an exact half goes to the
    // even neighbour.
    const Money amount = Money::fromRaw(std::int64_t(
        Money::divideRounded(__int128(income.raw()) * rateTenThousandths, 1000000, Rounding::HalfEven)));
    // That profit of 2000.00 puts 500.00 on the income-tax account and -500.00 on the accrued tax.
    // A loss makes amount positive, so the income-tax account gets the negative side and the
    // deferred tax asset the positive one. A zero amount goes to the accrued tax.
    run.accruals[accounts[0]] -= amount;
    run.accruals[amount > Money() ? accounts[2] : accounts[1]] += amount;
}

} // namespace

QHash<qint64, Money> CreateIncomeTaxAccruals(int BranchId, int FiscalYear, const QDate& Period)
{
    TTaxRun run;
    run.fiscalYear = FiscalYear;
    run.period = Period;
    run.periodNo = dmMain->GetPeriodNumber(Period, FiscalYear);
    run.categories[0] = CompanyInteger("INCOME_TAX_ACC");
    run.categories[1] = CompanyInteger("ACCRUED_INCOME_TAX_ACC");
    run.categories[2] = CompanyInteger("DEFFERED_TAX_ASSET_FINAN");
    for (int category : run.categories)
        if (category < 1)
            fail("Income tax financial categories are not set");
    ClientDataSet& branches = *dmMis->cdsBranches;
    // Both columns are read in the same record order, so position n pairs a branch with its rate.
    const QList<QVariant> ids = columnValues(branches, branches.fieldByName(QStringLiteral("BRANCH_ID")).index());
    const QList<QVariant> rates = columnValues(branches, branches.fieldByName(QStringLiteral("INCOME_TAX_RATE")).index());
    // The accounts a failed run of its own made are gone with its
    // transaction: the account list forgets them too.
    ClientDataSet& accounts = dmMain->cdsAccounts->opened();
    // This has to be decided before the run adds anything: cancelUpdates drops all pending changes
    // of the account list, so it is used only when none were pending at the start. In a caller's
    // transaction nothing is rolled back here, so the list is left alone.
    const bool forgetMadeAccounts = !dmMain->CallerTransaction() && accounts.changeCount() == 0;
    try {
        inCallerOrOwnTransaction([&] {
            for (int n = 0; n < ids.size(); ++n) {
                const int branch = ids.at(n).toInt();
                if ((BranchId != -1 && BranchId != branch) || branchPeriodIsShutDown(branch, Period))
                    continue;
                // A rate of 8.875 becomes 88750; rounding removes the binary noise of the double.
                // An empty rate becomes 0, and the units get zero amounts.
                const qint64 rate = qRound64(rates.at(n).toDouble() * 10000.0);
                for (const TUnit& unit : AccountingUnitsOf(branch))
                    accrueUnit(run, unit, rate);
            }
        });
    } catch (const AppError&) {
        if (forgetMadeAccounts)
            accounts.cancelUpdates();
        throw;
    }
    return run.accruals;
}

QList<TVatDueLine> GetVatDueLines(const QDate& Period)
{
    const int fiscalYear = dmMain->GetFiscalYearFromPeriod(Period);
    const int bank = CompanyInteger("PAYROL_BANK_ID");
    const QVariant bankAccount =
        bank == 0 ? QVariant()
                  : dmMain->cdsBanks->opened().lookup(QStringLiteral("BANK_ID"), bank, QStringLiteral("GLACCOUNT_ID"));
    if (bankAccount.isNull() || bankAccount.toLongLong() == 0)
        fail("Edit company data and add a default bank ");
    const int branch = dmMis->cdsCurEmp->fieldByName(QStringLiteral("BRANCH_ID")).asInteger();
    const int adminDep = dmMain->GetBranchFinanAdminDep(branch);
    ClientDataSet& taxes = dmMain->cdsVatTaxes->opened();
    const Field& description = taxes.fieldByName(QStringLiteral("DESCRIPTION"));
    const Field& payableCategory = taxes.fieldByName(QStringLiteral("TAX_PAYABLE_CATAG_ID"));
    const Field& receivableCategory = taxes.fieldByName(QStringLiteral("TAX_RECEIVABLE_CATAG_ID"));
    QList<TVatDueLine> lines;
    Money due;
    for (int n = 1; n <= taxes.recordCount(); ++n) {
        const qint64 payable = dmMain->ConvertFinancialToAnAccount(taxes.valueAt(n, payableCategory).toInt(), 0, branch,
                                                                   adminDep, -1, -1, -1, -1);
        const qint64 receivable = dmMain->ConvertFinancialToAnAccount(taxes.valueAt(n, receivableCategory).toInt(), 0,
                                                                      branch, adminDep, -1, -1, -1, -1);
        Money periodTotal;
        const Money tp = dmMain->GetGlAccountBalanceSum(periodTotal, payable, Period, fiscalYear);
        const Money tr = dmMain->GetGlAccountBalanceSum(periodTotal, receivable, Period, fiscalYear);
        const Money net = tp + tr;
        // A payable balance of -500 and a receivable one of 300 give a net of -200: the lines are
        // 500 and -300, and the bank gets -200, which sums to zero. A net of 0 or above is only
        // announced and adds no line.
        if (net >= Money()) {
            Dialogs::instance().showMessage(
                DialogKind::Message, {},
                taxes.valueAt(n, description).toString() + u' '
                    + TranslateMessageText(QStringLiteral("processing will be delayed for next submission date")));
            continue;
        }
        lines.append({payable, -tp});
        lines.append({receivable, -tr});
        due += net;
    }
    // The bank line has to stay last, because CreateVatDueJournal marks the last line when
    // staging. An empty list tells it that there is nothing to write.
    if (!lines.isEmpty())
        lines.append({bankAccount.toLongLong(), due});
    return lines;
}

qint64 CreateVatDueJournal(bool Post, const QDate& Period)
{
    // The lines are computed, and the user is told of the skipped taxes, before this function
    // opens a transaction of its own, so that one does not wait on a message.
    const QList<TVatDueLine> lines = GetVatDueLines(Period);
    if (lines.isEmpty())
        return 0;
    const int fiscalYear = dmMain->GetFiscalYearFromPeriod(Period);
    const int periodNo = dmMain->GetPeriodNumber(Period, fiscalYear);
    const int branch = dmMis->cdsCurEmp->fieldByName(QStringLiteral("BRANCH_ID")).asInteger();
    // Two fields are looked up at once, so the result is a list with NAME at 0 and ADMINISTERED_BY
    // at 1. Read with value(), a branch that is not found gives an empty name and department 0.
    const QVariant branchRow =
        dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), branch, QStringLiteral("NAME;ADMINISTERED_BY"));
    const QVariantList branchValues = branchRow.toList();
    const QString periodName =
        periodNo <= 12 ? selectValue(QStringLiteral("SELECT PERIOD%1_DESCRIPTION FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = :FY")
                                         .arg(periodNo),
                                     {{QStringLiteral("FY"), fiscalYear}})
                             .toString()
                       : QString::number(periodNo);
    const QVariant employee = dmMis->cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).value();
    const QVariantMap header{
        {QStringLiteral("PERIOD"), Period},
        {QStringLiteral("FISCAL_YEAR"), fiscalYear},
        {QStringLiteral("ENTERED_ON"), QVariant::fromValue(Timestamp::fromDateTime(QDateTime::currentDateTime()))},
        {QStringLiteral("DESCRIPTION"), TranslateMessageText(QStringLiteral("Due VAT tax for payment or claim for period no: "))
                                            + periodName + TranslateMessageText(QStringLiteral(". For branch: "))
                                            + branchValues.value(0).toString()},
        {QStringLiteral("SOURCE_KEY"), QVariant()},
        {QStringLiteral("LEDGER_ID"), 1},
        {QStringLiteral("SUB_LEDGER"), 111},
        {QStringLiteral("CLASS_ID"), 25},
        {QStringLiteral("POSTED"), Post ? 1 : 0},
        {QStringLiteral("EMPLOYEE_ID"), employee},
        {QStringLiteral("ORIGINATOR"), employee},
        {QStringLiteral("BRANCH_ID"), branch},
        {QStringLiteral("BR_DEP_ID"), branchValues.value(1).toInt()},
        {QStringLiteral("AUTO_REVERSE"), 0},
    };
    // Rows left from earlier staging would otherwise mix with this voucher's. A closed dataset is
    // passed over.
    for (ClientDataSet* staging : {dmMain->cdsJvAccData, dmMain->cdsDepTransJoVoItems, dmMain->cdsContJoVoItems,
                                   dmMain->cdsJvAccDataForInsert})
        if (staging->active())
            staging->emptyDataSet();
    return inCallerOrOwnTransaction([&] {
        // The last argument is true for the bank's line alone. Staging has to be complete before
        // WriteStagedJournalVoucher, which is given only the header.
        for (int n = 0; n < lines.size(); ++n)
            dmMain->InsertIntDepJorRow(lines.at(n).account, lines.at(n).amount, n == lines.size() - 1);
        return dmMain->WriteStagedJournalVoucher(header);
    });
}
