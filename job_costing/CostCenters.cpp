/*
 * Saves, numbers, copies and deletes cost centres and groups through the datasets of dmExtraSale,
 * which must exist along with dmMis. Edits pass through the change log and then reload the
 * matching lookup in dmReport, if there is one; the group copy runs as SQL on the server and
 * refreshes the items afterwards. The list of costs in no group swaps the statement of qCosts, and
 * that statement itself is the record of which list is showing.
 */
#include "job_costing/CostCenters.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ProjectRules.h"
#include "ledger/AccountChart.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace CostCenters {

namespace {
const char* const NotSaved =
    "The changes you made was not saved... make sure you entered all required data. Text field longer than the database "
    "field length will not be truncated... they will generate an error so make sure all text length is ok";

// A row still being edited is posted first, or its values would be missing from the change log.
// With an empty log nothing is written and the lookup is not read again. applyUpdates(0) tolerates
// no failed row, and the log is left alone on failure so that the user can correct the entry and
// save again.
void save(ClientDataSet& rows, void (TdmReport::*reload)())
{
    RequireJobCostEditing();
    if (rows.state() == DataSetState::Edit || rows.state() == DataSetState::Insert)
        rows.post();
    if (rows.changeCount() == 0)
        return;
    if (rows.applyUpdates(0) > 0)
        throw AppError(TranslateMessageText(QString::fromLatin1(NotSaved)));
    if (dmReport)
        (dmReport->*reload)();
}

QString references(const char* table, const char* key, qint64 value, const QList<std::pair<QString, QString>>& known)
{
    return AccountChart::UsageText(AccountChart::WhereUsed(QString::fromLatin1(table), QString::fromLatin1(key), value, known));
}

// The caller works out the referring text beforehand, while the row is still current. The
// questions come before that text is looked at, so a row in use is reported only after the user
// has agreed to delete.
DeleteOutcome deleteRow(ClientDataSet& rows, const QString& referring, bool askForDependents, void (TdmReport::*reload)())
{
    RequireJobCostEditing();
    DialogSeam& dialogs = Dialogs::instance();
    if (!rows.active() || rows.isEmpty())
        return DeleteOutcome::Cancelled;
    if (!dialogs.askYesNo({}, TranslateMessageText(QStringLiteral("Sure you want to delete?"))))
        return DeleteOutcome::Cancelled;
    if (askForDependents
        && !dialogs.askYesNo({}, TranslateMessageText(QStringLiteral(
                                     "All Depending records which might exists will be deleted. Sure you want to delete?"))))
        return DeleteOutcome::Cancelled;
    if (!referring.isEmpty()) {
        dialogs.showMessage(DialogKind::Information, {},
                            TranslateMessageText(QStringLiteral(
                                "Before deleting you have to visit the following records and have them deleted or changed"))
                                + u'\n' + referring);
        return DeleteOutcome::InUse;
    }
    rows.deleteRecord();
    // A refused deletion is taken back from the log, which brings the row back into the list;
    // otherwise the next save would try it again.
    if (rows.applyUpdates(0) > 0) {
        rows.cancelUpdates();
        throw AppError(TranslateMessageText(QString::fromLatin1(NotSaved)));
    }
    if (dmReport)
        (dmReport->*reload)();
    return DeleteOutcome::Deleted;
}
}

// The larger of the two wins: a service answer of 998 gives 1001, while 1500 stays 1500.
qint64 NextNumber()
{
    return std::max(dmMis->GetNextTableKey(QStringLiteral("COSTS"), FirstNumber), FirstNumber);
}

void CheckNumber(qint64 costId)
{
    if (costId < FirstNumber)
        throw AppError(TranslateMessageText(QStringLiteral("Cost centers numbered 1000 or less are reserved")));
}

void SaveCosts()
{
    save(*dmExtraSale->cdsCosts, &TdmReport::UpdateCostLookup);
}

void SaveGroups()
{
    save(*dmExtraSale->cdsCostGroups, &TdmReport::UpdateCostGroupLookup);
}

