// New-record defaults of the payroll module, with the pay periods' own:
// a new period's days and the refusal of a second period of the same days.

#include "hr/ExtraDm.h"

#include "foundation/Translate.h"
#include "hr/ExtraDmFollowers.h"
#include "hr/PayPeriodDays.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QDateTime>
#include <algorithm>
#include <iterator>

namespace {
// Reads dmMis->cdsCurEmp, the source of ENTERED_BY and ORIGINATOR, whereas employee() below reads
// the current row of cdsEmployees. Swapping the two would record the person entering a request as
// the one it concerns. Both give null while their dataset is closed or empty.
QVariant user(const char* field)
{
    return currentValue(dmMis->cdsCurEmp, field);
}

QVariant employee(const char* field)
{
    return currentValue(dmMis->cdsEmployees, field);
}

// The start of the current fiscal year as a day number; payPeriodYearAndPeriod() turns it into a
// date with fromDayNumber. Null while there is no main data module or no current row.
QVariant currentFiscalYear()
{
    return dmMain ? currentValue(dmMain->cdsCurFiscalYear, "FISCAL_YEAR_START") : QVariant();
}

void set(ClientDataSet& ds, const char* field, const QVariant& value)
{
    F(ds, field).setValue(value);
}

// The fields of a leave request (the employee's, the branch's, the
// approval's) on any dataset of PA_LEAVE_REQUESTS.
void leaveRequestDefaults(ClientDataSet& ds)
{
    set(ds, "EMPLOYEE_ID", employee("EMPLOYEE_ID"));
    set(ds, "BRANCH_ID", employee("BRANCH_ID"));
    set(ds, "ENTERED_BY", user("EMPLOYEE_ID"));
    set(ds, "APPROVED", 0);
    set(ds, "ACTIVATE_NEW_SERVICE", 0);
    set(ds, "FISCAL_YEAR", currentFiscalYear());
    // One reading of the clock serves all three fields, so they agree even when midnight passes in
    // between.
    const QDate today = QDate::currentDate();
    for (const char* day : {"REQUEST_DATE", "BEGIN_DATE", "APPROVAL_DATE"})
        F(ds, day).setAsDate(today);
    set(ds, "LEAVE_CODE", 0);
}

// The part shared by both service period datasets; the caller sets EMPLOYEE_ID. BRANCH_ID comes
// from the user's row here, while leaveRequestDefaults takes it from the employee's.
void servicePeriodDefaults(ClientDataSet& ds)
{
    set(ds, "ENTERED_BY", user("EMPLOYEE_ID"));
    F(ds, "REASON").setAsString(TranslateMessageText(QStringLiteral("Yearly vacation leave")));
    set(ds, "BRANCH_ID", user("BRANCH_ID"));
    set(ds, "PAID", 0);
    set(ds, "APPROVED", 0);
}

void assignmentDefaults(ClientDataSet& ds)
{
    set(ds, "EMPLOYEE_ID", employee("EMPLOYEE_ID"));
    const QDate today = QDate::currentDate();
    F(ds, "ENTRY_DATE").setAsDate(today);
    F(ds, "START_DATE").setAsDate(today);
    // LAST_DATE lies three days after START_DATE: an assignment entered on 30 January runs to 2
    // February, four days counting both ends.
    F(ds, "LAST_DATE").setAsDate(today.addDays(3));
    set(ds, "APPROVED", 0);
    set(ds, "PAID", 0);
    // Zero stands for no category set for the company, and the field is then left alone.
    if (const int category = CompanyInteger("EMPLOYEE_TRAVEL_EXPENSES"))
        set(ds, "EXPENSE_FINAN_CAT", category);
}

// Needs the aggregate LastItem, which makeTables and makeCallerTables declare as the maximum
// ITEM_NO of the datasets using this. With no items the aggregate is null and numbering starts at
// 1; with a highest number of 4 the next is 5. Gaps below the highest number are not filled.
void nextItem(ClientDataSet& ds)
{
    const QVariant last = F(ds, "LastItem").value();
    set(ds, "ITEM_NO", last.isNull() ? 1 : last.toInt() + 1);
}
}

