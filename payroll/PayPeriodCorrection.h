#pragma once

#include <QVariant>
#include <QtGlobal>

class DbConnection;

// Whether the book holds time sheets (any employee's) over the days from
// firstDay to lastDay (day numbers): what offers a period's salary run and
// posting, as the book holds it now, whichever screen wrote them.
bool PeriodHasTimeSheets(DbConnection& connection, int firstDay, int lastDay);

// Opens a pay period's days to correction: deletes the time sheets of the
// period's employees (of its branch, paid by its period type) over its
// days, except the frozen ones (POSTED 1), and puts the period back to open,
// so that its runs must be made again ("reprocessing is required"). One
// transaction; a period from state 3 on is refused with "Period data can not
// be modified" and keeps everything. Returns the time sheets deleted.
int ClearPeriodTimeSheets(DbConnection& connection, qint64 periodId);
