#pragma once

#include <QStringList>

// The six data modules, created in this order, each running its creation
// work to its end before the next is made: dmMis, dmReport, dmMain,
// dmSales, dmExtra, dmExtraSale. arguments: the command line after the
// program's path. Once start-up is being stopped (dmMis->terminating) the
// later modules are made without running their creation work. An error
// raised by a creation handler is shown and stops only that handler.
void CreateDataModules(const QStringList& arguments);
// Frees them in the reverse order and clears the global instances.
void DestroyDataModules();
