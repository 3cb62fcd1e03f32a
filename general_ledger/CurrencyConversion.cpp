/*
 * Works out and writes the voucher that adjusts foreign currency balances to the exchange rates,
 * for the period and branch in ClosingPeriodState. Planning only collects lines, in pairs of
 * opposite amounts, and createConversion then writes them in one retried transaction. Two entry
 * points share it: CreateCurrencyConversion walks the currencies with their payable, receivable
 * and bank accounts, and CreateCardCurrencyConversion takes a list of accounts such as
 * CollectCardConversionAccounts returns. Questions to the user come before the transaction begins,
 * so no dialog holds it open.
 */
#include "general_ledger/CurrencyConversion.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "general_ledger/ClosingVoucher.h"
#include "general_ledger/PeriodClosing.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QSet>

#include <functional>

namespace {
// The category columns and message texts of one side, which let addSide serve payables and
// receivables alike. The texts begin with a colon because the currency's description is put in
// front of them.
struct TSide {
    const char* converted;
    const char* convertedMissing;
    const char* adjustment;
    const char* adjustmentMissing;
    const char* gainLossMissing;
};

const TSide Payable{"ACC_PAY_ACCOUNT_ID", ": Account payable account category is missing.", "PAYABLE_EXCHANGE_ADJUSTMENT",
                    ": Account payable adjustment account category is missing.",
                    ": exchange gain/loss account category is missing. Do you want to select one?"};
const TSide Receivable{"ACC_REC_ACCOUNT_ID", ": Account receivable account category is missing.",
                       "RECEIVABLE_EXCHANGE_ADJUSTMENT", ": Account receivable adjustment account category is missing.",
                       ": Exchange gain/loss account category is missing. Do you want to select one?"};
const char* const GainLoss = "EXCHANGE_GAIN_LOSE_ACC_ID";

// The state of one planning run, passed by reference through the helpers. Only the plan leaves the
// run; the other members are its context.
struct TPlanning {
    TConversionPlan plan;
    int branch = 0;
    QDate period;
    int fiscalYear = 0;
    int employee = 0;
    QSet<qint64> converted; // receivable and payable accounts already converted
};

// The period and branch being closed and the writing employee.
TPlanning startPlanning()
{
    TPlanning p;
    const TClosingPeriod& state = ClosingPeriodState();
    p.branch = state.ClosingPeriodBranch;
    p.period = state.ClosingPeriod;
    // Taken from the period once, so that all balances of the run are read for the same period and
    // fiscal year.
    p.fiscalYear = dmMain->GetFiscalYearFromPeriod(p.period);
    p.employee = dmMis->cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
    return p;
}

// A category of the currency row; a missing one may be picked by the user,
// else the side's error is raised.
int category(TPlanning& p, const QVariantMap& currency, const char* column, const QString& question, const QString& error)
{
    const int currencyId = currency.value(QStringLiteral("CURRENCY_ID")).toInt();
    // An earlier pick goes before the value in the currency row, because picks reach the CURRENCY
    // table only when the voucher is written. Without this the user would be asked again for each
    // department. A null column reads as 0 and so counts as missing.
    int value = p.plan.pickedCategories.value(currencyId).value(QString::fromLatin1(column),
                                                                currency.value(QString::fromLatin1(column)).toInt());
    if (value >= 1)
        return value;
    // Declining the question, or picking nothing below, raises the error and so ends the whole
    // planning, not just this currency.
    if (!GenUtil::ConfirmYesNoCancel(question))
        throw AppError(error);
    value = dmMain->SelectFinancialCategory(QString());
    if (value < 1)
        throw AppError(error);
    // Kept by currency and column name; createConversion turns each entry into one update of
    // CURRENCY.
    p.plan.pickedCategories[currencyId][QString::fromLatin1(column)] = value;
    return value;
}

// Turns a category into an account of the branch. A department other than 0 is passed on as it is;
// with 0 the employee is passed in its place.
qint64 resolve(TPlanning& p, int cat, int department)
{
    if (department != 0)
        return dmMain->ConvertFinancialToAnAccount(cat, 0, p.branch, department, -1, -1, -1, -1);
    return dmMain->ConvertFinancialToAnAccount(cat, p.employee, p.branch, -1, -1, -1, -1, -1);
}

// The gain or loss is the balance times the distance of the rate from 1: a rate of 1.2 on 1000
// gives 200, a rate of 0.9 gives -100. Ties round to the even digit.
Money difference(Money rate, Money balance)
{
    return (rate - Money::fromInt(1)).multipliedBy(balance, Rounding::HalfEven);
}

// One side of a currency for a department: false when its accounts lie in
// different departments.
bool addSide(TPlanning& p, const TSide& side, const QVariantMap& currency, int department, Money rate)
{
    const QString name = currency.value(QStringLiteral("DESCRIPTION")).toString();
    const auto missing = [&](const char* text) { return name + tr(text); };
    const auto question = [&](const char* text) {
        return name + TranslateMessageText(QString::fromLatin1(text) + QStringLiteral(" Do you want to select one?"));
    };
    const int c1 = category(p, currency, side.converted, question(side.convertedMissing), missing(side.convertedMissing));
    const qint64 a1 = resolve(p, c1, department);
    // Several departments or currencies may resolve to one account, and converting it twice would
    // double the adjustment. A repeat returns true because it is no department mismatch.
    if (p.converted.contains(a1))
        return true;
    p.converted.insert(a1);
    const int c2 = category(p, currency, side.adjustment, question(side.adjustmentMissing), missing(side.adjustmentMissing));
    const qint64 a2 = resolve(p, c2, department);
    // All three categories are settled before the balance is read, so the user may be asked for
    // one even when the balance then proves to be zero. The gain or loss category is one column
    // for both sides and the banks, so one pick serves them all.
    const int c3 = category(p, currency, GainLoss, name + tr(side.gainLossMissing),
                            missing(": exchange gain/loss account category was not found, Order can not be posted"));
    const qint64 a3 = resolve(p, c3, department);
    // The converted account, its adjustment account and the gain or loss account must agree in
    // department before a line is planned.
    const int dep1 = dmMain->GetAccDepComp(a1);
    if (dep1 != dmMain->GetAccDepComp(a2) || dep1 != dmMain->GetAccDepComp(a3))
        return false;
    // Filled by the call because its signature asks for it; only the returned balance is used
    // here.
    Money periodTotal;
    const Money balance = dmMain->GetGlAccountBalanceSum(periodTotal, a1, p.period, p.fiscalYear);
    if (balance.isZero())
        return true;
    const Money delta = difference(rate, balance);
    // The positive amount, which TClosingVoucher counts as debit, goes first. A delta of 200 gives
    // a2 200 and a3 -200; a delta of -50 gives a3 50 and a2 -50. Each pair sums to zero, which
    // keeps the voucher balanced.
    if (delta > Money())
        p.plan.lines << TConversionLine{a2, delta} << TConversionLine{a3, -delta};
    else
        p.plan.lines << TConversionLine{a3, -delta} << TConversionLine{a2, delta};
    return true;
}

// Plans the lines for the banks held in one currency. Unlike addSide it starts from the bank's own
// ledger account, so no category is needed to find the balance.
void addBanks(TPlanning& p, const QVariantMap& currency, Money rate)
{
    ClientDataSet& banks = dmMain->cdsBanks->opened();
    const Field& bankCurrency = banks.fieldByName(QStringLiteral("CURRENCY_ID"));
    const Field& bankAccount = banks.fieldByName(QStringLiteral("GLACCOUNT_ID"));
    const Field& bankName = banks.fieldByName(QStringLiteral("NAME"));
    const QString name = currency.value(QStringLiteral("DESCRIPTION")).toString();
    for (int n = 1; n <= banks.recordCount(); ++n) {
        if (banks.valueAt(n, bankCurrency).toInt() != currency.value(QStringLiteral("CURRENCY_ID")).toInt())
            continue;
        const qint64 account = banks.valueAt(n, bankAccount).toLongLong();
        // A bank without an account is reported and passed over, and the other banks are still
        // converted.
        if (account == 0) {
            Dialogs::instance().showMessage(DialogKind::Message, {},
                                            banks.valueAt(n, bankName).toString() + tr(" bank has no account defined for it"));
            continue;
        }
        const int adjustment = currency.value(QStringLiteral("BANK_EXCHANGE_ADJUSTMENT")).toInt();
        // Without an adjustment category the bank account itself takes the difference. With one,
        // the difference goes to the account found for it, while the balance is still read from
        // the bank account.
        const qint64 target = adjustment < 1 ? account : dmMain->GetExactAccount(account, adjustment);
        Money periodTotal;
        const Money balance = dmMain->GetGlAccountBalanceSum(periodTotal, account, p.period, p.fiscalYear);
        if (balance.isZero())
            continue;
        // The gain or loss of the bank's own currency, in the bank account's department.
        const int gainLoss = category(p, currency, GainLoss, name + tr(Receivable.gainLossMissing),
                                      name + tr(": exchange gain/loss account category was not found, Order can not be posted"));
        const qint64 gainLossAccount = resolve(p, gainLoss, dmMain->GetAccDepComp(account));
        // The target's line comes first here whatever the sign, and the gain or loss account takes
        // the opposite amount.
        const Money delta = difference(rate, balance);
        p.plan.lines << TConversionLine{target, delta} << TConversionLine{gainLossAccount, -delta};
    }
}

// Copies a row into a map by field name, so that categories can be looked up by column and the
// values do not depend on the dataset's current row.
QVariantMap rowValues(ClientDataSet& dataSet, int recNo)
{
    QVariantMap values;
    for (int f = 0; f < dataSet.fieldCount(); ++f)
        values.insert(dataSet.field(f).fieldName(), dataSet.valueAt(recNo, dataSet.field(f)));
    return values;
}

} // namespace

