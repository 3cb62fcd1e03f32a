/*
 * Makes the job costing frames and windows available by name to the code that hosts them.
 * Registering a window stores a function that builds it over the parent it is given, so no window
 * is made until its name is asked for. The dialogs are built afresh for each showing, while the
 * portal window is kept in the global fmMainJobCost and shown again.
 */
#include "app/JobCostWiring.h"

#include "job_costing/ui/AddProductsFrames.h"
#include "job_costing/ui/CostCenterForm.h"
#include "job_costing/ui/CostCentersFrame.h"
#include "job_costing/ui/EmpJobHoursFrame.h"
#include "job_costing/ui/JobAccountsFrame.h"
#include "job_costing/ui/JobCostAccountForm.h"
#include "job_costing/ui/JobMaterialFrame.h"
#include "job_costing/ui/JobNonStockMaterialFrame.h"
#include "job_costing/ui/MainJobCostForm.h"
#include "job_costing/ui/MaterialRequisitionForm.h"
#include "job_costing/ui/MatPurOrderForm.h"
#include "job_costing/ui/MatPurOrderFrame.h"
#include "job_costing/ui/ProjInvoicesFrame.h"
#include "job_costing/ui/ProjectJobsFrame.h"
#include "job_costing/ui/ProjectsFrame.h"
#include "job_costing/ui/SiteDetailFrame.h"
#include "job_costing/ui/TaskByEmpForm.h"
#include "job_costing/ui/TimeSheetHoursForm.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/ModuleWindows.h"

void WireJobCosting()
{
    FrameRegistry::Register<TfrCostCenters>();
    FrameRegistry::Register<TfrProjects>();
    FrameRegistry::Register<TfrProjectJobs>();
    FrameRegistry::Register<TfrProjInvoices>();
    // The dialog is a local object: exec() holds it until the user closes it, and the next showing
    // starts with a new one.
    ModuleWindows::Register(QStringLiteral("TfmCostCenter"), [](QWidget* parent) {
        TfmCostCenter dialog(parent);
        dialog.exec();
    });
    // This window is opened through its own Enter(), not exec(); as a local object it is gone once
    // Enter() returns.
    ModuleWindows::Register(QStringLiteral("TfmJobCostAccount"), [](QWidget* parent) {
        TfmJobCostAccount window(parent);
        window.Enter();
    });
    FrameRegistry::Register<TfrJobMaterial>();
    FrameRegistry::Register<TfrEmpJobHours>();
    FrameRegistry::Register<TfrSiteDetail>();
    FrameRegistry::Register<TfrJobAccounts>();
    FrameRegistry::Register<TfrJobNonStockMaterial>();
    FrameRegistry::Register<TfrAddProducts>();
    FrameRegistry::Register<TfrAddProductsDetail>();
    ModuleWindows::Register(QStringLiteral("TfmMaterialRequisition"), [](QWidget* parent) {
        TfmMaterialRequisition form(parent);
        form.exec();
    });
    FrameRegistry::Register<TfrMatPurOrder>();
    ModuleWindows::Register(QStringLiteral("TfmMatPurOrder"), [](QWidget* parent) {
        TfmMatPurOrder form(parent);
        form.exec();
    });
    ModuleWindows::Register(QStringLiteral("TfmTimeSheetHours"), [](QWidget* parent) {
        TfmTimeSheetHours dialog(parent);
        dialog.exec();
    });
    ModuleWindows::Register(QStringLiteral("TfmTaskByEmp"), [](QWidget* parent) {
        TfmTaskByEmp dialog(parent);
        dialog.exec();
    });
    ModuleWindows::Register(QStringLiteral("TfmMainJobCost"), [](QWidget* parent) {
        // The first showing sets the pointer and later ones find it, so the first call's parent is
        // the one used and a later parent is ignored here.
        if (!fmMainJobCost)
            fmMainJobCost = new TfmMainJobCost(parent);
        fmMainJobCost->Execute();
    });
}
