#pragma once

#include "shell/ShellRights.h"
#include "shell/WorkBookActions.h"

#include <QString>

// The workbook's view and tool actions that the list frames call or put
// into the workbook's menus, as far as they hold without a window.
namespace WorkBookTools {

// The outstanding-invoice views of the invoice lists.
enum class TOutstandingView { CustomerInvoices, VendorInvoices };

// Who may show a list's outstanding invoices: customer invoices the users
// of receivables or sales (applications 3, 6; "Access is only allowed for
// users with AR/Sales authorization or a manager"), vendor invoices those
// of payables or purchasing (2, 5; "... AP/Purchasing authorization or a
// manager"); managers and the database administrator always.
TRightsRule OutstandingViewRule(TOutstandingView view);
// The rule applied to the user; a refusal carries its message (English).
WorkBookActions::TRightsAnswer CheckOutstandingView(TOutstandingView view, const TUserRights& user);

// The preference frame that the workbook's "Preferences" tool opens for
// the list shown (by the list frame's class; empty or the background
// frame: the application's preferences); empty for a list that has none.
QString PreferenceFrameFor(const QString& mainFrameClass);

// The "DbTools" switch of the account lookups (by name and by number): their
// filters go off when the name lookup is filtered, else on; answers whether
// they are filtered now.
bool ToggleAccountLookupFilter();

}
