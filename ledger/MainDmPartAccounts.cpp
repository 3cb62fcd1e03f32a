// The general-ledger accounts of a part: the inventory, cost-of-sale, sale
// and sale-return accounts that the posting of a document line uses, from
// the company's categories per part group, the part's own accounting
// department and division and the company's organisation chart.

#include "ledger/MainDm.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

namespace {
enum class Purpose { Inventory, SaleCost, Sale, SaleReturn };

// The company's category of a purpose for a part group; nullopt: the
// purpose has no account for the group (the part's own category for sale
// and return, none for inventory and sale cost).
struct GroupCategories {
    const char* vendorPart;
    const char* product;
    const char* service;
};

GroupCategories categoriesOf(Purpose purpose)
{
    switch (purpose) {
    case Purpose::Inventory:
        return {"VEND_PART_INVENTORY_ACC", "PROD_PART_INVENTORY_ACC", nullptr};
    case Purpose::SaleCost:
        return {"VEND_PART_SALE_COST_ACC", "PROD_PART_SALE_COST_ACC", nullptr};
    case Purpose::Sale:
        return {"VEND_PART_SALE_ACC", "PROD_PART_SALE_ACC", "SERVICE_SALE_ACC"};
    case Purpose::SaleReturn:
        return {"VEND_PART_SALE_RETURN", "PROD_PART_SALE_RETURN", "SERVICE_SALE_RETURN"};
    }
    return {};
}

int companyValue(const char* field)
{
    return dmMis->cdsCompany->fieldByName(QString::fromLatin1(field)).asInteger();
}

int partValue(const char* field)
{
    return dmMain->cdsInvParts->fieldByName(QString::fromLatin1(field)).asInteger();
}

QString partIdText()
{
    return dmMain->cdsInvParts->fieldByName(QStringLiteral("PART_ID")).asString();
}

// A category of 0 is asked for; the choice counts for this call only.
int askedCategory(int category)
{
    if (category != 0)
        return category;
    int chosen = 0;
    if (GenUtil::ConfirmYesNoCancel(TranslateMessageText(QStringLiteral("Part inventory account is missing. Do you want to select one?"))))
        chosen = dmMain->SelectFinancialCategory(QString());
    if (chosen <= 0)
        throw AppError(TranslateMessageText(QStringLiteral("Part inventory Account was not found, Order can not be posted")));
    return chosen;
}
}

bool TdmMain::LocateInvPart(qint64 PartId)
{
    if (!cdsInvParts->active())
        cdsInvParts->open();
    // A posting asks for the same part many times in a row: the part on the
    // current row (the key is unique) needs no search.
    if (cdsInvParts->state() == DataSetState::Browse && !cdsInvParts->isEmpty()
        && cdsInvParts->fieldByName(QStringLiteral("PART_ID")).asLargeInt() == PartId)
        return true;
    if (cdsInvParts->locate(QStringLiteral("PART_ID"), PartId))
        return true;
    // A part saved by another workstation since the list was read.
    cdsInvParts->refresh();
    return cdsInvParts->locate(QStringLiteral("PART_ID"), PartId);
}

void TdmMain::LocatePartOrFail(qint64 PartId)
{
    if (!LocateInvPart(PartId))
        throw AppError(TranslateMessageText(QStringLiteral("Part was not found, Order can not be posted")));
}

namespace {
qint64 partAccount(TdmMain& dm, Purpose purpose, qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId)
{
    dm.LocatePartOrFail(PartId);
    const GroupCategories names = categoriesOf(purpose);
    int category = 0;
    switch (partValue("PART_GROUP")) {
    case 1:
        category = companyValue(names.vendorPart);
        break;
    case 2:
        category = companyValue(names.product);
        break;
    case 3:
        if (!names.service)
            return 0;
        category = companyValue(names.service);
        break;
    default:
        if (!names.service)
            return 0;
        category = partValue("MONEY_TRANS_FINANCIAL");
        break;
    }
    const int department = dm.ConvertBranchDepToAccountDep(OrgDepId);
    const int division = dm.ConvertBranchDivToAccountDiv(OrgDivId);
    if (partValue("DEP_ID") != 0)
        return dm.GetPartAccountOfFinanCat(category, BranchId);
    if (!dmMis->DepDivOrgChart.isEmpty())
        return dm.ConvertFinancialToAnAccount(askedCategory(category), EmpId, BranchId, department, division, -1, -1, -1);
    category = askedCategory(category);
    ClientDataSet& accounts = *dm.cdsAccounts;
    if (!accounts.active())
        accounts.open();
    if (!accounts.locate(QStringLiteral("FINANCIAL_ID"), category))
        throw AppError(TranslateMessageText(QStringLiteral("Account number for part: ")) + partIdText() +
                       TranslateMessageText(QStringLiteral(" was not found")));
    return accounts.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt();
}
}

qint64 TdmMain::GetPartInventoryAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId)
{
    return partAccount(*this, Purpose::Inventory, PartId, EmpId, BranchId, OrgDepId, OrgDivId);
}

qint64 TdmMain::GetPartSaleCostAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId)
{
    return partAccount(*this, Purpose::SaleCost, PartId, EmpId, BranchId, OrgDepId, OrgDivId);
}

qint64 TdmMain::GetPartSaleAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId)
{
    return partAccount(*this, Purpose::Sale, PartId, EmpId, BranchId, OrgDepId, OrgDivId);
}

qint64 TdmMain::GetPartSaleReturnAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId)
{
    return partAccount(*this, Purpose::SaleReturn, PartId, EmpId, BranchId, OrgDepId, OrgDivId);
}

qint64 TdmMain::GetPartAccountOfFinanCat(int Fid, int BranchId)
{
    const QString chart = dmMis->DepDivOrgChart;
    const int dep = partValue("DEP_ID");
    const int div = partValue("DIV_ID");
    const auto required = [](int value, const char* unit) {
        if (value == 0)
            throw AppError(TranslateMessageText(QStringLiteral("Accounting %1 for part: ").arg(QString::fromLatin1(unit))) +
                           partIdText() + TranslateMessageText(QStringLiteral(" has to be set")));
        return value;
    };
    const auto notice = [](const char* unit, const char* key) {
        dmMis->ConfirmSettingsAndContinue(
            TranslateMessageText(QStringLiteral("Part: ")) + partIdText() +
                TranslateMessageText(QStringLiteral(" %1 has to be set though accounting has no %1 component. Better to set it "
                                                    "to 0 to avoid misleading")
                                         .arg(QString::fromLatin1(unit))),
            QString::fromLatin1(key));
    };
    int department = -1;
    int division = -1;
    if (chart.isEmpty()) {
        // No organisation chart: accounts carry neither component.
    } else if (chart.startsWith(u'1')) {
        department = required(dep, "department");
        if (chart.contains(u'2'))
            division = required(div, "division");
        else if (div != 0)
            notice("division", "PartDivisionWasSetInporperlySet");
    } else {
        department = required(div, "division");
        if (chart.contains(u'1'))
            division = required(dep, "department");
        else if (dep != 0)
            notice("department", "PartDepartmentWasSetInporperlySet");
    }
    return ConvertFinancialToAnAccount(Fid, 0, BranchId, department, division, -1, -1, -1);
}
