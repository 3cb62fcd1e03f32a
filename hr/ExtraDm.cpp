#include "hr/ExtraDm.h"

#include "hr/DayTypes.h"
#include "foundation/Translate.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/FieldLookup.h"

#include "foundation/Globals.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include "shell/ShellRights.h"
#include "startup/MisDm.h"

TdmExtra* dmExtra = nullptr;

namespace {
QVariant currentValue(ClientDataSet* dataSet, const char* field)
{
    if (!dataSet || !dataSet->active() || dataSet->isEmpty())
        return {};
    return dataSet->fieldByName(QString::fromLatin1(field)).value();
}
}

TdmExtra::TdmExtra(QObject* parent) : DataModule(QStringLiteral("dmExtra"), parent)
{
    cdsTimeTypes = new ClientDataSet(this);
    cdsTimeTypes->setObjectName(QStringLiteral("cdsTimeTypes"));
    DbConnection& connection = dmMis->sqlConn;
    cdsPayPeriods = makeTable(connection, QStringLiteral("PayPeriods"),
                              QStringLiteral("SELECT * FROM PA_PAY_PERIODS WHERE BRANCH_ID = :BRANCH_ID ORDER BY START_DATE DESC"));
    cdsPayPeriods->beforeOpen = [](ClientDataSet& ds) {
        ds.setParam(QStringLiteral("BRANCH_ID"), currentValue(dmMis->cdsBranches, "BRANCH_ID"));
    };
    cdsPayPeriods->beforeRefresh = cdsPayPeriods->beforeOpen;
    cdsSalarySummaryByPeriod = makeTable(connection, QStringLiteral("SalarySummaryByPeriod"),
                                         QStringLiteral("SELECT * FROM PA_SALARY_DETAILS WHERE PERIOD_ID = :PERIOD_ID"));
    cdsSalarySummaryByPeriod->beforeOpen = [this](ClientDataSet& ds) {
        ds.setParam(QStringLiteral("PERIOD_ID"), currentValue(cdsPayPeriods, "PERIOD_ID"));
    };
    cdsSalarySummaryByPeriod->beforeRefresh = cdsSalarySummaryByPeriod->beforeOpen;
    cdsPayPeriods->afterScroll = [this](ClientDataSet&) {
        for (ClientDataSet* detail : {cdsSalarySummaryByPeriod, cdsTimeSheetsByPeriod})
            if (detail->active() && detail->changeCount() == 0)
                detail->refresh();
    };
    makeTimeSheets(connection);
    makeCalendar(connection);
    makeGrades(connection);
}

void TdmExtra::makeGrades(DbConnection& connection)
{
    cdsPayGrades = makeTable(connection, QStringLiteral("PayGrades"), QStringLiteral("SELECT * FROM PAYROL_GRADES"));
    KeyOnNewRecord(cdsPayGrades, "GRADE_ID", "PA_EMP_GRADES");
    cdsPayrollLeaves = makeTable(connection, QStringLiteral("PayrollLeaves"),
                                 QStringLiteral("SELECT * FROM PAYROLL_LEAVES WHERE GRADE_ID = :GRADE_ID"));
    cdsPayrollLeaves->beforeOpen = [this](ClientDataSet& ds) {
        ds.setParam(QStringLiteral("GRADE_ID"), currentValue(cdsPayGrades, "GRADE_ID"));
    };
    cdsPayrollLeaves->beforeRefresh = cdsPayrollLeaves->beforeOpen;
    KeyOnNewRecord(cdsPayrollLeaves, "LEAVE_ID", "PAYROLL_LEAVES");
    cdsPayGrades->afterOpen = [this](ClientDataSet&) {
        dmMis->OpenTableAvoidingNoPermissionErr(*cdsPayrollLeaves, QStringLiteral("PAYROLL_LEAVES"));
    };
    cdsPayGrades->beforeClose = [this](ClientDataSet&) { cdsPayrollLeaves->close(); };
    cdsPayGrades->afterScroll = [this](ClientDataSet&) {
        if (cdsPayrollLeaves->active() && cdsPayrollLeaves->changeCount() == 0)
            cdsPayrollLeaves->refresh();
    };
}

