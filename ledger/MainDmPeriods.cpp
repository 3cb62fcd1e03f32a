// Fiscal periods and period state: the working fiscal year, the period
// lists, the period of a date and its number, and whether a branch's period
// accepts postings.

#include "ledger/MainDm.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/GenShared.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QScopeGuard>
#include <map>
#include <optional>
#include <vector>

using Globals::PrefRec;

namespace {
// GetCurFiscalYear, GetCurFiscalPeriod and SetNewRecordPeriod compare the preferred year or period
// with this bound. A value at or below it, such as 0, counts as not set, and the year or period
// then comes from the data.
constexpr int SetDayNumber = 33333; // 5 April 1991: above it a stored day number is a date
void showMessage(const char* text)
{
    Dialogs::instance().showMessage(DialogKind::Message, {}, TranslateMessageText(QString::fromLatin1(text)));
}

// Declared noreturn, so the callers below can use the optional year right after their check
// without another branch.
[[noreturn]] void yearNotFound()
{
    throw AppError(TranslateMessageText(QStringLiteral("Fiscal year was not found")));
}

}

// A fiscal year as its row in cdsFiscalYears holds it: its start, its
// working periods (1 to PERIOD_COUNT, each with an end date) and its
// closing date.
struct FiscalYear {
    QDate start;
    std::vector<QDate> periods;
    QDate closing;

    // A null date when the year has no periods; callers pass that null on as it is.
    QDate lastPeriod() const { return periods.empty() ? QDate() : periods.back(); }
};

// Keyed by the day number of the year's start. An empty optional is a kept answer too: a start
// that the list does not hold is not searched for again until ForgetFiscalYears.
struct TdmMain::TYearCache {
    std::map<int, std::optional<FiscalYear>> years;
};

namespace {
// The year of that start from the fiscal-year list, read without moving
// the list.
std::optional<FiscalYear> readYear(ClientDataSet& years, int start)
{
    if (!years.active())
        return std::nullopt;
    QStringList fields{QStringLiteral("PERIOD_COUNT")};
    for (int n = 1; n <= 13; ++n)
        fields << PeriodColumn(n, "END_DATE");
    // The result follows the order of the field list: index 0 is PERIOD_COUNT and index n is the
    // end date of period n, so index 13 is the date of period 13.
    const QVariant row = years.lookup(FiscalYearStartColumn, start, fields.join(u';'));
    if (row.isNull())
        return std::nullopt;
    const QVariantList values = row.toList();
    int count = values.at(0).toInt();
    // A count outside 1 to 13 is read as 13; the loop below then stops at the first period without
    // an end date.
    if (count < 1 || count > 13)
        count = 13;
    FiscalYear year;
    year.start = fromDayNumber(start);
    for (int n = 1; n <= count; ++n) {
        const QDate end = values.at(n).toDate();
        // Stopping at the gap, not skipping it, keeps period n at index n - 1 of the vector, which
        // GetPeriodNumber and GetPeriodDate rely on.
        if (!end.isValid())
            break;
        year.periods.push_back(end);
    }
    const QDate closingDate = values.at(13).toDate();
    // Without a date for period 13 the closing date is the day after the last working period: a
    // year whose twelfth period ends on 31 December closes on 1 January. With no periods at all it
    // stays a null date.
    year.closing = closingDate.isValid() ? closingDate : year.lastPeriod().addDays(1);
    return year;
}
}

// Returns the start of the year as a day number. The preferred year wins over the row of
// cdsCurFiscalYear; with neither at hand it throws.
int TdmMain::GetCurFiscalYear()
{
    if (PrefRec.Acc.ActivePostingyear > SetDayNumber)
        return PrefRec.Acc.ActivePostingyear;
    if (!cdsCurFiscalYear->active() || cdsCurFiscalYear->isEmpty())
        yearNotFound();
    return cdsCurFiscalYear->fieldByName(FiscalYearStartColumn).asInteger();
}

// Without a preferred period this is the period holding today's date, and it throws as
// GetPeriodOfAdate does when the year is not found or starts after today.
QDate TdmMain::GetCurFiscalPeriod()
{
    if (PrefRec.Acc.ActivePostingPeriod > SetDayNumber)
        return fromDayNumber(PrefRec.Acc.ActivePostingPeriod);
    return GetPeriodOfAdate(QDate::currentDate());
}

// Has to run after a change to the fiscal-year list, or targetYear goes on answering from the old
// rows.
void TdmMain::ForgetFiscalYears()
{
    if (m_years)
        m_years->years.clear();
}

