/*
 * Turns a head into message text, its bare number when the description is blank.
 */
#include "payroll/SalaryHeads.h"

QString SalaryHeadName(const SalaryHead& head)
{
    const QString name = head.Description.trimmed();
    if (name.isEmpty())
        return QString::number(head.HeadId);
    return QStringLiteral("%1 (%2)").arg(name).arg(head.HeadId);
}
