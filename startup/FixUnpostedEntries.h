#pragma once

#include <QList>
#include <QString>

class ClientDataSet;
class DbConnection;
class QObject;

// The data repair of unposted entries: an unposted journal voucher deleted
// with its lines, a vendor invoice marked posted set back to unposted when
// no payables voucher refers to it. The datasets belong to the data
// modules of the ledger and of sales; they are found there by name.

// One kind of record of the repair window.
struct RepairKind {
    const char* caption;
    ClientDataSet* header = nullptr; // null while its data module keeps none
    ClientDataSet* lines = nullptr;
    QString headerFilter;            // the headers shown; empty: unchanged
    bool canDelete = false;          // "Delete Master/ Detail"
    bool canUnpost = false;          // "Set record as unposted"
};

enum RepairKindIndex { JournalVouchers, VendorInvoices, ReceivableInvoices };

// The three kinds in their order: the journal vouchers (cdsJournals with
// cdsJournalItems of mainModule, unposted ones shown), the vendor invoices
// (cdsVendInvoice with cdsVendInvItems of salesModule, posted ones shown),
// and the receivable invoices, which change nothing. A module may be null.
QList<RepairKind> RepairKinds(QObject* mainModule, QObject* salesModule);

namespace FixUnpostedEntries {
// Deletes the current header and every one of its lines, after "Sure you
// want to delete?, all detail items will be deleted too" was answered Yes
// (false otherwise), and applies both in one transaction on connection,
// the lines first. A posted header raises "The record is posted, It can
// not be deleted, a correcting record should be created" and nothing is
// deleted.
bool DeleteMasterDetail(DbConnection& connection, ClientDataSet& header, ClientDataSet& lines);
// Applies the change logs of first and then second (when given) in one
// transaction: a row the database refuses rolls both back and raises the
// database's message; the change logs stay as they were.
void ApplyTogether(DbConnection& connection, ClientDataSet& first, ClientDataSet* second);
// A journal voucher that is posted raises "This record can not be
// unposted, a correcting record should be created".
void CheckVoucherUnpostable(const ClientDataSet& vouchers);
// Sets the current vendor invoice's POSTED to 0 (a pending change, shown
// with "Press "Apply" button to apply the changes") when no voucher of
// the payables ledger (LEDGER_ID 2) has it as SOURCE_KEY; otherwise shows
// "Can not unpost because a journal voucher has to be deleted first".
// True when it was set.
bool UnpostVendorInvoice(DbConnection& connection, ClientDataSet& invoices);
}
