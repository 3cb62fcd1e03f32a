// The fiscal-year list: its events, the usage flag of the working year and
// the checks before a year is deleted.

#include "ledger/MainDm.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "ledger/GenShared.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

namespace {
// Whether the year holds a voucher: the first one found answers, where a
// count would read every voucher of the year.
bool yearHasVouchers(int fiscalYear)
{
    // RDB$DATABASE is Firebird's one-row system table, so the statement gives one row when a
    // voucher exists and none otherwise, and eof alone is the answer.
    DbQuery any(dmMis->sqlConn, QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS"
                                               " (SELECT 1 FROM JOURNAL_VOUCHERS WHERE FISCAL_YEAR = :FY)"));
    any.setParam(QStringLiteral("FY"), fiscalYear);
    any.open();
    const bool found = !any.eof();
    any.close();
    return found;
}

// Gives 0 while the working-year set is closed or empty; callers pass that 0 on as an ordinary
// start day instead of testing for it.
int workingYearStart(const ClientDataSet& working)
{
    return working.active() && !working.isEmpty() ? working.fieldByName(FiscalYearStartColumn).asInteger() : 0;
}

// The end of the year's first monthly period (31 January for a calendar
// year).
QDate endOfFirstMonth(int dayNumber)
{
    return fromDayNumber(dayNumber).addMonths(1).addDays(-1);
}
}

// Runs in two passes. The internal one derives the values that depend on the start day alone; the
// other reads the period flags.
void TdmMain::FiscalYearCalcFields(ClientDataSet& DataSet)
{
    ClientDataSet& ds = DataSet;
    const int start = ds.fieldByName(FiscalYearStartColumn).asInteger();
    if (ds.state() == DataSetState::InternalCalc) {
        const QDate first = fromDayNumber(start);
        ds.fieldByName(QStringLiteral("YearNo")).setAsInteger(first.year());
        ds.fieldByName(QStringLiteral("YearDate")).setAsDate(first);
        // Twelve months on and one day back: a year starting 1 July 2023 runs to 1 July 2024 and
        // ends on 30 June 2024, while YearNo stays 2023.
        ds.fieldByName(QStringLiteral("EndDate")).setAsDate(first.addMonths(12).addDays(-1));
        return;
    }
    int count = ds.fieldByName(QStringLiteral("PERIOD_COUNT")).asInteger();
    // A count outside 1 to 13 is replaced by 13, so that every period flag is looked at and no
    // used period is missed.
    if (count < 1 || count > 13)
        count = 13;
    bool used = false;
    for (int n = 1; n <= count && !used; ++n)
        used = ds.fieldByName(QStringLiteral("PERIOD%1_CONTAINS_TRANSACTIONS").arg(n)).asInteger() > 0;
    ds.fieldByName(QStringLiteral("ContainsTransaction")).setAsBoolean(used);
}

void TdmMain::cdsFiscalYearsAfterOpen()
{
    if (cdsFiscalYears->isEmpty()) {
        cdsBranchPeriodsByYear->open();
        return;
    }
    cdsBranchPeriodsByYear->open();
    cdsGlAccTotalsByYear->open();
    // The working year is taken afresh before it is used: the locate below reads its start day
    // from cdsCurFiscalYear.
    cdsCurFiscalYear->close();
    SetCurFiscalYearCds();
    // A wrong active period only warns; the list still opens and is placed on the working year.
    if (!CheckActivePeriodValidity())
        Dialogs::instance().showMessage(
            DialogKind::Message, {},
            TranslateMessageText(QStringLiteral("Active period is not correct, use \"account utility/periods\" to set it")));
    // The locate also moves the list to the working year. During a change of company book a
    // missing year is accepted, and CurFiscalYearIsUsed then keeps its value.
    if (cdsFiscalYears->locate(FiscalYearStartColumn, workingYearStart(*cdsCurFiscalYear)))
        SetFiscalYearStatus(false);
    else if (!ChangingCompanyBook)
        throw AppError(TranslateMessageText(QStringLiteral("Fiscal year was not found")));
}