// Builds the plan for all currencies but the company's own. The set of converted accounts lives
// for the whole run, so an account shared by two currencies is converted with the first one only.
TConversionPlan PlanCurrencyConversion()
{
    TPlanning p = startPlanning();
    const int companyCurrency = dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger();
    ClientDataSet& currencies = dmMain->cdsCurrency->opened();
    ClientDataSet& rates = dmMain->cdsXchngRates->opened();
    // Stays empty when the department dataset is closed or has no rows, which selects the single
    // pass with department 0 below.
    QList<int> departments;
    if (ClientDataSet* deps = dmMis->cdsDepartments; deps->active()) {
        const Field& id = deps->fieldByName(QStringLiteral("DEPARTMENT_ID"));
        for (int n = 1; n <= deps->recordCount(); ++n)
            departments << deps->valueAt(n, id).toInt();
    }
    for (int n = 1; n <= currencies.recordCount(); ++n) {
        const QVariantMap currency = rowValues(currencies, n);
        const int id = currency.value(QStringLiteral("CURRENCY_ID")).toInt();
        if (id == companyCurrency)
            continue;
        const QVariant rateValue = rates.lookup(QStringLiteral("CURRENCY_ID"), id, QStringLiteral("XCHNG_RATE"));
        // A currency without a rate is left out without a message.
        if (rateValue.isNull())
            continue;
        const Money rate = rateValue.value<Money>();
        if (departments.isEmpty()) {
            addSide(p, Payable, currency, 0, rate);
            addSide(p, Receivable, currency, 0, rate);
        }
        // One mismatch discards the whole plan, including the lines of currencies already done.
        // The receivable side is not tried once the payable side has failed.
        for (int department : departments)
            if (!addSide(p, Payable, currency, department, rate) || !addSide(p, Receivable, currency, department, rate))
                throw AppError(tr("Accounts either not found or belong to different departments"));
        // Banks belong to branch 0 only. They stand outside the department loop because addBanks
        // takes the department from each bank's account.
        if (p.branch == 0)
            addBanks(p, currency, rate);
    }
    return p.plan;
}

