#include "app/ReportWiring.h"

#include "reports/ui/AccPayInvAnalysisFrame.h"
#include "reports/ui/ReportFrame.h"
#include "shell/ui/FrameRegistry.h"

void WireReports()
{
    FrameRegistry::Register<TfrRepBackGround>();
    FrameRegistry::Register<TfrRepAccPayInvAnalysis>();
}
