#pragma once

class ClientDataSet;

// Who may change a customer invoice (the current row of header, normally
// dmSales->cdsCustInvoices), without a window.
namespace CustInvoiceRules {

// Nobody once it is posted. An invoice made from a sale order or a project
// (ORDER_ID or PROJECT_ID not 0) is the order's: an employee of security
// level 2 or below only reads it. Where the user's branch restricts viewing
// to the department, an invoice of another department (BR_DEP_ID) only its
// department's head or the branch's manager changes.
bool EditingIsAllowed(const ClientDataSet& header);

}
