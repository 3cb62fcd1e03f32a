#include "inventory/StoreRules.h"

#include "platform/db/DbQuery.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QStringList>
#include <QVariant>

namespace StoreRules {

namespace {
bool manager()
{
    return CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") > 1;
}

bool headOrBranchManager()
{
    return CurUserIsDepHead || CurUserIsBranchManager;
}
}

bool StoreEditingIsAllowed()
{
    return manager() || headOrBranchManager();
}

bool SiteEditingIsAllowed(const QVariant& StoreBranch)
{
    return manager() || (!StoreBranch.isNull() && StoreBranch.toInt() == CurEmpInt("BRANCH_ID") && headOrBranchManager());
}

}

QString StoreRules::StoreAddress(int Store)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT ADDRESS1, ADDRESS2, CITY, STATE, COUNTRY, ZIP FROM STORES"
                                                 " WHERE STORE_ID = :STORE"));
    query.setParam(QStringLiteral("STORE"), Store);
    query.open();
    if (query.eof())
        return {};
    const auto text = [&query](int column) { return query.value(column).toString().trimmed(); };
    const auto joined = [](const QString& first, const QString& second) {
        return first.isEmpty() ? second : second.isEmpty() ? first : first + QStringLiteral("; ") + second;
    };
    QStringList lines{text(0), text(1), joined(text(2), text(3)), joined(text(4), text(5))};
    query.close();
    lines.removeAll(QString());
    return lines.join(u'\n');
}
