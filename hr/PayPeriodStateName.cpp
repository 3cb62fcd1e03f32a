/*
 * Picks the state text by its POSTED number; anything outside 1 to 5 takes entry 0, so 7 reads
 * "Open".
 */
#include "hr/PayPeriodStateName.h"

#include "foundation/Translate.h"

QString PayPeriodStateName(int posted)
{
    static const char* const Names[] = {"Open",           "Leaves processed",   "Salaries processed",
                                        "Posted",         "Payments processed", "Payments posted"};
    return tr(Names[posted >= 1 && posted <= 5 ? posted : 0]);
}
