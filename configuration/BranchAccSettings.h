#pragma once

#include <QString>
#include <QStringList>

class ClientDataSet;

// The branch-wide accounting, income and work-week settings of a branch,
// edited on the current row of dmMis->cdsBranches (the window,
// TfmBranchAccSettings, only shows and asks).
namespace BranchAccSettings {

// The lines of a help page from a list of missing settings: items split at
// ",", ";" and line breaks, blanks around an item dropped, empty items
// skipped; a text within double quotes is one item, its quotes dropped.
QStringList HelpLines(const QString& missing);

// The main branch (number 0) carries the company's currency: when the
// current branch row is the main branch with another currency, it gets the
// company's (the row is put into edit and posted; nothing is applied).
// True when it was changed.
bool TakeCompanyCurrency(ClientDataSet& branches, ClientDataSet& company);

// Whether the logged-in user may change a branch's settings: the database
// administrator, or an employee of security level 2 or more.
bool EditingIsAllowed();

// The branch rows' pending changes applied at once, no error tolerated:
// AppError with the database's reason when a row is refused (the changes
// stay pending), "A manager is needed to modify this info" for a user who
// may not change them. Correcting is the main branch's currency made the
// company's, which any user's showing applies.
void ApplyBranches(ClientDataSet& branches, bool correcting = false);

// The income tax methods in the interface language: 1 "Percentage of
// income", 2 "Percentage of assets" (CODE, DESCRIPTION).
void FillTaxMethods(ClientDataSet& list);

}
