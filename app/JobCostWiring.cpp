#include "app/JobCostWiring.h"

#include "job_costing/ui/JobMaterialFrame.h"
#include "job_costing/ui/MainJobCostForm.h"
#include "job_costing/ui/MaterialRequisitionForm.h"
#include "job_costing/ui/ProjectJobsFrame.h"
#include "job_costing/ui/ProjectsFrame.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/ModuleWindows.h"

void WireJobCosting()
{
    FrameRegistry::Register<TfrProjects>();
    FrameRegistry::Register<TfrProjectJobs>();
    FrameRegistry::Register<TfrJobMaterial>();
    ModuleWindows::Register(QStringLiteral("TfmMaterialRequisition"), [](QWidget* parent) {
        TfmMaterialRequisition form(parent);
        form.exec();
    });
    ModuleWindows::Register(QStringLiteral("TfmMainJobCost"), [](QWidget* parent) {
        if (!fmMainJobCost)
            fmMainJobCost = new TfmMainJobCost(parent);
        fmMainJobCost->Execute();
    });
}
