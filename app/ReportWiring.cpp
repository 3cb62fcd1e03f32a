/*
 * Makes the report frames and windows available by name and adds the workbook output to the report
 * engine. The renderer is attached to the report module's system only if dmReport exists, so the
 * data modules must be made first. The report book and the statements window are kept between
 * showings in static pointers, while the designer is built for each one.
 */
#include "app/ReportWiring.h"

#include "platform/report/ReportSystem.h"
#include "reports/SpreadsheetRenderer.h"
#include "reports/ui/AccPayInvAnalysisFrame.h"
#include "reports/ui/FinanRepDesignForm.h"
#include "reports/ui/FinanReportsForm.h"
#include "reports/ui/GlReportFrames.h"
#include "reports/ui/ListReportFrames.h"
#include "reports/ui/PartyReportFrames.h"
#include "reports/ui/ReportBook.h"
#include "reports/ui/ReportChoosers.h"
#include "reports/ui/ReportFrame.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/ReportDm.h"

#include <QPointer>

void WireReports()
{
    // Beside the engine's PDF and HTML files: a report's figures as a workbook.
    if (dmReport)
        new SpreadsheetRenderer(dmReport->RvSystem1);
    FrameRegistry::Register<TfrRepBackGround>();
    FrameRegistry::Register<TfrRepAccPayInvAnalysis>();
    FrameRegistry::Register<TfrRepAccRecOverdue>();
    FrameRegistry::Register<TfrRepAccPayOverdue>();
    FrameRegistry::Register<TfrRepAccRecAged>();
    FrameRegistry::Register<TfrRepAccPayAged>();
    FrameRegistry::Register<TfrRepAccRecInvAnalysis>();
    FrameRegistry::Register<TfrRepAccPayCheckReg>();
    FrameRegistry::Register<TfrRepAccRecStatement>();
    FrameRegistry::Register<TfrRepSaleQoutes>();
    FrameRegistry::Register<TfrRepPurRfq>();
    FrameRegistry::Register<TfrRepSaleCustOrders>();
    FrameRegistry::Register<TfrRepPurVendOrders>();
    FrameRegistry::Register<TfrRepGenList>();
    FrameRegistry::Register<TfrRepInvPartDetail>();
    FrameRegistry::Register<TfrRepInvParts>();
    FrameRegistry::Register<TfrRepPurchase>();
    FrameRegistry::Register<TfrRepAccountDetail>();
    FrameRegistry::Register<TfrRepTrailBalDetail>();
    FrameRegistry::Register<TfrRepAccTotalDetail>();
    FrameRegistry::Register<TfrRepAccountList>();
    FrameRegistry::Register<TfrRepFinancialList>();
    FrameRegistry::Register<TfrRepAccTranslDetail>();
    FrameRegistry::Register<TfrRepSales>();
    FrameRegistry::Register<TfrRepGenLedger>();
    FrameRegistry::Register<TfrRepAccReceivable>();
    FrameRegistry::Register<TfrRepAccPayable>();
    ModuleWindows::Register(QStringLiteral("TfmMainReport"), [](QWidget* parent) {
        // QPointer turns null when the window is deleted, for instance together with its parent,
        // so the next showing builds a new one; a plain static pointer would be left dangling.
        static QPointer<TfmMainReport> book;
        if (!book)
            book = new TfmMainReport(parent);
        book->Execute();
    });
    // The statements window lives for the whole run: its choices are the
    // starting values of the next showing.
    ModuleWindows::Register(QStringLiteral("TfmFinanReports"), [](QWidget* parent) {
        // This static is separate from the report book's, so neither window replaces the other.
        // The choices last as long as this window object; were it deleted, the next showing would
        // start with a new one.
        static QPointer<TfmFinanReports> statements;
        if (!statements)
            statements = new TfmFinanReports(parent);
        statements->Execute();
    });
    // The layout designer reads the layout afresh at each showing.
    ModuleWindows::Register(QStringLiteral("TfmFinanRepDesign"), [](QWidget* parent) {
        // A local object: what the user left in the designer's controls ends with this call, and
        // the object carries nothing to the next showing.
        TfmFinanRepDesign designer(parent);
        designer.exec();
    });
}