bool ConversionVoucherExists()
{
    const TClosingPeriod& state = ClosingPeriodState();
    // COALESCE makes a null REVERSAL_GL_TRANS_ID count as 0; a voucher with another value there
    // does not stand in the way of a new one. POSTED is not tested, so an unposted voucher counts
    // too. Sub-ledger 106 has to match the one createConversion writes.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE PERIOD = :P AND BRANCH_ID = :B"
                                                 " AND LEDGER_ID = 1 AND SUB_LEDGER = 106"
                                                 " AND COALESCE(REVERSAL_GL_TRANS_ID, 0) = 0"));
    query.setParams({{QStringLiteral("P"), state.ClosingPeriod}, {QStringLiteral("B"), state.ClosingPeriodBranch}});
    query.open();
    const bool exists = query.value(0).toInt() > 0;
    query.close();
    return exists;
}

namespace {
// The question, the refusal of a second voucher, the plan and the voucher
// with its lines, balances, totals and picked categories in one
// transaction; no lines, no header.
TConversionStatus createConversion(const std::function<bool()>& exists, const std::function<TConversionPlan()>& planned,
                                   qint64* Key)
{

    if (!GenUtil::ConfirmYesNoCancel(
            tr("You should not post anymore journal voucher records to this period that affects currency related accounts. Posting"
               " such records will jeopardize the accuracy of the currency adjusting journal voucher. Sure to continue?")))
        return TConversionStatus::Nothing;
    // Checked before planning, so that nobody picks categories for a voucher that will be refused.
    if (exists())
        throw AppError(tr("The currency conversion voucher of this period was already created"));
    // The plan is made once, outside the retried part, so a repeated attempt writes the same lines
    // and asks nothing again.
    const TConversionPlan plan = planned();
    if (plan.lines.isEmpty())
        return TConversionStatus::NothingToConvert;
    const TClosingPeriod& state = ClosingPeriodState();
    const int fiscalYear = dmMain->GetFiscalYearFromPeriod(state.ClosingPeriod);
    try {
        qint64 written = 0;
        // This body may run more than once. The header and the voucher are therefore built anew
        // inside it, which starts the item numbers and totals from zero, and the key of the last
        // run replaces an earlier one.
        RunInRetriedTransaction(dmMis->sqlConn, [&](int transaction) {
            for (auto currency = plan.pickedCategories.cbegin(); currency != plan.pickedCategories.cend(); ++currency)
                for (auto column = currency->cbegin(); column != currency->cend(); ++column)
                    // The column is one of the program's category columns, never outside input.
                    dmMis->sqlConn.execute(QStringLiteral("UPDATE CURRENCY SET %1 = :V WHERE CURRENCY_ID = :C").arg(column.key()),
                                           {{QStringLiteral("V"), column.value()}, {QStringLiteral("C"), currency.key()}},
                                           transaction);
            QVariantMap header = ClosingVoucherHeader(state.ClosingPeriod, fiscalYear, state.ClosingPeriodBranch, 106,
                                                      tr("CURRENCY CONVERSION FOR BRANCH: "));
            header.insert(QStringLiteral("ENTERED_ON"), state.ClosingPeriod);
            // Replaces the 0 set by ClosingVoucherHeader. POSTED is left out, so the voucher is
            // written unposted and waits for the user's check.
            header.insert(QStringLiteral("AUTO_REVERSE"), 1);
            TClosingVoucher voucher(header, transaction);
            for (const TConversionLine& line : plan.lines)
                voucher.line(line.account, line.amount);
            voucher.finish();
            written = voucher.key();
        });
        // Handed over only after the transaction has ended well; on failure the caller's variable
        // is untouched. Key may be null.
        if (Key)
            *Key = written;
    } catch (const AppError& error) {
        // The message is kept for later readers of LastErrorText, and the same exception goes on
        // to the caller.
        LastErrorText = error.message();
        throw;
    }
    // The picked categories were written by SQL past the dataset, so it is read again, but only
    // when it holds no pending changes of its own.
    if (!plan.pickedCategories.isEmpty() && dmMain->cdsCurrency->changeCount() == 0)
        dmMain->cdsCurrency->refresh();
    return TConversionStatus::Written;
}

// The company currency's row of cdsCurrency; Missing raised without one.
QVariantMap companyCurrency(const char* Missing)
{
    ClientDataSet& currencies = dmMain->cdsCurrency->opened();
    const Field& id = currencies.fieldByName(QStringLiteral("CURRENCY_ID"));
    const int company = dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger();
    for (int n = 1; n <= currencies.recordCount(); ++n)
        if (currencies.valueAt(n, id).toInt() == company)
            return rowValues(currencies, n);
    throw AppError(tr(Missing));
}

} // namespace

