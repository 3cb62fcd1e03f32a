#pragma once

#include <QString>

// The short name of a pay period's state (its POSTED value; null and
// unknown values are 0) in the user's language, as the period list shows it:
// "Open", "Leaves processed", "Salaries processed", "Posted", "Payments
// processed", "Payments posted".
QString PayPeriodStateName(int posted);
