#pragma once

#include <QString>

class DbConnection;

// The first field of the first row of sql on connection, as text: what a
// benchmark reads from each of its books to see that they agree.
QString QueryText(DbConnection& connection, const char* sql);
