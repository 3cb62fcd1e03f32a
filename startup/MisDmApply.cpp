// The multi-dataset apply, the master/detail save, the reconcile-error
// handlers and the edit-state flags of the first data module.

#include "startup/MisDm.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/ReconcileErrorDialog.h"

namespace {
// The text of the refused row's field at index (empty when it has none).
QString fieldText(const ReconcileError& E, int index)
{
    if (!E.delta || index >= E.delta->fieldCount())
        return {};
    return E.delta->field(index).asString();
}

bool mergedOrCorrected(ReconcileAction action)
{
    return action == ReconcileAction::Merge || action == ReconcileAction::Correct;
}
}

// Must run after the eight datasets in the loop have been created, since their pointers are
// written through without a check. The two delta datasets get this module as their parent, which
// deletes them with it.
void TdmMis::SetUpMultiDataSetApply()
{
    cdsParentDelta = new ClientDataSet(this);
    cdsParentDelta->setObjectName(QStringLiteral("cdsParentDelta"));
    cdsChildDelta = new ClientDataSet(this);
    cdsChildDelta->setObjectName(QStringLiteral("cdsChildDelta"));
    // The handler holds a bare pointer to this module, so none of the datasets may report an error
    // after the module is gone.
    const auto general = [this](ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                                ReconcileAction& Action) { GeneralReconcileError(DataSet, E, UpdateKind, Action); };
    for (ClientDataSet* dataSet : {cdsBranches, cdsDepartments, cdsBrDepartments, cdsBrDivisions, cdsEmployees,
                                   cdsEmpAccess, cdsGlobalConfigData, cdsGlobalConfigDetails})
        dataSet->onReconcileError = general;
}

// Saves one or two datasets as a unit, CDS1 first. With TransWasStarted the writes join the
// caller's LastTrans and ending it is left to the caller; otherwise a transaction is opened and
// ended here. FailedKept leaves the changes pending for another try, FailedDiscarded means the
// user dropped them.
TdmMis::ApplyOutcome TdmMis::UpdateMasterDetail(ClientDataSet* CDS1, ClientDataSet* CDS2, bool TransWasStarted)
{
    // Without a first dataset nothing is saved, even when CDS2 is given.
    if (!CDS1)
        return ApplyOutcome::Applied;
    // The position in this list ties together a dataset, its delta and its provider in the calls
    // below, so the three lists must keep the same order and length.
    DataSetList dataSets{CDS1};
    if (CDS2)
        dataSets.append(CDS2);
    bool applied = false;
    try {
        // Collecting comes before any transaction: an edit that can't be posted or a missing
        // provider ends the save with nothing written.
        DeltaList deltas = CollectDeltas(dataSets);
        const ProviderList providers = CollectProviders(dataSets);
        QString errorText;
        if (TransWasStarted)
            ApplyDeltas(dataSets, deltas, providers, errorText, LastTrans);
        else
            ApplyDeltasInTransaction(dataSets, deltas, providers, errorText);
        if (errorText.isEmpty()) {
            applied = true;
            if (!TransWasStarted) // else the logs follow the caller's commit or rollback
                ReconcileDeltas(dataSets, deltas, providers);
            return ApplyOutcome::Applied;
        }
        ShowTranslatedMessage(errorText);
        if (!GenUtil::ConfirmYesNoCancel(TranslateMessageText(QStringLiteral("Do you want to cancel modifications?"))))
            return ApplyOutcome::FailedKept;
        // Both datasets are reset, not just the refused one, because they were to be saved
        // together.
        for (ClientDataSet* dataSet : dataSets) {
            if (dataSet->changeCount() > 0)
                dataSet->cancelUpdates();
        }
        return ApplyOutcome::FailedDiscarded;
    } catch (const AppError& error) {
        // Before the apply (a pending edit's validation) the change logs are
        // untouched; after it (a failed refresh) the changes are in the database.
        ShowTranslatedMessage(error.message());
        return applied ? ApplyOutcome::Applied : ApplyOutcome::FailedKept;
    }
}

// Gives one entry per dataset, in the same order. A changed master with an unchanged detail gives
// a log followed by an empty entry.
TdmMis::DeltaList TdmMis::CollectDeltas(const DataSetList& DataSets)
{
    // A separate pass, so that pending edits in all the datasets are settled before the first
    // change count is read.
    for (ClientDataSet* dataSet : DataSets)
        dataSet->checkBrowseMode();
    DeltaList deltas;
    for (ClientDataSet* dataSet : DataSets) {
        if (dataSet->changeCount() == 0) {
            deltas.append(std::nullopt);
            continue;
        }
        UpdateResult log;
        log.delta = dataSet->delta();
        deltas.append(std::move(log));
    }
    return deltas;
}

TdmMis::ProviderList TdmMis::CollectProviders(const DataSetList& DataSets)
{
    ProviderList providers;
    for (ClientDataSet* dataSet : DataSets) {
        // The cast gives null both for a dataset without a provider and for a provider of another
        // kind; either one stops the save here.
        auto* provider = dynamic_cast<DataSetProvider*>(dataSet->provider());
        if (!provider)
            throw AppError(QStringLiteral("Missing data provider"));
        providers.append(provider);
    }
    return providers;
}

