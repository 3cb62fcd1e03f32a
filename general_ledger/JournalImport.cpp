/*
 * Turns work rows, loaded from files or handed over by a caller, into new journal vouchers, one at
 * a time. Each header is appended to the journal dataset, its system columns are reset, its items
 * are added by matching VOUCHER_ID, the totals are recalculated and the entry object saves the
 * lot. The file import writes what was not saved back to the folder when an error stops it; the
 * row import also posts each voucher before taking the next. Both drop pending changes on an
 * AppError and pass it on to their caller.
 */
#include "general_ledger/JournalImport.h"

#include "foundation/ImportFile.h"
#include "foundation/Translate.h"
#include "general_ledger/JournalEntry.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>

namespace {
const QString VoucherId = QStringLiteral("VOUCHER_ID");

// Copies the values of source's current row from field position `from` on
// into target's current row: fields of the same name that target stores,
// that are not read-only there and that an import may take.
void copyImportedFields(const ClientDataSet& source, ClientDataSet& target, int from)
{
    // Matching is by name, but the start is by position: headers skip their first field and items
    // their first two, so the column order of the work data matters at the front.
    for (int i = from; i < source.fieldCount(); ++i) {
        const Field& field = source.field(i);
        Field* into = target.findField(field.fieldName());
        if (!field.isDataField() || !into || into->fieldKind() != FieldKind::Data || into->readOnly()
            || IsImportIgnoredColumn(field.fieldName()))
            continue;
        into->setValue(field.value());
    }
}

// The items of one work header, in their order.
void addItemsOf(ClientDataSet& workItems, qint64 workVoucher)
{
    ClientDataSet& items = *dmMain->cdsJournalItems;
    // Scans all work items for every header, so they need no sorting by voucher; the matching ones
    // keep their relative order.
    for (workItems.first(); !workItems.eof(); workItems.next()) {
        if (workItems.fieldByName(VoucherId).asLargeInt() != workVoucher)
            continue;
        items.append();
        copyImportedFields(workItems, items, 2);
        items.post();
    }
}

// A new voucher from the current work header, with its items.
void addVoucher(TJournalEntry& entry, ClientDataSet& workHeader, ClientDataSet* workItems, bool fromFile)
{
    ClientDataSet& journals = *dmMain->cdsJournals;
    journals.append();
    copyImportedFields(workHeader, journals, 1);
    // The header is posted before any item is appended, so the items have a current voucher row to
    // belong to.
    journals.post();
    // Walks the whole journal list and returns to the new row, so it has to come before the items
    // are read.
    ResetImportedHeaders(journals, fromFile);
    // The after-scroll work that normally rereads the items is switched off during an import, so
    // they are read here for the new header.
    dmMain->cdsJournalItems->refresh();
    if (workItems)
        addItemsOf(*workItems, workHeader.fieldByName(VoucherId).asLargeInt());
    // Totals come from the items now in the dataset, so this must follow them and precede the
    // save.
    entry.RecalcTotals();
}

// While an import runs: the entry rules skip their after-scroll work and
// item check, and the journal datasets take writes.
class ImportScope {
public:
    // Scopes must not be nested: the destructor sets both flags to false instead of restoring
    // earlier values, so an inner scope would end the outer one's protection.
    explicit ImportScope(TJournalEntry& entry) : m_entry(entry)
    {
        m_entry.SkipDataChngEvent = true;
        ImportingVouchers = true;
        dmMain->cdsJournals->setReadOnly(false);
        dmMain->cdsJournalItems->setReadOnly(false);
    }
    ~ImportScope()
    {
        ImportingVouchers = false;
        m_entry.SkipDataChngEvent = false;
    }

private:
    TJournalEntry& m_entry;
};

// Writes the work headers not imported, and their items, for later.
void keepTheRest(ClientDataSet& workHeaders, ClientDataSet* workItems, const QSet<qint64>& imported, const QString& folder)
{
    const auto drop = [&imported](ClientDataSet& rows) {
        // The loop header has no step because deleting a row already brings the next one under the
        // cursor; advancing as well would skip rows.
        for (rows.first(); !rows.eof();) {
            if (imported.contains(rows.fieldByName(VoucherId).asLargeInt()))
                rows.deleteRecord();
            else
                rows.next();
        }
    };
    drop(workHeaders);
    if (workItems)
        drop(*workItems);
    // With no header left there is nothing to retry, so neither files nor message are produced.
    if (workHeaders.isEmpty())
        return;
    workHeaders.saveToFile(QDir(folder).filePath(QStringLiteral("ImportedMaster.cds")), DataFormat::Binary);
    if (workItems)
        workItems->saveToFile(QDir(folder).filePath(QStringLiteral("ImportedDetail.cds")), DataFormat::Binary);
    ShowTranslatedMessage(QStringLiteral("Error occurred while importing. None saved data are kept for later processing"));
}
}

