#pragma once

#include <QList>
#include <QVariant>
#include <functional>
#include <span>

class DbConnection;

// The leave types of the pay grades (PAYROLL_LEAVES, one row per grade and
// leave type, known by its code SHORT_KEY). Every grade has the same set:
// the default set made for the first grade, copied with new LEAVE_ID
// values to each grade that has none.
namespace PayrollLeaves {

// One leave type of the default set; a null value stays empty.
struct DefaultLeave {
    const char* code;
    const char* description; // translated when the row is made
    QVariant genderLimit;
    QVariant allottedDays;
    QVariant durationPeriod;
    QVariant fixedLeave;
    QVariant carryToNextMonth;
    QVariant leftOverTreatment;
    QVariant earnedDays;
};

// The ten leave types in their order: VL, SK, MT, PL, UL, HJ, SR, IA, then
// ZF and ZS, which no grid shows.
std::span<const DefaultLeave> DefaultSet();
// The leave types a grade's grid shows, in their order (the first eight).
inline constexpr int GridLeaveCount = 8;

// Gives the first of the grades the default set when it has no leave type,
// and every other grade without one a copy of each leave type of the first
// grade (its settings as they are now), each row with a LEAVE_ID from
// nextLeaveId. All of it in one transaction on the connection: a failure
// writes nothing. Returns the number of rows written.
int CompleteLeaveSets(DbConnection& connection, const QList<qint64>& grades, const std::function<qint64()>& nextLeaveId);

}
