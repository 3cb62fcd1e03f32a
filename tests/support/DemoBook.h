#pragma once

#include <QString>

class DbConnection;

// A small company book for tests and benches that start from a configured
// workstation (never linked into the program): one company, the main
// branch 0, and one employee who is its manager and the database
// administrator (security level 4, all applications) with the given login;
// his password is kept only as a hash (PasswordHash.h). The login gets
// every right on every table.

// Seeds a database that has the schema and no rows.
void SeedDemoBook(DbConnection& connection, const QString& bookLocation, const QString& userId, const QString& password);
// Copies the empty company database image to bookFolder + "/PRUX.FDB" and
// seeds it through the embedded engine. Raises AppError when the book
// exists already or cannot be made; returns the database path.
QString CreateDemoBook(const QString& image, const QString& bookFolder, const QString& userId, const QString& password);
