// The payroll module's display fields: the texts looked up by key and the
// fields computed from a row.

#include "hr/ExtraDm.h"

#include "foundation/Translate.h"
#include "hr/ExtraDmFollowers.h"
#include "hr/PayPeriodStateName.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QLocale>

namespace {
// Adds a field showing `result` from the row of `list` whose `listKey` equals this row's `key`. A
// null list adds no field at all, so code reading a field made here has to allow for its absence,
// as the WrittenFor calculation does with findField.
void lookup(ClientDataSet* dataSet, const char* name, const char* key, ClientDataSet* list, const char* listKey,
            const char* result)
{
    if (!list)
        return;
    dataSet->addField(QString::fromLatin1(name), FieldType::String, 100, FieldKind::Lookup)
        .setLookup(QString::fromLatin1(key), list, QString::fromLatin1(listKey), QString::fromLatin1(result));
}

// Takes a pointer to member so that dmReport is dereferenced only after the null check. It is
// evaluated while makeLookups runs: a report module created later does not bring the missing
// fields back.
ClientDataSet* report(ClientDataSet* TdmReport::*list)
{
    return dmReport ? dmReport->*list : nullptr;
}

// The English name is what the translator is given, whatever the locale of the machine. dayOfWeek
// counts from Monday as 1, so 7 gives "Sunday".
QString dayName(const QDate& day)
{
    return TranslateMessageText(QLocale(QLocale::English).dayName(day.dayOfWeek(), QLocale::LongFormat));
}

QString yesNo(bool yes)
{
    return TranslateMessageText(yes ? QStringLiteral("yes") : QStringLiteral("No"));
}
}

