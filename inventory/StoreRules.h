#pragma once

class QVariant;

// Who may change a store (STORES) on its record frames: a manager
// (security level above 1) or the database administrator, and, on the
// store detail, the head of the user's own department and the manager of
// the user's branch; on the store as the adjustment and the part-cost
// wizard show it, these two only for a store of the user's own branch.
namespace StoreRules {
bool StoreEditingIsAllowed();
bool SiteEditingIsAllowed(const QVariant& StoreBranch);
}
