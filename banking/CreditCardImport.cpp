/*
 * Turns the rows of a data packet file into new credit cards, matching columns by name. Every row
 * is checked before the card dataset receives any of them; the reasons gathered along the way go
 * to a file and end the run. Only a file without faults reaches saveAll, which appends the cards
 * to the shared dataset and applies them together, clearing them out again on failure.
 */
#include "banking/CreditCardImport.h"

#include "banking/CreditCards.h"
#include "foundation/ImportFile.h"
#include "foundation/Translate.h"
#include "ledger/DocumentImport.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/db/DbTransactionScope.h"
#include "sales/CustomerPaymentSave.h"
#include "startup/MisDm.h"

namespace CreditCardImport {

namespace {
// A column the file lacks and an empty value both give null, so callers need one test. The pointer
// follows the row set: it shows the current row, not a copy.
const Field* given(const ClientDataSet& row, const char* name)
{
    const Field* field = row.findField(QString::fromLatin1(name));
    return field && !field->isNull() ? field : nullptr;
}

// A hit moves the current row of the shared list.
bool known(ClientDataSet& list, const char* key, const QVariant& value)
{
    return list.opened().locate(QString::fromLatin1(key), value);
}

QString textFault(const ClientDataSet& row, const ClientDataSet& cards)
{
    for (int i = 0; i < row.fieldCount(); ++i) {
        const Field& source = row.field(i);
        const Field* target = cards.findField(source.fieldName());
        if (!target || !target->isDataField() || source.isNull() || target->dataType() != FieldType::String)
            continue;
        // A target size of 0 sets no limit. The text is measured as the file has it, so a card
        // number must fit before appendCard shortens it.
        if (target->size() > 0 && source.asString().size() > target->size())
            return TranslateMessageText(QStringLiteral("The field %1 is longer than %2 characters"))
                .arg(source.fieldName())
                .arg(target->size());
    }
    return {};
}

// Why the row cannot become a card; empty when it can.
QString rowFault(const ClientDataSet& row, const ClientDataSet& cards)
{
    const Field* name = given(row, "DESCRIPTION");
    if (!name || name->asString().trimmed().isEmpty())
        return TranslateMessageText(QStringLiteral("The card name is missing"));
    const Field* kind = given(row, "CARD_TYPE");
    if (kind && kind->asInteger() != 0 && kind->asInteger() != 1)
        return TranslateMessageText(QStringLiteral("The card kind %1 is not known")).arg(kind->asString());
    // Only the first fault found is reported, so a corrected row can come back with another
    // reason.
    if (const QString fault = textFault(row, cards); !fault.isEmpty())
        return fault;
    const Field* bank = given(row, "BANK_ID");
    const Field* fee = given(row, "FEE_RATE");
    // A fee rate of 0 counts as missing for kind 0.
    if (kind && kind->asInteger() == 0 && (!bank || !fee || fee->asFloat() == 0.0))
        return TranslateMessageText(QStringLiteral("The Bank and the card fee rate are required"));
    // Checked for a purchase card as well, although appendCard clears its bank afterwards.
    if (bank && !known(*dmMain->cdsBanks, "BANK_ID", bank->value()))
        return TranslateMessageText(QStringLiteral("The bank %1 is not known")).arg(bank->asString());
    const Field* account = given(row, "ACCOUNT_ID");
    if (account && !known(*dmMain->cdsAccounts, "ACCOUNT_ID", account->value()))
        return TranslateMessageText(QStringLiteral("The account %1 is not known")).arg(account->asString());
    return {};
}

// A new card of the row's values; a purchase card keeps no bank or fee.
void appendCard(const ClientDataSet& row, ClientDataSet& cards)
{
    cards.append();
    for (int i = 0; i < row.fieldCount(); ++i) {
        const Field& source = row.field(i);
        Field* target = cards.findField(source.fieldName());
        // Skipping CARD_ID keeps the file's keys from clashing with cards already there. An empty
        // source leaves the value the new row started with.
        if (!target || !target->isDataField() || target->readOnly() || source.isNull()
            || source.fieldName() == QLatin1String("CARD_ID"))
            continue;
        target->setValue(source.value());
    }
    Field& number = cards.fieldByName(QStringLiteral("CARD_NO"));
    if (!number.isNull())
        number.setAsString(CardNumberTail(number.asString()));
    // Has to follow the copy loop, which may just have filled both columns.
    if (cards.fieldByName(QStringLiteral("CARD_TYPE")).asInteger() != 0) {
        cards.fieldByName(QStringLiteral("BANK_ID")).clear();
        cards.fieldByName(QStringLiteral("FEE_RATE")).clear();
    }
    cards.post();
}

// Every card in one transaction; the book's refusal names its cause.
void saveAll(ClientDataSet& rows, ClientDataSet& cards)
{
    DbTransactionScope transaction(dmMis->sqlConn);
    QString refusal;
    // The handler writes into the local text above, so it must not outlive this function. It is
    // needed because applyUpdates returns only a count and the database's message would be lost.
    ScopedHandler keepCause(cards.onReconcileError,
                            [&refusal](ClientDataSet&, const ReconcileError& error, UpdateKind, ReconcileAction& action) {
                                refusal = error.message;
                                action = ReconcileAction::Abort;
                            });
    try {
        for (rows.first(); !rows.eof(); rows.next())
            appendCard(rows, cards);
        // Zero tolerated errors: the first refused card fails the whole file.
        if (cards.applyUpdates(0) > 0)
            throw AppError(TranslateMessageText(QStringLiteral("The database refused the card")) + QStringLiteral(": ") + refusal);
    } catch (...) {
        // A failure inside appendCard can leave a row half entered; it is cancelled first, then
        // cancelUpdates drops the cards already posted. Left in the shared dataset, they would go
        // out with its next save.
        if (cards.state() != DataSetState::Browse)
            cards.cancel();
        cards.cancelUpdates();
        throw;
    }
    transaction.commit();
}
}

Result ImportCards(const QString& fileName)
{
    if (!CardEditingAllowed())
        fail("You are not allowed to add cards");
    ClientDataSet rows;
    ImportFile::LoadDataPacket(rows, fileName);
    ClientDataSet& cards = dmMain->cdsCreditCards->opened();
    // Settles a card still being edited before new rows are appended.
    cards.checkBrowseMode();
    RefusedRows rejects(rows);
    // Goes on after a fault, so one run lists every refused row.
    for (rows.first(); !rows.eof(); rows.next())
        if (const QString fault = rowFault(rows, cards); !fault.isEmpty())
            rejects.Add(rows, fault);
    Result result;
    if (rejects.Count() > 0) {
        result.rejected = rejects.Count();
        result.rejectedFile = rejects.WriteBeside(fileName);
        return result;
    }
    saveAll(rows, cards);
    result.taken = rows.recordCount();
    return result;
}

}