// The lists must exist when this runs, because each pointer is read once; one that is null at that
// moment leaves its field out. They come from three places: dmReport through report(), dmMis, and
// this module's own datasets such as cdsSalaryHeads. Only dmReport may be missing, as dmMis is
// used without a check.
void TdmExtra::makeLookups()
{
    for (ClientDataSet* dataSet : {cdsEmpLeaves})
        lookup(dataSet, "Description", "LEAVE_ID", report(&TdmReport::cdsLeaveLu), "LEAVE_ID", "DESCRIPTION");
    for (ClientDataSet* dataSet : {cdsEmpLeaveRequests, cdsLeaveRequests}) {
        lookup(dataSet, "Leave", "LEAVE_ID", report(&TdmReport::cdsLeaveLu), "LEAVE_ID", "DESCRIPTION");
        // APPROVED is matched to CODE in the yes/no list, so the field shows the word while the
        // record keeps the code.
        lookup(dataSet, "ApprovedLeave", "APPROVED", report(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
    }
    for (ClientDataSet* dataSet : {cdsEmpSalaryHeads, cdsEarnCalcByHead})
        lookup(dataSet, "Description", "HEAD_ID", report(&TdmReport::cdsSalaryHeadLu), "HEAD_ID", "DESCRIPTION");
    for (ClientDataSet* dataSet : {cdsEmpEarnAmountByPeriod, cdsEmpEarnAmountDetails})
        lookup(dataSet, "Head", "HEAD_ID", report(&TdmReport::cdsSalaryHeadLu), "HEAD_ID", "DESCRIPTION");
    lookup(cdsEarnCalcSrc, "CalculationHead", "HEAD_ID", report(&TdmReport::cdsSalaryHeadLu), "HEAD_ID", "DESCRIPTION");
    lookup(cdsEarnCalcSrc, "Operation", "CALCULATION_METHOD", cdsEarnDedPayOperation, "CODE", "DESCRIPTION");
    lookup(cdsEarnCalcSrc, "ComputeOnce", "COMPUTE_ONCE", report(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
    lookup(cdsSalaryHeads, "Roll", "PAY_HD_TYPE", cdsSalaryHeadTypes, "CODE", "DESCRIPTION");
    lookup(cdsSalaryHeads, "Source", "HEAD_ELEMENT_SOURCE", cdsHeadElementSources, "CODE", "DESCRIPTION");
    lookup(cdsSalaryHeads, "ComputeOn", "COMPUTE_ON", cdsEarnDedPayCalcUsing, "CODE", "DESCRIPTION");
    lookup(cdsSalaryHeads, "ExpensAccCat", "EXPENSE_FINAN_CATID", report(&TdmReport::cdsFinanLu), "FINANCIAL_ID", "DESCRIPTION");
    lookup(cdsSalaryHeads, "PayableAccCat", "LIABILITY_FINAN_CATID", report(&TdmReport::cdsFinanLu), "FINANCIAL_ID",
           "DESCRIPTION");
    lookup(cdsPayPeriods, "BANK", "BANK_ID", report(&TdmReport::cdsBankLu), "BANK_ID", "NAME");
    lookup(cdsPayPeriods, "PeriodType", "PERIOD_TYPE", cdsPayPeriodTypes, "CODE", "DESCRIPTION");
    for (ClientDataSet* dataSet : {cdsEmpTimeSheets, cdsTimeSheetsByPeriod}) {
        lookup(dataSet, "FirstPeriod", "PERIOD1_TYPE", cdsTimeTypes, "CODE", "DESCRIPTION");
        lookup(dataSet, "SecondPeriod", "PERIOD2_TYPE", cdsTimeTypes, "CODE", "DESCRIPTION");
    }
    lookup(cdsBranchHolidays, "Branch", "BRANCH_ID", report(&TdmReport::cdsBranchLu), "BRANCH_ID", "NAME");
    // WrittenFor in makeCalculations picks this field or Beneficiary below by name, depending on
    // EMPLOYEE_PAYMENT, so renaming either means changing it there as well.
    lookup(cdsPayChecks, "EmpFullName", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    lookup(cdsPayChecks, "Bank", "CHECK_BANK_ID", report(&TdmReport::cdsBankLu), "BANK_ID", "NAME");
    lookup(cdsPayChecks, "Beneficiary", "BENEFICIARY_ID", report(&TdmReport::cdsBeneficiaryLu), "BENEFICIARY_ID", "NAME");
    lookup(cdsPayChecks, "Status", "CHECK_STATUS", report(&TdmReport::cdsCheckStatus), "CODE", "DESCRIPTION");
    for (ClientDataSet* dataSet : {cdsEmpLoans, cdsLoans, cdsEmpLeaveRequests, cdsLeaveRequests, cdsWorkExpRequests,
                                   cdsWorkExpReqByEmp, cdsEmpDocuments, cdsEmpEarnAmountByPeriod, cdsEmpEarnAmountDetails,
                                   cdsEmpIncrease})
        lookup(dataSet, "Employee", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    for (ClientDataSet* dataSet : {cdsWorkDays, cdsPeriodSummary})
        lookup(dataSet, "Name", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    // The key column here is EmployeeId, not EMPLOYEE_ID as in the other datasets.
    lookup(cdsReportValues, "Name", "EmployeeId", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    for (ClientDataSet* dataSet : {cdsEmpLoans, cdsLoans, cdsEmpLeaveRequests, cdsLeaveRequests, cdsEmpServicePeriods,
                                   cdsServicePeriods, cdsServicePeriodsX, cdsWorkExpReqByEmp, cdsWorkExpRequests,
                                   cdsEmpAssignments, cdsAllAssignments, cdsEmpIncrease})
        lookup(dataSet, "ApprovedBy", "APPROVED_BY", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    lookup(cdsEmpFamily, "ReleationToEmp", "RELEATION", dmMis->cdsFamilyMembers, "CODE", "DESCRIPTION");
    lookup(cdsReportFields, "Head", "HEAD_ID", cdsSalaryHeads, "HEAD_ID", "DESCRIPTION");
    lookup(cdsBeneficiaries, "Currency", "CURRENCY_ID", report(&TdmReport::cdsCurrenLu), "CURRENCY_ID", "DESCRIPTION");
    lookup(cdsBeneficiaries, "ContactMethod", "CONTACT_METHOD", report(&TdmReport::cdsContMethods), "CODE", "DESCRIPTION");
}

void TdmExtra::makeCalculations()
{
    // Declares the fields, then installs the handler that fills them. A second call for the same
    // dataset would replace the first handler, so all of a dataset's calculated fields belong in
    // one call. Strings are 200 long; other types pass 0 as their length.
    const auto calculated = [](ClientDataSet* dataSet, std::initializer_list<std::pair<const char*, FieldType>> fields,
                               ClientDataSet::Notify calculate) {
        for (const auto& [name, type] : fields)
            dataSet->addField(QString::fromLatin1(name), type, type == FieldType::String ? 200 : 0, FieldKind::Calculated);
        dataSet->onCalcFields = std::move(calculate);
    };
    calculated(cdsEmpLeaves, {{"TotalBalance", FieldType::Money}}, [](ClientDataSet& ds) {
        // With 5 brought forward, 21 earned and 10 used the balance is 16; it goes negative when
        // more is used than there is.
        F(ds, "TotalBalance").setAsMoney(F(ds, "FORWARDED").asMoney() + F(ds, "YEARLY_EARNED").asMoney() -
                                         F(ds, "YEARLY_USED").asMoney());
    });
    // Shared by four datasets. Only the two loan datasets are given a Balance field in this
    // method, so the field is sought with findField, and nothing is computed for a dataset without
    // one. Of 1000 with 250 paid, 750 remains.
    const ClientDataSet::Notify balance = [](ClientDataSet& ds) {
        if (Field* field = ds.findField(QStringLiteral("Balance")))
            field->setAsMoney(F(ds, "TOTAL_AMOUNT").asMoney() - F(ds, "TOTAL_PAID").asMoney());
    };
    calculated(cdsEmpLoans, {{"Balance", FieldType::Money}}, balance);
    calculated(cdsLoans, {{"Balance", FieldType::Money}}, balance);
    cdsServicePeriods->onCalcFields = balance;
    cdsServicePeriodsX->onCalcFields = balance;
    calculated(cdsEmpLeaveRequests, {{"FiscalYear", FieldType::Date}}, [](ClientDataSet& ds) {
        const Field& year = F(ds, "FISCAL_YEAR");
        // FISCAL_YEAR is a day number; a null one is not converted, since it could then show as a
        // real date.
        if (!year.isNull())
            F(ds, "FiscalYear").setAsDate(fromDayNumber(year.asInteger()));
    });
    calculated(cdsEmpServicePeriods, {{"IssueTicket", FieldType::String}}, [](ClientDataSet& ds) {
        F(ds, "IssueTicket").setAsString(yesNo(!F(ds, "TECKET_AMOUNT").asMoney().isZero()));
    });
    calculated(cdsPayPeriods,
               {{"StartDate", FieldType::Date}, {"LastDate", FieldType::Date}, {"Description", FieldType::String},
                {"StPosted", FieldType::String}},
               [](ClientDataSet& ds) {
                   // The state and the two dates are set before the early return below, so they
                   // appear even when no description can be made.
                   F(ds, "StPosted").setAsString(PayPeriodStateName(F(ds, "POSTED").asInteger()));
                   const QDate start = F(ds, "START_DATE").asDate();
                   // LAST_DATE is a day number, unlike START_DATE. A null is kept as an invalid
                   // date instead of being converted as if it were a day.
                   const QDate last = F(ds, "LAST_DATE").isNull() ? QDate() : fromDayNumber(F(ds, "LAST_DATE").asInteger());
                   F(ds, "StartDate").setAsDate(start);
                   F(ds, "LastDate").setAsDate(last);
                   const QDate period = F(ds, "PERIOD").asDate();
                   if (!dmMain || !period.isValid())
                       return;
                   const QString year = QString::number(TdmMain::ConvertToCalanderFiscalYear(period));
                   // A period is named after the ledger period whose END_DATE equals PERIOD, as in
                   // "January - 2024". When cdsPeriods is closed or has no such day, the text is
                   // built from the days instead: "From: 1/1/24 To 1/31/24 - 2024" with US date
                   // settings and untranslated words. The year from ConvertToCalanderFiscalYear
                   // ends both forms.
                   const QVariant name = dmMain->cdsPeriods->active()
                                             ? dmMain->cdsPeriods->lookup(QStringLiteral("END_DATE"), period,
                                                                          QStringLiteral("DESCRIPTION"))
                                             : QVariant();
                   F(ds, "Description")
                       .setAsString(!name.isNull() ? name.toString() + QStringLiteral(" - ") + year
                                                   : TranslateMessageText(QStringLiteral("From: ")) +
                                                         QLocale().toString(start, QLocale::ShortFormat) +
                                                         QLatin1Char(' ') + TranslateMessageText(QStringLiteral("To")) + QLatin1Char(' ') +
                                                         QLocale().toString(last, QLocale::ShortFormat) +
                                                         QStringLiteral(" - ") + year);
               });
    calculated(cdsTimeSheetsByPeriod, {{"RecDate", FieldType::Date}, {"DayName", FieldType::String}}, [](ClientDataSet& ds) {
        const QDate day = fromDayNumber(F(ds, "WORKED_DATE").asInteger());
        F(ds, "RecDate").setAsDate(day);
        F(ds, "DayName").setAsString(dayName(day));
    });
    calculated(cdsPayChecks, {{"WrittenFor", FieldType::String}}, [](ClientDataSet& ds) {
        // EMPLOYEE_PAYMENT of 1 picks the employee's name, any other value the beneficiary's. Both
        // are lookup fields that makeLookups leaves out when their list is missing, hence the null
        // test before reading.
        const Field* name = ds.findField(F(ds, "EMPLOYEE_PAYMENT").asInteger() == 1 ? QStringLiteral("EmpFullName")
                                                                                     : QStringLiteral("Beneficiary"));
        F(ds, "WrittenFor").setAsString(name ? name->asString() : QString());
    });
    // An unknown bank shows no name.
    calculated(cdsWageLists, {{"Beneficiary", FieldType::String}, {"Bank", FieldType::String}}, [this](ClientDataSet& ds) {
        // The text "employee wages" stands in whenever no name is found, be it that BENEFICIARY_ID
        // has no match or that the beneficiaries are not open.
        const QVariant beneficiary =
            cdsBeneficiaries->active() ? cdsBeneficiaries->lookup(QStringLiteral("BENEFICIARY_ID"), F(ds, "BENEFICIARY_ID").value(),
                                                                  QStringLiteral("NAME"))
                                       : QVariant();
        F(ds, "Beneficiary")
            .setAsString(beneficiary.isNull() ? TranslateMessageText(QStringLiteral("employee wages")) : beneficiary.toString());
        const QVariant bank = cdsBeneficerBanks->active()
                                  ? cdsBeneficerBanks->lookup(QStringLiteral("BANK_ID"), F(ds, "BANK_ID").value(), QStringLiteral("NAME"))
                                  : QVariant();
        F(ds, "Bank").setAsString(bank.toString());
    });
    calculated(cdsWoItems, {{"ItemTotal", FieldType::Money}}, [](ClientDataSet& ds) {
        // The quantity is read as Money too, so it may have decimals: 2.5 at 4 gives 10.
        F(ds, "ItemTotal").setAsMoney(F(ds, "QUANTITY").asMoney().multipliedBy(F(ds, "PRICE").asMoney()));
    });
}
