#include "ledger/MasterDetailSave.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <optional>

namespace {
using ErrorHandler = decltype(DataSetProvider::onUpdateError);

DataSetProvider& providerOf(ClientDataSet& dataSet)
{
    auto* provider = dynamic_cast<DataSetProvider*>(dataSet.provider());
    if (!provider)
        throw AppError(TranslateMessageText(QStringLiteral("Missing data provider")));
    return *provider;
}

void loadDelta(ClientDataSet& holder, const ClientDataSet& source)
{
    holder.close();
    if (source.changeCount() > 0)
        holder.setData(source.delta());
}

bool holdsRows(ClientDataSet& holder)
{
    return holder.active() && !holder.isEmpty();
}

// Applies a change log in the transaction; the number of refused rows
// (LastErrorText holds the first one's message).
int apply(ClientDataSet& dataSet, int transaction)
{
    const UpdateResult result = providerOf(dataSet).applyInTransaction(dataSet, 0, transaction);
    if (result.errorCount() > 0 && LastErrorText.isEmpty())
        LastErrorText = result.refused.front().error.message;
    return result.errorCount();
}

// Header and items, a new header before its items, else the items first.
// The refused rows of the first part that failed; masterFailed tells whose.
int applyMasterDetailUpdates(ClientDataSet& master, ClientDataSet& detail, int transaction, bool& masterFailed)
{
    masterFailed = false;
    const auto applyMaster = [&] {
        const int errors = master.changeCount() > 0 ? apply(master, transaction) : 0;
        masterFailed = errors > 0;
        return errors;
    };
    const auto applyDetail = [&] { return detail.changeCount() > 0 ? apply(detail, transaction) : 0; };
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
    LastErrorText = E.message;
    Response = UpdateErrorResponse::Skip;
}

bool SaveMasterDetail(ClientDataSet& Master, ClientDataSet& Detail, const TDeltaCallback& ParentDeltaCallback,
                      const TDeltaCallback& ChildDeltaCallback)
{
    Master.checkBrowseMode();
    Detail.checkBrowseMode();
    std::optional<ScopedHandler<ErrorHandler>> masterHandler, detailHandler;
    if (auto* provider = dynamic_cast<DataSetProvider*>(Master.provider()))
        masterHandler.emplace(provider->onUpdateError, &TProviderErr::dspUpdateError);
    if (auto* provider = dynamic_cast<DataSetProvider*>(Detail.provider()))
        detailHandler.emplace(provider->onUpdateError, &TProviderErr::dspUpdateError);

    ClientDataSet& parentDelta = *dmMis->cdsParentDelta;
    ClientDataSet& childDelta = *dmMis->cdsChildDelta;
    try {
        loadDelta(parentDelta, Master);
        loadDelta(childDelta, Detail);
    } catch (const AppError& error) {
        LastErrorText = error.message();
        throw;
    }
    if (!holdsRows(parentDelta) && !holdsRows(childDelta))
        return true;

    bool masterFailed = false;
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        if (holdsRows(parentDelta) && ParentDeltaCallback)
            ParentDeltaCallback();
        if (holdsRows(childDelta) && ChildDeltaCallback)
            ChildDeltaCallback();
        for (;;) {
            LastErrorText.clear();
            if (applyMasterDetailUpdates(Master, Detail, scope.id(), masterFailed) == 0) {
                scope.commit();
                return true;
            }
            ShowTranslatedMessage(LastErrorText);
            if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to apply changes again?"))))
                break;
        }
    } catch (const AbortError&) {
        return false;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        ShowTranslatedMessage(error.message());
        return false;
    }
    return cancelChangesAfterFailure(Master, Detail, masterFailed);
}

bool ApplyMasterAndDetail(ClientDataSet& Master, ClientDataSet& Detail)
{
    Master.checkBrowseMode();
    Detail.checkBrowseMode();
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        bool masterFailed = false;
        LastErrorText.clear();
        if (applyMasterDetailUpdates(Master, Detail, scope.id(), masterFailed) > 0)
            throw AppError(LastErrorText);
        scope.commit();
        return true;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        return false;
    }
}
