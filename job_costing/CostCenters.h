#pragma once

#include <QtGlobal>

class ClientDataSet;

// The rules of cost centres (COSTS above 1000) and cost groups that the
// cost-centre frame and dialog run on the job-costing module's datasets
// (cdsCosts, cdsCostGroups, cdsCostGroupItems): numbering, saving with the
// report module's lookups kept in step, the group copy and the guarded
// deletion. Runs without a window; questions go through the dialog seam.
// What changes them needs the job-costing edit right ("You are not
// allowed"; an item the user may not add is not added).
namespace CostCenters {

// Cost centres are numbered from here; the numbers up to 1000 are the card
// currencies' costs, never listed.
inline constexpr qint64 FirstNumber = 1001;

// The next cost-centre number from the next-key service, never below 1001.
qint64 NextNumber();
// Refuses a cost centre numbered 1000 or less: "Cost centers numbered 1000
// or less are reserved".
void CheckNumber(qint64 costId);

// Applies the change log of cdsCosts or cdsCostGroups (none refused, else
// none written: "The changes you made was not saved..." is raised and the
// log stays); the report module's cost or cost-group lookup is read again.
void SaveCosts();
void SaveGroups();

// Adds the cost centre to the group (saved at once); false, with nothing
// pending, when it cannot be added (no group or cost, already in it).
bool AddCostToGroup(qint64 groupId, qint64 costId);
// Adds to the target group each cost centre of the source group that it
// does not hold yet, in one transaction; returns how many. Nothing without
// a source or target, or when both are the same group.
int CopyGroup(qint64 sourceGroup, qint64 targetGroup);

// cdsCosts reopened on the cost centres in no group, whatever their
// number (on), or on its own statement again (off).
void ShowCostsInNoGroup(bool on);
bool ShowingCostsInNoGroup();

// The records that refer to a cost centre or a group, one line each
// ("TABLE.COLUMN: n"); empty when none does.
QString CostReferences(qint64 costId);
QString GroupReferences(qint64 groupId);

enum class DeleteOutcome { Deleted, InUse, Cancelled };
// Deletes the current row of cdsCosts or cdsCostGroups after "Sure you want
// to delete?" (a group also after "All Depending records which might
// exists will be deleted. Sure you want to delete?"); a row that other
// records refer to is kept and "Before deleting you have to visit the
// following records and have them deleted or changed" is shown with them.
// The deletion is applied at once and the lookup follows.
DeleteOutcome DeleteCost(ClientDataSet& costs);
DeleteOutcome DeleteGroup(ClientDataSet& groups);

}
