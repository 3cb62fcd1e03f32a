/*
 * Stores a saved or deleted currency together with the CURRENCY_ID link of its rate row. Both
 * operations go through applyAndUnlink() inside one transaction, commit, and then refresh the open
 * rate list, which would otherwise show the old links. The order matters: the unlink compares with
 * the CURRENCY table, so it has to run after the currency's own change was applied.
 */
#include "banking/CurrencyRecord.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"

namespace CurrencyRecord {
namespace {
Field& field(const ClientDataSet& dataSet, const char* name)
{
    return dataSet.fieldByName(QString::fromLatin1(name));
}

AppError notSaved()
{
    return AppError(TranslateMessageText(
        QStringLiteral("The changes you made was not saved... make sure you entered all required data. Text field longer than the "
                       "database field length will not be truncated... they will generate an error so make sure all text length is ok")));
}

// Applies the currencies' change log in the scope's transaction, then
// unlinks every rate row whose currency no longer stands for its ISO
// currency.
void applyAndUnlink(ClientDataSet& currencies, DbTransactionScope& scope)
{
    if (currencies.applyUpdates(0) > 0)
        throw notSaved();
    // If currency 7 moves from ISO 840 to 978, the 840 rate row still says 7 but no currency 7
    // with CONT_CODE 840 exists, so its link becomes NULL. A deleted currency matches nothing and
    // its rate row loses the link the same way.
    dmMis->sqlConn.execute(QStringLiteral("UPDATE CURRENCY_RATES R SET R.CURRENCY_ID = NULL WHERE R.CURRENCY_ID IS NOT NULL"
                                          " AND NOT EXISTS (SELECT 1 FROM CURRENCY C WHERE C.CURRENCY_ID = R.CURRENCY_ID"
                                          " AND C.CONT_CODE = R.ISO_CURR_ID)"),
                           {}, scope.id());
}

void refreshRates()
{
    if (dmMain->cdsXchngRates->active())
        dmMain->cdsXchngRates->refresh();
}
}

QString SaveCurrency()
{
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    if (currencies.state() != DataSetState::Browse)
        currencies.post();
    // Without pending changes the ISO check and the warning are passed over too.
    if (currencies.changeCount() == 0)
        return {};
    const int iso = field(currencies, "CONT_CODE").asInteger();
    if (iso == 0)
        throw AppError(QStringLiteral("You have to select the country currency"));
    const int id = field(currencies, "CURRENCY_ID").asInteger();
    {
        DbTransactionScope scope(dmMis->sqlConn);
        applyAndUnlink(currencies, scope);
        dmMis->sqlConn.execute(QStringLiteral("UPDATE CURRENCY_RATES SET CURRENCY_ID = :ID WHERE ISO_CURR_ID = :ISO"),
                               {{QStringLiteral("ID"), id}, {QStringLiteral("ISO"), iso}}, scope.id());
        scope.commit();
    }
    refreshRates();
    // The test on 0 keeps a company without a currency from matching a currency row without an id.
    const bool companyCurrency = field(*dmMis->cdsCompany, "CURRENCY_ID").asInteger() == id && id != 0;
    if (!companyCurrency || field(currencies, "EXCHANGE_GAIN_LOSE_ACC_ID").asInteger() != 0)
        return {};
    return TranslateMessageText(QStringLiteral(
               "The gain/loss account was not set. It is required if your company pays for purchases using credit cards."))
           + QStringLiteral("\n\r") + TranslateMessageText(QStringLiteral("Reedit the record and have the account set"));
}

void DeleteCurrency()
{
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    if (currencies.isEmpty())
        return;
    // Removes the row from the dataset; the database sees the delete when applyAndUnlink() applies
    // the change log.
    currencies.deleteRecord();
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        applyAndUnlink(currencies, scope);
        scope.commit();
    } catch (const AppError&) {
        // The currency stays, as on the screen before the delete.
        currencies.cancelUpdates();
        throw;
    }
    refreshRates();
}

}
