/*
 * Supplies the fixed list of day types as a read-only view of a static table, so the view stays
 * valid throughout the program.
 */
#include "hr/DayTypes.h"

namespace {
// Each code equals its row's position, 0 to 14; keep that when adding rows.
const DayTypeRow Rows[] = {
    {0, "-", "Unknown"},        {1, "P", "Present"},           {2, "O", "On duty"},      {3, "W", "Weekend"},
    {4, "U", "Unpaid"},        {5, "A", "Absence"},           {6, "S", "Sickness"},     {7, "E", "Earned off"},
    {8, "X", "Extra hours"},   {9, "D", "Overtime"},          {10, "H", "Holiday"},     {11, "V", "Vacation"},
    {12, "M", "maternity"},    {13, "Z", "Relation occasion"}, {14, "", "religious occasion"},
};
}

std::span<const DayTypeRow> DayTypeRows()
{
    return Rows;
}
