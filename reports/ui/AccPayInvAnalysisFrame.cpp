/*
 * Sets up the shared party report for vendors; cbVendor points to the base's own box, not a second
 * one.
 */
#include "reports/ui/AccPayInvAnalysisFrame.h"

TfrRepAccPayInvAnalysis::TfrRepAccPayInvAnalysis(QWidget* AOwner)
    : TfrRepPartyReport(AOwner, {"TfrRepAccPayInvAnalysis", "ACCOUNT PAYABLE", "INVOICE ANALYSIS", Party::Vendors, "One Vendor",
                                 nullptr, false, 1, "Charges and Payment Analysis"})
    , cbVendor(cbParty)
{
}
