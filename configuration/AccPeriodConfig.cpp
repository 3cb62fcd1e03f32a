/*
 * Keeps the company's fiscal years and their periods, editing the year rows in memory and sending
 * them to the database before each operation ends. An operation checks the user and the state of
 * the year first, then edits the row the cursor of dmMain->cdsFiscalYears stands on, so that
 * cursor is shared state a caller must set beforehand. Dividing, resetting and redating a year all
 * meet in remakePeriods, which puts the datasets back when the database refuses. The smaller edits
 * post the row and apply it through saveYear. FISCAL_YEAR_START is held as a day number, while
 * ACTIVE_PERIOD is a date.
 */
#include "configuration/AccPeriodConfig.h"

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "ledger/GenShared.h"
#include "ledger/MainDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"

#include <QScopedValueRollback>

namespace AccPeriodConfig {

namespace {
ClientDataSet& years()
{
    // The dataset itself is returned, not a copy of a row: what callers read and edit is the row
    // under the cursor at that moment. A closed or empty list raises an error, so callers need no
    // check of their own.
    ClientDataSet& list = *dmMain->cdsFiscalYears;
    if (!list.active() || list.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("Fiscal year was not found")));
    return list;
}

[[noreturn]] void refuse(const char* message)
{
    // The English text is the key for the translation and must be plain Latin-1. The function does
    // not return, so code after a call may rely on the refused condition being false.
    throw AppError(TranslateMessageText(QString::fromLatin1(message)));
}

void requireOpen(const char* message)
{
    if (years().fieldByName(QStringLiteral("YEAR_IS_CLOSED")).asInteger() == 1)
        refuse(message);
}

void saveYear()
{
    // A posted row is still only a pending change in the dataset; this sends it. The whole dataset
    // is passed, so changes pending on other year rows go along.
    ApplyAllOrNothing({dmMain->cdsFiscalYears});
}

void deleteBranchPeriods(const std::function<bool(ClientDataSet&)>& which)
{
    ClientDataSet& periods = *dmMain->cdsBranchPeriodsByYear;
    periods.refresh();
    // A deletion brings the following row under the cursor, so next() is called only for a row
    // that stays. With two matching rows in a row, stepping on after the first deletion would skip
    // the second.
    for (periods.first(); !periods.eof();) {
        if (which(periods))
            periods.deleteRecord();
        else
            periods.next();
    }
    ApplyAllOrNothing({&periods});
}

// The period list back to the periods the year row holds.
void showStoredPeriods(ClientDataSet& list)
{
    ClientDataSet& shown = *dmMain->cdsPeriods;
    // The list is a display copy of the year row's columns, so its filling must not be logged as
    // changes. The rows come from slots 1 to PERIOD_COUNT: a year of 4 periods gives 4 rows.
    shown.setLogChanges(false);
    shown.emptyDataSet();
    for (int n = 1; n <= list.fieldByName(QStringLiteral("PERIOD_COUNT")).asInteger(); ++n)
        shown.appendRecord({list.fieldByName(PeriodColumn(n, "END_DATE")).asDate(), list.fieldByName(PeriodColumn(n, "DESCRIPTION")).asString(),
                            list.fieldByName(PeriodColumn(n, "CONTAINS_TRANSACTIONS")).asInteger()});
    shown.first();
}

// What a remaking of the periods does to the year's first day.
enum class StartMove { Keep, Start, StartAndActive };

// The year's periods made anew from start, count equal steps, with an open
// branch period for every branch: the old branch periods, the year row (its
// new start too) and the new ones in one transaction. A refusal leaves the
// year and its periods as they were, on the screen too.
void remakePeriods(const QDate& start, int count, const std::function<QString(int)>& periodName, StartMove move)
{
    ClientDataSet& list = years();
    ClientDataSet& periods = *dmMain->cdsBranchPeriodsByYear;
    // Read before the row is edited, because the deletion below needs the start the stored branch
    // periods carry and the field may be overwritten in between.
    const int oldStart = list.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger();
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        // The old branch periods name the old start: they go before it moves.
        DbQuery clear(dmMis->sqlConn, QStringLiteral("DELETE FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = :FY"));
        clear.setTransaction(scope.id());
        clear.setParam(QStringLiteral("FY"), oldStart);
        clear.execute();
        if (move != StartMove::Keep) {
            list.edit();
            list.fieldByName(QStringLiteral("FISCAL_YEAR_START")).setAsInteger(toDayNumber(start));
            if (move == StartMove::StartAndActive)
                list.fieldByName(QStringLiteral("ACTIVE_PERIOD")).setAsDate(start);
        }
        BuildPeriods(start, count, periodName);
        PostPeriodsInFiscalYear();
        ApplyAllOrNothing({&list});
        WriteBranchPeriods(scope.id());
        // The commit comes after every step, so an error in building, posting, applying or writing
        // skips it and lands in the catch below.
        scope.commit();
    } catch (const AppError&) {
        // The order matters here: an edit still open is cancelled first, then the logged changes
        // are dropped, and only then does the year row hold its former columns for
        // showStoredPeriods to read. The error goes on to the caller afterwards.
        if (list.editing())
            list.cancel();
        list.cancelUpdates();
        periods.refresh();
        showStoredPeriods(list);
        throw;
    }
    // Going back to the working year reads the branch periods of the year
    // it moves to; staying on this year they are read here.
    const int followed = dmMain->BranchPeriodsFollowedYear;
    dmMain->SetCurFiscalYearCds();
    if (dmMain->BranchPeriodsFollowedYear == followed)
        periods.refresh();
}

