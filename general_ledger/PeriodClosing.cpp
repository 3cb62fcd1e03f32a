/*
 * Takes a branch's period from the first checks to SHUT_DOWN = 1 and writes the VAT voucher on its
 * schedule. BeginPeriodClosing tests the earlier period, puts the chosen one in the shared
 * ClosingPeriodState and, for branch 0, tests the other branches. The step functions and
 * FinishPeriodClosing read that state, so it must run before them. TPerCloseCheckList moves
 * through numbered steps and stores them in CLOSING_FLAG through SaveClosingStep.
 * FinishPeriodClosing repeats the voucher count under a row lock before shutting.
 */
#include "general_ledger/PeriodClosing.h"

#include "foundation/Translate.h"
#include "general_ledger/ClosingVoucher.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "ledger/TaxVouchers.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QMap>
#include <cstdlib>

namespace {

const QString VatSchedule = QStringLiteral("LastVATsubmission");

void tell(const QString& text)
{
    Dialogs::instance().showMessage(DialogKind::Message, {}, text);
}

bool ask(const char* question)
{
    return Dialogs::instance().askYesNo({}, tr(question));
}

QVariantMap periodParams(int branch, const QDate& period)
{
    return {{QStringLiteral("B"), branch}, {QStringLiteral("E"), period}};
}

// The lists that show branch periods read them again (unless they hold
// edits of their own).
void refreshBranchPeriods()
{
    if (!dmMain)
        return;
    for (ClientDataSet* list : {dmMain->cdsBranchPeriodsByYear, dmMain->cdsPeriods})
        if (list->active() && list->changeCount() == 0 && list->provider())
            list->refresh();
}

// Shuts one branch period by the three-try rule, in the transaction given.
void shutBranchPeriod(int branch, const QDate& period, std::optional<int> transaction)
{
    // Clearing CLOSING_FLAG together with SHUT_DOWN leaves no half-done step on a shut period, so
    // a later LoadClosingStep gives 0.
    DbQuery update(dmMis->sqlConn, QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 1, CLOSING_FLAG = 0"
                                                  " WHERE END_DATE = :E AND BRANCH_ID = :B"));
    update.setTransaction(transaction);
    update.setParams(periodParams(branch, period));
    ExecuteChangingARow(update);
}

// Whether another branch lets branch 0 close the period: it has shut it,
// or, without vouchers in it, the user shuts it now.
bool otherBranchAllowsClosing(int branch, const QDate& period)
{
    const QVariant shut = SelectClosingValue(QStringLiteral("SELECT SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = :B AND END_DATE = :E"),
                                      periodParams(branch, period));
    // A branch without this period row gives a null, which reads as 0, so it goes on to the
    // voucher count like an open one.
    if (shut.toInt() == 1)
        return true;
    const int vouchers = SelectClosingValue(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE BRANCH_ID = :B AND PERIOD = :E"),
                                     periodParams(branch, period))
                             .toInt();
    if (vouchers == 0) {
        if (!ask("No journal vouchers, Close anyway?"))
            return false;
        // Runs outside any transaction of the caller: a period shut here stays shut even if a
        // later branch in BeginPeriodClosing's loop refuses.
        shutBranchPeriod(branch, period, std::nullopt);
        return true;
    }
    return false;
}

// The VAT schedule row as read; exists tells a missing row from one that holds zeros, which
// decides between UPDATE and INSERT in SubmitVatReturn.
struct TSchedule {
    bool exists = false;
    int last = 0; // day number
    int days = 0;
};

TSchedule readSchedule(std::optional<int> transaction = std::nullopt)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT STATUS, ST_GROUP FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = :D"));
    query.setTransaction(transaction);
    query.setParams({{QStringLiteral("D"), VatSchedule}});
    query.open();
    TSchedule schedule;
    if (!query.eof()) {
        schedule.exists = true;
        schedule.last = query.value(0).toInt();
        // The interval counts by its size alone: a stored -90 gives 90 days.
        schedule.days = std::abs(query.value(1).toInt());
    }
    query.close();
    return schedule;
}

bool hasVatTaxes()
{
    ClientDataSet& taxes = *dmMain->cdsVatTaxes;
    if (!taxes.active())
        taxes.open();
    return !taxes.isEmpty();
}

} // namespace

TClosingPeriod& ClosingPeriodState()
{
    // One state for the whole program: starting another closing overwrites the period that the
    // steps of the earlier one read.
    static TClosingPeriod state;
    return state;
}

