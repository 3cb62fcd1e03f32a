// The payroll module's in-memory datasets: the code lists and the working
// tables of the payroll runs, with the routines that fill them.

#include "hr/ExtraDm.h"

#include "foundation/Translate.h"
#include "hr/PayrollLists.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"

#include <QLocale>

namespace {
// One stored column of a working table, as memory() takes it. String columns give a size; the
// other types leave it at 0.
struct Column {
    const char* name;
    FieldType type;
    int size = 0;
};

// The columns come first among the fields, before any calculated field.
ClientDataSet* memory(QObject& owner, const char* name, std::initializer_list<Column> columns)
{
    ClientDataSet* dataSet = NewMemoryDataSet(owner, QString::fromLatin1(name));
    // Each column becomes a field definition and a field is made from it at once, so definitions
    // and fields keep the same order. Code below relies on this when it reaches the first column
    // as fieldDefs()[0]. The dataset is not created yet, which leaves the caller free to add
    // calculated fields first.
    for (const Column& column : columns)
        dataSet->addField(dataSet->fieldDefs().add(QString::fromLatin1(column.name), column.type, column.size));
    return dataSet;
}

// Made and active with its change log off, ordered by `index` when given.
void ready(ClientDataSet* dataSet, const char* index = nullptr)
{
    // Creation fixes the structure, so callers add their fields, aggregates and calculation
    // handler before they come here.
    dataSet->createDataSet();
    dataSet->setLogChanges(false);
    if (index)
        dataSet->setIndexFieldNames(QString::fromLatin1(index));
}

// Opens a table that keeps sums per group. Each aggregate is a name, an expression and a level,
// the level being the number of leading index fields that form the group. With BenefId;EmpId,
// level 2 sums per employee within a beneficiary and level 1 per beneficiary. Level 0 sums the
// whole table, so it is given no index name.
void grouped(ClientDataSet* dataSet, const char* index, const char* fields,
             std::initializer_list<std::tuple<const char*, const char*, int>> aggregates)
{
    for (const auto& [name, expression, level] : aggregates)
        dataSet->addAggregate(QString::fromLatin1(name), QString::fromLatin1(expression), level,
                              level > 0 ? QString::fromLatin1(index) : QString());
    ready(dataSet);
    // The index must exist before it can be chosen by name, and it is made current before the
    // aggregates are switched on because the grouped ones are tied to it.
    dataSet->addIndex(QString::fromLatin1(index), QString::fromLatin1(fields));
    dataSet->setIndexName(QString::fromLatin1(index));
    dataSet->setAggregatesActive(true);
}
}

void TdmExtra::makeLists()
{
    // The name does two jobs: it names the dataset object and it selects the list definition
    // through PayrollListOf. Renaming a list here therefore also changes which definition is
    // looked up.
    const auto list = [this](const char* name) {
        ClientDataSet* dataSet = NewMemoryDataSet(*this, QString::fromLatin1(name));
        DefinePayrollList(*dataSet, PayrollListOf(name));
        return dataSet;
    };
    cdsEmpPayMethods = list("cdsEmpPayMethods");
    cdsTimeTypes = list("cdsTimeTypes");
    cdsTimeExtendedTypes = list("cdsTimeExtendedTypes");
    cdsEmpActivities = list("cdsEmpActivities");
    cdsHeadElementSources = list("cdsHeadElementSources");
    cdsDirectAmountType = list("cdsDirectAmountType");
    cdsCommissionMethods = list("cdsCommissionMethods");
    cdsPayPeriodTypes = list("cdsPayPeriodTypes");
    cdsEarnDedPayOperation = list("cdsEarnDedPayOperation");
    cdsSalaryHeadTypes = list("cdsSalaryHeadTypes");
    cdsEarnDedPayCalcUsing = list("cdsEarnDedPayCalcUsing");
    cdsHeadObtainingMethods = list("cdsHeadObtainingMethods");
    cdsLeavePeriods = list("cdsLeavePeriods");
    cdsLeaveTreatment = list("cdsLeaveTreatment");
    cdsAbsenceEffect = list("cdsAbsenceEffect");
    cdsEmployMentTypes = list("cdsEmployMentTypes");
    // Unlike the lists above, this one has its columns declared here and is opened without rows,
    // so its content has to be added later.
    cdsBasicHeads = memory(*this, "cdsBasicHeads", {{"CODE", FieldType::SmallInt}, {"DESCRIPTION", FieldType::String, 200}});
    ready(cdsBasicHeads);
}