// The handlers are hooked onto datasets that must already exist, so the methods creating the
// tables have to run first. The lambdas look at the parent datasets only when a record is created,
// so a parent key comes from whichever row is current at that moment, and is null if the parent is
// closed or empty.
void TdmExtra::makeDefaults()
{
    KeyOnNewRecord(cdsSalaryHeads, "HEAD_ID", "PA_SALARY_HEADS", [](ClientDataSet& ds) {
        // The pairs must all have one type for the list to be deduced, so a default that is not an
        // int needs its own set() call.
        for (const auto& [field, value] : {std::pair("BASIC_COMPONENT", 0), std::pair("GROSSPAY_COMPONENT", 1),
                                           std::pair("HEAD_ELEMENT_SOURCE", 0), std::pair("RECURRING", 1),
                                           std::pair("NETPAY_COMPONENT", 1)})
            set(ds, field, value);
    });
    KeyOnNewRecord(cdsEarnCalcByHead, "EARNING_CALC_ID", "PA_EARNNING_CALCULATIONS", [this](ClientDataSet& ds) {
        set(ds, "HEAD_ID", currentValue(cdsSalaryHeads, "HEAD_ID"));
        set(ds, "FLAT_AMOUNT", 0);
        F(ds, "FROM_AMOUNT").setAsMoney(Money::fromInt(1));
    });
    cdsEarnCalcSrc->onNewRecord = [this](ClientDataSet& ds) {
        set(ds, "EARNING_CALC_ID", currentValue(cdsEarnCalcByHead, "EARNING_CALC_ID"));
        nextItem(ds);
    };
    KeyOnNewRecord(cdsPayGrades, "GRADE_ID", "PA_EMP_GRADES");
    KeyOnNewRecord(cdsPayrollLeaves, "LEAVE_ID", "PAYROLL_LEAVES", [this](ClientDataSet& ds) {
        set(ds, "GRADE_ID", currentValue(cdsPayGrades, "GRADE_ID"));
    });
    KeyOnNewRecord(cdsPayChecks, "CHECK_ID", "PA_PAYMENT_CHECKS",
                   [this](ClientDataSet& ds) { set(ds, "PERIOD_ID", currentValue(cdsPayPeriods, "PERIOD_ID")); });
    KeyOnNewRecord(cdsWageLists, "TRANS_ID", "PA_BANK_WAGES_LISTS",
                   [this](ClientDataSet& ds) { set(ds, "PERIOD_ID", currentValue(cdsPayPeriods, "PERIOD_ID")); });
    KeyOnNewRecord(cdsBeneficerBanks, "BANK_ID", "BENEFICIARY_BANKS");
    KeyOnNewRecord(cdsBeneficiaries, "BENEFICIARY_ID", "BENEFICIAIES");
    KeyOnNewRecord(cdsReportNames, "REPORT_ID", "PA_REPORT_NAMES");
    cdsReportFields->onNewRecord = [this](ClientDataSet& ds) { set(ds, "REPORT_ID", currentValue(cdsReportNames, "REPORT_ID")); };
    KeyOnNewRecord(cdsEmpFamily, "MEMBER_ID", "PA_EMP_FAMILIES",
                   [](ClientDataSet& ds) { set(ds, "EMPLOYEE_ID", employee("EMPLOYEE_ID")); });
    KeyOnNewRecord(cdsEmpLoans, "LOAN_ID", "PA_EMP_LOANS", [](ClientDataSet& ds) {
        set(ds, "EMPLOYEE_ID", employee("EMPLOYEE_ID"));
        set(ds, "BRANCH_ID", user("BRANCH_ID"));
        set(ds, "ENTERED_BY", user("EMPLOYEE_ID"));
        set(ds, "APPROVED", 0);
        set(ds, "LOAN_TYPE", 0);
        // addMonths keeps to the last day of a shorter month: a loan entered on 31 December 2023
        // starts its deductions on 29 February 2024.
        F(ds, "DEDUCTION_START_DATE").setAsDate(QDate::currentDate().addMonths(2));
        F(ds, "REQUEST_DATE").setAsDate(QDate::currentDate());
    });
    for (ClientDataSet* requests : {cdsEmpLeaveRequests, cdsLeaveRequests})
        KeyOnNewRecord(requests, "ENTRY_ID", "PA_LEAVE_REQUESTS", leaveRequestDefaults);
    KeyOnNewRecord(cdsEmpDocuments, "DOCUMENT_ID", "EMPLOYEE_DOCUMENTS",
                   [](ClientDataSet& ds) { set(ds, "EMPLOYEE_ID", employee("EMPLOYEE_ID")); });
    // The request's key and kind come from the parameters the dataset was opened with, so a new
    // document belongs to the same selection as the rows shown.
    KeyOnNewRecord(cdsExpDocuments, "DOCUMENT_ID", "EMP_EXP_DOCUMENTS", [](ClientDataSet& ds) {
        set(ds, "ENTRY_ID", ds.param(QStringLiteral("ENTRY_ID")));
        set(ds, "REQUEST_KIND", ds.param(QStringLiteral("REQUEST_KIND")));
    });
    cdsEmpLeaves->onNewRecord = [](ClientDataSet& ds) { set(ds, "EMPLOYEE_ID", employee("EMPLOYEE_ID")); };
    cdsEmpSalaryHeads->onNewRecord = [](ClientDataSet& ds) {
        set(ds, "EMPLOYEE_ID", employee("EMPLOYEE_ID"));
        set(ds, "AMOUNT_SOURCE", 0);
    };
    for (ClientDataSet* periods : {cdsEmpServicePeriods, cdsServicePeriods}) {
        KeyOnNewRecord(periods, "PERIOD_ID", "PA_SERVICE_PERIODS", [](ClientDataSet& ds) {
            set(ds, "EMPLOYEE_ID", employee("EMPLOYEE_ID"));
            servicePeriodDefaults(ds);
        });
    }
    KeyOnNewRecord(cdsWorkExpReqByEmp, "ENTRY_ID", "PA_WORK_EXP_REQUESTS", [](ClientDataSet& ds) {
        set(ds, "EMPLOYEE_ID", employee("EMPLOYEE_ID"));
        set(ds, "PAID", 0);
        set(ds, "APPROVED", 0);
        F(ds, "REQUEST_DATE").setAsDate(QDate::currentDate());
        F(ds, "PAID_ON").setAsDate(QDate::currentDate());
    });
    for (ClientDataSet* assignments : {cdsEmpAssignments, cdsAllAssignments})
        KeyOnNewRecord(assignments, "ASSIGNMENT_ID", "PA_ASSIGNMENTS", assignmentDefaults);
    KeyOnNewRecord(cdsEmpIncrease, "INCREASE_ID", "PA_EMP_INCREASES", [](ClientDataSet& ds) {
        F(ds, "EFFECTIVE_BY").setAsDate(QDate::currentDate());
        set(ds, "APPROVED", 0);
    });
    KeyOnNewRecord(cdsMerits, "MERIT_ID", "PA_MERITES",
                   [](ClientDataSet& ds) { F(ds, "UPDATED_ON").setAsDate(QDate::currentDate()); });
    KeyOnNewRecord(cdsEmpJobs, "EMP_JOB_ID", "PA_EMPLOYMENT_JOBS");
    KeyOnNewRecord(cdsEmpDesignations, "JOB_ID", "PA_EMP_DESIGNATIONS");
    cdsJobHistory->onNewRecord = [this](ClientDataSet& ds) {
        set(ds, "JOB_ID", currentValue(cdsEmpJobs, "EMP_JOB_ID"));
        set(ds, "EMPLOYEE_ID", employee("EMPLOYEE_ID"));
        F(ds, "START_DATE").setAsDate(QDate::currentDate());
    };
    KeyOnNewRecord(cdsJobCatagories, "CATEGORY", "PA_JOB_CATEGORIES");
    cdsBranchHolidays->afterPost = [this](ClientDataSet&) { fillCalendar(); };
    cdsBranchHolidays->onNewRecord = [](ClientDataSet& ds) {
        set(ds, "BRANCH_ID", user("BRANCH_ID"));
        set(ds, "FISCAL_YEAR", currentFiscalYear());
        // A day of this year to start from, not the earliest date there is.
        F(ds, "THE_DATE").setAsDate(QDate::currentDate());
    };
    cdsTimeSheetsByPeriod->onNewRecord = [](ClientDataSet& ds) { set(ds, "LAST_EDITOR", user("EMPLOYEE_ID")); };
    cdsWoItems->onNewRecord = [](ClientDataSet& ds) {
        set(ds, "WO_ID", ds.param(QStringLiteral("WO_ID")));
        nextItem(ds);
        set(ds, "QUANTITY", 0);
        set(ds, "PRICE", 0);
    };
}

