/*
 * Turns the current owners' drawing into a balanced two-line journal voucher and marks the drawing
 * as posted. PostMoneyDraw first settles what may ask the user or refuse (period, dividend
 * category, accounts, amount) and stages the two lines in datasets of dmMain. It then opens a
 * transaction in which the voucher is written and the drawing updated together. The staging
 * datasets are shared, so they are emptied before use and again after a failure. PostAllowed and
 * EditingIsAllowed only read state and change nothing.
 */
#include "general_ledger/MoneyDraw.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDate>
#include <QVariantMap>

namespace MoneyDraw {

namespace {
// A stored working period counts as set above this day number.
constexpr int PeriodIsSetAbove = 33333;

QDate postingPeriod()
{
    const int preferred = Globals::PrefRec.Acc.ActivePostingPeriod;
    // 33333 itself still counts as unset: 33334 is the first preference used, and anything lower
    // falls through to the period of today's date.
    if (preferred > PeriodIsSetAbove)
        return fromDayNumber(preferred);
    return dmMain->GetPeriodOfAdate(QDate::currentDate(), -1);
}

int dividendCategory()
{
    const int category = dmMis->cdsCompany->fieldByName(QStringLiteral("DIVIDEND")).asInteger();
    if (category > 0)
        return category;
    if (Dialogs::instance().askYesNoCancel(
            {}, tr("The financial category for the Dividend account was not found. Do you want to supply one?"))
        == DialogAnswer::Yes) {
        const int picked = dmMain->SelectFinancialCategory({});
        // No, Cancel and a pick of 0 or less all end in the exception below, so a caller gets a
        // positive category or none at all.
        if (picked > 0)
            return picked;
    }
    throw AppError(tr("The financial category for the Dividend account was not found"));
}

// The unit that administers the employee's branch (ADMINISTERED_BY);
// 0 without one.
int branchAdministeredBy()
{
    ClientDataSet& branches = *dmMis->cdsBranches;
    const int branch = dmMis->LoggedEmployeeBranch();
    // The locate moves the shared branches dataset, and the read below depends on that position.
    if (!branches.locate(QStringLiteral("BRANCH_ID"), branch))
        return 0;
    return branches.fieldByName(QStringLiteral("ADMINISTERED_BY")).asInteger();
}

void emptyStaging()
{
    for (ClientDataSet* set : {dmMain->cdsJvAccData, dmMain->cdsDepTransJoVoItems, dmMain->cdsContJoVoItems,
                               dmMain->cdsJvAccDataForInsert, dmMain->cdsJournalRows}) {
        if (set->active())
            set->emptyDataSet();
    }
}
}

bool EditingIsAllowed()
{
    return CurUserIsDepHead || CurUserIsBranchManager
           || (dmMis->cdsCurEmp->active() && !dmMis->cdsCurEmp->isEmpty()
               && dmMis->cdsCurEmp->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() > 1);
}

bool PostAllowed(const ClientDataSet& draws)
{
    // Ordered so that POSTED is read only once a current row is known to exist.
    if (!draws.active() || draws.isEmpty() || draws.state() != DataSetState::Browse || draws.changeCount() > 0)
        return false;
    return draws.fieldByName(QStringLiteral("POSTED")).asInteger() == 0;
}

qint64 PostMoneyDraw()
{
    TdmMain& dm = *dmMain;
    ClientDataSet& draws = *dm.cdsMoneyDraws;
    if (!draws.active() || draws.isEmpty())
        return 0;
    if (draws.fieldByName(QStringLiteral("POSTED")).asInteger() == 1)
        throw AppError(tr("This record was posted before"));
    const QDate period = postingPeriod();
    const int fiscalYear = dm.GetFiscalYearFromPeriod(period);
    // Rows staged for an earlier voucher would otherwise stand beside the two lines added below.
    emptyStaging();
    const int category = dividendCategory();
    // The voucher belongs to the branch's administering unit; the dividend
    // account is that unit's only while the company's accounts carry
    // departments.
    const int administeredBy = branchAdministeredBy();
    const bool byUnit = administeredBy != 0 && dmMis->cdsAccountingDep && dmMis->cdsAccountingDep->active();
    const int employee = dmMis->cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
    const int branch = dmMis->LoggedEmployeeBranch();
    const qint64 dividend = byUnit
                                ? dm.ConvertFinancialToAnAccount(category, 0, 0, administeredBy, -1, -1, -1, -1)
                                : dm.ConvertFinancialToAnAccount(category, employee, branch, -1, -1, -1, -1, -1);
    const Money amount = draws.fieldByName(QStringLiteral("AMOUNT")).asMoney();
    if (!(amount > Money())) {
        Dialogs::instance().showMessage(DialogKind::Information, {}, tr("No amount was set"));
        return 0;
    }
    // The two lines cancel out: a drawing of 500 stages -500 on the entry's account and +500 on
    // the dividend account.
    dm.InsertIntDepJorRow(draws.fieldByName(QStringLiteral("BANK_ACC_ID")).asLargeInt(), -amount, false);
    dm.InsertIntDepJorRow(dividend, amount, true);

    qint64 voucher = 0;
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        QVariantMap header{
            {QStringLiteral("PERIOD"), period},
            {QStringLiteral("FISCAL_YEAR"), fiscalYear},
            {QStringLiteral("ENTERED_ON"), QDate::currentDate()},
            {QStringLiteral("DESCRIPTION"), tr("Money drawing by owners ")},
            {QStringLiteral("SOURCE_KEY"), draws.fieldByName(QStringLiteral("ENTRY_ID")).asLargeInt()},
            {QStringLiteral("LEDGER_ID"), 1},
            {QStringLiteral("SUB_LEDGER"), 103},
            {QStringLiteral("CLASS_ID"), 235},
            {QStringLiteral("EMPLOYEE_ID"), employee},
            {QStringLiteral("ORIGINATOR"), employee},
            {QStringLiteral("BRANCH_ID"), branch},
            {QStringLiteral("AUTO_REVERSE"), 0},
        };
        // A branch without an administering unit leaves BR_DEP_ID out of the header instead of
        // writing 0.
        if (administeredBy > 0)
            header.insert(QStringLiteral("BR_DEP_ID"), administeredBy);
        voucher = dm.WriteStagedJournalVoucher(header);
        draws.edit();
        draws.fieldByName(QStringLiteral("POSTED")).setAsInteger(1);
        draws.fieldByName(QStringLiteral("VOUCHER_ID")).setAsLargeInt(voucher);
        draws.post();
        // Raised inside the try so that a rejected update also leaves the scope uncommitted and
        // runs the clean-up below.
        if (draws.applyUpdates(0) > 0)
            throw AppError(tr("The drawing entry could not be marked as posted"));
        scope.commit();
    } catch (const AppError& error) {
        LastErrorText = error.message();
        // The rollback covers the database only; the datasets keep their changes in memory. An
        // edit still open is cancelled first, then the entry's pending change is dropped, so that
        // it shows as unposted again.
        if (draws.state() != DataSetState::Browse)
            draws.cancel();
        if (draws.changeCount() > 0)
            draws.cancelUpdates();
        for (ClientDataSet* set : {dm.cdsJournalItems, dm.cdsJournals, dmMis->cdsEmployees}) {
            if (set->active() && set->changeCount() > 0)
                set->cancelUpdates();
        }
        emptyStaging();
        throw;
    }
    return voucher;
}
}
