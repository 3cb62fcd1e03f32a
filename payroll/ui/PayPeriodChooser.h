#pragma once

class QComboBox;

// Fills the chooser with the pay periods of the logged-in employee's branch,
// newest first, each shown by its number and period text and carrying its
// PERIOD_ID; returns the row of the first period whose POSTED is
// preferredState, or -1.
int FillBranchPayPeriods(QComboBox& chooser, int preferredState = -1);