// Declares the working tables. Those that go through ready() or grouped() can take rows on return.
// The day grid, cdsDates, cdsPeriodSummary, cdsReportValues and the two clones are only defined
// here, so they still have to be created before use.
void TdmExtra::makeWorkingTables()
{
    cdsPaymentRows = memory(*this, "cdsPaymentRows",
                            {{"EmpId", FieldType::Integer}, {"BenefId", FieldType::Integer}, {"Amount", FieldType::Money},
                             {"Total", FieldType::Money}});
    grouped(cdsPaymentRows, "ndxMajor", "BenefId;EmpId",
            {{"AccAmount", "Sum(Amount)", 2}, {"ContAccAmount", "Sum(Amount)", 1}, {"GrandTotal", "sum(Total)", 0}});
    // The loop runs over the addresses of the two members, so one body sets both pointers, and
    // comparing the address picks the matching object name.
    for (ClientDataSet** deducts : {&cdsEmpStDeducts, &cdsEmployerDeducts}) {
        *deducts = memory(*this, deducts == &cdsEmpStDeducts ? "cdsEmpStDeducts" : "cdsEmployerDeducts",
                          {{"BeneficiaryId", FieldType::Integer}, {"Amount", FieldType::Money}});
        grouped(*deducts, "ndxMain", "BeneficiaryId", {{"BeneficiaryAmount", "sum(Amount)", 1}});
    }
    cdsTotalEarnDeduct = memory(*this, "cdsTotalEarnDeduct",
                                {{"Code", FieldType::String, 20}, {"TotalEarning", FieldType::Money},
                                 {"TotalStDeduct", FieldType::Money}, {"TotalDeduct", FieldType::Money},
                                 {"TotalStContrib", FieldType::Money}, {"TotalContrib", FieldType::Money},
                                 {"TotalOtherEarning", FieldType::Money}, {"TotalOtherDeduct", FieldType::Money},
                                 {"PayPeriod", FieldType::LargeInt}});
    cdsTotalEarnDeduct->addField(QStringLiteral("NetEarn"), FieldType::Money, 0, FieldKind::Calculated);
    // Net pay is both kinds of earning less the three deduction totals. The two contribution
    // totals are stored in the row but take no part: earnings of 1000 and 200 with deductions of
    // 100, 50 and 30 give 1020, whatever the contributions are.
    cdsTotalEarnDeduct->onCalcFields = [](ClientDataSet& ds) {
        F(ds, "NetEarn").setAsMoney(F(ds, "TotalEarning").asMoney() + F(ds, "TotalOtherEarning").asMoney() -
                                    F(ds, "TotalStDeduct").asMoney() - F(ds, "TotalDeduct").asMoney() -
                                    F(ds, "TotalOtherDeduct").asMoney());
    };
    ready(cdsTotalEarnDeduct);
    cdsTmpHeadAmount = memory(*this, "cdsTmpHeadAmount", {{"HeadId", FieldType::Integer}, {"Amount", FieldType::Money}});
    ready(cdsTmpHeadAmount);
    cdsDailyHours = memory(*this, "cdsDailyHours",
                           {{"day", FieldType::Integer}, {"RegularHours", FieldType::Money}, {"RegularAmount", FieldType::Money},
                            {"OvertimeHours", FieldType::Money}, {"OvertimeAmount", FieldType::Money},
                            {"OnDutyHours", FieldType::Money}, {"OnDutyAmount", FieldType::Money},
                            {"DayType", FieldType::String, 30}});
    // The sum has level 0, so it covers all days in the table; the index on day only sets the row
    // order.
    grouped(cdsDailyHours, "ndxDay", "day", {{"TotalRegHours", "sum(RegularHours)", 0}});

    cdsYearDays = memory(*this, "cdsYearDays", {{"DayNo", FieldType::Integer}, {"Holiday", FieldType::Boolean},
                                                {"Weekend", FieldType::Boolean}});
    // memory() has already made the field from this definition, so the required mark is set on
    // both.
    cdsYearDays->fieldDefs()[0].required = true;
    F(*cdsYearDays, "DayNo").setRequired(true);
    for (const auto& [name, type] : {std::pair("TheDate", FieldType::Date), std::pair("DayName", FieldType::String),
                                     std::pair("WeEndDay", FieldType::String), std::pair("HolDay", FieldType::String)})
        cdsYearDays->addField(QString::fromLatin1(name), type, type == FieldType::String ? 30 : 0, FieldKind::Calculated);
    cdsYearDays->onCalcFields = [](ClientDataSet& ds) {
        const QDate day = fromDayNumber(F(ds, "DayNo").asInteger());
        const auto yesNo = [](bool yes) { return TranslateMessageText(yes ? QStringLiteral("yes") : QStringLiteral("No")); };
        F(ds, "TheDate").setAsDate(day);
        // The day name is taken in English whatever the user's locale, so the translation starts
        // from the same text on each machine.
        F(ds, "DayName").setAsString(
            TranslateMessageText(QLocale(QLocale::English).dayName(day.dayOfWeek(), QLocale::LongFormat)));
        F(ds, "WeEndDay").setAsString(yesNo(F(ds, "Weekend").asBoolean()));
        F(ds, "HolDay").setAsString(yesNo(F(ds, "Holiday").asBoolean()));
    };
    ready(cdsYearDays, "DayNo");

    cdsWorkDays = memory(*this, "cdsWorkDays", {{"EMPLOYEE_ID", FieldType::Integer}});
    // Two one-character columns per day, D1A and D1B up to D31A and D31B, whatever the length of
    // the month. Code that builds these names must use the day without a leading zero.
    for (int day = 1; day <= 31; ++day) {
        for (const char* half : {"A", "B"})
            cdsWorkDays->addField(cdsWorkDays->fieldDefs().add(QStringLiteral("D%1%2").arg(day).arg(QLatin1String(half)), FieldType::String, 1));
    }
    cdsWorkDays->addField(cdsWorkDays->fieldDefs().add(QStringLiteral("InsertedDays"), FieldType::Boolean));
    cdsWorkDays->fieldDefs()[0].required = true;
    F(*cdsWorkDays, "EMPLOYEE_ID").setRequired(true);
    cdsDates = NewMemoryDataSet(*this, QStringLiteral("cdsDates"));
    // Only field definitions are added here, with no field objects, unlike the tables built
    // through memory().
    for (int day = 1; day <= 31; ++day)
        cdsDates->fieldDefs().add(QStringLiteral("DAY%1").arg(day), FieldType::Date);
    cdsPeriodSummary = memory(*this, "cdsPeriodSummary", {{"EMPLOYEE_ID", FieldType::Integer}});
    // The counts are Money rather than integers, so they can hold part of a unit.
    for (const char* count : {"Present", "OnDuty", "WeekEnd", "UnpaidLeave", "Absense", "Sickness", "EarnedOff", "ExtraWork",
                              "DoubleTime", "Vacation", "Holiday", "Maternity", "Total"})
        cdsPeriodSummary->addField(cdsPeriodSummary->fieldDefs().add(QString::fromLatin1(count), FieldType::Money));
    cdsReportValues = memory(*this, "cdsReportValues", {{"EmployeeId", FieldType::Integer}});
    for (int value = 1; value <= 8; ++value)
        cdsReportValues->addField(cdsReportValues->fieldDefs().add(QStringLiteral("Val%1").arg(value), FieldType::Money));
    cdsReportValues->addField(QStringLiteral("Salary"), FieldType::Money, 0, FieldKind::InternalCalc);
    // The employee's monthly salary, or the monthly pay of his hourly rate,
    // kept with the row when it is posted (reads calculate the name only).
    cdsReportValues->onCalcFields = [](ClientDataSet& ds) {
        // The handler is also called in other states. Leaving early there keeps the stored Salary
        // and avoids a search of the employees for each row read.
        if (ds.state() != DataSetState::InternalCalc)
            return;
        ClientDataSet& employees = *dmMis->cdsEmployees;
        const QVariant id = F(ds, "EmployeeId").value();
        // The search moves the current row of the shared cdsEmployees dataset, so code that posts
        // here while walking through the employees must expect its position to change. If that
        // dataset is closed or lacks the employee, Salary is left as it was.
        if (!employees.active() || !employees.locate(QStringLiteral("EMPLOYEE_ID"), id))
            return;
        // Wage types 1 and 3 take SALARY as it stands; any other value, 2 for example, goes
        // through the hourly rate.
        const int wageType = F(employees, "PAYROLL_WAGE_TYPE").asInteger();
        F(ds, "Salary").setAsMoney(wageType == 1 || wageType == 3 ? F(employees, "SALARY").asMoney()
                                                                  : GetMonthlyPayFromHourlyRate(id.toInt()));
    };
    cdsTimeSheetByEmpClone = memory(*this, "cdsTimeSheetByEmpClone",
                                    {{"EMPLOYEE_ID", FieldType::Integer}, {"START_TIME", FieldType::Time},
                                     {"STOP_TIME", FieldType::Time}, {"WORKED_HOURS_TYPE", FieldType::SmallInt},
                                     {"TASK_ID", FieldType::LargeInt}, {"WORKED_HOURS", FieldType::Money}});
    cdsCalcSrcClone = NewMemoryDataSet(*this, QStringLiteral("cdsCalcSrcClone"));
}

