/*
 * Builds fiscal years, their periods and a row per period and branch in the shared datasets of
 * dmMain, and sends them to the database. Periods are first laid out in cdsPeriods, then written
 * as numbered columns into the current fiscal-year row and multiplied by the branches for the
 * branch periods. Several steps therefore depend on which year row is current and on cdsPeriods
 * being filled beforehand. Changes wait in the datasets' change logs until they are applied
 * together, except for the branch rows inserted directly by query. Failed building steps drop the
 * pending changes of the datasets they touched.
 */
#include "ledger/GenShared.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"

#include <QScopedValueRollback>
#include <optional>

namespace {
// Cancels a pending edit and every change of the datasets.
void discard(std::initializer_list<ClientDataSet*> dataSets)
{
    for (ClientDataSet* dataSet : dataSets) {
        // The open edit goes before the change log. cancelUpdates drops every unapplied change of
        // the dataset, including those a caller made earlier, so a dataset should carry no
        // unrelated pending work into these functions.
        if (dataSet->editing())
            dataSet->cancel();
        if (dataSet->active())
            dataSet->cancelUpdates();
    }
}
}

// A const at namespace scope is private to its source file by default; the extern declaration in
// the header is what lets other files link to this one.
const QString FiscalYearStartColumn = QStringLiteral("FISCAL_YEAR_START");

QString PeriodColumn(int n, const char* part)
{
    return QStringLiteral("PERIOD%1_%2").arg(n).arg(QLatin1String(part));
}

void ApplyAllOrNothing(std::initializer_list<ClientDataSet*> dataSets)
{
    // Collects the first reason for failure, from a refused row or from an AppError. Empty at the
    // end means success.
    QString refusal;
    try {
        std::optional<DbTransactionScope> own;
        // A transaction is opened just when none is running. Otherwise own stays empty, the commit
        // below is passed over, and the caller must not commit after an AppError from here.
        if (!dmMis->sqlConn.scopeTransaction())
            own.emplace(dmMis->sqlConn);
        for (ClientDataSet* dataSet : dataSets) {
            if (dataSet->changeCount() == 0)
                continue;
            // The handler is in place for this dataset's apply. It keeps the first message, since
            // later refusals may merely follow from the first, and answers Skip so that the apply
            // carries on without asking.
            ScopedHandler handler(dataSet->onReconcileError,
                                  [&refusal](ClientDataSet&, const ReconcileError& e, UpdateKind, ReconcileAction& action) {
                                      if (refusal.isEmpty())
                                          refusal = e.message;
                                      action = ReconcileAction::Skip;
                                  });
            // Zero is the number of errors tolerated. Once a dataset reports one, those after it
            // are not sent, and own is left uncommitted.
            if (dataSet->applyUpdates(0) > 0)
                break;
        }
        if (refusal.isEmpty() && own)
            own->commit();
    } catch (const AppError& error) {
        refusal = error.message();
    }
    if (refusal.isEmpty())
        return;
    // Done after the try block, when own has already been destroyed, so the transaction is over
    // before the datasets are reset.
    discard(dataSets);
    throw AppError(TranslateMessageText(QStringLiteral("The fiscal periods could not be saved: ")) + refusal);
}