// On return an empty Delta means nothing is left to save for this dataset; a filled one holds the
// refused result with its errors.
void TdmMis::ApplyDeltaToProvider(ClientDataSet& DataSet, DataSetProvider& Provider,
                                  std::optional<UpdateResult>& Delta, int TransId)
{
    if (!Delta)
        return;
    // The provider is handed the dataset itself; the log in Delta only tells that there is
    // something to send. The 0 allows no errors.
    UpdateResult result = Provider.applyInTransaction(DataSet, 0, TransId);
    if (result.errorCount() == 0) {
        Delta.reset();
        return;
    }
    Delta = std::move(result); // refused as a whole: nothing of this log stays written
    // Leaves the loop in ApplyDeltas, so the datasets after this one are not sent.
    throw AbortError();
}

// Sends the datasets in list order and turns an AppError into ErrorText. If the master goes
// through and the detail is refused, the master's rows are already written, so whoever owns the
// transaction must roll it back.
void TdmMis::ApplyDeltas(const DataSetList& DataSets, DeltaList& Deltas, const ProviderList& Providers,
                         QString& ErrorText, int TransId)
{
    ErrorText.clear();
    try {
        for (qsizetype i = 0; i < DataSets.size(); ++i)
            ApplyDeltaToProvider(*DataSets[i], *Providers[i], Deltas[i], TransId);
    } catch (const AppError& error) {
        ErrorText = error.message();
    }
}

void TdmMis::ApplyDeltasInTransaction(const DataSetList& DataSets, DeltaList& Deltas, const ProviderList& Providers,
                                      QString& ErrorText)
{
    // The scope's own rollback only serves an exception that is no AppError;
    // the failures of the apply roll back below, where a failing rollback is
    // reported. Committing merges the applied change logs.
    DbTransactionScope transaction(sqlConn, MultiDataSetTransId);
    ApplyDeltas(DataSets, Deltas, Providers, ErrorText, MultiDataSetTransId);
    if (ErrorText.isEmpty()) {
        try {
            transaction.commit();
            return;
        } catch (const AppError& error) {
            ErrorText = error.message();
        }
    }
    // Reached after a failed apply and after a failed commit alike; in both cases ErrorText is
    // already set for the caller.
    transaction.rollback();
}

// Finishes a save after its transaction has ended. A log still filled goes back to its provider,
// and the return then skips merging and refreshing, so the change logs are not touched here.
void TdmMis::ReconcileDeltas(const DataSetList& DataSets, const DeltaList& Deltas, const ProviderList& Providers)
{
    for (qsizetype i = 0; i < DataSets.size(); ++i) {
        if (Deltas[i]) {
            Providers[i]->reconcile(*DataSets[i], *Deltas[i]);
            return;
        }
    }
    // Runs backwards, so the detail (index 1) is merged and refreshed before the master (index 0).
    for (qsizetype i = DataSets.size() - 1; i >= 0; --i) {
        ClientDataSet& dataSet = *DataSets[i];
        // The log is emptied before the refresh, because a client dataset can't be refreshed while
        // it has pending changes.
        if (dataSet.changeCount() > 0)
            dataSet.mergeChangeLog();
        dataSet.refresh();
    }
}

void TdmMis::GeneralReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                                   ReconcileAction& Action)
{
    Action = ReconcileErrorDialog::instance().ask(DataSet, E, UpdateKind, Action);
}

// Asks the user about a refused row and records its first field as the key when the answer is
// merge or correct.
void TdmMis::OneKeyReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                                  ReconcileAction& Action)
{
    // While ReAppliedUpdates is set no question is asked, and Action keeps the value it came in
    // with.
    if (ReAppliedUpdates)
        return;
    const QString key = fieldText(E, 0);
    Action = ReconcileErrorDialog::instance().ask(DataSet, E, UpdateKind, Action);
    if (mergedOrCorrected(Action))
        arOneKeyReconcilCorrectedErrors.append(key);
}

// Works as OneKeyReconcileError does, with the first two fields as the key. A row with a single
// field gives an empty second part.
void TdmMis::TwoKeysReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                                   ReconcileAction& Action)
{
    if (ReAppliedUpdates)
        return;
    const std::pair<QString, QString> keys{fieldText(E, 0), fieldText(E, 1)};
    Action = ReconcileErrorDialog::instance().ask(DataSet, E, UpdateKind, Action);
    if (mergedOrCorrected(Action))
        arTwoKeysReconcilCorrectedErrors.append(keys);
}

// Raises one flag and clears none: an Insert followed by a Delete leaves both Inserting and
// Deleting true until they are reset elsewhere.
void TdmMis::SetDbUpdateAction(UpdateKind UpdateKind)
{
    switch (UpdateKind) {
    case UpdateKind::Modify:
        updating = true;
        break;
    case UpdateKind::Insert:
        Inserting = true;
        break;
    case UpdateKind::Delete:
        Deleting = true;
        break;
    }
}

// The caller gets no result: an AppError is shown here and goes no further.
void TdmMis::UpdateServer(ClientDataSet& DataSet)
{
    try {
        DataSet.applyUpdates(0);
    } catch (const AppError& error) {
        ShowTranslatedMessage(error.message());
    }
}