TConversionStatus CreateCurrencyConversion(qint64* Key)
{
    // The functions are passed, not their results, so that planning runs only after the question
    // and the check for an existing voucher.
    return createConversion(ConversionVoucherExists, PlanCurrencyConversion, Key);
}

// Finds the card accounts with a balance worth converting, and the currencies they carry. It
// writes nothing and can run before the user decides.
TCardConversionAccounts CollectCardConversionAccounts()
{
    const TClosingPeriod& state = ClosingPeriodState();
    const int fiscalYear = dmMain->GetFiscalYearFromPeriod(state.ClosingPeriod);
    // The accounts of every card's category that carry a currency: the
    // card's own account, or for a customers' card service its bank's.
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT A.ACCOUNT_ID, A.COST_ID FROM ACCOUNTS A WHERE COALESCE(A.COST_ID, 0) <> 0 AND A.FINANCIAL_ID IN"
                                 " (SELECT X.FINANCIAL_ID FROM CREDIT_CARDS C JOIN ACCOUNTS X ON X.ACCOUNT_ID ="
                                 " CASE WHEN COALESCE(C.CARD_TYPE, 0) <> 0 THEN C.ACCOUNT_ID"
                                 " ELSE (SELECT B.GLACCOUNT_ID FROM BANKS B WHERE B.BANK_ID = C.BANK_ID) END)"
                                 " ORDER BY A.ACCOUNT_ID"));
    // Read to the end and closed first, so that the query is not open during the balance calls
    // below.
    QList<std::pair<qint64, qint64>> candidates;
    for (query.open(); !query.eof(); query.next())
        candidates.append({query.value(0).toLongLong(), query.value(1).toLongLong()});
    query.close();
    TCardConversionAccounts found;
    if (candidates.isEmpty())
        return found;
    // Looked up only when there are candidates: without card accounts a missing company currency
    // raises no error.
    const qint64 companyCode = companyCurrency("company currency was not found").value(QStringLiteral("CONT_CODE")).toLongLong();
    // Raw 500 being 0.05, Money counts in ten-thousandths. A balance of exactly 0.05 or -0.05 is
    // passed over, while 0.06 and -0.06 are taken.
    const Money threshold = Money::fromRaw(500); // 0.05
    for (const auto& [account, cost] : candidates) {
        Money periodTotal;
        const Money balance = dmMain->GetGlAccountBalanceSum(periodTotal, account, state.ClosingPeriod, fiscalYear);
        if (balance > threshold || balance < -threshold) {
            found.Accounts << account;
            // Accounts in the company's currency are listed in Accounts too, but their currency is
            // not put in Currencies, where each code stands once.
            if (cost != companyCode && !found.Currencies.contains(cost))
                found.Currencies << cost;
        }
    }
    return found;
}

