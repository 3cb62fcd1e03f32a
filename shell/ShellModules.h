#pragma once

#include <QString>

class ClientDataSet;
class QObject;

// The data modules of the subsystems built after the shell (sales, payroll,
// job costing), which the shell reaches only by name: the program's wiring
// registers every data module it makes (named after its global instance,
// "dmSales"), and the shell asks for a dataset of one of them. A module not
// registered, or one without that dataset yet, gives none; the shell then
// skips the work that needs it.
namespace ShellModules {
// Registers module under its object name, replacing one of the same name.
void Register(QObject* module);
void Unregister(QObject* module);
QObject* Module(const QString& name);
ClientDataSet* DataSet(const QString& module, const QString& name);
}