namespace {

QList<int> branchIds()
{
    ClientDataSet& branches = dmMis->cdsBranches->opened();
    const Field& id = branches.fieldByName(QStringLiteral("BRANCH_ID"));
    QList<int> ids;
    // Record numbers start at 1. Reading by number needs no call that moves the current branch,
    // which other code may depend on.
    for (int recNo = 1; recNo <= branches.recordCount(); ++recNo)
        ids << branches.valueAt(recNo, id).toInt();
    return ids;
}

QList<QDate> periodEnds()
{
    ClientDataSet& periods = *dmMain->cdsPeriods;
    QList<QDate> ends;
    // A period list that was never opened counts as empty, so the loops over it do nothing.
    if (!periods.active())
        return ends;
    const Field& end = periods.fieldByName(QStringLiteral("END_DATE"));
    for (int recNo = 1; recNo <= periods.recordCount(); ++recNo)
        ends << periods.valueAt(recNo, end).toDate();
    return ends;
}

// Posts one open period into the change log; nothing is sent yet. WriteBranchPeriods puts the same
// starting zeros into its INSERT, so a change to one set belongs in the other.
void appendBranchPeriod(ClientDataSet& branchPeriods, const QDate& end, int branch, int fiscalYear)
{
    branchPeriods.append();
    branchPeriods.fieldByName(QStringLiteral("END_DATE")).setAsDate(end);
    branchPeriods.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(branch);
    branchPeriods.fieldByName(FiscalYearStartColumn).setAsInteger(fiscalYear);
    branchPeriods.fieldByName(QStringLiteral("SHUT_DOWN")).setAsInteger(0);
    branchPeriods.fieldByName(QStringLiteral("TRANS_COUNT")).setAsLargeInt(0);
    branchPeriods.fieldByName(QStringLiteral("CLOSING_FLAG")).setAsInteger(0);
    branchPeriods.post();
}

// The same day a year later; a month's last day stays its month's last day
// (28 February 2019 gives 29 February 2020).
QDate aYearLater(const QDate& date)
{
    const QDate later = date.addMonths(12);
    // addMonths alone would turn 28 February 2019 into 28 February 2020 and leave the 29th outside
    // the period. The other way round, 29 February 2020 already comes back from it as 28 February
    // 2021.
    if (date.day() == date.daysInMonth())
        return QDate(later.year(), later.month(), later.daysInMonth());
    return later;
}

// The builders move the fiscal-year list themselves: its scroll event
// stays quiet meanwhile.
QScopedValueRollback<bool> quietYearList()
{
    // The flag returns to its old value when the returned object is destroyed, so callers must
    // keep it in a named variable; a dropped result would end the quiet at once.
    return QScopedValueRollback<bool>(dmMain->SearchingInFiscalYears, true);
}
}

void BuildPeriods(const QDate& Start, int Count, const std::function<QString(int Period)>& PeriodName)
{
    static const char* const Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    ClientDataSet& periods = *dmMain->cdsPeriods;
    if (!periods.active())
        periods.createDataSet();
    // cdsPeriods is a scratch list: with logging off, emptying and refilling it leaves no changes
    // to be applied.
    periods.setLogChanges(false);
    periods.emptyDataSet();
    for (int n = 1; n <= Count; ++n) {
        // The division comes first: 4 periods are 3 months long, so from 1 January 2024 the first
        // ends on 31 March and the second on 30 June. Counting from Start each time keeps a
        // shortened month from shifting later ends.
        const QDate end = Start.addMonths(12 / Count * n).addDays(-1);
        // The month is taken from the period's own start. For a year from 1 July, period 1 gives
        // index 6, July, and period 7 gives index 0, January. PeriodName is not asked when Count
        // is 12.
        const QString name = Count == 12 ? TranslateMessageText(QString::fromLatin1(Months[Start.addMonths(n - 1).month() - 1]))
                                         : (PeriodName ? PeriodName(n) : QString());
        periods.appendRecord({end, name, 0});
    }
    periods.first();
}

void BuildCalendarPeriods(int Year)
{
    BuildPeriods(QDate(Year, 1, 1), 12);
}

void PostPeriodsInFiscalYear()
{
    const auto quiet = quietYearList();
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    const QList<QDate> ends = periodEnds();
    ClientDataSet& periods = *dmMain->cdsPeriods;
    try {
        years.edit();
        // Column names and record numbers count from 1, the list of ends from 0. Columns past the
        // last period keep what they held; PERIOD_COUNT tells how many were written.
        for (int n = 1; n <= ends.size(); ++n) {
            years.fieldByName(PeriodColumn(n, "END_DATE")).setAsDate(ends.at(n - 1));
            years.fieldByName(PeriodColumn(n, "DESCRIPTION"))
                .setAsString(periods.valueAt(n, periods.fieldByName(QStringLiteral("DESCRIPTION"))).toString());
            years.fieldByName(PeriodColumn(n, "CONTAINS_TRANSACTIONS")).setAsInteger(0);
        }
        years.fieldByName(QStringLiteral("YEAR_IS_CLOSED")).setAsInteger(0);
        years.fieldByName(QStringLiteral("PERIOD_COUNT")).setAsInteger(int(ends.size()));
        years.post();
    } catch (const AppError&) {
        discard({&years});
        throw;
    }
}

