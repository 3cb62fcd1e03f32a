#pragma once

#include "tests/app/Road.h"

#include <QString>

// A new company made with the new company wizard, walked from the sample
// company's manager to its end: File, "Create new company database", an
// empty company named NEWCO with one branch and simple accounts, its first
// user Lina Road made administrator, the basic chart, a fiscal year from the
// first of this month divided into twelve periods, the Saudi currency and
// the head office bank. Lina then logs in with her initial password and
// replaces it, without a word on the branch manager (she manages the head
// office); the road is on the main window of the new company.
namespace NewCompanySteps {

inline const QString FirstUser = QStringLiteral("Lina Road");
inline const QString FirstLogin = QStringLiteral("lina");
inline const QString FirstPassword = QStringLiteral("Lina-own-7304");

// The wizard's company structure: one branch with simple accounts, or
// many branches with the head office and a second one, Jeddah.
enum class Branches { One, Two };
void createWithTheWizard(Road& road, Branches branches = Branches::One);
// File, "Create new company database": the identifier typed, "No" for a
// basic company, the branch number as offered, the wizard's template
// language picked, up to the wizard.
void openWizard(Road& road, const QString& identifier);
// In the employee editor the wizard opened: the first user, with his login
// and initial password.
void enterFirstUser(Road& road);
// Applications, Payroll, Employees, New: Sami Worker, salaried at 3000, no
// database user; back to the list, which shows him, and Exit.
void addASalariedEmployee(Road& road);

}
