// What records a posting: the document's posted flag, the link between the
// document and the voucher (or the document) it produced, the parent key of
// a row, the order-invoice references, and the two helpers document frames
// use before they refresh or leave their current record.

#include "ledger/MainDm.h"

#include "foundation/Translate.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QScopeGuard>
#include <unordered_map>

namespace {
// Set while RefreshButCancelAllChangesIfNeccessay takes the user back to
// his unsaved record: the scroll that causes calls it again.
bool GoingBackToUnsavedRecord = false;

// The key column of a document table of the list, as the catalogue spells
// both; AppError for a table or column the list does not hold.
std::pair<QString, QString> documentTable(DbConnection& connection, const QString& table, const QString& keyColumn)
{
    // Table and key column must match in the same entry, whatever their case. The SQL is built
    // from the list's spelling, not from the caller's text.
    for (const auto& [name, key] : TdmMain::PostedDocumentTables()) {
        if (name.compare(table, Qt::CaseInsensitive) == 0 && key.compare(keyColumn, Qt::CaseInsensitive) == 0)
            return {quoteTableName(connection, name), quoteColumnName(connection, name, key)};
    }
    throw AppError(TranslateMessageText(QStringLiteral("Not a document table: ")) + table + u'.' + keyColumn);
}

// Checks the table alone and returns the list's spelling of it, for statements that use columns
// other than the listed key.
QString documentTableName(const QString& table)
{
    for (const auto& entry : TdmMain::PostedDocumentTables())
        if (entry.first.compare(table, Qt::CaseInsensitive) == 0)
            return entry.first;
    throw AppError(TranslateMessageText(QStringLiteral("Not a document table: ")) + table);
}

// Settles a pending insert or edit as a browse-mode check does.
void settleEdit(ClientDataSet& dataSet)
{
    // A closed dataset has no edit to settle and is passed over.
    if (dataSet.active())
        dataSet.checkBrowseMode();
}

// The values come in the order of the field names, as a locate on the joined names needs them.
QVariantList keyValues(ClientDataSet& dataSet, const QStringList& fields)
{
    QVariantList values;
    for (const QString& name : fields)
        values << dataSet.fieldByName(name).value();
    return values;
}

// The fields of the dataset flagged as part of the key (ten at most).
QStringList keyFields(const ClientDataSet& dataSet)
{
    QStringList fields;
    for (int i = 0; i < dataSet.fieldCount() && fields.size() < 10; ++i)
        if (dataSet.field(i).providerFlags().testFlag(ProviderFlag::InKey))
            fields << dataSet.field(i).fieldName();
    return fields;
}

// The procedure name becomes part of the SQL text, so it must be a constant of the program; the
// two keys are bound as parameters. Returns the procedure's first output value.
qint64 orderInvoiceReference(const QString& procedure, qint64 EntryId, qint64 InvId)
{
    DbQuery call(dmMis->sqlConn, QStringLiteral("EXECUTE PROCEDURE %1(:ID, :INVID)").arg(procedure));
    // Runs in the caller's transaction, so the reference is kept or undone together with the rest
    // of that work.
    call.setTransaction(dmMain->CallerTransaction());
    call.setParam(QStringLiteral("ID"), EntryId);
    call.setParam(QStringLiteral("INVID"), InvId);
    call.execute();
    return call.value(0).toLongLong();
}
}

