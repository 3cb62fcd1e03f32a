#pragma once

#include <QString>

class DbConnection;

// The first data module over the book at file, as after employee 1's login
// in branch 1: its administration and basic tables open, the employee in
// cdsCurEmp, the branch current, the first-run and start-up states over.
// dmMis is the module made; stops the benchmark when employee 1 is missing.
void OpenBenchLogin(const QString& file);

// The rows the login needs, written to a new book: the company (one
// currency, components "00000"), branches 0 and 1, the currency 1 and
// employee 1 (Rana Kamal, branch 1, security level 2).
void AddBenchCompany(DbConnection& connection);
// Branches first to last - 1 ("Branch N", a 40-hour, five-day week).
void AddBenchBranches(DbConnection& connection, int first, int last);

// A new book at file made from the empty image (CopyEmptyBook) with the
// rows above, connection connected to it as SYSDBA.
void ConnectNewBenchBook(DbConnection& connection, const QString& image, const QString& file);