void TdmExtra::makeTimeSheets(DbConnection& connection)
{
    cdsTimeSheetsByPeriod =
        makeTable(connection, QStringLiteral("TimeSheetsByPeriod"),
                  QStringLiteral("SELECT * FROM PA_TIME_SHEETS WHERE WORKED_DATE BETWEEN :START_DAY AND :LAST_DAY ORDER BY WORKED_DATE"));
    cdsTimeSheetsByPeriod->beforeOpen = [this](ClientDataSet& ds) {
        const QVariant start = currentValue(cdsPayPeriods, "START_DATE");
        ds.setParam(QStringLiteral("START_DAY"), start.isNull() ? QVariant() : QVariant(toDayNumber(start.toDate())));
        ds.setParam(QStringLiteral("LAST_DAY"), currentValue(cdsPayPeriods, "LAST_DATE"));
    };
    cdsTimeSheetsByPeriod->beforeRefresh = cdsTimeSheetsByPeriod->beforeOpen;
    cdsTimeSheetsByPeriod->afterOpen = [](ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("EMPLOYEE_ID;WORKED_DATE")); };
    cdsTimeSheetsByPeriod->onNewRecord = [](ClientDataSet& ds) {
        F(ds, "LAST_EDITOR").setValue(currentValue(dmMis->cdsCurEmp, "EMPLOYEE_ID"));
    };
    cdsTimeSheetsByPeriod->beforePost = [](ClientDataSet& ds) {
        if (F(ds, "PERIOD1_TYPE").asInteger() == 0)
            F(ds, "TOTAL_HOURS").setAsFloat(0);
    };
    cdsTimeSheetsByPeriod->addField(QStringLiteral("RecDate"), FieldType::Date, 0, FieldKind::Calculated);
    cdsTimeSheetsByPeriod->addField(QStringLiteral("DayName"), FieldType::String, 30, FieldKind::Calculated);
    cdsTimeSheetsByPeriod->onCalcFields = [](ClientDataSet& ds) {
        const QDate day = fromDayNumber(F(ds, "WORKED_DATE").asInteger());
        F(ds, "RecDate").setAsDate(day);
        static const char* const Names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        F(ds, "DayName").setAsString(TranslateMessageText(QString::fromLatin1(Names[day.dayOfWeek() - 1])));
    };
    for (const auto& [name, column] : {std::pair("FirstPeriod", "PERIOD1_TYPE"), std::pair("SecondPeriod", "PERIOD2_TYPE")}) {
        Field& field = cdsTimeSheetsByPeriod->addField(QString::fromLatin1(name), FieldType::String, 100, FieldKind::Lookup);
        field.setLookup(QString::fromLatin1(column), cdsTimeTypes, QStringLiteral("CODE"), QStringLiteral("DESCRIPTION"));
    }
}

void TdmExtra::makeCalendar(DbConnection& connection)
{
    cdsYearDays = new ClientDataSet(this);
    cdsYearDays->setObjectName(QStringLiteral("cdsYearDays"));
    cdsYearDays->fieldDefs().add(QStringLiteral("DayNo"), FieldType::Integer, 0, true);
    cdsYearDays->fieldDefs().add(QStringLiteral("Holiday"), FieldType::Boolean);
    cdsYearDays->fieldDefs().add(QStringLiteral("Weekend"), FieldType::Boolean);
    cdsYearDays->createDataSet();
    cdsYearDays->setIndexFieldNames(QStringLiteral("DayNo"));
    cdsBranchHolidays = makeTable(connection, QStringLiteral("BranchHolidays"),
                                  QStringLiteral("SELECT * FROM BRANCH_HOLIDAYS WHERE BRANCH_ID = :BRANCH_ID ORDER BY THE_DATE"));
    cdsBranchHolidays->beforeOpen = [](ClientDataSet& ds) {
        ds.setParam(QStringLiteral("BRANCH_ID"), currentValue(dmMis->cdsBranches, "BRANCH_ID"));
    };
    cdsBranchHolidays->beforeRefresh = cdsBranchHolidays->beforeOpen;
    FillTimeTypes();
}

void TdmExtra::FillTimeTypes()
{
    ClientDataSet& types = *cdsTimeTypes;
    if (!types.active()) {
        types.fieldDefs().add(QStringLiteral("CODE"), FieldType::SmallInt);
        types.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 100);
        types.fieldDefs().add(QStringLiteral("SHORT_KEY"), FieldType::String, 1);
        types.createDataSet();
        types.setLogChanges(false);
    }
    types.emptyDataSet();
    for (const DayTypeRow& row : DayTypeRows())
        types.appendRecord({row.code, TranslateMessageText(QString::fromLatin1(row.name)), QString::fromLatin1(row.letter)});
    types.setIndexFieldNames(QStringLiteral("CODE"));
    types.first();
}

void TdmExtra::DataModuleCreate()
{
    dmMis->LocateCurUserBranch();
    if (!CompanySetupPending && !Globals::ConfigRec.Initialize.FirstTimeToRun)
        OpenCurUserTbls();
}

void TdmExtra::OpenCurUserTbls()
{
    if (ApplicationInList(8) || ApplicationInList(9))
        dmMis->OpenTableAvoidingNoPermissionErr(*cdsPayPeriods, QStringLiteral("PA_PAY_PERIODS"));
    if (ApplicationInList(8) && cdsPayPeriods->active())
        dmMis->OpenTableAvoidingNoPermissionErr(*cdsSalarySummaryByPeriod, QStringLiteral("PA_SALARY_DETAILS"));
    dmMis->OpenTableAvoidingNoPermissionErr(*cdsPayGrades, QStringLiteral("PA_EMP_GRADES"));
    if (cdsPayPeriods->active()) {
        dmMis->OpenTableAvoidingNoPermissionErr(*cdsTimeSheetsByPeriod, QStringLiteral("PA_TIME_SHEETS"));
        dmMis->OpenTableAvoidingNoPermissionErr(*cdsBranchHolidays, QStringLiteral("BRANCH_HOLIDAYS"));
    }
}

void TdmExtra::CloseAllTbls()
{
    cdsSalarySummaryByPeriod->close();
    cdsTimeSheetsByPeriod->close();
    cdsBranchHolidays->close();
    cdsPayGrades->close();
    cdsPayPeriods->close();
}
