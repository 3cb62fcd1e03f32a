#include "purchasing/VendInvoiceRules.h"

#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace VendInvoiceRules {

namespace {
void editHeader(ClientDataSet& header)
{
    if (header.state() == DataSetState::Browse)
        header.edit();
}
}

void RecalculateAmount(ClientDataSet& header, ClientDataSet& items)
{
    if (dmMis->updating || !header.active() || header.isEmpty())
        return;
    Money sum;
    if (items.active() && !items.isEmpty()) {
        const QVariant total = items.fieldByName(QStringLiteral("GrandTotal")).value();
        if (!total.isNull())
            sum = items.fieldByName(QStringLiteral("GrandTotal")).asMoney() - F(header, "TOTAL_TAX").asMoney();
    }
    if (F(header, "AMOUNT").asMoney() == sum && !F(header, "AMOUNT").isNull())
        return;
    editHeader(header);
    F(header, "AMOUNT").setAsMoney(sum);
}

void CompletePayment(ClientDataSet& header)
{
    const Money payment = F(header, "CASH").asInteger() == 1
                              ? F(header, "AMOUNT").asMoney() + F(header, "TOTAL_TAX").asMoney() - F(header, "DISCOUNT").asMoney()
                              : Money();
    if (F(header, "PAYMENT").asMoney() == payment && !F(header, "PAYMENT").isNull())
        return;
    editHeader(header);
    F(header, "PAYMENT").setAsMoney(payment);
}

bool EditingIsAllowed(ClientDataSet& header)
{
    if (header.active() && !header.isEmpty() && F(header, "POSTED").asInteger() == 1)
        return false;
    if (CurUserIsDbAdmin || CurUserIsDepHead || CurUserIsBranchManager || CurEmpInt("SECURITY_LEVEL") > 1)
        return true;
    ClientDataSet& branches = *dmMis->cdsBranches;
    const QVariant restricted = branches.active()
                                    ? branches.lookup(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"),
                                                      QStringLiteral("RESTRECT_VIEW_TO_DEPARTMENT"))
                                    : QVariant();
    if (restricted.toInt() != 0 && header.active() && !header.isEmpty()
        && F(header, "BR_DEP_ID").asInteger() != CurEmpInt("DEPARTMENT_ID"))
        return false;
    return true;
}

}
