/*
 * Writes the change logs of a header dataset and of its items dataset in one transaction on
 * dmMis->sqlConn, committed only when no row was refused. The two saves with callbacks first copy
 * both logs into the shared delta datasets of dmMis, then run callbacks and applies through
 * RunRetryingUpdateConflicts; the plain apply skips the copying. One routine fixes the order of
 * header and items for every save and tells which part was refused. LastErrorText carries the
 * reason from the place of failure to the message or the raised error, so it is cleared before
 * each attempt.
 */
#include "ledger/MasterDetailSave.h"

#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <list>

namespace {
using ErrorHandler = decltype(DataSetProvider::onUpdateError);

// Raises for a dataset whose provider is missing or of another class, since apply needs
// applyInTransaction of DataSetProvider.
DataSetProvider& providerOf(ClientDataSet& dataSet)
{
    auto* provider = dynamic_cast<DataSetProvider*>(dataSet.provider());
    if (!provider)
        throw AppError(TranslateMessageText(QStringLiteral("Missing data provider")));
    return *provider;
}

void loadDelta(ClientDataSet& holder, const ClientDataSet& source)
{
    // Closed first, so a source without changes leaves the holder closed and holdsRows answers
    // false; otherwise the rows of an earlier save would reach the callbacks.
    holder.close();
    if (source.changeCount() > 0)
        holder.setData(source.delta());
}

bool holdsRows(ClientDataSet& holder)
{
    return holder.active() && !holder.isEmpty();
}

// Applies a change log in the transaction; the number of refused rows
// (LastErrorText holds the first one's message). wholeOrNothing: the
// caller rolls back the whole transaction once a row is refused.
int apply(ClientDataSet& dataSet, int transaction, bool wholeOrNothing)
{
    const UpdateResult result = providerOf(dataSet).applyInTransaction(dataSet, 0, transaction, wholeOrNothing);
    // A message the update-error handler has already stored is kept; the refused list only fills
    // the gap when no handler is attached or it left no text.
    if (result.errorCount() > 0 && LastErrorText.isEmpty())
        LastErrorText = result.refused.front().error.message;
    return result.errorCount();
}

// Header and items, a new header before its items, else the items first.
// The refused rows of the first part that failed; masterFailed tells whose.
int applyMasterDetailUpdates(ClientDataSet& master, ClientDataSet& detail, int transaction, bool& masterFailed,
                             bool wholeOrNothing = false)
{
    // Stays false when the items are refused, so a nonzero result together with false points to
    // the detail.
    masterFailed = false;
    const auto applyMaster = [&] {
        const int errors = master.changeCount() > 0 ? apply(master, transaction, wholeOrNothing) : 0;
        masterFailed = errors > 0;
        return errors;
    };
    const auto applyDetail = [&] { return detail.changeCount() > 0 ? apply(detail, transaction, wholeOrNothing) : 0; };
    // A new header has to exist before items can refer to it. With a new header and three items, a
    // refused header returns at once and the items are not tried.
    if (master.updateStatus() == UpdateStatus::Inserted) {
        if (const int errors = applyMaster())
            return errors;
        return applyDetail();
    }
    if (const int errors = applyDetail())
        return errors;
    return applyMaster();
}

void cancelAndRefresh(ClientDataSet& dataSet, bool wholeDataSet)
{
    dataSet.cancelUpdates();
    // Cancelling an inserted header can leave no row at all, and then there is nothing to fetch
    // again.
    if (dataSet.isEmpty())
        return;
    if (wholeDataSet)
        dataSet.refresh();
    else
        refreshRecord(dataSet);
}

// After a refused retry, the transaction rolled back: whether the user
// drops the changes (cancelled in both datasets).
bool cancelChangesAfterFailure(ClientDataSet& master, ClientDataSet& detail, bool masterFailed)
{
    const QString question = masterFailed
                                 ? QStringLiteral("The master table was not updated. Changes can be kept or canceled. Do you"
                                                  " want to cancel changes?")
                                 : QStringLiteral("The detail table was not updated. Changes can be kept or canceled. Do you"
                                                  " want to cancel changes?");
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(question)))
        return false;
    // The refused part is cancelled in any case, the other one only when it has changes of its
    // own. The header is read again by its row, the items as a whole dataset.
    if (master.changeCount() > 0 || masterFailed)
        cancelAndRefresh(master, false);
    if (detail.changeCount() > 0 || !masterFailed)
        cancelAndRefresh(detail, true);
    return true;
}
}

void TProviderErr::dspUpdateError(DataSetProvider&, ClientDataSet&, const UpdateError& E, UpdateKind,
                                  UpdateErrorResponse& Response)
{
    // The provider calls this while it applies, so the text is in place by the time apply looks at
    // the result.
    LastErrorText = E.message;
    Response = UpdateErrorResponse::Skip;
}