void StorePeriodsInFiscalYear()
{
    PostPeriodsInFiscalYear();
    ApplyAllOrNothing({dmMain->cdsFiscalYears});
}

void AppendBranchPeriods()
{
    ClientDataSet& branchPeriods = dmMain->cdsBranchPeriodsByYear->opened();
    // The year comes from the current row of cdsFiscalYears, while the end dates come from
    // cdsPeriods. The caller must have both on the same year.
    const int fiscalYear = dmMain->cdsFiscalYears->fieldByName(FiscalYearStartColumn).asInteger();
    const QList<int> branches = branchIds();
    try {
        for (const QDate& end : periodEnds())
            for (int branch : branches)
                appendBranchPeriod(branchPeriods, end, branch, fiscalYear);
    } catch (const AppError&) {
        discard({&branchPeriods});
        throw;
    }
}

void WriteBranchPeriods(int transaction)
{
    const int fiscalYear = dmMain->cdsFiscalYears->fieldByName(FiscalYearStartColumn).asInteger();
    try {
        DbQuery insert(dmMis->sqlConn, QStringLiteral("INSERT INTO BRANCH_PERIODS (END_DATE, BRANCH_ID, FISCAL_YEAR_START,"
                                                  " TRANS_COUNT, SHUT_DOWN, CLOSING_FLAG) VALUES (:E, :B, :FY, 0, 0, 0)"));
        insert.setTransaction(transaction);
        // Positions follow the order in the statement: 0 is the end date, 1 the branch, 2 the
        // year. Each is set at the loop level where it changes, so 12 periods and 3 branches make
        // 36 inserts with the year bound once.
        insert.setParamAt(2, fiscalYear);
        const QList<int> branches = branchIds();
        for (const QDate& end : periodEnds()) {
            insert.setParamAt(0, end);
            for (int branch : branches) {
                insert.setParamAt(1, branch);
                insert.execute();
            }
        }
    } catch (const AppError& error) {
        throw AppError(TranslateMessageText(QStringLiteral("The fiscal periods could not be saved: ")) + error.message());
    }
}

void CreateBranchPeriods()
{
    AppendBranchPeriods();
    ApplyAllOrNothing({dmMain->cdsBranchPeriodsByYear});
}

void DeleteBranchPeriods()
{
    ClientDataSet& branchPeriods = dmMain->cdsBranchPeriodsByYear->opened();
    const QList<int> branches = branchIds();
    try {
        // Rows are found by end date and branch together. A pair without a row is passed over, so
        // a partly built year can be deleted too.
        for (const QDate& end : periodEnds())
            for (int branch : branches)
                if (branchPeriods.locate(QStringLiteral("END_DATE;BRANCH_ID"), QVariantList{end, branch}))
                    branchPeriods.deleteRecord();
    } catch (const AppError&) {
        discard({&branchPeriods});
        throw;
    }
    ApplyAllOrNothing({&branchPeriods});
}

void EnsureCalendarFiscalYear()
{
    const auto quiet = quietYearList();
    ClientDataSet& years = dmMain->cdsFiscalYears->opened();
    const QDate today = QDate::currentDate();
    const int start = toDayNumber(QDate(today.year(), 1, 1));
    // When the year exists it becomes the current row and cdsPeriods is left as it was, so a
    // caller cannot take the period list as filled on this path.
    if (years.locate(FiscalYearStartColumn, start))
        return;
    // Another year's months may not cover any day of this one.
    const Field& starts = years.fieldByName(FiscalYearStartColumn);
    for (int recNo = 1; recNo <= years.recordCount(); ++recNo) {
        const QDate other = fromDayNumber(years.valueAt(recNo, starts).toInt());
        // Two twelve-month spans overlap when each starts before the other ends. For 2024, a year
        // from 1 July 2023 runs to 1 July 2024 and is refused, while one from 1 January 2023 ends
        // just as 2024 begins and passes.
        if (other < QDate(today.year() + 1, 1, 1) && other.addMonths(12) > QDate(today.year(), 1, 1))
            throw AppError(TranslateMessageText(QStringLiteral("A fiscal year overlapping this calendar year exists already: "))
                           + other.toString(QStringLiteral("dd/MM/yyyy")));
    }
    years.append();
    years.fieldByName(FiscalYearStartColumn).setAsInteger(start);
    years.fieldByName(QStringLiteral("ACTIVE_PERIOD")).setAsDate(today);
    years.post();
    BuildCalendarPeriods(today.year());
}