namespace {
// The posting year and period of the user's preferences, else the current
// ones; both empty when the period lies outside the year.
std::pair<QVariant, QDate> payPeriodYearAndPeriod()
{
    QVariant year;
    QDate period;
    if (dmMain) {
        // The two calls are guarded apart, so that failing to get one value does not lose the
        // other. Only the year has a fallback; without a period the new record's days are left
        // empty.
        try {
            year = dmMain->GetCurFiscalYear();
        } catch (const AppError&) {
            year = currentFiscalYear();
        }
        try {
            period = dmMain->GetCurFiscalPeriod();
        } catch (const AppError&) {
            period = {};
        }
    }
    // With one of the two missing there is nothing to compare, and the other is still handed back.
    if (year.isNull() || !period.isValid())
        return {year, period};
    // The year is the day number of its first day and covers twelve months, the end excluded. For
    // a year from 1 July 2023, 30 June 2024 is accepted and 1 July 2024 is not.
    const QDate first = fromDayNumber(year.toInt());
    if (period < first || period >= first.addMonths(12))
        return {{}, {}};
    return {year, period};
}

// Asks the database, not the loaded rows, so it also sees periods saved elsewhere since the
// dataset was opened. A null among the three values matches nothing, since SQL equality with null
// is never true. START_DATE goes in as a date, LAST_DATE as a day number.
bool payPeriodExists(const QVariant& branch, const QVariant& start, const QVariant& last)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT 1 FROM PA_PAY_PERIODS WHERE BRANCH_ID = :BRANCH_ID"
                                                 " AND START_DATE = :START_DATE AND LAST_DATE = :LAST_DATE"));
    query.setParams({{QStringLiteral("BRANCH_ID"), branch}, {QStringLiteral("START_DATE"), start},
                     {QStringLiteral("LAST_DATE"), last}});
    query.open();
    return !query.eof();
}

