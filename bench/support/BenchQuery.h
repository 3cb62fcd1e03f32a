#pragma once

#include <QString>

class DbConnection;

// The first field of the first row of sql on connection, as text: what a
// benchmark reads from each of its books to see that they agree.
QString QueryText(DbConnection& connection, const char* sql);

// What a book that received stock from purchase orders holds: stock on
// hand and on order, its layers and their value, average cost rows, the
// order lines' received quantities, orders completed and receipts posted.
QString ReceivedStockFigures(DbConnection& connection);