// FY -1 is the working year (the row of cdsCurFiscalYear). The years read
// are kept until the list changes.
static std::optional<FiscalYear> targetYear(TdmMain& dm, std::shared_ptr<TdmMain::TYearCache>& cache, int FY)
{
    int start = FY;
    if (FY == -1) {
        if (!dm.cdsCurFiscalYear->active() || dm.cdsCurFiscalYear->isEmpty())
            return std::nullopt;
        start = dm.cdsCurFiscalYear->fieldByName(FiscalYearStartColumn).asInteger();
    }
    if (!cache)
        cache = std::make_shared<TdmMain::TYearCache>();
    const auto found = cache->years.find(start);
    if (found != cache->years.end())
        return found->second;
    const std::optional<FiscalYear> year = readYear(*dm.cdsFiscalYears, start);
    // A year is kept only when read from an open list at rest. A closed list would leave "not
    // found" behind for good, and a row being edited could leave values that are later cancelled.
    if (dm.cdsFiscalYears->active() && dm.cdsFiscalYears->state() == DataSetState::Browse)
        cache->years.emplace(start, year);
    return year;
}

// Returns the end date that names the period: the first one on or after the date. With ends 31
// January and 29 February, 10 February gives 29 February, and 31 January gives itself. A date past
// the last end gets the last period; one before the year's start throws.
QDate TdmMain::GetPeriodOfAdate(const QDate& aDate, int FY)
{
    const std::optional<FiscalYear> year = targetYear(*this, m_years, FY);
    if (!year)
        yearNotFound();
    if (aDate < year->start)
        throw AppError(TranslateMessageText(QStringLiteral("The period date is less than the current year start day")));
    if (aDate > year->start.addMonths(12))
        return year->lastPeriod();
    for (const QDate& end : year->periods)
        if (end >= aDate)
            return end;
    return year->lastPeriod();
}

// Matches end dates exactly, so a day inside a period throws; GetPeriodOfAdate turns such a day
// into its period first.
int TdmMain::GetPeriodNumber(const QDate& PeriodDate, int FY)
{
    const std::optional<FiscalYear> year = targetYear(*this, m_years, FY);
    if (!year)
        yearNotFound();
    for (size_t n = 0; n < year->periods.size(); ++n)
        if (year->periods[n] == PeriodDate)
            return int(n) + 1;
    // The closing date counts as period 13, even in a year of 12 working periods. The validity
    // test matters for a year without periods, whose closing date is null and would equal a null
    // argument.
    if (PeriodDate.isValid() && PeriodDate == year->closing)
        return 13;
    throw AppError(TranslateMessageText(QStringLiteral("The period was not found in the fiscal year")));
}

// Knows the working periods only: a number outside them gives a null date, as 13 does in a year of
// 12 periods.
QDate TdmMain::GetPeriodDate(int PeriodNo, int FY)
{
    const std::optional<FiscalYear> year = targetYear(*this, m_years, FY);
    if (!year)
        yearNotFound();
    if (PeriodNo < 1 || size_t(PeriodNo) > year->periods.size())
        return {};
    return year->periods[size_t(PeriodNo - 1)];
}

QDate TdmMain::GetPeriodDateNextToThisPeriod(const QDate& aPeriod, int NextBy)
{
    // Plain calendar arithmetic that reads no period list: the last day of the month NextBy months
    // on. 31 January 2023 with NextBy 1 goes to 1 January, then 1 March, then back a day to 28
    // February. Starting from day 1 keeps month lengths out of the sum.
    return QDate(aPeriod.year(), aPeriod.month(), 1).addMonths(NextBy + 1).addDays(-1);
}

// Returns the year's start as a day number, or 0 when no year matches or the list is closed;
// callers test for 0.
int TdmMain::GetFiscalYearFromPeriod(const QDate& PeriodDate)
{
    ClientDataSet& years = *cdsFiscalYears;
    if (!years.active())
        return 0;
    // Newest first, as the list is ordered; the list does not move.
    for (int recNo = 1; recNo <= years.recordCount(); ++recNo) {
        const int start = years.valueAt(recNo, years.fieldByName(FiscalYearStartColumn)).toInt();
        const QDate first = fromDayNumber(start);
        if (first < PeriodDate && first.addMonths(12) > PeriodDate)
            return start;
    }
    return 0;
}