// The one list of tables that SetRecordAsPosted and GetRecordParentKey accept; a new document kind
// must be added here before either will work on it. Names are matched without regard to case but
// go into the SQL as spelled here, so they must agree with the database.
const QList<std::pair<QString, QString>>& TdmMain::PostedDocumentTables()
{
    static const QList<std::pair<QString, QString>> tables{
        {QStringLiteral("VENDOR_INVOICES"), QStringLiteral("INVOICE_ID")},
        {QStringLiteral("PURCHASE_ORDERS"), QStringLiteral("ORDER_ID")},
        {QStringLiteral("SALE_ORDERS"), QStringLiteral("ORDER_ID")},
        {QStringLiteral("CUST_INVOICES"), QStringLiteral("INVOICE_ID")},
        {QStringLiteral("SHIPMENTS"), QStringLiteral("SHIPMENT_ID")},
        {QStringLiteral("JOURNAL_VOUCHERS"), QStringLiteral("VOUCHER_ID")},
        {QStringLiteral("CHECKS"), QStringLiteral("CHECK_ID")},
        {QStringLiteral("BANK_TRANSFERS"), QStringLiteral("TRANSFER_ID")},
        {QStringLiteral("DEBIT_MEMOS"), QStringLiteral("MEMO_ID")},
        {QStringLiteral("CREDIT_NOTES"), QStringLiteral("CREDIT_NOTE_ID")},
        {QStringLiteral("PAYMENTS"), QStringLiteral("PAYMENT_ID")},
        {QStringLiteral("RECEIPTS"), QStringLiteral("RECEIPT_ID")},
        {QStringLiteral("PA_PAY_PERIODS"), QStringLiteral("PERIOD_ID")},
        {QStringLiteral("TELLER_SHIFTS"), QStringLiteral("CODE")},
        {QStringLiteral("PROJECTS"), QStringLiteral("PROJECT_ID")},
        {QStringLiteral("JOBS"), QStringLiteral("JOB_ID")},
        {QStringLiteral("MATERIAL_REQUSITIONS"), QStringLiteral("REQUEST_ID")},
        {QStringLiteral("OS_MATERIAL_REQUSITIONS"), QStringLiteral("REQUEST_ID")},
        {QStringLiteral("CARD_STATEMENTS"), QStringLiteral("STATEMENT_ID")},
        {QStringLiteral("MONEY_DRAWS"), QStringLiteral("ENTRY_ID")},
        {QStringLiteral("STOCK_MOVEMENTS"), QStringLiteral("MOVEMENT_ID")},
        {QStringLiteral("PART_ADJUSMENTS"), QStringLiteral("ADJUSMENT_ID")},
    };
    return tables;
}

// Marks one document as posted, and records the related record and the employee as far as they are
// given.
void TdmMain::SetRecordAsPosted(const QString& TblName, const QString& KeyFieldName, qint64 RelRecordId, qint64 RecId,
                                int EmpId)
{
    DbConnection& connection = dmMis->sqlConn;
    // An unknown table or key column throws here, before any SQL is built from it.
    const auto [table, key] = documentTable(connection, TblName, KeyFieldName);
    QString set = QStringLiteral("POSTED = 1");
    QVariantMap params{{QStringLiteral("REC_ID"), RecId}};
    // With a related record the employee is written only when one is given, so 0 leaves the stored
    // employee alone. Without one the employee is always written.
    if (RelRecordId > 0) {
        set += QStringLiteral(", RELEATED_REC_REF = :REL_REF");
        params.insert(QStringLiteral("REL_REF"), RelRecordId);
        if (EmpId > 0) {
            set += QStringLiteral(", EMPLOYEE_ID = :EMP_ID");
            params.insert(QStringLiteral("EMP_ID"), EmpId);
        }
    } else {
        set += QStringLiteral(", EMPLOYEE_ID = :EMP_ID");
        // An EmpId of 0 stands for the current employee here.
        params.insert(QStringLiteral("EMP_ID"),
                      EmpId != 0 ? QVariant(EmpId) : dmMis->cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).value());
    }
    DbQuery update(connection, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :REC_ID").arg(table, set, key));
    // The flag belongs to the posting: in the caller's transaction it is undone when the posting
    // is.
    update.setTransaction(CallerTransaction());
    update.setParams(params);
    ExecuteChangingARow(update);
}

