#pragma once

#include <QString>
#include <QtGlobal>

// The time sheets of a pay period: report "Employee TimeSheet" of the
// payroll family, one line per employee and day (the day, its two halves'
// day types and its hours), by employee and day. With an empty FileName
// through the engine's current settings, else to that PDF file. A period
// without days: "There is no document to print".
void PrintEmployeeTimeSheet(qint64 PeriodId, const QString& FileName = {});