bool IsImportIgnoredColumn(const QString& name)
{
    // Copying skips these columns, so the values the new row already has stay in place. Names are
    // upper-cased before the lookup, so the entries here must be in capitals.
    static const QSet<QString> ignored{
        QStringLiteral("VOUCHER_ID"), QStringLiteral("POSTED"), QStringLiteral("SOURCE_KEY"),
        QStringLiteral("REVERSAL_GL_TRANS_ID"), QStringLiteral("ALLOCATIONAL_GL_TRANS_ID"),
        // Who wrote the voucher, for which branch and in which ledger: the
        // login's and the entry's, as for a voucher typed in.
        QStringLiteral("EMPLOYEE_ID"), QStringLiteral("ORIGINATOR"), QStringLiteral("BRANCH_ID"), QStringLiteral("BR_DEP_ID"),
        QStringLiteral("BR_DIV_ID"), QStringLiteral("LEDGER_ID"), QStringLiteral("SUB_LEDGER")};
    return ignored.contains(name.toUpper());
}

void ResetImportedHeaders(ClientDataSet& journals, bool fromFile)
{
    const Bookmark mark = journals.bookmark();
    for (journals.first(); !journals.eof(); journals.next()) {
        // Only rows not yet saved are touched; vouchers already in the database keep their posted
        // state and links.
        if (journals.updateStatus() != UpdateStatus::Inserted)
            continue;
        journals.edit();
        for (const char* zero : {"POSTED", "SOURCE_KEY", "REVERSAL_GL_TRANS_ID"})
            journals.fieldByName(QString::fromLatin1(zero)).setAsInteger(0);
        journals.fieldByName(QStringLiteral("ALLOCATIONAL_GL_TRANS_ID")).clear();
        journals.fieldByName(QStringLiteral("IMPORTED")).setAsInteger(fromFile ? 1 : 0);
        journals.post();
    }
    // The loop leaves the cursor at the end, while the caller goes on working with the voucher it
    // has just appended.
    if (journals.bookmarkValid(mark))
        journals.gotoBookmark(mark);
}

void ImportJournalVoucherFiles(TJournalEntry& entry, const QString& folder)
{
    ClientDataSet workHeaders;
    // Loading happens before the try block, so an unreadable file raises its error without
    // cancelling anything in the entry or writing leftovers.
    ImportFile::LoadDataPacket(workHeaders, QDir(folder).filePath(QStringLiteral("JOURNAL_VOUCHERS.cds")));
    std::unique_ptr<ClientDataSet> workItems;
    const QString itemsFile = QDir(folder).filePath(QStringLiteral("JOURNAL_VOUCHER_ITEMS.cds"));
    // The items file is optional; without it the vouchers are imported as headers alone.
    if (QFile::exists(itemsFile)) {
        workItems = std::make_unique<ClientDataSet>();
        ImportFile::LoadDataPacket(*workItems, itemsFile);
    }
    QSet<qint64> imported;
    try {
        const ImportScope scope(entry);
        for (workHeaders.first(); !workHeaders.eof(); workHeaders.next()) {
            addVoucher(entry, workHeaders, workItems.get(), true);
            entry.SaveOrRaise();
            // Recorded only once the save has returned. If the third of five vouchers fails, the
            // first two are in the set and the other three, the failed one included, are kept for
            // later.
            imported.insert(workHeaders.fieldByName(VoucherId).asLargeInt());
        }
    } catch (const AppError&) {
        // The scope has already ended during unwinding, so the cancel runs with the normal entry
        // rules back in force.
        entry.Cancel();
        keepTheRest(workHeaders, workItems.get(), imported, folder);
        throw;
    }
}

void ImportJournalVoucherRows(TJournalEntry& entry, ClientDataSet& headers, ClientDataSet& items)
{
    try {
        for (headers.first(); !headers.eof(); headers.next()) {
            {
                // The inner block ends the scope before posting, so Post runs with the item check
                // and after-scroll work active. The next voucher opens a new scope, which also
                // makes the datasets writable again.
                const ImportScope scope(entry);
                addVoucher(entry, headers, &items, false);
                entry.SaveOrRaise();
            }
            // The voucher is already saved here, so the cancel below does not take it back; the
            // message gives its number so that it can be found. Vouchers after it are not
            // imported.
            if (entry.Post() != TPostOutcome::Posted)
                throw AppError(TranslateMessageText(QStringLiteral("An imported voucher was saved but not posted: "))
                               + dmMain->cdsJournals->fieldByName(VoucherId).asString());
        }
    } catch (const AppError&) {
        entry.Cancel();
        throw;
    }
}