void TdmMain::cdsFiscalYearsAfterScroll()
{
    ClientDataSet& years = *cdsFiscalYears;
    if (SearchingInFiscalYears || ApplicData::StartingUp || years.isEmpty() || years.state() == DataSetState::Insert)
        return;
    // A row the user is changing keeps his changes; the others are read afresh.
    if (years.updateStatus() == UpdateStatus::Unmodified)
        refreshRecord(years);
    // Tested a second time because the refresh of the row can leave the list empty.
    if (years.isEmpty())
        return;
    try {
        LoadPeriodList(years, *cdsPeriods, true);
    } catch (const AppError&) {
        // An AppError from LoadPeriodList is taken as a damaged record. If the user declines the
        // deletion, the row stays and neither the branch periods nor the totals follow to it.
        if (!Dialogs::instance().askYesNo(
                {}, TranslateMessageText(QStringLiteral("The record seems to be corrupted, it will be deleted, ok to delete?"))))
            return;
        years.deleteRecord();
        years.applyUpdates(0);
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        TranslateMessageText(QStringLiteral("Go to setup/configuration and set the fiscal year record")));
        return;
    }
    if (cdsBranchPeriodsByYear->active())
        cdsBranchPeriodsByYear->refresh();
    else
        cdsBranchPeriodsByYear->open();
    ++BranchPeriodsFollowedYear;
    // Every totals list of the year (accounts, customers, vendors) shows
    // the year the user moved to: one on a screen now, the others when
    // next used.
    QList<ClientDataSet*> totals{cdsGlAccTotalsByYear};
    totals << FiscalYearTotals();
    for (ClientDataSet* dataSet : totals)
        dataSet->refreshOnNextUse();
}

// A refresh may leave the list on another row, so it is put back on the working year. Unlike after
// opening, a missing year raises the error even while the company book is changing.
void TdmMain::cdsFiscalYearsAfterRefresh()
{
    if (cdsFiscalYears->isEmpty())
        return;
    if (!cdsFiscalYears->locate(FiscalYearStartColumn, workingYearStart(*cdsCurFiscalYear)))
        throw AppError(TranslateMessageText(QStringLiteral("Fiscal year was not found")));
    SetFiscalYearStatus(false);
}

void TdmMain::cdsFiscalYearsBeforeClose()
{
    cdsBranchPeriodsByYear->close();
    QList<ClientDataSet*> totals{cdsGlAccTotalsByYear};
    totals << FiscalYearTotals();
    // Closed before their filters go: one still waiting for its first use
    // is not read for it.
    for (ClientDataSet* dataSet : totals) {
        dataSet->close();
        dataSet->setFiltered(false);
        dataSet->setFilter(QString());
        dataSet->onFilterRecord = nullptr;
    }
}

void TdmMain::cdsFiscalYearsBeforePost(ClientDataSet& DataSet)
{
    Field& active = DataSet.fieldByName(QStringLiteral("ACTIVE_PERIOD"));
    const int start = DataSet.fieldByName(FiscalYearStartColumn).asInteger();
    // With a start of 1 January, an active period that is empty, 31 December or 1 January itself
    // becomes 31 January; a later date is kept.
    if (active.isNull() || toDayNumber(active.asDate()) <= start)
        active.setAsDate(endOfFirstMonth(start));
}

void TdmMain::cdsFiscalYearsNewRecord(ClientDataSet& DataSet)
{
    // The start day must already hold a day of the wanted year, as only its year is used: 15 March
    // 2024 becomes 1 January 2024, with 31 January as the active period.
    Field& start = DataSet.fieldByName(FiscalYearStartColumn);
    const int firstOfJanuary = toDayNumber(QDate(fromDayNumber(start.asInteger()).year(), 1, 1));
    start.setAsInteger(firstOfJanuary);
    DataSet.fieldByName(QStringLiteral("ACTIVE_PERIOD")).setAsDate(endOfFirstMonth(firstOfJanuary));
    DataSet.fieldByName(QStringLiteral("YEAR_IS_CLOSED")).setAsInteger(0);
}

void TdmMain::SetFiscalYearStatus(bool ForceFalse)
{
    if (ForceFalse || ChangingCompanyBook || CompanySetupPending) {
        CurFiscalYearIsUsed = false;
        return;
    }
    // The flag describes the working year, not the row on which the list stands.
    CurFiscalYearIsUsed = yearHasVouchers(workingYearStart(*cdsCurFiscalYear));
}

bool TdmMain::OkToDeleteFiscalYear(int FYS)
{
    // Vouchers alone decide; the period flags read in FiscalYearCalcFields play no part.
    return !yearHasVouchers(FYS);
}

bool TdmMain::CheckActivePeriodValidity()
{
    ClientDataSet& periods = *cdsPeriods;
    if (!periods.active() || periods.isEmpty())
        return false;
    const QDate first = periods.valueAt(1, periods.fieldByName(QStringLiteral("END_DATE"))).toDate();
    // A list whose first period ends with period 1 of the current year is valid, even with a
    // single row. Otherwise it needs more than one row: a lone period ending 31 March against a
    // period 1 ending 31 January is refused.
    if (first == cdsFiscalYears->fieldByName(QStringLiteral("PERIOD1_END_DATE")).asDate())
        return true;
    return periods.recordCount() > 1;
}