QList<TBranchPeriodRow> BranchPeriodsOf(int Branch, int FiscalYear)
{
    {
        // Builds the column list in pairs: PERIOD1_END_DATE, PERIOD1_DESCRIPTION, PERIOD2_END_DATE
        // and so on to 12. With n counted from 0, the end date is column 2n and its description 2n
        // + 1: n = 3 reads columns 6 and 7, the fourth period.
        QString columns;
        for (int n = 1; n <= 12; ++n)
            columns += QStringLiteral("%1PERIOD%2_END_DATE, PERIOD%2_DESCRIPTION").arg(n == 1 ? QString() : QStringLiteral(", ")).arg(n);
        DbQuery year(dmMis->sqlConn,
                     QStringLiteral("SELECT %1 FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = :Y").arg(columns));
        year.setParams({{QStringLiteral("Y"), FiscalYear}});
        year.open();
        QMap<QDate, QString> names;
        if (!year.eof())
            for (int n = 0; n < 12; ++n)
                names.insert(year.value(2 * n).toDate(), year.value(2 * n + 1).toString());
        year.close();
        QList<TBranchPeriodRow> rows;
        DbQuery periods(dmMis->sqlConn, QStringLiteral("SELECT END_DATE, SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = :B"
                                                       " AND FISCAL_YEAR_START = :Y ORDER BY END_DATE"));
        periods.setParams({{QStringLiteral("B"), Branch}, {QStringLiteral("Y"), FiscalYear}});
        for (periods.open(); !periods.eof(); periods.next()) {
            const QDate end = periods.value(0).toDate();
            // The description is found by end date, not by position. A date missing among the
            // year's twelve, or a year without a row, gets the text "Closing period".
            rows.append({end, names.value(end, tr("Closing period")), periods.value(1).toInt() == 1});
        }
        return rows;
    }
}

int CountUnpostedVouchers(int Branch, const QDate& Period, std::optional<int> Transaction)
{
    if (!Period.isValid())
        return 0;
    return SelectClosingValue(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE BRANCH_ID = :B AND PERIOD = :E"
                                      " AND POSTED = 0"),
                       periodParams(Branch, Period), Transaction)
        .toInt();
}

QVariant LockBranchPeriod(int Branch, const QDate& Period, int Transaction)
{
    // COALESCE turns an unset SHUT_DOWN into 0, so a null result is left to mean a missing row.
    return SelectClosingValue(QStringLiteral("SELECT COALESCE(SHUT_DOWN, 0) FROM BRANCH_PERIODS WHERE BRANCH_ID = :B AND END_DATE = :E"
                                             " WITH LOCK"),
                              periodParams(Branch, Period), Transaction);
}

bool OfferToShutEarlierPeriods(int Branch, const QDate& Today)
{
    if (SelectClosingValue(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 1"), {}).toInt() > 0)
        return false;
    const QDate current = dmMain->GetPeriodOfAdate(Today);
    if (!current.isValid())
        return false;
    const QDate first = SelectClosingValue(QStringLiteral("SELECT MIN(END_DATE) FROM BRANCH_PERIODS WHERE BRANCH_ID = :B"),
                                    {{QStringLiteral("B"), Branch}})
                            .toDate();
    if (!first.isValid() || first >= current)
        return false;
    if (!ask("Previous periods has to be closed before closing this one. Close them?"))
        return false;
    // With month periods and today in March, the periods ending in January and February are shut;
    // the strict comparison keeps March open.
    dmMis->sqlConn.execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 1 WHERE END_DATE < :E"),
                           {{QStringLiteral("E"), current}});
    refreshBranchPeriods();
    return true;
}

bool BeginPeriodClosing(int Branch, const QDate& EndDate)
{
    const QVariant year = SelectClosingValue(QStringLiteral("SELECT FISCAL_YEAR_START FROM BRANCH_PERIODS WHERE BRANCH_ID = :B"
                                                     " AND END_DATE = :E"),
                                      periodParams(Branch, EndDate));
    if (year.isNull())
        fail("The period was not found in the fiscal year");
    // Takes the nearest earlier period of the same fiscal year. The year's first period finds none
    // and passes; periods of the year before are not looked at.
    const QVariant prior = SelectClosingValue(QStringLiteral("SELECT FIRST 1 SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = :B"
                                                      " AND FISCAL_YEAR_START = :Y AND END_DATE < :E ORDER BY END_DATE DESC"),
                                       {{QStringLiteral("B"), Branch}, {QStringLiteral("Y"), year}, {QStringLiteral("E"), EndDate}});
    if (!prior.isNull() && prior.toInt() == 0)
        fail("You must shutdown prior periods first");
    if (!dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), Branch))
        fail("could not find the branch");
    TClosingPeriod& state = ClosingPeriodState();
    state.ClosingPeriodBranch = Branch;
    state.ClosingPeriod = EndDate;
    if (Branch == 0) {
        ClientDataSet& branches = *dmMis->cdsBranches;
        const Field& id = branches.fieldByName(QStringLiteral("BRANCH_ID"));
        // The ids are copied out first, so the questions and updates below do not run while the
        // branches dataset is being walked. Positions count from 1.
        QList<int> others;
        for (int n = 1; n <= branches.recordCount(); ++n)
            if (const int other = branches.valueAt(n, id).toInt(); other != 0)
                others << other;
        for (int other : others)
            if (!otherBranchAllowsClosing(other, EndDate)) {
                // Some branches may have been shut before this one refused, so the lists are read
                // again before the exception leaves.
                refreshBranchPeriods();
                fail("Close other branches first");
            }
        refreshBranchPeriods();
    }
    return CountUnpostedVouchers(Branch, EndDate) > 0;
}