// Adds one row per call, even for a pair already present, and leaves the adding up to the
// aggregates. The amount is stored twice because AccAmount and ContAccAmount sum Amount while
// GrandTotal sums Total. Rows of 100 and 50 for two employees of one beneficiary give AccAmount
// 100 and 50, ContAccAmount 150 and GrandTotal 150.
void TdmExtra::InsertPaymentRow(int EmpId, int BenefId, const Money& Amount)
{
    ClientDataSet& rows = *cdsPaymentRows;
    rows.append();
    F(rows, "EmpId").setAsInteger(EmpId);
    F(rows, "BenefId").setAsInteger(BenefId);
    F(rows, "Amount").setAsMoney(Amount);
    F(rows, "Total").setAsMoney(Amount);
    rows.post();
}

// Makes sure a balance row exists for the account and fiscal year. True means that this call
// inserted it; false means that the account number is 0 or the row was already there, so false is
// not an error. A failed insert throws instead.
bool TdmExtra::CreateNoneExistingAccountTotals(qint64 AccountNo, int FiscalYearStart)
{
    if (AccountNo == 0)
        return false;
    const QVariantMap keys{{QStringLiteral("ACCOUNT_ID"), AccountNo}, {QStringLiteral("FISCAL_YEAR_START"), FiscalYearStart}};
    if (SelectSingleValue(dmMis->sqlConn,
                          QStringLiteral("SELECT COUNT(*) FROM GL_ACC_BALANCES WHERE \"ACCOUNT_ID\" = :ACCOUNT_ID"
                                         " AND \"FISCAL_YEAR_START\" = :FISCAL_YEAR_START"),
                          keys)
            .toLongLong() != 0)
        return false;
    // Only the two key columns are given, so the rest of the row starts from the database
    // defaults.
    if (dmMis->sqlConn.execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START)"
                                              " VALUES (:ACCOUNT_ID, :FISCAL_YEAR_START)"),
                               keys) == 0)
        throw AppError(TranslateMessageText(QStringLiteral("Could not create a balance account")));
    return true;
}
