#pragma once

#include <QString>

// The rules of the tax codes of a branch (table TAXES, dmMain->cdsVatTaxes).
// No window: the tax list and record frames call these.
namespace TaxRecords {

// Who may open the tax list and add a tax code: a manager (security level
// 2 or more) or the database administrator.
bool MayManageTaxes(int SecurityLevel, bool IsDbAdmin);
// Who may import tax codes from the clipboard: only a user who may change
// every branch's rows (level 3 or more, or the administrator).
bool MayImportTaxes(int SecurityLevel, bool IsDbAdmin);
// Who may change an existing row of RowBranch: level 3 or more (or the
// administrator); below, only a head of department or branch manager of
// branch 0 for a row of branch 0.
bool MayEditTax(int SecurityLevel, bool IsDbAdmin, int EmployeeBranch, int RowBranch, bool DepartmentHead,
                bool BranchManager);

// The same three for the logged-in employee (cdsCurEmp, CurUserIsDbAdmin,
// CurUserIsDepHead, CurUserIsBranchManager).
bool CurrentUserMayManageTaxes();
bool CurrentUserMayImportTaxes();
bool CurrentUserMayEditTax(int RowBranch);

// The radio item of a code letter (trimmed): 0 "G", 1 "H", 2 "P", -1 for
// any other letter; and back ("" for no item).
int CodeItem(const QString& Code);
QString CodeLetter(int Item);

}