// Whether the row is a new period or one given other days, branch or kind.
bool placedAnew(ClientDataSet& ds)
{
    if (ds.updateStatus() == UpdateStatus::Inserted)
        return true;
    const char* const placing[] = {"START_DATE", "LAST_DATE", "BRANCH_ID", "PERIOD_TYPE"};
    // Compares each value with the one before the edit. A saved period whose AMOUNT alone changed
    // gives false, and the queries that follow are skipped.
    return std::any_of(std::begin(placing), std::end(placing),
                       [&ds](const char* name) { return F(ds, name).oldValue() != F(ds, name).value(); });
}

[[noreturn]] void payPeriodAlreadyExists()
{
    throw AppError(TranslateMessageText(QStringLiteral("Pay period already exists")));
}
}

void TdmExtra::makePayPeriods()
{
    KeyOnNewRecord(cdsPayPeriods, "PERIOD_ID", "PA_PAY_PERIODS", [](ClientDataSet& ds) {
        const auto [year, period] = payPeriodYearAndPeriod();
        set(ds, "FISCAL_YEAR", year);
        if (period.isValid()) {
            F(ds, "PERIOD").setAsDate(period);
            // Both days from PERIOD's month, so that the period never ends
            // before it starts.
            F(ds, "START_DATE").setAsDate(QDate(period.year(), period.month(), 1));
            // START_DATE is set as a date but LAST_DATE holds a day number, hence the conversion.
            // A PERIOD of 29 February 2024 gives 1 to 29 February; daysInMonth supplies the leap
            // day.
            F(ds, "LAST_DATE").setAsInteger(toDayNumber(QDate(period.year(), period.month(), period.daysInMonth())));
        }
        set(ds, "PERIOD_CYCLE", 1);
        set(ds, "POSTED", 0);
        F(ds, "AMOUNT").setAsMoney(Money());
        set(ds, "PERIOD_TYPE", 1);
        set(ds, "EMPLOYEE_ID", user("EMPLOYEE_ID"));
        set(ds, "ORIGINATOR", user("EMPLOYEE_ID"));
        set(ds, "BRANCH_ID", user("BRANCH_ID"));
        // The company's own payroll bank wins; failing that, the current row of an open, non-empty
        // bank list; failing that, BANK_ID stays unset.
        if (const int bank = CompanyInteger("PAYROL_BANK_ID"); bank > 0)
            set(ds, "BANK_ID", bank);
        else if (dmMain && dmMain->cdsBanks->active() && !dmMain->cdsBanks->isEmpty())
            set(ds, "BANK_ID", currentValue(dmMain->cdsBanks, "BANK_ID"));
    });
    // A period of the days of another of its branch already exists; one
    // sharing a day with another of its branch and kind is refused, naming
    // that one.
    cdsPayPeriods->beforeApplyUpdates = [](ClientDataSet& ds) {
        // Deleted and unmodified rows cannot bring in a new clash. The isEmpty test comes first
        // because the others need a current row.
        if (ds.isEmpty() || ds.updateStatus() == UpdateStatus::Unmodified || ds.updateStatus() == UpdateStatus::Deleted
            || !placedAnew(ds))
            return;
        if (payPeriodExists(F(ds, "BRANCH_ID").value(), F(ds, "START_DATE").value(), F(ds, "LAST_DATE").value()))
            payPeriodAlreadyExists();
        // The overlap search needs both ends of the span, so a period lacking one skips it.
        if (F(ds, "START_DATE").isNull() || F(ds, "LAST_DATE").isNull())
            return;
        // START_DATE is turned into a day number so that both ends are passed in the same unit.
        if (const std::optional<PayPeriodSpan> other =
                OverlappingPayPeriod(dmMis->sqlConn, F(ds, "PERIOD_ID").asLargeInt(), F(ds, "BRANCH_ID").value(),
                                     F(ds, "PERIOD_TYPE").value(), toDayNumber(F(ds, "START_DATE").asDate()),
                                     F(ds, "LAST_DATE").asInteger()))
            throw AppError(PayPeriodOverlapRefusal(*other));
    };
    // The book refuses a period of the same branch and days, or sharing a
    // day with one of its branch and kind, that another workstation saved
    // meanwhile.
    cdsPayPeriods->onReconcileError = [](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind, ReconcileAction& action) {
        // The refusal is recognised by a name in the server's message, whatever its case, so
        // renaming that object in the database means changing it here too. Neither name contains
        // the other, so the order of the two tests does not matter. The throw leaves before
        // GeneralReconcileError, which takes the remaining errors, deletions included.
        if (kind != UpdateKind::Delete && e.message.contains(QLatin1String("PA_PAY_PERIODS_DAYS"), Qt::CaseInsensitive))
            payPeriodAlreadyExists();
        if (kind != UpdateKind::Delete && e.message.contains(QLatin1String("PK_PA_PAY_PERIOD_DAYS"), Qt::CaseInsensitive))
            throw AppError(TranslateMessageText(
                QStringLiteral("The pay period shares days with another period of its branch and kind")));
        dmMis->GeneralReconcileError(ds, e, kind, action);
    };
}
