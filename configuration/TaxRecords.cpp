/*
 * Decides who may list, import and change tax codes, and maps the three code letters to radio
 * items and back. The rules are plain functions of their arguments; the CurrentUser versions feed
 * them the logged-in employee's row and the global flags.
 */
#include "configuration/TaxRecords.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace TaxRecords {
namespace {
const char* const Letters[] = {"G", "H", "P"};

// Without an open employee row every column reads as 0, a level below both thresholds.
int currentEmployee(const char* column)
{
    ClientDataSet* user = dmMis ? dmMis->cdsCurEmp : nullptr;
    if (!user || !user->active() || user->isEmpty())
        return 0;
    return user->fieldByName(QString::fromLatin1(column)).asInteger();
}
}

bool MayManageTaxes(int SecurityLevel, bool IsDbAdmin)
{
    return IsDbAdmin || SecurityLevel >= 2;
}

bool MayImportTaxes(int SecurityLevel, bool IsDbAdmin)
{
    return IsDbAdmin || SecurityLevel >= 3;
}

bool MayEditTax(int SecurityLevel, bool IsDbAdmin, int EmployeeBranch, int RowBranch, bool DepartmentHead, bool BranchManager)
{
    if (MayImportTaxes(SecurityLevel, IsDbAdmin))
        return true;
    // A department head of branch 0 with level 2 may change a row of branch 0, but not one of
    // branch 3.
    return EmployeeBranch == 0 && RowBranch == 0 && (DepartmentHead || BranchManager);
}

bool CurrentUserMayManageTaxes()
{
    return MayManageTaxes(currentEmployee("SECURITY_LEVEL"), CurUserIsDbAdmin);
}

bool CurrentUserMayImportTaxes()
{
    return MayImportTaxes(currentEmployee("SECURITY_LEVEL"), CurUserIsDbAdmin);
}

bool CurrentUserMayEditTax(int RowBranch)
{
    return MayEditTax(currentEmployee("SECURITY_LEVEL"), CurUserIsDbAdmin, currentEmployee("BRANCH_ID"), RowBranch,
                      CurUserIsDepHead, CurUserIsBranchManager);
}

int CodeItem(const QString& Code)
{
    for (int i = 0; i < 3; ++i)
        if (Code.trimmed() == QLatin1String(Letters[i]))
            return i;
    return -1;
}

QString CodeLetter(int Item)
{
    return Item >= 0 && Item < 3 ? QString::fromLatin1(Letters[Item]) : QString();
}

}
