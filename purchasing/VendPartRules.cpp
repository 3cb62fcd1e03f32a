#include "purchasing/VendPartRules.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "purchasing/PurOrderRules.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace VendPartRules {

bool EditingIsAllowed()
{
    return CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") > 1 || CurUserIsDepHead || CurUserIsBranchManager;
}

bool PickupEditingIsAllowed(const ClientDataSet& Request)
{
    const bool hasRow = Request.active() && !Request.isEmpty() && Request.state() != DataSetState::Insert;
    const int level = CurEmpInt("SECURITY_LEVEL");
    if (CurUserIsDbAdmin)
        return true;
    if (level <= 1 && hasRow && F(Request, "BRANCH_ID").asInteger() != CurEmpInt("BRANCH_ID"))
        return false;
    if (CurUserIsDepHead || CurUserIsBranchManager)
        return true;
    if (level > 1 || !PurOrderRules::BranchRestrictsViewsToDepartment())
        return true;
    return !hasRow || F(Request, "BR_DEP_ID").asInteger() == CurEmpInt("DEPARTMENT_ID");
}

Money CostPerCompanyUnit(const QString& VendorUnitCost, Money QtyPerVendUnit)
{
    Money cost;
    if (!Money::tryParse(VendorUnitCost.trimmed(), cost))
        throw AppError(TranslateMessageText(QStringLiteral("'%1' is not a valid floating point value")).arg(VendorUnitCost));
    if (QtyPerVendUnit.isZero())
        throw AppError(TranslateMessageText(QStringLiteral("Division by zero")));
    return cost.rounded(4).dividedBy(QtyPerVendUnit);
}

QString FilterExpression(const QVariant& Vendor, const QVariant& Part)
{
    if (!Vendor.isNull() && Vendor.toLongLong() != 0)
        return QStringLiteral("VENDOR_ID = %1").arg(Vendor.toLongLong());
    if (!Part.isNull() && Part.toLongLong() != 0)
        return QStringLiteral("PART_ID = %1").arg(Part.toLongLong());
    return {};
}

bool ApplyRecord(ClientDataSet& DataSet)
{
    if (DataSet.state() == DataSetState::Edit || DataSet.state() == DataSetState::Insert)
        DataSet.post();
    if (DataSet.changeCount() > 0) {
        try {
            DataSet.applyUpdates(0);
        } catch (const AppError& error) {
            ShowTranslatedMessage(error.message());
        }
    }
    if (DataSet.changeCount() == 0)
        return true;
    ShowTranslatedMessage(QStringLiteral(
        "The changes you made was not saved... make sure you entered all required data. Text field longer than the databae"
        " field length will not be truncated... they will generate an error so make sure all text length is ok"));
    return false;
}

}
