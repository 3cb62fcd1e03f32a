/*
 * Builds the data modules one after another and publishes each through its global pointer before
 * its creation work runs. One template makes, wires and starts a module, and its counterpart frees
 * it and nulls the pointer. The order matters: dmMis holds the stop flag the template reads, and
 * dmExtraSale is given a dataset taken from dmExtra.
 */
#include "app/DataModules.h"

#include "app/LedgerWiring.h"
#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "ledger/MainDm.h"
#include "payroll/PayrollGen.h"
#include "platform/core/AppError.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QStringList>

namespace {
// Makes a module and runs its creation work, unless start-up is being
// stopped (dmMis->terminating); an error is shown and ends only that work.
template <class Module>
void create(Module*& instance, void (*wire)(Module&) = nullptr)
{
    instance = new Module;
    if (wire)
        wire(*instance);
    // The wiring has run by now, so a module made during a stop still has its hooks.
    if (dmMis->terminating)
        return;
    try {
        instance->DataModuleCreate();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
}

template <class Module>
void destroy(Module*& instance)
{
    delete instance;
    instance = nullptr;
}
}

void CreateDataModules(const QStringList& arguments)
{
    // Made without the template, which reads dmMis->terminating; an error from its creation work
    // therefore passes to the caller.
    dmMis = new TdmMis;
    dmMis->Arguments = arguments;
    dmMis->DataModuleCreate();
    create(dmReport);
    create(dmMain, WireLedger);
    create(dmSales);
    create(dmExtra, +[](TdmExtra& module) { module.FillYearDays = FillYearDays; });
    create(dmExtraSale, +[](TdmExtraSale& module) { module.TimeSheets = dmExtra->cdsTimeSheetsByPeriod; });
}

void DestroyDataModules()
{
    destroy(dmExtraSale);
    destroy(dmExtra);
    destroy(dmSales);
    destroy(dmMain);
    destroy(dmReport);
    destroy(dmMis);
}
