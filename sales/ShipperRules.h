#pragma once

// Who may change the shipping agents (SHIPERS): a manager (security level
// above 1) or the database administrator, the head of the user's own
// department and the manager of the user's branch. Agents belong to no
// branch or department, so nothing else decides.
namespace ShipperRules {
bool EditingIsAllowed();
}
