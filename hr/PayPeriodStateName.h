#pragma once

#include <QString>

// The name of a pay period's state (its POSTED value; null and unknown
// values are 0) in the user's language, as the period list shows it:
// "Not processed" for 0, then each run's status line.
QString PayPeriodStateName(int posted);
