#pragma once

#include <QString>

// The first data module over the book at file, as after employee 1's login
// in branch 1: its administration and basic tables open, the employee in
// cdsCurEmp, the branch current, the first-run and start-up states over.
// dmMis is the module made; stops the benchmark when employee 1 is missing.
void OpenBenchLogin(const QString& file);