int LoadClosingStep()
{
    const TClosingPeriod& state = ClosingPeriodState();
    return SelectClosingValue(QStringLiteral("SELECT CLOSING_FLAG FROM BRANCH_PERIODS WHERE BRANCH_ID = :B AND END_DATE = :E"),
                       periodParams(state.ClosingPeriodBranch, state.ClosingPeriod))
        .toInt();
}

void SaveClosingStep(int Step)
{
    const TClosingPeriod& state = ClosingPeriodState();
    QVariantMap params = periodParams(state.ClosingPeriodBranch, state.ClosingPeriod);
    params.insert(QStringLiteral("S"), Step);
    // No changed row means the state names a period that does not exist; raising here keeps a step
    // from being lost unnoticed.
    if (dmMis->sqlConn.execute(
            QStringLiteral("UPDATE BRANCH_PERIODS SET CLOSING_FLAG = :S WHERE BRANCH_ID = :B AND END_DATE = :E"), params)
        == 0)
        fail("The period was not found in the fiscal year");
    refreshBranchPeriods();
}

void FinishPeriodClosing()
{
    const TClosingPeriod& state = ClosingPeriodState();
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        // The order lock, count, shut matters: counted before the lock, a voucher saved in between
        // could end up unposted in a shut period. The statements below use the scope's id to stay
        // in the transaction that holds the lock.
        LockBranchPeriod(state.ClosingPeriodBranch, state.ClosingPeriod, scope.id());
        if (CountUnpostedVouchers(state.ClosingPeriodBranch, state.ClosingPeriod, scope.id()) > 0)
            fail("There are journal voucher unposted records. Have them posted first");
        shutBranchPeriod(state.ClosingPeriodBranch, state.ClosingPeriod, scope.id());
        scope.commit();
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
    refreshBranchPeriods();
}

std::pair<QDate, QDate> VatSubmissionDates()
{
    const TSchedule schedule = readSchedule();
    if (!schedule.exists)
        return {};
    return {fromDayNumber(schedule.last), fromDayNumber(schedule.last + schedule.days)};
}

TVatSubmission SubmitVatReturn(const QDate& Period, const QDate& Today)
{
    if (!hasVatTaxes())
        return TVatSubmission::NoTaxes;
    const TSchedule schedule = readSchedule();
    const int today = toDayNumber(Today);
    int days = schedule.days;
    if (schedule.exists && today - schedule.last <= schedule.days) {
        tell(tr("This command can not be executed before") + DateText::formatDate(fromDayNumber(schedule.last + schedule.days)));
        return TVatSubmission::TooEarly;
    }
    // Without a schedule the interval is asked for before the transaction starts, so none stays
    // open while the user types. An answer that is not a whole number, the empty text included,
    // raises.
    if (!schedule.exists) {
        const QString answer = Dialogs::instance().inputText(tr("Time Duration"), tr("Enter days count to allow next execution: "),
                                                             QStringLiteral("90"));
        bool ok = false;
        days = answer.trimmed().toInt(&ok);
        if (!ok)
            throw AppError(tr("The number of days is not a whole number: ") + answer);
    }
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        // Leaving without a commit keeps the schedule as it was, so the command can be tried again
        // the same day.
        if (CreateVatDueJournal(true, Period) == 0)
            return TVatSubmission::NothingDue;
        // The update leaves ST_GROUP alone, so the interval given at the first voucher keeps
        // applying; only the insert uses G.
        const QVariantMap params{{QStringLiteral("D"), VatSchedule}, {QStringLiteral("S"), today}, {QStringLiteral("G"), days}};
        if (schedule.exists)
            dmMis->sqlConn.execute(QStringLiteral("UPDATE GLOBAL_CONFIG_DATA SET STATUS = :S WHERE DESCRIPTION = :D"), params,
                                   scope.id());
        else
            dmMis->sqlConn.execute(
                QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES (:D, :S, :G)"), params,
                scope.id());
        scope.commit();
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
    ClientDataSet* config = dmMis->cdsGlobalConfigData;
    if (config && config->active() && config->changeCount() == 0 && config->provider())
        config->refresh();
    return TVatSubmission::Written;
}