// Reads one column of a document row by its key and returns 0 when there is no such row.
qint64 TdmMain::GetRecordParentKey(const QString& TblName, const QString& KeyFieldName, const QString& ParentKeyFieldName,
                                   qint64 RecId, DbConnection* AdminConnection)
{
    DbConnection& connection = AdminConnection ? *AdminConnection : dmMis->sqlConn;
    const QString table = documentTableName(TblName);
    DbQuery read(connection, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :REC_ID")
                                 .arg(quoteColumnName(connection, table, ParentKeyFieldName),
                                      quoteTableName(connection, table), quoteColumnName(connection, table, KeyFieldName)));
    // The caller's transaction is used only for a read on the main connection; a read on
    // AdminConnection goes without it.
    if (!AdminConnection)
        read.setTransaction(CallerTransaction());
    read.setParam(QStringLiteral("REC_ID"), RecId);
    read.open();
    const qint64 parent = read.eof() ? 0 : read.value(0).toLongLong();
    read.close();
    return parent;
}

// Tells where the link numbers of a record kind come from: the name of the counter, the number to
// start at and whether the counter already has its row in KEYS.
TdmMain::TRelatedCounter TdmMain::RelatedRecordsCounter(qint16 RelTblNo)
{
    DbConnection& connection = dmMis->sqlConn;
    const std::optional<int> transaction = CallerTransaction();
    // Link numbers of a record kind come from KEYS, so that two postings
    // never share one; the counter starts above the numbers in use (read
    // only while the kind has no KEYS row: the start is not used after).
    // A kind seen counting is not asked again under the same generation of
    // the connection: the program never removes a counter.
    static std::unordered_map<qint16, quint64> countingKinds;
    const QString counter = QStringLiteral("RELATED_KIND_%1").arg(RelTblNo);
    const auto seen = countingKinds.find(RelTblNo);
    // An answer remembered under another generation of the connection does not count, and KEYS is
    // asked again.
    if (seen != countingKinds.end() && seen->second == connection.generation())
        return {counter, 1, true};
    DbQuery known(connection, QStringLiteral("SELECT 1 FROM KEYS WHERE TABLE_NAME = :NAME"));
    known.setTransaction(transaction);
    known.setParam(QStringLiteral("NAME"), counter);
    known.open();
    if (!known.eof()) {
        // Only a counter that was found is remembered. A kind without one is asked again at the
        // next call, as its row may have come in the meantime.
        countingKinds[RelTblNo] = connection.generation();
        return {counter, 1, true};
    }
    DbQuery highest(connection, QStringLiteral("SELECT MAX(ENTRY_ID) FROM RECORDS_RELEATED_TO_ME WHERE RELEATED_TBL = :TBL"));
    highest.setTransaction(transaction);
    highest.setParam(QStringLiteral("TBL"), RelTblNo);
    highest.open();
    // MAX gives a row even over an empty table, so no eof test is needed. A highest number of 41
    // starts the counter at 42, and a kind without links starts at 1.
    return {counter, highest.value(0).toLongLong() + 1, false};
}

// Links two records under an entry number and returns that number. A nonzero EntryId adds to an
// existing entry or names one; 0 draws a new number.
qint64 TdmMain::InsertRecordRelatedRecords(qint64 EntryId, qint16 RelTblNo, qint64 RelRecId, qint64 MyRecId, qint16 IamTblNo,
                                           bool NumberInTransaction)
{
    DbConnection& connection = dmMis->sqlConn;
    const std::optional<int> transaction = CallerTransaction();
    const auto nextEntry = [&] {
        const TRelatedCounter counter = RelatedRecordsCounter(RelTblNo);
        // The number is drawn inside the transaction only when the caller asks for it, a
        // transaction is running and the counter already has its row. That call takes no start
        // value, so a new counter has to go the other way.
        return NumberInTransaction && transaction && counter.Counting ? dmMis->GetNextTableKeyIn(counter.Name, *transaction)
                                                                      : dmMis->GetNextTableKey(counter.Name, counter.Start);
    };
    // Selecting from the one-row RDB$DATABASE makes this insert one row, or none when the link is
    // already there. The casts give the parameters a type, which Firebird cannot work out for a
    // bare parameter in a select list.
    DbQuery insert(connection, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, RELEATED_TBL, RELEATED_REC,"
                                              " I_AM_TBL, MY_REC_ID) SELECT CAST(:ENTRY_ID AS BIGINT), CAST(:REL_TBL AS SMALLINT),"
                                              " CAST(:REL_REC AS BIGINT), CAST(:I_AM_TBL AS SMALLINT), CAST(:MY_REC AS BIGINT)"
                                              " FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM RECORDS_RELEATED_TO_ME"
                                              " WHERE ENTRY_ID = :ENTRY_ID AND RELEATED_TBL = :REL_TBL AND RELEATED_REC = :REL_REC)"));
    insert.setTransaction(transaction);
    // These values are the same for every try; only the entry number is bound again in the loop.
    insert.setParams({{QStringLiteral("REL_TBL"), RelTblNo}, {QStringLiteral("REL_REC"), RelRecId},
                      {QStringLiteral("I_AM_TBL"), IamTblNo}, {QStringLiteral("MY_REC"), MyRecId}});
    for (int tries = 0; tries < 3; ++tries) {
        const qint64 entry = EntryId != 0 ? EntryId : nextEntry();
        insert.setParam(QStringLiteral("ENTRY_ID"), entry);
        insert.execute();
        // With a given EntryId, no inserted row means that the link already exists, which is as
        // good as success. With a drawn number it means that the number was taken, so another is
        // drawn, up to three in all.
        if (insert.rowsAffected() > 0 || EntryId != 0)
            return entry;
    }
    // This call must not return, as there is no entry number left to give back.
    RaiseThreeTriesFailed(insert.sql());
}