QDate GetNextFiscalYearFirstPeriod()
{
    const auto quiet = quietYearList();
    ClientDataSet& years = dmMain->cdsFiscalYears->opened();
    ClientDataSet& working = *dmMain->cdsCurFiscalYear;
    const int workingStart = working.fieldByName(FiscalYearStartColumn).asInteger();
    // Years are keyed by the day number of their first day, so the key is turned into a date,
    // moved on twelve months and turned back: 1 January 2024 leads to 1 January 2025.
    const int next = toDayNumber(fromDayNumber(workingStart).addMonths(12));
    const QVariant existing = years.lookup(FiscalYearStartColumn, next, PeriodColumn(1, "END_DATE"));
    if (years.locate(FiscalYearStartColumn, next))
        return existing.toDate();

    ClientDataSet& branchPeriods = dmMain->cdsBranchPeriodsByYear->opened();
    const QList<int> branches = branchIds();
    try {
        years.append();
        // The whole row is copied as a template, which is how the period names reach the new year.
        // The key, the closed flag, the end dates and the transaction marks are overwritten
        // afterwards, so those lines must stay below this loop.
        for (int i = 0; i < working.fieldCount(); ++i) {
            const Field& source = working.field(i);
            if (source.fieldKind() != FieldKind::Data)
                continue;
            if (Field* target = years.findField(source.fieldName()))
                target->setValue(source.value());
        }
        years.fieldByName(FiscalYearStartColumn).setAsInteger(next);
        years.fieldByName(QStringLiteral("YEAR_IS_CLOSED")).setAsInteger(0);
        // The closing period of the new year is set by its own year-end
        // closing, never copied from the working year's.
        for (const char* part : {"END_DATE", "DESCRIPTION", "CONTAINS_TRANSACTIONS"})
            years.fieldByName(PeriodColumn(13, part)).clear();
        int count = working.fieldByName(QStringLiteral("PERIOD_COUNT")).asInteger();
        // A count outside 1 to 12, such as 0 or 13, is taken as 12. This also keeps the loop below
        // away from period 13, which has just been cleared.
        if (count < 1 || count > 12)
            count = 12;
        for (int n = 1; n <= count; ++n) {
            const QDate end = aYearLater(working.fieldByName(PeriodColumn(n, "END_DATE")).asDate());
            years.fieldByName(PeriodColumn(n, "END_DATE")).setAsDate(end);
            years.fieldByName(PeriodColumn(n, "CONTAINS_TRANSACTIONS")).setAsInteger(0);
            for (int branch : branches)
                appendBranchPeriod(branchPeriods, end, branch, next);
        }
        years.fieldByName(QStringLiteral("PERIOD_COUNT")).setAsInteger(count);
        years.post();
    } catch (const AppError&) {
        discard({&years, &branchPeriods});
        throw;
    }
    // Year and branch periods go in one call, so neither is stored without the other, and the year
    // is sent first.
    ApplyAllOrNothing({&years, &branchPeriods});
    years.locate(FiscalYearStartColumn, next);
    const QDate first = years.fieldByName(PeriodColumn(1, "END_DATE")).asDate();
    // Adds the new periods to the lookup list as well, so they can be chosen without loading it
    // again.
    for (int n = 1; n <= years.fieldByName(QStringLiteral("PERIOD_COUNT")).asInteger(); ++n)
        dmMain->cdsPeriodLu->appendRecord({years.fieldByName(PeriodColumn(n, "END_DATE")).asDate(),
                                           years.fieldByName(PeriodColumn(n, "DESCRIPTION")).asString(), 0});
    // Puts the year list back on the working year, after the new year's values have been read.
    years.locate(FiscalYearStartColumn, workingStart);
    return first;
}

void OpenRelatedRecordsOfTable(int Value)
{
    ClientDataSet& related = *dmMain->cdsRelTblRecords;
    // Closed first so that opening runs the query again with the new parameter.
    related.close();
    related.setParam(QStringLiteral("TBL"), Value);
    related.open();
}
