/*
 * Judges the current header row by a chain of refusals, in which the first rule that fails
 * decides.
 */
#include "sales/CustInvoiceRules.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "sales/SalesDmShared.h"

namespace CustInvoiceRules {

bool EditingIsAllowed(const ClientDataSet& header)
{
    // Without a row there is nothing to protect, so editing stays open.
    if (!header.active() || header.isEmpty())
        return true;
    if (F(header, "POSTED").asInteger() == 1)
        return false;
    const bool fromOrder = F(header, "ORDER_ID").asLargeInt() != 0 || F(header, "PROJECT_ID").asLargeInt() != 0;
    if (fromOrder && CurEmpInt("SECURITY_LEVEL") <= 2)
        return false;
    return !OutsideOwnDepartment(F(header, "BR_DEP_ID").asInteger());
}

}