// Uses the row number in cdsPeriods as the period number, so a match on row 3 gives the column
// names of period 3. That holds only while the list has one year's periods in date order, as
// LoadPeriodList leaves it when it empties the list first. On false the three strings are left
// untouched.
bool TdmMain::GetfiscalYearPeriodFeeldNames(const QDate& PeriodDate, QString& EndDate, QString& Desc, QString& ContTrans)
{
    ClientDataSet& periods = *cdsPeriods;
    if (!periods.active())
        return false;
    for (int n = 1; n <= periods.recordCount(); ++n) {
        if (periods.valueAt(n, periods.fieldByName(QStringLiteral("END_DATE"))).toDate() == PeriodDate) {
            EndDate = PeriodColumn(n, "END_DATE");
            Desc = PeriodColumn(n, "DESCRIPTION");
            ContTrans = PeriodColumn(n, "CONTAINS_TRANSACTIONS");
            return true;
        }
    }
    return false;
}

QString TdmMain::GetPeriodBalanceFieldName(int Period)
{
    return Period >= 1 && Period <= 13 ? PeriodColumn(Period, "BALANCE") : QString();
}

// True only for the earliest period of its fiscal year that is not shut in the current branch.
// With January shut and February and March open, February gives true and March false.
bool TdmMain::PeriodIsNotClosed(const QDate& aPeriod)
{
    DbQuery active(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 END_DATE FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = :FY"
                                                  " AND BRANCH_ID = :BRANCH_ID AND SHUT_DOWN = 0 ORDER BY END_DATE"));
    active.setTransaction(CallerTransaction());
    active.setParam(QStringLiteral("FY"), GetFiscalYearFromPeriod(aPeriod));
    active.setParam(QStringLiteral("BRANCH_ID"), CurBranchId);
    active.open();
    const bool open = !active.eof() && active.value(0).toDate() == aPeriod;
    active.close();
    return open;
}

bool TdmMain::PeriodIsShut(const QDate& aPeriod)
{
    DbQuery shut(dmMis->sqlConn, QStringLiteral("SELECT SHUT_DOWN FROM BRANCH_PERIODS WHERE END_DATE = :END_DATE"
                                                " AND BRANCH_ID = :BRANCH_ID"));
    shut.setTransaction(CallerTransaction());
    shut.setParam(QStringLiteral("END_DATE"), aPeriod);
    shut.setParam(QStringLiteral("BRANCH_ID"), CurBranchId);
    shut.open();
    // A period with no row for the current branch counts as shut, so GetOpenPeriodOfAdate never
    // returns it from its first step. PeriodIsClosed answers the other way for a missing row.
    return shut.eof() || shut.value(0).toInt() != 0;
}

QDate TdmMain::GetOpenPeriodOfAdate(const QDate& aDate)
{
    // A date outside every fiscal year gets the first period not shut.
    if (const int year = GetFiscalYearFromPeriod(aDate); year != 0) {
        const QDate period = GetPeriodOfAdate(aDate, year);
        if (!PeriodIsShut(period))
            return period;
    }
    // Reached also when the date's own period is shut. The search covers every year of the current
    // branch and takes the earliest open period, which may lie before the date: with March shut
    // and January open, 10 March gives 31 January. No open period gives a null date.
    DbQuery first(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 END_DATE FROM BRANCH_PERIODS"
                                                 " WHERE BRANCH_ID = :BRANCH_ID AND SHUT_DOWN = 0 ORDER BY END_DATE"));
    first.setTransaction(CallerTransaction());
    first.setParam(QStringLiteral("BRANCH_ID"), CurBranchId);
    first.open();
    return first.eof() ? QDate() : first.value(0).toDate();
}

// Fills PERIOD and FISCAL_YEAR together or clears both, so a record never gets one without the
// other.
void TdmMain::SetNewRecordPeriod(ClientDataSet& DataSet)
{
    const bool preferred = PrefRec.Acc.ActivePostingPeriod > SetDayNumber;
    const QDate period = preferred ? GetCurFiscalPeriod() : GetOpenPeriodOfAdate(QDate::currentDate());
    const int year = preferred ? GetCurFiscalYear() : GetFiscalYearFromPeriod(period);
    Field& periodField = DataSet.fieldByName(QStringLiteral("PERIOD"));
    Field& yearField = DataSet.fieldByName(QStringLiteral("FISCAL_YEAR"));
    const QDate start = fromDayNumber(year);
    // Period and year can come from different places, a preference and the working year, so they
    // are checked against each other. A period of 31 January 2025 with a year starting on 1
    // January 2024 falls outside, since the limit is 1 January 2025 exclusive, and both fields are
    // cleared.
    if (year == 0 || !period.isValid() || period < start || period >= start.addMonths(12)) {
        periodField.clear();
        yearField.clear();
        return;
    }
    periodField.setAsDate(period);
    yearField.setAsInteger(year);
}

