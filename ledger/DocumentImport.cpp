/*
 * Moves rows saved in files back into live datasets, and narrows a bank list by the BANK_ID values
 * found in CREDIT_CARDS. An import loads the files into datasets of its own, copies each master
 * row with its matching detail rows into the caller's datasets and applies them in a transaction
 * per record, so records done before a failure stay done. The error that stops the run is held
 * until the files have been cut down to the remaining rows. Refused rows of a checked import are
 * gathered separately, in a dataset shaped like the source plus a reason column.
 */
#include "ledger/DocumentImport.h"

#include "foundation/ApplicData.h"
#include "foundation/ImportFile.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSet>
#include <exception>
#include <memory>

namespace {
// A file of the temporary folder named by the caller: a plain file name.
QString importFilePath(const QString& name)
{
    // With separators and the two dot names refused, filePath below cannot lead out of the
    // temporary folder by way of the name. An empty name is refused too, so a caller with an
    // optional file has to test for that first.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QStringLiteral(".")
        || name == QStringLiteral("..") || name.contains(QChar(0)))
        throw AppError(tr("Wrong import file name") + QStringLiteral(": ") + name);
    return QDir(ApplicData::TempFolder()).filePath(name);
}

// The name is put in upper case before the lookup, so the set has to hold upper-case names.
// RELEATED_REC_REF must keep this spelling to match the column.
bool isLinkColumn(const QString& name)
{
    static const QSet<QString> links{QStringLiteral("RELEATED_REC_REF"), QStringLiteral("POSTED"), QStringLiteral("IMPORTED")};
    return links.contains(name.toUpper());
}

// Copies the source row's values from position `from` on into target's
// current row: same-named data fields that target writes, but for the file's
// key column, target's key fields and the link columns.
void copyRow(const ClientDataSet& source, ClientDataSet& target, int from, const QString& keyColumn)
{
    for (int i = from; i < source.fieldCount(); ++i) {
        const Field& field = source.field(i);
        // A column that target lacks gives null here and is passed over, so a file with extra
        // columns can still be imported.
        Field* into = target.findField(field.fieldName());
        if (!field.isDataField() || !into || into->fieldKind() != FieldKind::Data || into->readOnly()
            || into->providerFlags().testFlag(ProviderFlag::InKey)
            || field.fieldName().compare(keyColumn, Qt::CaseInsensitive) == 0 || isLinkColumn(field.fieldName()))
            continue;
        into->setValue(field.value());
    }
}

void setIfPresent(ClientDataSet& data, const char* name, int value)
{
    if (Field* field = data.findField(QString::fromLatin1(name)))
        field->setAsInteger(value);
}

QString keyText(const ClientDataSet& data, const QString& keyColumn)
{
    return data.fieldByName(keyColumn).asString();
}

// Imports the current file row with its detail rows.
void importRecord(ClientDataSet& master, ClientDataSet* detail, ClientDataSet& masterRows, ClientDataSet* detailRows,
                  const QString& keyColumn, const std::function<void()>& onRecord)
{
    // The file's key serves just to find the detail rows. With key 41 and detail rows keyed 41, 41
    // and 42, the first two follow this record and the third is left for its own master.
    const QString key = keyText(masterRows, keyColumn);
    try {
        master.append();
        copyRow(masterRows, master, 1, keyColumn);
        setIfPresent(master, "POSTED", 0);
        setIfPresent(master, "IMPORTED", 1);
        master.post();
        if (detail && detailRows) {
            // Read from the new master row, not from the file, because copyRow leaves the key
            // column out. If the file says 41 and the new row got 87, the details must point to
            // 87.
            const QVariant newKey = master.fieldByName(keyColumn).value();
            for (detailRows->first(); !detailRows->eof(); detailRows->next()) {
                if (keyText(*detailRows, keyColumn) != key)
                    continue;
                detail->append();
                copyRow(*detailRows, *detail, 2, keyColumn);
                // A link that the detail dataset has already filled for its new row is kept; a
                // null one takes the new key.
                if (Field* link = detail->findField(keyColumn); link && link->isNull())
                    link->setValue(newKey);
                detail->post();
            }
        }
        // The check runs once master and details are complete but before anything is sent, so an
        // AppError from it ends in the cleanup below with the database untouched.
        if (onRecord)
            onRecord();
        DbTransactionScope scope(dmMis->sqlConn);
        // The master goes first, so that its row exists when the details that name its key arrive.
        ApplyUpdatesOrRaise(master, ReconcileAction::Abort);
        if (detail)
            ApplyUpdatesOrRaise(*detail, ReconcileAction::Abort);
        scope.commit();
    } catch (const AppError&) {
        for (ClientDataSet* data : {&master, detail}) {
            if (!data)
                continue;
            // An append or edit still open is cancelled first, then the posted but unapplied rows
            // are dropped. Otherwise they would be sent along with a later apply.
            if (data->state() != DataSetState::Browse)
                data->cancel();
            data->cancelUpdates();
        }
        throw;
    }
}

// Joins one term per card. For cards on banks 3 and 5, the used list is "equals 3 or equals 5" and
// the unused list "not 3 and not 5"; "not 3 or not 5" would let every bank through. A bank with
// several cards repeats its term, which changes nothing.
void filterBanks(ClientDataSet& banks, bool used)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT BANK_ID FROM CREDIT_CARDS WHERE BANK_ID IS NOT NULL"));
    std::unique_ptr<FilterBuilder> filter;
    const QString bank = QStringLiteral("BANK_ID");
    for (query.open(); !query.eof(); query.next()) {
        const FilterBuilder term = FilterBuilder::compare(
            bank, used ? FilterBuilder::Compare::Equal : FilterBuilder::Compare::NotEqual, query.value(0).toInt());
        if (!filter)
            filter = std::make_unique<FilterBuilder>(term);
        else
            *filter = used ? (*filter || term) : (*filter && term);
    }
    if (!filter)
        return;
    banks.setFilter(filter->text());
    banks.setFiltered(true);
}
}

