#pragma once

#include <QString>

class ClientDataSet;
class TJournalEntry;

// Imports of journal vouchers into dmMain->cdsJournals and cdsJournalItems.
// An import decides nothing about posting: every imported voucher is stored
// unposted, and the key, posted and link columns of its source (VOUCHER_ID,
// POSTED, SOURCE_KEY, REVERSAL_GL_TRANS_ID, ALLOCATIONAL_GL_TRANS_ID) are
// never taken; nor are its author, branch and ledger (EMPLOYEE_ID,
// ORIGINATOR, BRANCH_ID, BR_DEP_ID, BR_DIV_ID, LEDGER_ID, SUB_LEDGER), which
// are the login's and the entry's as for a voucher typed in. Items take
// their voucher and numbers from the voucher they are added to.

// A column an import never takes from its source.
bool IsImportIgnoredColumn(const QString& name);

// The header rows inserted into journals and not yet saved: unposted, their
// link columns cleared, IMPORTED 1 when they came from a file.
void ResetImportedHeaders(ClientDataSet& journals, bool fromFile);

// The file import: the voucher headers of "JOURNAL_VOUCHERS.cds" in folder
// (required) and their items of "JOURNAL_VOUCHER_ITEMS.cds" (when present),
// both binary data packets. Each voucher is saved through the entry rules
// (its balances move) in transactions of its own, IMPORTED 1 and unposted.
// When one fails, the vouchers before it stay; it and those after it are
// written to "ImportedMaster.cds" and "ImportedDetail.cds" in folder, the
// user is told "Error occured while importing. None saved data are kept for
// later processing", and the failure is raised.
void ImportJournalVoucherFiles(TJournalEntry& entry, const QString& folder);

// The text import: the vouchers of the SQL source window's two work
// datasets (headers; items tied to them by VOUCHER_ID), each saved and then
// posted through the posting routine with all its checks. A voucher that is
// refused or fails ends the import; the vouchers before it stay.
void ImportJournalVoucherRows(TJournalEntry& entry, ClientDataSet& headers, ClientDataSet& items);