// The payroll's branch holidays show the working year's days.
void filterHolidaysToWorkingYear()
{
    ClientDataSet& working = *dmMain->cdsCurFiscalYear;
    // Without dmExtra or a working year there is no start to filter by, and the holidays keep the
    // filter they had.
    if (!dmExtra || !working.active() || working.isEmpty())
        return;
    ClientDataSet& holidays = *dmExtra->cdsBranchHolidays;
    holidays.setFilter(QStringLiteral("FISCAL_YEAR = %1").arg(working.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger()));
    holidays.setFiltered(true);
}

QDate startOfYear()
{
    return fromDayNumber(years().fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger());
}
}

bool MayChangePeriods()
{
    // The administrator is let through before dmMis is looked at, so this works without an
    // employee row. For others the level must equal 4; no logged-in employee means no.
    if (CurUserIsDbAdmin)
        return true;
    const ClientDataSet* employee = dmMis ? dmMis->cdsCurEmp : nullptr;
    return employee && employee->active() && !employee->isEmpty()
           && employee->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() == 4;
}

void CheckMayChangePeriods()
{
    if (!MayChangePeriods())
        refuse("A manager is needed to modify this info");
}

void AddFiscalYear(const QDate& start)
{
    CheckMayChangePeriods();
    // The list is taken directly rather than through years(), which refuses an empty list and
    // would make the first year impossible to add.
    ClientDataSet& list = *dmMain->cdsFiscalYears;
    if (!list.active())
        list.open();
    {
        // The flag is up only while the row is added and saved. Its former value returns at the
        // end of the block, also when a step throws, and the periods are built after that.
        QScopedValueRollback quiet(dmMain->SearchingInFiscalYears, true);
        list.append();
        list.fieldByName(QStringLiteral("FISCAL_YEAR_START")).setAsInteger(toDayNumber(start));
        list.fieldByName(QStringLiteral("ACTIVE_PERIOD")).setAsDate(start);
        list.fieldByName(QStringLiteral("YEAR_IS_CLOSED")).setAsInteger(0);
        list.post();
        dmMain->SetFiscalYearStatus(true);
        saveYear();
    }
    BuildPeriods(start, 12);
    StorePeriodsInFiscalYear();
    dmMain->cdsBranchPeriodsByYear->refresh();
}

bool IsAllowedPeriodCount(int count)
{
    // Each count splits twelve months into whole months: 12 gives steps of 1 month, 6 of 2, 4 of
    // 3, 3 of 4 and 2 of 6. A count of 5 is refused, and so is 1.
    return count == 12 || count == 6 || count == 4 || count == 3 || count == 2;
}

void CheckYearCanBeDivided()
{
    CheckMayChangePeriods();
    requireOpen("Year is already closed");
    ClientDataSet& list = years();
    // Either sign of use is enough to refuse. The flag on the row is looked at first, and
    // OkToDeleteFiscalYear is asked only when it is not set.
    if (list.fieldByName(QStringLiteral("ContainsTransaction")).asBoolean()
        || !dmMain->OkToDeleteFiscalYear(list.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger()))
        refuse("Year is already used");
}

void DivideYear(int count, const std::function<QString(int)>& periodName)
{
    CheckMayChangePeriods();
    // remakePeriods takes the count as it comes, so it has to be checked before the call.
    if (!IsAllowedPeriodCount(count))
        refuse("The period count must be one of 12, 6, 4, 3 or 2");
    CheckYearCanBeDivided();
    remakePeriods(startOfYear(), count, periodName, StartMove::Keep);
}

void ResetYearToMonths()
{
    CheckYearCanBeDivided();
    const QDate start = startOfYear();
    // A year starting on 15 March 2024 is moved to 1 March 2024. StartMove::Start leaves
    // ACTIVE_PERIOD untouched by the move, unlike RedateYear, which sets it to the new start.
    remakePeriods(QDate(start.year(), start.month(), 1), 12, {}, StartMove::Start);
}

void RedateYear(const QDate& start, int count, const std::function<QString(int)>& periodName)
{
    CheckMayChangePeriods();
    if (!IsAllowedPeriodCount(count))
        refuse("The period count must be one of 12, 6, 4, 3 or 2");
    CheckYearCanBeDivided();
    remakePeriods(start, count, periodName, StartMove::StartAndActive);
}