// ---- The check list ----

void TPerCloseCheckList::save(int Step)
{
    // The row is written before the member: if the update raises, step keeps its former value.
    SaveClosingStep(Step);
    step = Step;
}

void TPerCloseCheckList::Show()
{
    step = LoadClosingStep();
    // Steps 0 and 1 resume without a question. Answering No resets only the member; CLOSING_FLAG
    // keeps the old step until the next save.
    if (step > 1 && !ask("The closing process was started but not completed. Do you want to continue from last step?"))
        step = 0;
}

bool TPerCloseCheckList::Start()
{
    if (UnpostedRecordsExists) {
        tell(tr("There are journal voucher unposted records. Have them posted first"));
        step = 0;
        return false;
    }
    // Saving 1 only from step 0 keeps a resumed closing at its later step.
    if (step == 0)
        save(1);
    return true;
}

bool TPerCloseCheckList::CheckForUnpostedVouchers()
{
    const TClosingPeriod& state = ClosingPeriodState();
    UnpostedRecordsExists = CountUnpostedVouchers(state.ClosingPeriodBranch, state.ClosingPeriod) > 0;
    tell(UnpostedRecordsExists ? tr("There are journal voucher unposted records. Have them posted first") : tr("All JV are posted"));
    return !UnpostedRecordsExists;
}

bool TPerCloseCheckList::MayLeaveGeneralPage()
{
    if (UnpostedRecordsExists)
        tell(tr("Try to post all journal voucher records before proceeding"));
    return !UnpostedRecordsExists;
}

void TPerCloseCheckList::ContinueJobCosting()
{
    // Steps 0 to 4 all end at 4, which lets PageButtons open the next button of page 2; from 5 on
    // the step is left alone.
    if (step < 5)
        save(4);
    else
        tell(tr("Work in progress adjustments already been created"));
}

void TPerCloseCheckList::CurrencyWizardDone(int Status, bool CardsExist)
{
    if (Status == 0)
        return;
    if (Status == 1) {
        // Status 1 needs the user's confirmation; No saves nothing and leaves the step as it was.
        // Without cards the step goes on to 2, as there is no card wizard to wait for. Other
        // non-zero statuses save 1 unasked.
        if (ask("Currency journal voucher were created successfully?")) {
            save(1);
            if (!CardsExist)
                save(2);
        }
        return;
    }
    save(1);
}

void TPerCloseCheckList::CardWizardDone(int Status)
{
    if (Status == 0)
        return;
    if (Status != 1 || ask("Currency journal voucher were created successfully?"))
        save(2);
}

TVatSubmission TPerCloseCheckList::CreateVatVoucher(const QDate& Today)
{
    const TVatSubmission outcome = SubmitVatReturn(ClosingPeriodState().ClosingPeriod, Today);
    // TooEarly has already been told by SubmitVatReturn; NoTaxes and NothingDue pass to the caller
    // without a message.
    if (outcome == TVatSubmission::Written)
        tell(tr("VAT tax journal voucher were created successfully?"));
    return outcome;
}

void TPerCloseCheckList::Finish()
{
    FinishPeriodClosing();
    step = 0;
}

TPerCloseCheckList::TPageButtons TPerCloseCheckList::PageButtons(int Page, bool CardsExist, bool TaxIsIncomeFunction) const
{
    TPageButtons buttons;
    // Page 1 at step 0 offers the currency wizard and the rate buttons, at step 1 next and, with
    // cards, the card wizard, from step 2 only next. Page 2 waits for the step 4 that
    // ContinueJobCosting saves. Page 3 keeps next on and withdraws the income tax button at step
    // 6.
    switch (Page) {
    case 1:
        buttons.next = step > 0;
        buttons.currencyWizard = step == 0;
        buttons.rateButtons = step == 0;
        buttons.cardWizard = step == 1 && CardsExist;
        break;
    case 2:
        buttons.next = step >= 4;
        break;
    case 3:
        buttons.incomeTax = TaxIsIncomeFunction && step < 6;
        break;
    default:
        break;
    }
    return buttons;
}