// Answers from the loaded list cdsBranchPeriodsByYear, not from the database as PeriodIsShut does.
// A closed list or a missing row gives false.
bool TdmMain::PeriodIsClosed(int BranchId, const QDate& PeriodDate)
{
    ClientDataSet& periods = *cdsBranchPeriodsByYear;
    if (!periods.active())
        return false;
    const QVariant shut = periods.lookup(QStringLiteral("END_DATE;BRANCH_ID"), QVariantList{PeriodDate, BranchId},
                                         QStringLiteral("SHUT_DOWN"));
    return shut.toInt() == 1;
}

// A branch's periods of the year shown are closed when it has periods in
// that year and none is open; a branch without periods is not closed.
bool TdmMain::BranchPeriodsAreClosed(int BranchNo)
{
    ClientDataSet& periods = *cdsBranchPeriodsByYear;
    if (!periods.active())
        return false;
    const Field& branch = periods.fieldByName(QStringLiteral("BRANCH_ID"));
    const Field& shut = periods.fieldByName(QStringLiteral("SHUT_DOWN"));
    bool any = false;
    for (int recNo = 1; recNo <= periods.recordCount(); ++recNo) {
        if (periods.valueAt(recNo, branch).toInt() != BranchNo)
            continue;
        any = true;
        if (periods.valueAt(recNo, shut).toInt() == 0)
            return false;
    }
    return any;
}

// One branch without periods in the year shown is enough for false, as BranchPeriodsAreClosed
// reports it as not closed. An empty branch list gives true.
bool TdmMain::AllBranchesPeriodsAreClosed()
{
    ClientDataSet& branches = *dmMis->cdsBranches;
    const Field& id = branches.fieldByName(QStringLiteral("BRANCH_ID"));
    for (int recNo = 1; recNo <= branches.recordCount(); ++recNo)
        if (!BranchPeriodsAreClosed(branches.valueAt(recNo, id).toInt()))
            return false;
    return true;
}

bool TdmMain::PeriodIsClosedGlobaly(const QDate& PeriodDate)
{
    ClientDataSet& branches = *dmMis->cdsBranches;
    const Field& id = branches.fieldByName(QStringLiteral("BRANCH_ID"));
    for (int recNo = 1; recNo <= branches.recordCount(); ++recNo)
        if (!PeriodIsClosed(branches.valueAt(recNo, id).toInt(), PeriodDate))
            return false;
    return true;
}

// A year missing from the list is refused without a message; a closed or used year is refused with
// one.
bool TdmMain::OkToModDelFiscalYear(int FiscalYear)
{
    QStringList fields{QStringLiteral("YEAR_IS_CLOSED"), QStringLiteral("PERIOD_COUNT")};
    for (int n = 1; n <= 13; ++n)
        fields << PeriodColumn(n, "CONTAINS_TRANSACTIONS");
    const QVariant row =
        cdsFiscalYears->active() ? cdsFiscalYears->lookup(FiscalYearStartColumn, FiscalYear, fields.join(u';')) : QVariant();
    if (row.isNull())
        return false;
    const QVariantList values = row.toList();
    if (values.at(0).toInt() == 1) {
        showMessage("Year is closed");
        return false;
    }
    int count = values.at(1).toInt();
    if (count < 1 || count > 13)
        count = 13;
    for (int n = 1; n <= count; ++n) {
        // Two fields come before the flags, so period n is at index n + 1: period 3 is at index 4.
        // Only the flags of the working periods count.
        if (values.at(n + 1).toInt() > 0) {
            showMessage("One or more period is used");
            return false;
        }
    }
    return true;
}

// Reads the working row itself and ignores the preferred year; cdsCurFiscalYear has to be open
// with a row.
int TdmMain::GetFiscalYearFirstMonth()
{
    return fromDayNumber(cdsCurFiscalYear->fieldByName(FiscalYearStartColumn).asInteger()).month();
}