void MoveYearStart(const QDate& start)
{
    CheckMayChangePeriods();
    requireOpen("Year is already closed");
    ClientDataSet& list = years();
    // ContainsTransaction is not consulted here, unlike in CheckYearCanBeDivided: what counts is
    // whether the start may be taken away from whatever carries it.
    if (!dmMain->OkToDeleteFiscalYear(list.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger()))
        refuse("Year is already used");
    list.edit();
    list.fieldByName(QStringLiteral("FISCAL_YEAR_START")).setAsInteger(toDayNumber(start));
    list.fieldByName(QStringLiteral("ACTIVE_PERIOD")).setAsDate(start);
    list.post();
    saveYear();
    dmMain->cdsBranchPeriodsByYear->refresh();
}

bool StartupPeriodsPending()
{
    ClientDataSet& list = *dmMain->cdsFiscalYears;
    if (!list.active() || list.recordCount() != 1)
        return false;
    DbQuery first(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 SHUT_DOWN FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = :FY"
                                                 " ORDER BY END_DATE, BRANCH_ID"));
    first.setParam(QStringLiteral("FY"), list.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger());
    first.open();
    // The query gives the earliest period of the lowest branch number. SHUT_DOWN 0 means open; a
    // year without branch periods gives no row and counts as not pending.
    const bool open = !first.eof() && first.value(QStringLiteral("SHUT_DOWN")).toInt() == 0;
    first.close();
    return open;
}

bool DeleteFiscalYear()
{
    CheckMayChangePeriods();
    ClientDataSet& list = years();
    const int start = list.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger();
    DialogSeam& dialogs = Dialogs::instance();
    // Asked before the question, so the user is not made to confirm a deletion that would be
    // refused.
    if (!dmMain->OkToDeleteFiscalYear(start)) {
        dialogs.showMessage(DialogKind::Message, {}, TranslateMessageText(QStringLiteral("Fiscal Year can not be deleted")));
        return false;
    }
    if (!dialogs.askYesNo({}, TranslateMessageText(QStringLiteral("Are you sure you want to delete. Delete?"))))
        return false;
    // The branch periods carry the year's start, so the open ones are deleted and applied before
    // the year row goes.
    deleteBranchPeriods([](ClientDataSet& row) { return row.fieldByName(QStringLiteral("SHUT_DOWN")).asInteger() == 0; });
    list.deleteRecord();
    saveYear();
    dmMain->SetCurFiscalYearCds();
    return true;
}

void SetActivePeriod(const QDate& periodEnd)
{
    CheckMayChangePeriods();
    requireOpen("Year is closed");
    ClientDataSet& list = years();
    list.edit();
    // The date is stored without a look at the periods, so the caller must pass the end of one of
    // them. The field may also hold the year's first day, as AddFiscalYear writes it.
    list.fieldByName(QStringLiteral("ACTIVE_PERIOD")).setAsDate(periodEnd);
    list.post();
    saveYear();
}

void RenamePeriod(const QDate& periodEnd, const QString& description)
{
    CheckMayChangePeriods();
    requireOpen("Year is closed");
    ClientDataSet& list = years();
    int slot = 0;
    // Slot 0 means not found, and the search stops at the first match. In a calendar year of four
    // periods, 30 September is found in slot 3, so PERIOD3_DESCRIPTION gets the name.
    for (int n = 1; n <= 12 && slot == 0; ++n)
        if (list.fieldByName(QStringLiteral("PERIOD%1_END_DATE").arg(n)).asDate() == periodEnd)
            slot = n;
    if (slot == 0)
        refuse("Period was not found");
    list.edit();
    list.fieldByName(QStringLiteral("PERIOD%1_DESCRIPTION").arg(slot)).setAsString(description);
    list.post();
    saveYear();
    // These two lists hold their own copy of the name and are changed by hand to match the year
    // row. A list that is closed or lacks the date is passed over.
    for (ClientDataSet* periods : {dmMain->cdsPeriods, dmMain->cdsPeriodLu}) {
        if (periods->active() && periods->locate(QStringLiteral("END_DATE"), periodEnd)) {
            periods->edit();
            periods->fieldByName(QStringLiteral("DESCRIPTION")).setAsString(description);
            periods->post();
        }
    }
}

void CloseStartupPeriods(const QDate& firstActive)
{
    CheckMayChangePeriods();
    requireOpen("Year is closed");
    ClientDataSet& periods = *dmMain->cdsBranchPeriodsByYear;
    periods.refresh();
    for (periods.first(); !periods.eof(); periods.next()) {
        // The comparison is strict: with monthly periods and firstActive 31 March, those ending in
        // January and February are shut and March stays open.
        if (periods.fieldByName(QStringLiteral("END_DATE")).asDate() < firstActive) {
            periods.edit();
            periods.fieldByName(QStringLiteral("SHUT_DOWN")).setAsInteger(1);
            periods.post();
        }
    }
    ClientDataSet& list = years();
    list.edit();
    list.fieldByName(QStringLiteral("ACTIVE_PERIOD")).setAsDate(firstActive);
    list.post();
    // Both datasets go in one call, so the shut periods and the active period are stored together.
    // The holiday filter follows only when this has not thrown.
    ApplyAllOrNothing({&periods, &list});
    filterHolidaysToWorkingYear();
}

}