qint64 TdmMain::InsertSalOrdInvRef(qint64 EntryId, qint64 InvId)
{
    return orderInvoiceReference(QStringLiteral("INS_SAL_ORD_INVOICE_REF"), EntryId, InvId);
}

qint64 TdmMain::InsertPurOrdInvRef(qint64 EntryId, qint64 InvId)
{
    return orderInvoiceReference(QStringLiteral("INS_PUR_ORD_INVOICE_REF"), EntryId, InvId);
}

bool TdmMain::CurrentRecordWasChanged(ClientDataSet& aCds)
{
    // With an empty change log no row can be changed, so the row's status is not asked for.
    if (!aCds.active() || aCds.changeCount() == 0)
        return false;
    // Looks at the current row alone: changes waiting in other rows give false.
    return aCds.updateStatus() != UpdateStatus::Unmodified;
}

// Returns true when the caller may go on, with the record read afresh and no changes left, and
// false when the user stays with his unsaved record.
bool TdmMain::RefreshButCancelAllChangesIfNeccessay(ClientDataSet& aCds)
{
    if (GoingBackToUnsavedRecord)
        return false;
    // A pending edit has to be settled first, or the change count below would not include it.
    settleEdit(aCds);
    if (aCds.changeCount() == 0) {
        if (!aCds.isEmpty())
            refreshRecord(aCds);
        // Changes that the refresh itself leaves in the log are dropped, so that they are not
        // taken for the user's at the next call.
        if (aCds.changeCount() > 0)
            aCds.cancelUpdates();
        return true;
    }
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral(
                                             "Changes were made but not saved, Do you want to cancel all changes or go back"
                                             " to edit the record... Cancel changes?")))) {
        // Cancelled before the refresh, so that the row is read without the user's changes.
        // Cancelling an insert can leave the set empty, and then there is no row to read.
        aCds.cancelUpdates();
        if (!aCds.isEmpty())
            refreshRecord(aCds);
        return true;
    }
    GoingBackToUnsavedRecord = true;
    // The guard clears the flag on the throw below as well; a flag left set would make all later
    // calls return false at once.
    const auto clear = qScopeGuard([] { GoingBackToUnsavedRecord = false; });
    ClientDataSet changes;
    // The changes are loaded into a set of their own, where the first row gives the key of the
    // record to go back to, without moving aCds.
    changes.setData(aCds.delta());
    changes.first();
    const QStringList keys = keyFields(aCds);
    // The locate is what moves the user back. It needs fields flagged as key; with none, or when
    // the record is not in the set, the error is raised.
    if (keys.isEmpty() || !aCds.locate(keys.join(u';'), keyValues(changes, keys)))
        throw AppError(TranslateMessageText(QStringLiteral("record was not found")));
    return false;
}
