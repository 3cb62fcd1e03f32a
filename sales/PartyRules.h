#pragma once

class ClientDataSet;

// Who may change the parties and their sites, from the logged-in
// employee's security level and the facts recorded at his login (head of
// his own department, manager of his own branch).
namespace PartyRules {

// Above level 1 every customer (vendor); at level 1 or less only one of
// branch 0 when the employee too belongs to branch 0 and heads his
// department or his branch.
bool PartyEditingIsAllowed(int partyBranch);
// A new customer (vendor) takes the employee's branch: the rule above for
// that branch.
bool PartyCreationIsAllowed();
// Above level 1, or a head of his department or his branch.
bool SiteEditingIsAllowed();
// A dataset whose current row carries no change while others do: the user
// left a record whose changes were not saved. "Changes were made but not
// saved, Changes will be canceled You may need to go back to the last
// edited record and correct any error" is shown and the changes dropped.
// True when it dropped them.
bool CancelStrandedChanges(ClientDataSet& dataSet);

}
