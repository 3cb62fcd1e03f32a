/*
 * Adds, edits, saves and drops work sites, all on the one shared dataset cdsSitesByCust. New and
 * Edit run the same checks first and then leave a row open in that dataset. The row stays pending
 * there until Save writes it or Cancel drops it, so a further New or Edit is refused while changes
 * wait.
 */
#include "job_costing/WorkSites.h"

#include "foundation/Translate.h"
#include "job_costing/ProjectRules.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbTransactionScope.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace {
ClientDataSet& sites()
{
    return *dmSales->cdsSitesByCust;
}

AppError refusal(const char* message)
{
    return AppError(TranslateMessageText(QString::fromLatin1(message)));
}

// The checks before a site is added or edited.
void startChange()
{
    if (CurUserIsDbAdmin)
        throw refusal("an actual employee is required to do this operation");
    // Called for its effect too: it sets the dataset's read-only state before the append or edit
    // that follows.
    if (!WorkSites::ApplyAccess())
        throw refusal("You are not allowed");
    sites().checkBrowseMode();
    if (sites().changeCount() > 0)
        throw refusal("First save or cancel changes");
}
}

namespace WorkSites {

bool ApplyAccess()
{
    const bool allowed = JobCostEditingAllowed();
    sites().setReadOnly(!allowed);
    return allowed;
}

void New()
{
    startChange();
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.hasRows())
        throw refusal("Customer was not found");
    sites().append();
    // The new site belongs to whichever customer is current in cdsCustomers at this moment.
    F(sites(), "CUSTOMER_ID").setValue(F(customers, "CUSTOMER_ID").value());
    F(sites(), "NAME").setValue(F(customers, "NAME").value());
}

void Edit()
{
    startChange();
    // With no site to edit, nothing happens and no refusal is raised.
    if (sites().hasRows())
        sites().edit();
}

bool Pending()
{
    return sites().hasPendingChanges();
}

void Save()
{
    sites().checkBrowseMode();
    if (sites().changeCount() == 0)
        return;
    DbTransactionScope scope(dmMis->sqlConn);
    // One failed row is enough: the throw leaves before commit is reached.
    if (sites().applyUpdates(0) > 0)
        throw refusal("The changes you made was not saved... make sure you entered all required data. Text field longer than the "
                      "database field length will not be truncated... they will generate an error so make sure all text length is ok");
    scope.commit();
}

void Cancel()
{
    if (!sites().active())
        return;
    sites().cancel();
    sites().cancelUpdates();
}

}
