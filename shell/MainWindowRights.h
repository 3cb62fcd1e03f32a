#pragma once

#include "shell/ShellRights.h"

#include <QString>
#include <QStringList>

// The rights tests of the main window's actions (TfmJcMain). Every action
// has a rule (ShellRights.h), the open ones too: an action without one is
// refused ("Not allowed"). A refused action shows its message (none for
// the silent ones) and does nothing else. The closing, drawing and import
// actions and the chart of accounts are for managers; the periods, the
// statements, the payroll portal, pay periods, data tables and the
// job-costing entries need their application's bit (or a manager).
namespace MainWindowRights {

struct TAnswer {
    bool allowed = true;
    // English; empty for a silent refusal.
    QString message;
};

// The answer for an action of the main window; an action without a rule
// is refused.
TAnswer Check(const QString& action, const TUserRights& user);
// Whether the action has a rule.
bool HasRule(const QString& action);

// The nine administrator actions that RefreshMainWindow enables only for
// the database administrator and users of security level 3 or more.
const QStringList& AdministratorActions();
bool AdministratorActionsEnabled(const TUserRights& user);

// The preference pages that need their application in the applications
// list ("not supported" otherwise): the application code, or 0 when the
// page needs none.
int PreferenceApplication(const QString& action);

// The tab page the vendor parts open on from the main window: every page
// (-1) when the company keeps inventory (application 4), else the first.
int VendPartsPage();

}