namespace {
// The change logs of both datasets in the delta holders; false when there
// is no change at all.
bool loadDeltas(ClientDataSet& master, ClientDataSet& detail)
{
    // Has to come before the logs are copied: a row still being edited is not in the change log
    // yet.
    master.checkBrowseMode();
    detail.checkBrowseMode();
    try {
        loadDelta(*dmMis->cdsParentDelta, master);
        loadDelta(*dmMis->cdsChildDelta, detail);
    } catch (const AppError& error) {
        // Both callers run this outside their own try block, so a failure here leaves even
        // SaveMasterDetail as an exception, not as false.
        LastErrorText = error.message();
        throw;
    }
    return holdsRows(*dmMis->cdsParentDelta) || holdsRows(*dmMis->cdsChildDelta);
}

// The holders are filled once for a save, so when a lost transaction is run again the callbacks
// find them as the earlier run left them.
void runCallbacks(const TDeltaCallback& parent, const TDeltaCallback& child)
{
    if (holdsRows(*dmMis->cdsParentDelta) && parent)
        parent();
    if (holdsRows(*dmMis->cdsChildDelta) && child)
        child();
}

// The providers' update-error handler is TProviderErr's while it lives.
class ProviderErrorHandlers {
public:
    ProviderErrorHandlers(ClientDataSet& master, ClientDataSet& detail)
    {
        // A dataset without a DataSetProvider is passed over here; providerOf raises for it later,
        // if it has changes to apply.
        for (ClientDataSet* dataSet : {&master, &detail})
            if (auto* provider = dynamic_cast<DataSetProvider*>(dataSet->provider()))
                m_handlers.emplace_back(provider->onUpdateError, &TProviderErr::dspUpdateError);
    }

private:
    // A list builds its elements in place and does not move them when it grows, so each scoped
    // handler stays where it was made.
    std::list<ScopedHandler<ErrorHandler>> m_handlers;
};
}

bool SaveMasterDetail(ClientDataSet& Master, ClientDataSet& Detail, const TDeltaCallback& ParentDeltaCallback,
                      const TDeltaCallback& ChildDeltaCallback, const std::function<void()>& BeforeRetry)
{
    // Lives until the function returns, so the handlers cover each repeated transaction as well.
    const ProviderErrorHandlers handlers(Master, Detail);
    if (!loadDeltas(Master, Detail))
        return true;
    bool masterFailed = false;
    bool saved = false;
    try {
        RunRetryingUpdateConflicts(
            [&] {
                // The scope ends with the lambda, so an uncommitted transaction is over before the
                // user is asked about dropping the changes and the datasets are refreshed.
                DbTransactionScope scope(dmMis->sqlConn);
                runCallbacks(ParentDeltaCallback, ChildDeltaCallback);
                // Another attempt stays in the same transaction, where the callbacks' writes still
                // stand; running the callbacks again would write them twice.
                for (;;) {
                    LastErrorText.clear();
                    if (applyMasterDetailUpdates(Master, Detail, scope.id(), masterFailed) == 0) {
                        scope.commit();
                        // Set after the commit, so a commit that raises leaves it false.
                        saved = true;
                        return;
                    }
                    ShowTranslatedMessage(LastErrorText);
                    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to apply changes again?"))))
                        return;
                }
            },
            BeforeRetry);
        if (saved)
            return true;
    } catch (const AbortError&) {
        // An abort ends the save without a message; the changes stay in the datasets.
        return false;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        ShowTranslatedMessage(error.message());
        return false;
    }
    // Reached only when a row was refused and the user declined another attempt.
    return cancelChangesAfterFailure(Master, Detail, masterFailed);
}

namespace {
// Callbacks and applies in one transaction; a refused row rolls everything
// back and raises its reason: no part of it is tried again.
void saveWholeOrNothing(ClientDataSet& master, ClientDataSet& detail, const TDeltaCallback& parent,
                        const TDeltaCallback& child)
{
    DbTransactionScope scope(dmMis->sqlConn);
    runCallbacks(parent, child);
    bool masterFailed = false;
    // apply fills only an empty LastErrorText, so an older text left here would be raised as the
    // reason.
    LastErrorText.clear();
    // Leaving by the exception skips the commit, which also undoes what the callbacks wrote.
    if (applyMasterDetailUpdates(master, detail, scope.id(), masterFailed, true) > 0)
        throw AppError(LastErrorText);
    scope.commit();
}
}

void SaveMasterDetailOrRaise(ClientDataSet& Master, ClientDataSet& Detail, const TDeltaCallback& ParentDeltaCallback,
                             const TDeltaCallback& ChildDeltaCallback, const std::function<void()>& BeforeRetry)
{
    const ProviderErrorHandlers handlers(Master, Detail);
    if (!loadDeltas(Master, Detail))
        return;
    try {
        RunRetryingUpdateConflicts([&] { saveWholeOrNothing(Master, Detail, ParentDeltaCallback, ChildDeltaCallback); },
                                   BeforeRetry);
    } catch (const AppError& error) {
        // Set again because the error may come from a callback or the commit and not from a
        // refused row.
        LastErrorText = error.message();
        throw;
    }
}

bool ApplyMasterAndDetail(ClientDataSet& Master, ClientDataSet& Detail)
{
    Master.checkBrowseMode();
    Detail.checkBrowseMode();
    try {
        // No handler is attached and the delta datasets are not touched, so a refused row's reason
        // comes from the result's refused list. Two empty change logs count no errors and give
        // true.
        RunRetryingUpdateConflicts([&] { saveWholeOrNothing(Master, Detail, {}, {}); });
        return true;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        return false;
    }
}