bool AddCostToGroup(qint64 groupId, qint64 costId)
{
    if (groupId <= 0 || costId <= 0 || !JobCostEditingAllowed())
        return false;
    ClientDataSet& items = *dmExtraSale->cdsCostGroupItems;
    try {
        items.append();
        F(items, "GROUP_ID").setAsLargeInt(groupId);
        F(items, "COST_ID").setAsLargeInt(costId);
        // The afterPost handler of this dataset applies the row at once, so a refusal by the
        // database is raised from here too and reaches the catch below.
        items.post();
        return true;
    } catch (const AppError&) {
        // When post itself failed the row is still in Insert and is cancelled; when the apply
        // failed the row is already in the log, and cancelUpdates removes it.
        if (items.state() == DataSetState::Insert)
            items.cancel();
        items.cancelUpdates();
        return false;
    }
}

int CopyGroup(qint64 sourceGroup, qint64 targetGroup)
{
    if (sourceGroup <= 0 || targetGroup <= 0 || sourceGroup == targetGroup)
        return 0;
    RequireJobCostEditing();
    DbConnection& connection = dmMis->sqlConn;
    DbTransactionScope transaction(connection);
    // With costs 1001, 1002 and 1003 in the source and 1002 in the target, two rows are added. The
    // NOT EXISTS test lets a repeated copy add nothing.
    const qint64 added = connection.execute(
        QStringLiteral("INSERT INTO COST_GROUP_ITEMS (GROUP_ID, COST_ID) SELECT :TARGET, S.COST_ID FROM COST_GROUP_ITEMS S"
                       " WHERE S.GROUP_ID = :SOURCE AND NOT EXISTS (SELECT 1 FROM COST_GROUP_ITEMS T"
                       " WHERE T.GROUP_ID = :TARGET AND T.COST_ID = S.COST_ID)"),
        {{QStringLiteral("SOURCE"), sourceGroup}, {QStringLiteral("TARGET"), targetGroup}}, transaction.id());
    transaction.commit();
    ClientDataSet& items = *dmExtraSale->cdsCostGroupItems;
    // The rows were inserted behind the dataset's back, so it is read again, but not while it
    // holds unsaved changes.
    if (items.active() && items.changeCount() == 0)
        items.refresh();
    return int(added);
}

namespace {
const char* const CostsInNoGroup = "SELECT t1.COST_ID, t1.DESCRIPTION FROM COSTS t1 LEFT JOIN COST_GROUP_ITEMS t2"
                                   " ON t2.COST_ID = t1.COST_ID WHERE t2.COST_ID IS NULL";
QString ownCostsSql;

SqlDataSet& costsQuery()
{
    auto* query = dmExtraSale->findChild<SqlDataSet*>(QStringLiteral("qCosts"));
    if (!query)
        throw AppError(QStringLiteral("qCosts"));
    return *query;
}
}

void ShowCostsInNoGroup(bool on)
{
    // Without this return a second switch on would store the no-group statement in ownCostsSql,
    // and the dataset's own statement would be lost.
    if (on == ShowingCostsInNoGroup())
        return;
    ClientDataSet& costs = *dmExtraSale->cdsCosts;
    SqlDataSet& query = costsQuery();
    const bool wasOpen = costs.active();
    costs.close();
    if (on) {
        ownCostsSql = query.sql();
        query.setSql(QString::fromLatin1(CostsInNoGroup));
    } else {
        query.setSql(ownCostsSql);
    }
    if (wasOpen || on)
        costs.open();
}

bool ShowingCostsInNoGroup()
{
    return dmExtraSale && costsQuery().sql() == QLatin1String(CostsInNoGroup);
}

QString CostReferences(qint64 costId)
{
    return references("COSTS", "COST_ID", costId, {});
}

QString GroupReferences(qint64 groupId)
{
    // The items table calls the group's key GROUP_ID, not COST_GROUP_ID, so that column is named
    // to the search explicitly.
    return references("COST_GROUPS", "COST_GROUP_ID", groupId,
                      {{QStringLiteral("COST_GROUP_ITEMS"), QStringLiteral("GROUP_ID")}});
}

DeleteOutcome DeleteCost(ClientDataSet& costs)
{
    const QString referring = costs.isEmpty() ? QString() : CostReferences(F(costs, "COST_ID").asLargeInt());
    return deleteRow(costs, referring, false, &TdmReport::UpdateCostLookup);
}

DeleteOutcome DeleteGroup(ClientDataSet& groups)
{
    const QString referring = groups.isEmpty() ? QString() : GroupReferences(F(groups, "COST_GROUP_ID").asLargeInt());
    return deleteRow(groups, referring, true, &TdmReport::UpdateCostGroupLookup);
}

}