void ImportMasterDetailFiles(ClientDataSet& MasterCds, ClientDataSet* DetailCds, const QString& MasterFile,
                             const QString& DetailFile, const std::function<void()>& OnRecord)
{
    const QString masterPath = importFilePath(MasterFile);
    const QString detailPath = DetailFile.isEmpty() ? QString() : importFilePath(DetailFile);
    // The key's name comes from the first field of the target dataset, so the files must have a
    // column of that name, though not necessarily in first place.
    const QString keyColumn = MasterCds.field(0).fieldName();
    ClientDataSet masterRows;
    ImportFile::LoadDataPacket(masterRows, masterPath);
    std::unique_ptr<ClientDataSet> detailRows;
    if (!detailPath.isEmpty()) {
        detailRows = std::make_unique<ClientDataSet>();
        ImportFile::LoadDataPacket(*detailRows, detailPath);
    }
    // Checked before the first record, since keyText relies on the column in both files.
    if (!masterRows.findField(keyColumn) || (detailRows && !detailRows->findField(keyColumn)))
        throw AppError(tr("The import file has no column") + QStringLiteral(" ") + keyColumn);

    QSet<QString> imported;
    // Holds the error so that the files can be brought up to date before the caller sees it.
    std::exception_ptr failure;
    try {
        for (masterRows.first(); !masterRows.eof(); masterRows.next()) {
            importRecord(MasterCds, DetailCds, masterRows, detailRows.get(), keyColumn, OnRecord);
            imported.insert(keyText(masterRows, keyColumn));
        }
    } catch (const AppError&) {
        failure = std::current_exception();
    }

    // The files keep exactly the rows not imported.
    for (masterRows.first(); !masterRows.eof();) {
        const QString key = keyText(masterRows, keyColumn);
        // Rows are imported in file order and the first failure ends the run, so the imported ones
        // lead. With 41, 42 and 43, and 42 failing, 41 is deleted and the loop stops at 42.
        if (!imported.contains(key))
            break;
        if (detailRows) {
            for (detailRows->first(); !detailRows->eof();) {
                // After a deletion the following row is current, so next() is called just for rows
                // that stay; calling it in both cases would skip rows.
                if (keyText(*detailRows, keyColumn) == key)
                    detailRows->deleteRecord();
                else
                    detailRows->next();
            }
        }
        masterRows.deleteRecord();
    }
    if (masterRows.isEmpty()) {
        QFile::remove(masterPath);
        if (!detailPath.isEmpty())
            QFile::remove(detailPath);
    } else {
        masterRows.saveToFile(masterPath, DataFormat::Binary);
        if (detailRows)
            detailRows->saveToFile(detailPath, DataFormat::Binary);
        ShowTranslatedMessage(QStringLiteral("Error occurred while importing. None saved data are kept for later processing"));
    }
    if (failure)
        std::rethrow_exception(failure);
}

void FilterBanksNotUsedByCards(ClientDataSet& Banks)
{
    filterBanks(Banks, false);
}

void FilterBanksUsedByCards(ClientDataSet& Banks)
{
    filterBanks(Banks, true);
}

void FilterBanksNotUsedByCards()
{
    filterBanks(*dmReport->cdsBankLu, false);
}

void FilterBanksUsedByCards()
{
    filterBanks(*dmReport->cdsBankLu, true);
}

void ClearBankListFilter()
{
    ClientDataSet& banks = *dmReport->cdsBankLu;
    banks.setFiltered(false);
    banks.setFilter(QString());
}

namespace {
const QString RejectReason = QStringLiteral("REJECT_REASON");
}

RefusedRows::RefusedRows(const ClientDataSet& Rows) : m_rows(std::make_unique<ClientDataSet>())
{
    for (int i = 0; i < Rows.fieldCount(); ++i) {
        const Field& column = Rows.field(i);
        // A file that was refused before already carries REJECT_REASON. Leaving it out here keeps
        // the column from being defined twice.
        if (column.isDataField() && column.fieldName() != RejectReason)
            m_rows->fieldDefs().add(column.fieldName(), column.dataType(), column.size());
    }
    m_rows->fieldDefs().add(RejectReason, FieldType::String, 250);
    m_rows->createDataSet();
}

// Defined here, where ClientDataSet is a complete type; the header merely declares that class, and
// unique_ptr needs the full type to delete it.
RefusedRows::~RefusedRows() = default;

void RefusedRows::Add(const ClientDataSet& Rows, const QString& Reason)
{
    m_rows->append();
    for (int i = 0; i < Rows.fieldCount(); ++i)
        if (Field* target = m_rows->findField(Rows.field(i).fieldName()))
            target->setValue(Rows.field(i).value());
    // Set after the copy, so an older reason from the source row is overwritten. The cut to 250
    // matches the size given to the column in the constructor.
    m_rows->fieldByName(RejectReason).setAsString(Reason.left(250));
    m_rows->post();
}

int RefusedRows::Count() const
{
    return m_rows->recordCount();
}

QString RefusedRows::WriteBeside(const QString& FileName) const
{
    const QString path = FileOf(FileName);
    m_rows->saveToFile(path, DataFormat::Xml);
    return path;
}

QString RefusedRows::FileOf(const QString& FileName)
{
    const QFileInfo file(FileName);
    // Just the last suffix is replaced: "cards.2024.csv" gives "cards.2024.rejected.xml".
    // Importing "cards.rejected.xml" gives "cards.rejected.rejected.xml", so the file being read
    // is not overwritten.
    return file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".rejected.xml"));
}