// Plans the lines for the accounts given. It asks the user nothing, so pickedCategories stays
// empty and CURRENCY is not changed.
TConversionPlan PlanCardCurrencyConversion(const QList<qint64>& Accounts)
{
    TPlanning p = startPlanning();
    const QVariantMap company = companyCurrency("Company currency was not found");
    const qint64 companyCode = company.value(QStringLiteral("CONT_CODE")).toLongLong();
    // One category, from the company currency's row, serves all accounts; the per-currency
    // categories of addSide play no part.
    const int gainLoss = company.value(QString::fromLatin1(GainLoss)).toInt();
    ClientDataSet& rates = dmMain->cdsXchngRates->opened();
    // One query object serves all accounts: it gets a new value and is opened and closed in each
    // pass.
    DbQuery accountRow(dmMis->sqlConn, QStringLiteral("SELECT COST_ID, DEPARTMENT_ID FROM ACCOUNTS WHERE ACCOUNT_ID = :A"));
    for (qint64 account : Accounts) {
        accountRow.setParams({{QStringLiteral("A"), account}});
        accountRow.open();
        if (accountRow.eof())
            throw AppError(tr("Account was not found"));
        const QVariant cost = accountRow.value(0);
        const int department = accountRow.value(1).toInt();
        // The values needed were taken out above, before the query is closed for the next account.
        accountRow.close();
        if (cost.toLongLong() == companyCode)
            continue;
        // The rate is found by ISO_CURR_ID, since COST_ID of the account holds that code;
        // PlanCurrencyConversion looks up by CURRENCY_ID, and the two keys must not be exchanged.
        const QVariant rateValue = rates.lookup(QStringLiteral("ISO_CURR_ID"), cost, QStringLiteral("XCHNG_RATE"));
        if (rateValue.isNull())
            continue;
        Money periodTotal;
        const Money balance = dmMain->GetGlAccountBalanceSum(periodTotal, account, p.period, p.fiscalYear);
        if (balance.isZero())
            continue;
        // No gain or loss category: the lines would go to no account.
        if (gainLoss < 1)
            throw AppError(company.value(QStringLiteral("DESCRIPTION")).toString()
                           + tr(": exchange gain/loss account category was not found, Order can not be posted"));
        const qint64 gainLossAccount = resolve(p, gainLoss, department);
        const Money delta = difference(rateValue.value<Money>(), balance);
        // The account itself takes the difference, with no adjustment account between. A rate of
        // 0.9 on a balance of -500 gives the account 50 and the gain or loss account -50.
        p.plan.lines << TConversionLine{account, delta} << TConversionLine{gainLossAccount, -delta};
    }
    return p.plan;
}

