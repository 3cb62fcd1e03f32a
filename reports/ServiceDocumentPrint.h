#pragma once

#include <QtGlobal>
#include <QString>

class DbConnection;

// The service document ("PAD" of the service-document family, "ENG_PAD" or
// "ARB_PAD" by the printing language, as RptShared.h says): the employee,
// the stretch of service with its length and the service before it, the
// grand totals normalised (30 days a month, 12 months a year), the leave
// that closed it, the return dates, the ticket and allowances.

inline constexpr char ServiceDocumentFamily[] = "PAD";

// Prints the document under the run protocol: with an empty FileName
// through the engine's current settings, else to that PDF file. A document
// that is not in the book: "Record was not found".
void PrintServiceDocument(DbConnection& connection, qint64 PeriodId, const QString& FileName = {});
