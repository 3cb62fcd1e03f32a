#pragma once

#include <QString>

// The production on which dmExtraSale->cdsProducts stands as the
// job-costing report "Work Order": its number, date, period, project with
// the project's customer (the project's description when it has none), the
// receiving store, the units made, the total cost and the cost per unit,
// reference and remarks, its items (the report connection
// "rdcProductItems") and their total, with the company's header and the
// creator. With an empty FileName through the engine's current settings,
// else to that PDF file.
void PrintWorkOrder(const QString& FileName = {});
