/*
 * Picks rules, preference frames and filter states for the workbook's tools: the invoice check
 * runs the user through the view's rule and words a refusal only on failure, while the filter
 * switch alone changes shared data.
 */
#include "shell/WorkBookTools.h"

#include "platform/dataset/ClientDataSet.h"
#include "startup/ReportDm.h"

namespace WorkBookTools {

TRightsRule OutstandingViewRule(TOutstandingView view)
{
    return view == TOutstandingView::CustomerInvoices ? Bits(App(3) | App(6)) : Bits(App(2) | App(5));
}

WorkBookActions::TRightsAnswer CheckOutstandingView(TOutstandingView view, const TUserRights& user)
{
    if (OutstandingViewRule(view).passes(user))
        return {};
    return {false, RefusalMessage(view == TOutstandingView::CustomerInvoices ? 'I' : 'E')};
}

QString PreferenceFrameFor(const QString& mainFrameClass)
{
    // Rows with fewer than four names end in null pointers, which the loop must skip before
    // comparing; "" matches an empty class name.
    static const struct {
        const char* frames[4];
        const char* preference;
    } table[] = {
        {{"", "TfrBackGround"}, "TfrAppPref"},
        {{"TfrJornales"}, "TfrAccPref"},
        {{"TfrVendors", "TfrVendInvoices", "TfrChecks", "TfrBankTrans"}, "TfrAccPayPref"},
        {{"TfrPurOrders", "TfrPurReceipts"}, "TfrPurPref"},
        {{"TfrCustomers", "TfrSaleOrders", "TfrRepSaleCustOrders"}, "TfrSalePref"},
        {{"TfrCustInvoices", "TfrShipments", "TfrPayments"}, "TfrAccRecPref"},
    };
    for (const auto& row : table)
        for (const char* frame : row.frames)
            if (frame && mainFrameClass == QLatin1String(frame))
                return QString::fromLatin1(row.preference);
    return {};
}

bool ToggleAccountLookupFilter()
{
    if (!dmReport)
        return false;
    // The name lookup alone decides, so both end alike: names unfiltered and numbers filtered
    // gives both filtered.
    const bool filtered = !dmReport->cdsAccNameLu->filtered();
    dmReport->cdsAccNameLu->setFiltered(filtered);
    dmReport->cdsAccNmbrLu->setFiltered(filtered);
    return filtered;
}

}
