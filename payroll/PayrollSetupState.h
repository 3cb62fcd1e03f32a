#pragma once

// The payroll set-up state of the settings store (section INITIALIZE, key
// InitialPayroll, in the store and its ini mirror): bit 0 a grade exists,
// bit 1 a salary head, bit 2 a leave type; each bit taken from the rows the
// book holds.
enum class PayrollSetupBit { Grades = 0, SalaryHeads = 1, LeaveTypes = 2 };

// Whether the book holds a row of the master the bit stands for.
bool PayrollMasterExists(PayrollSetupBit bit);
// Sets or clears the bit from the book's rows and writes the state.
void StorePayrollSetupBit(PayrollSetupBit bit);

// Whether the book holds a grade.
inline bool PayrollGradesExist()
{
    return PayrollMasterExists(PayrollSetupBit::Grades);
}

// Adds "Basic grade" (translated; salary 0 to 10000000) through
// dmExtra->cdsPayGrades in a transaction of its own. A failure raises its
// message and leaves no grade, in the book or the dataset.
void AddBasicGrade();
