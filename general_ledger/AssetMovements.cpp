/*
 * Saves the pending asset movements and keeps the asset row in step with them. SaveAssetMovements
 * branches on CLASS of the current asset. For class 1 the change log of the movements becomes a
 * list of signed quantities, each goes through UpdateAssetQuantity, and the movements are applied
 * last, all inside one DbTransactionScope. Otherwise the holder columns are written to the asset
 * first and the movements follow. UpdateAssetQuantity works by SQL in the transaction that
 * dmMain->CallerTransaction reports, so it has to run while the caller's transaction is open to
 * share its fate.
 */
#include "general_ledger/AssetMovements.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QList>
#include <utility>

namespace AssetMovements {

namespace {
// The quantity changes of the movements' change log, in its order: an
// issue lowers the asset, a deletion gives back, a change gives back the
// old quantity and takes the new one.
QList<std::pair<qint64, Money>> quantityChanges(const ClientDataSet& movements)
{
    using RowState = DataPacket::RowState;
    const DataPacket delta = movements.delta();
    const int asset = delta.indexOf(QStringLiteral("ASSET_ID"));
    const int quantity = delta.indexOf(QStringLiteral("QUANTITY"));
    QList<std::pair<qint64, Money>> changes;
    // An edited movement takes two rows of the log, the old values (Original) and then the new
    // ones (Modified). This pointer carries the old half to the next pass; it points into
    // delta.rows, which the loop leaves unchanged.
    const DataPacket::Row* original = nullptr;
    for (const DataPacket::Row& row : delta.rows) {
        const qint64 assetId = row.values[asset].toLongLong();
        const Money amount = moneyOf(row.values[quantity]);
        switch (row.state) {
        case RowState::Inserted:
            changes.append({assetId, amount});
            break;
        case RowState::Deleted:
            // The sign is that of an issue: a deleted movement of 5 gives -5, and subtracting that
            // raises QUANTITY_LEFT by 5.
            changes.append({assetId, -amount});
            break;
        case RowState::Original:
            original = &row;
            changes.append({assetId, -amount});
            break;
        case RowState::Modified: {
            // Only columns with their bit set count as new; the others are taken from the old
            // half. A quantity edited from 5 to 8 on asset 7 yields {7, -5} and {7, 8}, a net
            // issue of 3 more. The size test keeps testBit inside a bit array shorter than the
            // row.
            const bool assetSet = row.changed.size() > asset && row.changed.testBit(asset);
            const bool quantitySet = row.changed.size() > quantity && row.changed.testBit(quantity);
            const qint64 newAsset = assetSet || !original ? assetId : original->values[asset].toLongLong();
            const Money newQuantity = quantitySet || !original ? amount : moneyOf(original->values[quantity]);
            changes.append({newAsset, newQuantity});
            original = nullptr;
            break;
        }
        default:
            break;
        }
    }
    return changes;
}

// The movement's employee and project become the current asset's.
bool assignAssetHolder(ClientDataSet& assets, const ClientDataSet& movements)
{
    assets.edit();
    try {
        for (const char* name : {"EMPLOYEE_ID", "PROJECT_ID"}) {
            const QString column = QString::fromLatin1(name);
            const QVariant value = movements.fieldByName(column).value();
            // Only a differing value is assigned, so a movement that names the present holder sets
            // no field.
            if (assets.fieldByName(column).value() != value)
                assets.fieldByName(column).setValue(value);
        }
        assets.post();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
        if (Dialogs::instance().askYesNoCancel({}, tr("Do you want to cancel modification?")) != DialogAnswer::Yes)
            return false;
        // Yes gives up the holder change and goes on to the result below; another answer has
        // already returned false, which keeps the movements from being applied.
        assets.cancel();
    }
    return assets.changeCount() == 0 || assets.applyUpdates(0) == 0;
}
}

void UpdateAssetQuantity(Money change, qint64 asset)
{
    if (asset == 0 || change.isZero())
        return;
    // Read and write share the caller's transaction, so a second movement of the same asset sees
    // the first: issues of 2 and 3 from 10 go to 8 and then to 5.
    const std::optional<int> transaction = dmMain->CallerTransaction();
    QString statement;
    // Each try reads afresh. With 10 read and a change of 3, 7 is written only where the row still
    // holds 10; if the next read finds 8, that try writes 5.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DbQuery read(dmMis->sqlConn, QStringLiteral("SELECT QUANTITY_LEFT FROM ASSETS WHERE ASSET_ID = :ASSET_ID"));
        read.setTransaction(transaction);
        read.setParam(QStringLiteral("ASSET_ID"), asset);
        read.open();
        if (read.eof())
            throw AppError(tr("The asset was not found") + QStringLiteral(": ") + QString::number(asset));
        const QVariant before = read.value(0);
        const Money left = moneyOf(before) - change;
        // A null quantity needs its own statement, because in SQL a comparison with null by "="
        // matches no row and all three tries would fail. OLD_VALUE exists only in the other
        // statement, hence the same test before it is bound.
        DbQuery write(dmMis->sqlConn, before.isNull() ? QStringLiteral("UPDATE ASSETS SET QUANTITY_LEFT = :NEW_VALUE"
                                                                       " WHERE ASSET_ID = :ASSET_ID AND QUANTITY_LEFT IS NULL")
                                                      : QStringLiteral("UPDATE ASSETS SET QUANTITY_LEFT = :NEW_VALUE"
                                                                       " WHERE ASSET_ID = :ASSET_ID AND QUANTITY_LEFT = :OLD_VALUE"));
        write.setTransaction(transaction);
        write.setParam(QStringLiteral("NEW_VALUE"), QVariant::fromValue(left));
        write.setParam(QStringLiteral("ASSET_ID"), asset);
        if (!before.isNull())
            write.setParam(QStringLiteral("OLD_VALUE"), before);
        statement = write.sql();
        write.execute();
        if (write.rowsAffected() > 0)
            return;
    }
    LastFailedSql = statement;
    throw AppError(tr("Tried 3 times to apply this SQL Statement with no success, (") + statement + u')');
}

TSaveOutcome SaveAssetMovements()
{
    ClientDataSet& movements = *dmMain->cdsAssMovements;
    ClientDataSet& assets = *dmMain->cdsAssets;
    // An open edit enters the change log only when posted, so this has to come before
    // changeCount().
    if (movements.state() != DataSetState::Browse)
        movements.post();
    if (movements.changeCount() == 0)
        return TSaveOutcome::NothingToSave;
    const bool consumable = assets.active() && !assets.isEmpty() && assets.fieldByName(QStringLiteral("CLASS")).asInteger() == 1;
    if (!consumable) {
        try {
            if (assignAssetHolder(assets, movements) && movements.applyUpdates(0) == 0)
                return TSaveOutcome::Saved;
        } catch (const AppError& error) {
            LastErrorText = error.message();
        }
        inform("Updates failed, wait and try again");
        return TSaveOutcome::Failed;
    }
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        for (const auto& [asset, change] : quantityChanges(movements))
            UpdateAssetQuantity(change, asset);
        // Rows refused by applyUpdates come back as a count. Raising an error here leaves the
        // scope before commit(), so the quantities already changed are not kept without their
        // movements.
        if (movements.applyUpdates(0) > 0)
            throw AppError(tr("Updates failed, wait and try again"));
        scope.commit();
    } catch (const AppError& error) {
        LastErrorText = error.message();
        inform("Updates will be canceled. Have database manager to correct the asset quantity");
        movements.cancelUpdates();
        return TSaveOutcome::Failed;
    }
    return TSaveOutcome::Saved;
}
}
