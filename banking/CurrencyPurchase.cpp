/*
 * Turns a currency purchase into one journal voucher. The currency, both bank accounts and the
 * gain/loss category are resolved first, so that a missing one refuses the purchase before a
 * voucher key is taken. Three lines are then put into the staging datasets of dmMain, and
 * WriteStagedJournalVoucher() stores them with the header in a transaction that may be run again.
 * Lines left in those datasets would join the voucher, so stage() clears them before it adds its
 * own.
 */
#include "banking/CurrencyPurchase.h"

#include "foundation/GenUtil.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QDate>
#include <QVariantMap>

namespace CurrencyPurchase {
namespace {
// A stored working period counts as set above this day number.
constexpr int PeriodIsSetAbove = 33333;

Field& field(const ClientDataSet& dataSet, const char* name)
{
    return dataSet.fieldByName(QString::fromLatin1(name));
}

// The preferred period wins when it counts as set; a stored 33333 or less falls back to the period
// of today's date.
QDate postingPeriod()
{
    const int preferred = Globals::PrefRec.Acc.ActivePostingPeriod;
    if (preferred > PeriodIsSetAbove)
        return fromDayNumber(preferred);
    return dmMain->GetPeriodOfAdate(QDate::currentDate(), -1);
}

AppError noBank()
{
    return AppError(TranslateMessageText(QStringLiteral("Edit company data and add a default bank ")));
}

// The bank's ledger account; none (no bank or no account) refuses.
qint64 bankAccount(int bank)
{
    ClientDataSet& banks = dmMain->cdsBanks->opened();
    // A bank number of 0 or less skips the lookup, and a bank without an account gives 0, so both
    // end in the same refusal.
    const qint64 account = bank > 0 ? banks.lookup(QStringLiteral("BANK_ID"), bank, QStringLiteral("GLACCOUNT_ID")).toLongLong() : 0;
    if (account <= 0)
        throw noBank();
    return account;
}

// The currency's gain/loss category; a missing one may be picked by the
// user and is then kept in the currency.
int gainLossCategory(ClientDataSet& currencies)
{
    const int stored = field(currencies, "EXCHANGE_GAIN_LOSE_ACC_ID").asInteger();
    if (stored >= 1)
        return stored;
    const QString name = field(currencies, "DESCRIPTION").asString();
    const AppError notFound(name + TranslateMessageText(QStringLiteral(": exchange gain/loss account category was not found, Order can not be posted")));
    if (!GenUtil::ConfirmYesNoCancel(name + TranslateMessageText(QStringLiteral(": Exchange gain/loss account category is missing. Do you want to select one?"))))
        throw notFound;
    const int picked = dmMain->SelectFinancialCategory(QString());
    if (picked < 1)
        throw notFound;
    // The choice is stored at once, outside the voucher's transaction, so it stays in the currency
    // even when the voucher later fails.
    currencies.edit();
    field(currencies, "EXCHANGE_GAIN_LOSE_ACC_ID").setAsInteger(picked);
    currencies.post();
    if (currencies.applyUpdates(0) > 0)
        throw notFound;
    return picked;
}

void emptyStaging()
{
    for (ClientDataSet* set : {dmMain->cdsJvAccData, dmMain->cdsDepTransJoVoItems, dmMain->cdsContJoVoItems,
                               dmMain->cdsJvAccDataForInsert}) {
        if (set->active())
            set->emptyDataSet();
    }
}

// Answers 0 both for an unknown branch and for one with no administering one; the caller treats
// the two alike. Moves the cursor of cdsBranches.
int branchAdministeredBy(int branch)
{
    ClientDataSet& branches = *dmMis->cdsBranches;
    if (!branches.locate(QStringLiteral("BRANCH_ID"), branch))
        return 0;
    return field(branches, "ADMINISTERED_BY").asInteger();
}
}

qint64 WriteCurrencyPurchaseVoucher(const TPurchase& purchase)
{
    TdmMain& dm = *dmMain;
    ClientDataSet& currencies = dm.cdsCurrency->opened();
    if (!currencies.locate(QStringLiteral("CURRENCY_ID"), purchase.CurrencyId))
        throw AppError(TranslateMessageText(QStringLiteral("Currency was not found")));
    if (field(*dmMis->cdsCompany, "CURRENCY_ID").asInteger() == 0)
        throw noBank();
    const qint64 source = bankAccount(purchase.SourceBank);
    const qint64 destination = bankAccount(purchase.DestinationBank);
    const int category = gainLossCategory(currencies);
    const int employee = field(*dmMis->cdsCurEmp, "EMPLOYEE_ID").asInteger();
    const int branch = dmMis->LoggedEmployeeBranch();
    const int administeredBy = branchAdministeredBy(branch);
    // An administered branch passes the administering one and 0 for the employee; otherwise the
    // employee is passed and the administering one is -1.
    const qint64 gainLoss = administeredBy != 0
                                ? dm.ConvertFinancialToAnAccount(category, 0, branch, administeredBy, -1, -1, -1, -1)
                                : dm.ConvertFinancialToAnAccount(category, employee, branch, -1, -1, -1, -1, -1);
    const QDate period = postingPeriod();
    const int fiscalYear = dm.GetFiscalYearFromPeriod(period);

    // The lines sum to zero: 1000 paid and 940 received give 940 + 60 - 1000; with 1050 received
    // the middle line becomes -50 and lies on the credit side. Clearing first keeps a repeated
    // attempt from doubling the lines.
    const auto stage = [&] {
        emptyStaging();
        dm.InsertIntDepJorRow(destination, purchase.NewAmount, false);
        dm.InsertIntDepJorRow(gainLoss, purchase.Amount - purchase.NewAmount, false);
        dm.InsertIntDepJorRow(source, -purchase.Amount, true);
    };
    stage();
    // The purchase is a document of its own, kept in its voucher: the
    // voucher is its source, and it reaches the balances when the ledger
    // posts it, as every document's voucher does.
    const qint64 voucher = dmMis->GetNextTableKey(QStringLiteral("JOURNAL_VOUCHERS"));
    // The key is taken once, outside the retried part, so a repeated attempt writes the same
    // voucher number.
    QVariantMap header{
        {QStringLiteral("VOUCHER_ID"), voucher},
        {QStringLiteral("PERIOD"), period},
        {QStringLiteral("FISCAL_YEAR"), fiscalYear},
        {QStringLiteral("ENTERED_ON"), QDate::currentDate()},
        {QStringLiteral("DESCRIPTION"), TranslateMessageText(QStringLiteral("Money transfer from local currency to : "))
                                            + field(currencies, "DESCRIPTION").asString() + QStringLiteral(" At rate: ")
                                            + purchase.RateText},
        {QStringLiteral("SOURCE_KEY"), voucher},
        {QStringLiteral("LEDGER_ID"), 1},
        {QStringLiteral("SUB_LEDGER"), 105},
        {QStringLiteral("CLASS_ID"), 25},
        {QStringLiteral("EMPLOYEE_ID"), employee},
        {QStringLiteral("ORIGINATOR"), employee},
        {QStringLiteral("BRANCH_ID"), branch},
        {QStringLiteral("AUTO_REVERSE"), 0},
    };
    // BR_DEP_ID is left out of the header altogether when the branch has no administering one.
    if (administeredBy != 0)
        header.insert(QStringLiteral("BR_DEP_ID"), dm.ConvertAccountDepToBranchDep(administeredBy, branch));
    try {
        // A voucher that lost a row to another workstation is written
        // again from its lines staged anew.
        RunInRetriedTransaction(dmMis->sqlConn, [&](int) { dm.WriteStagedJournalVoucher(header); }, stage);
        return voucher;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        // Staged lines of a failed voucher are dropped before the error goes on to the caller;
        // LastErrorText keeps its message.
        emptyStaging();
        throw;
    }
}

}
