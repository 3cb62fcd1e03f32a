/*
 * Repairs journal vouchers and vendor invoices whose posted state blocks normal correction.
 * RepairKinds pairs each kind's datasets with the actions it permits. Deleting logs the removals
 * in the datasets and sends them through ApplyTogether at once, while unposting an invoice leaves
 * a pending change that the caller still has to apply.
 */
#include "startup/FixUnpostedEntries.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"

#include <QObject>

namespace {
ClientDataSet* named(QObject* module, const char* name)
{
    return module ? module->findChild<ClientDataSet*>(QString::fromLatin1(name)) : nullptr;
}

// Only the value 1 counts as posted; an empty dataset counts as unposted, so callers that need a
// record test for that themselves.
bool posted(const ClientDataSet& header)
{
    return !header.isEmpty() && header.fieldByName(QStringLiteral("POSTED")).asInteger() == 1;
}

void showMessage(const char* text)
{
    Dialogs::instance().showMessage(DialogKind::Message, {}, TranslateMessageText(QString::fromUtf8(text)));
}
}

QList<RepairKind> RepairKinds(QObject* mainModule, QObject* salesModule)
{
    // The order must match RepairKindIndex, whose values serve as positions here: VendorInvoices
    // is 1, the second entry.
    return {
        {"Journal Voucher", named(mainModule, "cdsJournals"), named(mainModule, "cdsJournalItems"),
         QStringLiteral("POSTED = 0"), true, false},
        {"Account Payable Invoice", named(salesModule, "cdsVendInvoice"), named(salesModule, "cdsVendInvItems"),
         QStringLiteral("POSTED = 1"), false, true},
        {"Account Receivable Invoice", nullptr, nullptr, {}, false, false},
    };
}

bool FixUnpostedEntries::DeleteMasterDetail(DbConnection& connection, ClientDataSet& header, ClientDataSet& lines)
{
    if (header.isEmpty())
        return false;
    if (posted(header))
        throw AppError(QStringLiteral("The record is posted, It can not be deleted, a correcting record should be created"));
    if (Dialogs::instance().askYesNoCancel(
            {}, TranslateMessageText(QStringLiteral("Sure you want to delete?, all detail items will be deleted too")))
        != DialogAnswer::Yes)
        return false;
    // Every record the dataset shows is deleted, so it must be limited to the lines of the current
    // header.
    lines.first();
    while (!lines.isEmpty())
        lines.deleteRecord();
    header.deleteRecord();
    ApplyTogether(connection, lines, &header);
    return true;
}

void FixUnpostedEntries::ApplyTogether(DbConnection& connection, ClientDataSet& first, ClientDataSet* second)
{
    // An edit still open is settled first, since ApplyUpdatesOrRaise returns early when the change
    // count is 0.
    first.checkBrowseMode();
    if (second)
        second->checkBrowseMode();
    DbTransactionScope scope(connection);
    // A refusal throws here, so commit is not reached and the second dataset is not sent.
    ApplyUpdatesOrRaise(first, ReconcileAction::Abort);
    if (second)
        ApplyUpdatesOrRaise(*second, ReconcileAction::Abort);
    scope.commit();
}

void FixUnpostedEntries::CheckVoucherUnpostable(const ClientDataSet& vouchers)
{
    // With no current voucher this passes silently.
    if (posted(vouchers))
        throw AppError(QStringLiteral("This record can not be unposted, a correcting record should be created"));
}

bool FixUnpostedEntries::UnpostVendorInvoice(DbConnection& connection, ClientDataSet& invoices)
{
    if (invoices.isEmpty())
        return false;
    DbQuery query(connection, QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE LEDGER_ID = 2"
                                             " AND SOURCE_KEY = :INVOICE_ID"));
    query.setParam(QStringLiteral("INVOICE_ID"), invoices.fieldByName(QStringLiteral("INVOICE_ID")).value());
    query.open();
    // COUNT(*) without grouping always yields one row, so no end-of-data test is needed.
    if (query.value(0).toLongLong() != 0) {
        showMessage("Can not unpost because a journal voucher has to be deleted first");
        return false;
    }
    query.close();
    invoices.edit();
    invoices.fieldByName(QStringLiteral("POSTED")).setAsInteger(0);
    invoices.post();
    showMessage("Press \"Apply\" button to apply the changes");
    return true;
}
