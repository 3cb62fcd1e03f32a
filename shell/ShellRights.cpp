/*
 * Reads the current user into a plain record and tests it against an action's rule; also holds the
 * refusal texts and the test for a listed application. The record is a snapshot, so a caller takes
 * a new one for each test that must see changed rights. Both dataset readers accept a missing
 * dmMis or a closed dataset.
 */
#include "shell/ShellRights.h"

#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

TUserRights CurrentUserRights()
{
    TUserRights user;
    user.IsDbAdmin = CurUserIsDbAdmin;
    ClientDataSet* employee = dmMis ? dmMis->cdsCurEmp : nullptr;
    // Without an open employee row the defaults stay: no bits and level 0, so a rule of level 2
    // can pass through the administrator flag alone.
    if (!employee || !employee->active() || employee->isEmpty())
        return user;
    user.ApplicAccess = employee->fieldByName(QStringLiteral("APPLIC_ACCESS")).asInteger();
    user.SecurityLevel = employee->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger();
    return user;
}

bool TRightsRule::passes(const TUserRights& user) const
{
    if (!checked || user.IsDbAdmin || user.SecurityLevel >= level)
        return true;
    // One shared bit is enough: APPLIC_ACCESS 10 holds bits 1 and 3, and 10 & App(1) is 2, so the
    // rule passes; with App(2) it is 0.
    return (quint32(user.ApplicAccess) & bits) != 0;
}

QString RefusalMessage(char key)
{
    switch (key) {
    case 'A':
        return QStringLiteral("Access is only allowed for users with general ledger authorization or a manager");
    case 'B':
        return QStringLiteral("Access is only allowed for users with general ledger/Account payable authorization or a manager access");
    case 'C':
        return QStringLiteral("Access is only allowed for users with general ledger/Account receivable authorization or a manager access");
    case 'D':
        return QStringLiteral("Access is only allowed for users with AP/Purchasing authorization or a manager access");
    case 'E':
        return QStringLiteral("Access is only allowed for users with AP/Purchasing authorization or a manager");
    case 'F':
        return QStringLiteral("Access is only allowed for users with purchasing/inventory authorization or a manager access");
    case 'G':
        return QStringLiteral("Access is only allowed for users with sales authorization or a manager");
    case 'H':
        return QStringLiteral("Access is only allowed for users with inventory authorization or a manager");
    case 'I':
        return QStringLiteral("Access is only allowed for users with AR/Sales authorization or a manager");
    case 'J':
        return QStringLiteral("Access is only allowed for users with job costing authorization or a manager access");
    default:
        return {};
    }
}

bool ApplicationInList(int code)
{
    ClientDataSet* list = dmMis ? dmMis->cdsApplic : nullptr;
    if (!list || !list->active())
        return false;
    // The lookup asks for the key column itself, so null means no such row.
    return !list->lookup(QStringLiteral("CODE"), code, QStringLiteral("CODE")).isNull();
}