// Both kinds of conversion use sub-ledger 106, so the items are compared too: a voucher counts
// only when it touches one of the accounts given.
bool CardConversionVoucherExists(const QList<qint64>& Accounts)
{
    const TClosingPeriod& state = ClosingPeriodState();
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT DISTINCT I.ACCOUNT_ID FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I"
                                                 " ON I.VOUCHER_ID = V.VOUCHER_ID WHERE V.PERIOD = :P AND V.BRANCH_ID = :B"
                                                 " AND V.LEDGER_ID = 1 AND V.SUB_LEDGER = 106"
                                                 " AND COALESCE(V.REVERSAL_GL_TRANS_ID, 0) = 0"));
    query.setParams({{QStringLiteral("P"), state.ClosingPeriod}, {QStringLiteral("B"), state.ClosingPeriodBranch}});
    bool exists = false;
    // Stops at the first match; an empty list of accounts never matches.
    for (query.open(); !query.eof() && !exists; query.next())
        exists = Accounts.contains(query.value(0).toLongLong());
    query.close();
    return exists;
}

TConversionStatus CreateCardCurrencyConversion(const QList<qint64>& Accounts, qint64* Key)
{
    // Capturing by reference is enough, because createConversion calls both functions before it
    // returns.
    return createConversion([&Accounts] { return CardConversionVoucherExists(Accounts); },
                            [&Accounts] { return PlanCardCurrencyConversion(Accounts); }, Key);
}

QString OtherAccountsWarning()
{
    // The first text keeps its closing blank; the second is entered without
    // a leading one.
    return TranslateMessageText(QStringLiteral("The wizard will only set entries for currency using currency data. For additional accounts "))
           + TranslateMessageText(QStringLiteral("or currency data, the user has to enter it manually"));
}

// Returns an empty string when the user puts the check off, else the frame name once the voucher
// is the current row.
QString OfferConversionVoucherReview(qint64 Key)
{
    if (!Dialogs::instance().askYesNo(
            {}, tr("Do you want to check, correct and post the voucher now in order to continue with period closing?."))) {
        ShowTranslatedMessage(QStringLiteral("Continue closing the period after posting the currency conversion record"));
        return {};
    }
    // The voucher list holds the vouchers of the current branch row: the
    // branch being closed.
    dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), ClosingPeriodState().ClosingPeriodBranch);
    ClientDataSet& journals = *dmMain->cdsJournals;
    // The voucher was written by SQL, so a list already open has to be read again before the key
    // can be found in it.
    journals.active() ? journals.refresh() : journals.open();
    if (!journals.locate(QStringLiteral("VOUCHER_ID"), Key))
        throw AppError(tr("Journal voucher was not found"));
    // Done last, when the voucher wanted is the current row of the list.
    dmMain->cdsJournalItems->refresh();
    return QStringLiteral("TfrJornaleDetail");
}
