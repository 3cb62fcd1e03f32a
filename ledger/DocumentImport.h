#pragma once

#include <QString>
#include <functional>
#include <memory>

class ClientDataSet;

// Re-import of records kept in client-dataset files, and the bank lookup
// list narrowed to the banks that credit cards use or do not use (routines
// of the ledger's shared units for the store, vendor, card and payment
// screens).

// Imports the rows of MasterFile (and of DetailFile, when named) into
// MasterCds (and DetailCds), one record at a time: a new row takes the
// file row's values from its second field on (its key and links come from
// its own new-record defaults: the key, the file's key column, key fields of
// the dataset and RELEATED_REC_REF are never copied), POSTED 0 and, where the
// dataset has it, IMPORTED 1; the detail rows whose column of the master's
// first field holds the file row's key follow from their third field on;
// OnRecord (the screen's save checks) runs; then both are applied in one
// transaction. A record that fails leaves no change pending in either
// dataset. The files are names in the program's temporary folder
// (ApplicData::TempFolder; a name holding a folder is refused). Afterwards
// the files keep exactly the rows not imported: deleted when all were,
// otherwise written back and "Error occured while importing. None saved
// data are kept for later processing" shown, and the error that stopped
// the import raised again. A file that cannot be read raises its error
// before anything is imported.
void ImportMasterDetailFiles(ClientDataSet& MasterCds, ClientDataSet* DetailCds, const QString& MasterFile,
                             const QString& DetailFile, const std::function<void()>& OnRecord = {});

// The rows a checked import refused, each with its reason in REJECT_REASON,
// kept to be written beside the imported file (its name with
// ".rejected.xml") for the user to correct and import again.
// What the import of a file took and refused.
struct ImportResult {
    int taken = 0;
    int rejected = 0;
    // The file of the refused rows; empty when none was refused.
    QString rejectedFile;
};

class RefusedRows {
public:
    // The columns of the imported file's rows.
    explicit RefusedRows(const ClientDataSet& Rows);
    ~RefusedRows();
    RefusedRows(const RefusedRows&) = delete;
    RefusedRows& operator=(const RefusedRows&) = delete;

    // The current row of Rows, refused for Reason.
    void Add(const ClientDataSet& Rows, const QString& Reason);
    int Count() const;
    // Writes them beside FileName; the written file's path.
    QString WriteBeside(const QString& FileName) const;
    static QString FileOf(const QString& FileName);

private:
    std::unique_ptr<ClientDataSet> m_rows;
};

// Filters Banks (BANK_ID; by default dmReport->cdsBankLu) to the banks no
// credit card names, or to those some card names. Without a card on a bank
// the list's filter stays as it was. Clearing the filter is the caller's.
void FilterBanksNotUsedByCards(ClientDataSet& Banks);
void FilterBanksUsedByCards(ClientDataSet& Banks);
void FilterBanksNotUsedByCards();
void FilterBanksUsedByCards();
// dmReport->cdsBankLu unfiltered: every bank again, as a bank box is left.
void ClearBankListFilter();
