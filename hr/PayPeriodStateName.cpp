#include "hr/PayPeriodStateName.h"

#include "foundation/Translate.h"

QString PayPeriodStateName(int posted)
{
    static const char* const Names[] = {"Not processed",
                                        "Leave processing completed",
                                        "Salary processing completed",
                                        "Salary processing posted",
                                        "payment processing completed",
                                        "payment processing posted"};
    return tr(Names[posted >= 1 && posted <= 5 ? posted : 0]);
}
