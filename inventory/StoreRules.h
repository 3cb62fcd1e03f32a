#pragma once

class QString;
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

namespace StoreRules {
// The store's address as a stock document shows it, one line each:
// ADDRESS1; ADDRESS2; CITY and STATE joined by "; "; COUNTRY and ZIP the
// same way; empty lines left out. Empty for no store.
QString StoreAddress(int Store);
}
