/*
 * Keeps the payroll set-up bits in step with the book and adds the first pay grade. A bit is never
 * set on trust: StorePayrollSetupBit asks PayrollMasterExists for a row in the bit's table, then
 * changes the setting in memory and writes it out. AddBasicGrade does not touch the bits.
 */
#include "payroll/PayrollSetupState.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "ledger/ConflictRetry.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/db/DbQuery.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

namespace {
const char* tableOf(PayrollSetupBit bit)
{
    switch (bit) {
    case PayrollSetupBit::Grades:
        return "PAYROL_GRADES";
    case PayrollSetupBit::SalaryHeads:
        return "PA_SALARY_HEADS";
    case PayrollSetupBit::LeaveTypes:
        return "PAYROLL_LEAVES";
    }
    return "PAYROL_GRADES";
}
}

bool PayrollMasterExists(PayrollSetupBit bit)
{
    // The table name is put into the text because a query parameter cannot stand for a table. One
    // row is enough for the answer.
    DbQuery first(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(QLatin1String(tableOf(bit))));
    first.open();
    return !first.eof();
}

void StorePayrollSetupBit(PayrollSetupBit bit)
{
    // The enum value is the bit's position, so LeaveTypes (2) gives mask 4: a state of 3 becomes 7
    // when a leave type exists, and 7 goes back to 3 when none does.
    const int mask = 1 << int(bit);
    int& bits = Globals::ConfigRec.Initialize.InitialPayroll;
    bits = PayrollMasterExists(bit) ? bits | mask : bits & ~mask;
    WriteSetting(QStringLiteral("INITIALIZE"), QStringLiteral("InitialPayroll"), QString::number(bits));
}

void AddBasicGrade()
{
    ClientDataSet& grades = *dmExtra->cdsPayGrades;
    // An unposted record has to be cancelled first; cancelUpdates then drops the change that was
    // posted to the dataset but not applied.
    const auto dropRun = [&] {
        if (grades.state() != DataSetState::Browse)
            grades.cancel();
        grades.cancelUpdates();
    };
    try {
        // A run that lost a row to another workstation appends the grade again.
        RunInRetriedTransaction(
            dmMis->sqlConn,
            [&](int) {
                grades.append();
                grades.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(TranslateMessageText(QStringLiteral("Basic grade")));
                grades.fieldByName(QStringLiteral("SALARY_MIN")).setAsFloat(0);
                grades.fieldByName(QStringLiteral("SALARY_MAX")).setAsFloat(10000000);
                grades.post();
                ApplyUpdatesOrRaise(grades, ReconcileAction::Cancel);
            },
            dropRun);
    } catch (const AppError&) {
        dropRun();
        throw;
    }
}
