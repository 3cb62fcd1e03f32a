#include "configuration/AccPeriodConfig.h"

#include "foundation/Translate.h"
#include "ledger/GenShared.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"

#include <QScopedValueRollback>

namespace AccPeriodConfig {

namespace {
ClientDataSet& years()
{
    ClientDataSet& list = *dmMain->cdsFiscalYears;
    if (!list.active() || list.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("Fiscal year was not found")));
    return list;
}

[[noreturn]] void refuse(const char* message)
{
    throw AppError(TranslateMessageText(QString::fromLatin1(message)));
}

void requireOpen(const char* message)
{
    if (years().fieldByName(QStringLiteral("YEAR_IS_CLOSED")).asInteger() == 1)
        refuse(message);
}

// A year still free to be divided: open, and without transactions.
void requireUnused()
{
    requireOpen("Year is laready closed");
    if (dmMain->CurFiscalYearIsUsed || years().fieldByName(QStringLiteral("ContainsTransaction")).asBoolean())
        refuse("Year is laready used");
}

void saveYear()
{
    ApplyAllOrNothing({dmMain->cdsFiscalYears});
}

void deleteBranchPeriods(const std::function<bool(ClientDataSet&)>& which)
{
    ClientDataSet& periods = *dmMain->cdsBranchPeriodsByYear;
    periods.refresh();
    for (periods.first(); !periods.eof();) {
        if (which(periods))
            periods.deleteRecord();
        else
            periods.next();
    }
    ApplyAllOrNothing({&periods});
}

// The periods of the year ending count equal steps after start, stored in
// the year with an open branch period for every branch.
void makePeriods(const QDate& start, int count, const std::function<QString(int)>& periodName)
{
    BuildPeriods(start, count, periodName);
    StorePeriodsInFiscalYear();
    CreateBranchPeriods();
    dmMain->SetCurFiscalYearCds();
}

QDate startOfYear()
{
    return fromDayNumber(years().fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger());
}
}

void AddFiscalYear(const QDate& start)
{
    ClientDataSet& list = *dmMain->cdsFiscalYears;
    if (!list.active())
        list.open();
    {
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

void DivideYear(int count, const std::function<QString(int)>& periodName)
{
    if (count != 12 && count != 6 && count != 4 && count != 3 && count != 2)
        refuse("The period count must be one of 12, 6, 4, 3 or 2");
    requireUnused();
    deleteBranchPeriods([](ClientDataSet&) { return true; });
    makePeriods(startOfYear(), count, periodName);
}

void ResetYearToMonths()
{
    requireUnused();
    deleteBranchPeriods([](ClientDataSet&) { return true; });
    const QDate start = startOfYear();
    const QDate first(start.year(), start.month(), 1);
    if (first != start) {
        ClientDataSet& list = years();
        list.edit();
        list.fieldByName(QStringLiteral("FISCAL_YEAR_START")).setAsInteger(toDayNumber(first));
        list.post();
        saveYear();
    }
    makePeriods(first, 12, {});
}

bool DeleteFiscalYear()
{
    ClientDataSet& list = years();
    const int start = list.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger();
    DialogSeam& dialogs = Dialogs::instance();
    if (!dmMain->OkToDeleteFiscalYear(start)) {
        dialogs.showMessage(DialogKind::Message, {}, TranslateMessageText(QStringLiteral("Fiscal Year can not be deleted")));
        return false;
    }
    if (!dialogs.askYesNo({}, TranslateMessageText(QStringLiteral("Are you sure you want to delete. Delete?"))))
        return false;
    deleteBranchPeriods([](ClientDataSet& row) { return row.fieldByName(QStringLiteral("SHUT_DOWN")).asInteger() == 0; });
    list.deleteRecord();
    saveYear();
    dmMain->SetCurFiscalYearCds();
    return true;
}

void SetActivePeriod(const QDate& periodEnd)
{
    requireOpen("Year is closed");
    ClientDataSet& list = years();
    list.edit();
    list.fieldByName(QStringLiteral("ACTIVE_PERIOD")).setAsDate(periodEnd);
    list.post();
    saveYear();
}

void RenamePeriod(const QDate& periodEnd, const QString& description)
{
    requireOpen("Year is closed");
    ClientDataSet& list = years();
    int slot = 0;
    for (int n = 1; n <= 12 && slot == 0; ++n)
        if (list.fieldByName(QStringLiteral("PERIOD%1_END_DATE").arg(n)).asDate() == periodEnd)
            slot = n;
    if (slot == 0)
        refuse("Period was not found");
    list.edit();
    list.fieldByName(QStringLiteral("PERIOD%1_DESCRIPTION").arg(slot)).setAsString(description);
    list.post();
    saveYear();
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
    requireOpen("Year is closed");
    ClientDataSet& periods = *dmMain->cdsBranchPeriodsByYear;
    periods.refresh();
    for (periods.first(); !periods.eof(); periods.next()) {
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
    ApplyAllOrNothing({&periods, &list});
}

}
