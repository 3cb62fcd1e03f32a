#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <optional>
#include <vector>

// A salary head as the payroll rules read it: one row of PA_SALARY_HEADS
// with its equations (PA_EARNNING_CALCULATIONS) and their operand heads
// (PA_EARNNING_CALC_SOURCES). Plain values; the data module's adapters fill
// them from its datasets.

// One operand of an equation: the amount of another head, added (operation
// 0 or 1) or subtracted (4); 2 and 3 contribute nothing.
struct SalaryHeadOperand {
    int ItemNo = 0;
    int HeadId = 0;
    int CalculationMethod = 0;
    bool ComputeOnce = false;
};

// One value band of a head.
struct SalaryHeadEquation {
    int EarningCalcId = 0;
    Money FromAmount;
    std::optional<Money> UptoAmount;  // null: no upper limit
    Money AmountValue;
    int FlatAmount = 0;  // 1 flat amount, 0 a percent
    QString SourcesOperations;
    std::vector<SalaryHeadOperand> Operands;
};

struct SalaryHead {
    int HeadId = 0;
    QString Description;
    int PayHdType = 0;
    int HeadElementSource = 0;
    int CalculationMethod = 0;
    int ComputeOn = 0;  // null reads as 0
    Money Amount;
    Money AmountLimitTo;  // zero: no limit
    int Recurring = 1;
    bool BasicComponent = false;
    bool GrosspayComponent = true;
    std::vector<SalaryHeadEquation> Equations;
};

// The head as messages name it: its description and number.
QString SalaryHeadName(const SalaryHead& head);