// Appends the periods of the source's current year to the target (emptied
// first when asked): period 1, then each next one until PERIOD_COUNT, up to
// 13. A period without an end date fails the load: both period lists are
// then emptied after a message, and the failure goes no further.
void TdmMain::LoadPeriodList(ClientDataSet& Source, ClientDataSet& Target, bool EmptyFirst)
{
    // Both lists are prepared whichever one is the target, because a failure below empties both
    // and needs them open.
    for (ClientDataSet* list : {cdsPeriods, cdsPeriodLu}) {
        if (!list->active())
            list->createDataSet();
        list->setLogChanges(false);
        if (!list->indexNames().contains(QStringLiteral("ndxDate")))
            list->addIndex(QStringLiteral("ndxDate"), QStringLiteral("END_DATE"), IndexOption::Unique);
        // The index keeps the rows in end-date order, whatever order the years are appended in.
        list->setIndexName(QStringLiteral("ndxDate"));
    }
    try {
        if (EmptyFirst)
            Target.emptyDataSet();
        const int count = Source.fieldByName(QStringLiteral("PERIOD_COUNT")).asInteger();
        for (int n = 1; n <= 13; ++n) {
            const Field& end = Source.fieldByName(PeriodColumn(n, "END_DATE"));
            if (end.isNull())
                throw AppError(QStringLiteral("Period %1 has no end date").arg(n));
            Target.appendRecord({end.asDate(), Source.fieldByName(PeriodColumn(n, "DESCRIPTION")).asString(),
                                 Source.fieldByName(PeriodColumn(n, "CONTAINS_TRANSACTIONS")).asInteger()});
            // Tested after the append, so a count of 12 loads periods 1 to 12 and never looks at
            // period 13. A count of 0 never matches, and then all 13 periods need an end date.
            if (count == n)
                break;
        }
    } catch (const AppError&) {
        showMessage("an error occurred, periods will be deleted");
        for (ClientDataSet* list : {cdsPeriods, cdsPeriodLu}) {
            // A failed append can leave a row half entered; it is dropped before the list is
            // emptied.
            if (list->editing())
                list->cancel();
            list->emptyDataSet();
        }
    }
}

// Leaves cdsCurFiscalYear on the working year: the oldest year not closed
// (rows taken out here are never applied).
void TdmMain::NarrowToWorkingYear()
{
    ClientDataSet& years = *cdsCurFiscalYear;
    years.setLogChanges(false);
    const auto closed = [&years] { return years.fieldByName(QStringLiteral("YEAR_IS_CLOSED")).asInteger() == 1; };
    // Newest first: the oldest year is the last row.
    while (years.recordCount() > 2) {
        years.last();
        if (!closed())
            break;
        years.deleteRecord();
    }
    if (years.recordCount() > 1) {
        years.last();
        if (closed()) {
            years.deleteRecord();
        } else {
            years.prior();
            // The oldest year is open here, so the next newer one must be open too: a closed year
            // after an open one means the years were not closed in order. The newer open year is
            // then removed, leaving the older as the working year.
            if (years.fieldByName(QStringLiteral("YEAR_IS_CLOSED")).asInteger() != 0)
                throw AppError(TranslateMessageText(QStringLiteral("Fiscal years data are not correct")));
            years.deleteRecord();
        }
    }
    years.last();
    // Steps from a closed last row towards newer years, but stays on the first row even if that
    // one is closed.
    while (!years.bof() && closed() && years.recNo() > 1)
        years.prior();
}

bool TdmMain::SetCurFiscalYearCds()
{
    if (cdsPeriodLu->active())
        cdsPeriodLu->emptyDataSet();
    // Opening again brings back the rows that an earlier NarrowToWorkingYear took out, which the
    // lookup list below needs.
    cdsCurFiscalYear->close();
    cdsCurFiscalYear->open();
    if (cdsFiscalYears->isEmpty())
        return true;
    // Collects the periods of up to three of the newest years, oldest first, without emptying
    // between them. It has to come before NarrowToWorkingYear, which deletes those rows.
    for (int recNo = std::min(3, cdsCurFiscalYear->recordCount()); recNo >= 1; --recNo) {
        cdsCurFiscalYear->setRecNo(recNo);
        LoadPeriodList(*cdsCurFiscalYear, *cdsPeriodLu, false);
    }
    NarrowToWorkingYear();
    // The list goes to the working year; already there, it stays, and its
    // after-scroll reads nothing again.
    const int working = cdsCurFiscalYear->fieldByName(FiscalYearStartColumn).asInteger();
    if (cdsFiscalYears->fieldByName(FiscalYearStartColumn).asInteger() != working)
        cdsFiscalYears->locate(FiscalYearStartColumn, working);
    if (!CheckFiscalYearPeriodDates()) {
        showMessage("Try to fix the fiscal year periods before proceeding...");
        showMessage("Check period dates and make sure fiscal year starts before the first period end date...");
        // The row being edited is cancelled first, then the changes already logged, so the
        // configuration starts from the rows as they were read. The load below still runs
        // afterwards.
        if (cdsFiscalYears->editing())
            cdsFiscalYears->cancel();
        if (cdsFiscalYears->changeCount() > 0)
            cdsFiscalYears->cancelUpdates();
        if (ShowPeriodConfig)
            ShowPeriodConfig();
    }
    // Emptied first, unlike cdsPeriodLu, so that cdsPeriods holds the working year alone.
    LoadPeriodList(*cdsCurFiscalYear, *cdsPeriods, true);
    return true;
}
