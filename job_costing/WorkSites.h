#pragma once

// The work sites of the customers (SHIPPING_SITES through
// dmSales->cdsSitesByCust, the sites of the current customer): the places
// where their projects are carried out. Changed only by a user with the
// job-costing edit right (JobCostEditingAllowed).
namespace WorkSites {

// Whether the sites may be changed; the sites are read-only otherwise.
bool ApplyAccess();
// A new site of the current customer, named after him, in insert.
// Refused for the database administrator ("an actual employee is required
// to do this operation") and while sites wait to be saved ("First save or
// cance changes").
void New();
// Puts the current site in edit, with the same refusals.
void Edit();
// Whether a site is being edited or waits to be saved.
bool Pending();
// Saves the pending sites in one transaction: all or none (the refusal is
// raised, the changes stay pending).
void Save();
// Drops the pending sites.
void Cancel();

}
