/*
 * Copies records, field definitions and table rows, and prepares the datasets of data modules. A
 * record copied within one dataset follows a fixed order: its values are read, insert opens the
 * new record, the values are assigned, then any texts the caller listed, and post ends it where
 * asked. A copy of table rows takes only the column names from the dataset and leaves the rest to
 * one statement in the database. RunScrollSkippedAtDelete needs dmMis to be set.
 */
#include "startup/RecordUtils.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/MisRules.h"

#include <QObject>

FieldValues FieldValueList;

namespace {
bool isCopied(const Field& field)
{
    return field.fieldKind() == FieldKind::Data;
}

// The data values of the current record, by field name.
QVariantMap currentValues(const ClientDataSet& dataSet)
{
    QVariantMap values;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field& field = dataSet.field(i);
        if (isCopied(field))
            values.insert(field.fieldName(), field.value());
    }
    return values;
}

// Assigns the copied values to the dataset's data fields; with onlyNull,
// only to the fields still null.
void assignValues(ClientDataSet& dataSet, const QVariantMap& values, bool onlyNull)
{
    // QVariantMap is sorted by key, so the fields are assigned in the alphabetical order of their
    // names and not in the dataset's field order.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        Field& field = dataSet.fieldByName(it.key());
        if (!onlyNull || field.isNull())
            field.setValue(it.value());
    }
}

void setNewValues(ClientDataSet& dataSet, const FieldValues& newValues)
{
    for (const auto& [text, index] : newValues)
        dataSet.field(index).setAsString(text);
}

// Whole-number keys of a list; AppError for any other value.
QList<qint64> keyValues(const QString& list, const QString& separator)
{
    QList<qint64> keys;
    // split keeps empty parts, so an empty list or a trailing separator gives a part that is no
    // number and raises AppError. Blanks around a number are trimmed: "7, 8" split at "," gives 7
    // and 8.
    for (const QString& text : list.split(separator)) {
        bool isNumber = false;
        const qint64 key = text.trimmed().toLongLong(&isNumber);
        if (!isNumber)
            throw AppError(TranslateMessageText(QStringLiteral("A key value is not a whole number: ")) + text);
        keys.append(key);
    }
    return keys;
}
}

Field& CloneField(const Field& Source, ClientDataSet& Target)
{
    Field& field = Target.addField(Source.fieldName(), Source.dataType(), Source.size(), Source.fieldKind());
    field.assignProperties(Source);
    return field;
}

void CopyDataSetFields(const ClientDataSet& Source, ClientDataSet& Target, bool KeepExisting)
{
    if (!KeepExisting)
        Target.clearFields();
    for (int i = 0; i < Source.fieldCount(); ++i) {
        const Field& field = Source.field(i);
        // The test by name lets a field already in Target win over Source's, and it keeps a name
        // from being added twice.
        if (!Target.findField(field.fieldName()))
            CloneField(field, Target);
    }
}

void InsertRecordCopy(ClientDataSet& Source, ClientDataSet& Target, int FromIndex)
{
    Target.insert();
    for (int i = FromIndex; i < Source.fieldCount(); ++i) {
        const Field& source = Source.field(i);
        Field* target = Target.findField(source.fieldName());
        if (target && isCopied(source) && !target->readOnly())
            target->setValue(source.value());
    }
}

bool DuplicateCurrentRecord(ClientDataSet& CDS, bool PostIt, bool KeepDefaults)
{
    // The values must be read before insert, which moves the dataset to the new, blank record.
    const QVariantMap copy = currentValues(CDS);
    CDS.insert();
    assignValues(CDS, copy, KeepDefaults);
    if (PostIt)
        CDS.post();
    return true;
}

bool DuplicateRecordWithNewValues(ClientDataSet& CDS, const FieldValues& NewValues)
{
    InsertRecordCopyWithNewValues(CDS, NewValues);
    CDS.post();
    return true;
}

bool InsertRecordCopyWithNewValues(ClientDataSet& DataSet, const FieldValues& NewValues)
{
    const QVariantMap copy = currentValues(DataSet);
    DataSet.insert();
    assignValues(DataSet, copy, false);
    // The listed texts come last so that they replace the copied values of the same fields.
    setNewValues(DataSet, NewValues);
    return true;
}

qint64 CopyRowsWithNewKeys(const ClientDataSet& DataSet, const QString& TableName, DbConnection& Connection,
                           const QString& KeyColumns, const QString& OldKeyValues, const QString& NewKeyValues)
{
    const QStringList keys = KeyColumns.split(u';', Qt::SkipEmptyParts);
    const QList<qint64> oldKeys = keyValues(OldKeyValues, QStringLiteral(";"));
    const QList<qint64> newKeys = keyValues(NewKeyValues, QStringLiteral(","));
    // Each key column needs one old and one new value, as the loop below reads the three lists by
    // the same index. "A;B" goes with "1;2" and "7, 8".
    if (keys.isEmpty() || oldKeys.size() != keys.size() || newKeys.size() != keys.size())
        throw AppError(TranslateMessageText(QStringLiteral("The keys to copy do not match the key columns")));
    QStringList columns;
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        const Field& field = DataSet.field(i);
        // The key columns are left out here because they are added after the others with their new
        // values; a column named twice would make the INSERT fail.
        if (isCopied(field) && !keys.contains(field.fieldName(), Qt::CaseInsensitive))
            columns.append(quoteColumnName(Connection, TableName, field.fieldName()));
    }
    QStringList keyColumns;
    QStringList newKeyTexts;
    QStringList conditions;
    QVariantMap params;
    for (int i = 0; i < keys.size(); ++i) {
        const QString column = quoteColumnName(Connection, TableName, keys[i]);
        keyColumns.append(column);
        // The new keys stand in the SELECT list as digits, which is possible because keyValues has
        // already reduced them to whole numbers.
        newKeyTexts.append(QString::number(newKeys[i]));
        const QString param = QStringLiteral("OLD_KEY_%1").arg(i);
        conditions.append(column + QStringLiteral(" = :") + param);
        params.insert(param, oldKeys[i]);
    }
    const QString table = quoteTableName(Connection, TableName);
    const QString selected = (columns + newKeyTexts).join(QStringLiteral(", "));
    // Both column lists end with the keys in the same order, so the values line up. For a column
    // NAME and the key ID going from 5 to 9, quoting left out: INSERT INTO T (NAME, ID) SELECT
    // NAME, 9 FROM T WHERE ID = :OLD_KEY_0, with OLD_KEY_0 bound to 5.
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + (columns + keyColumns).join(QStringLiteral(", "))
                        + QStringLiteral(") SELECT ") + selected + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                        + conditions.join(QStringLiteral(" AND "));
    return Connection.execute(sql, params);
}

QString GetPrimaryKeyColumns(DbConnection& Connection, const QString& TableName)
{
    // The sort by position gives a composite key in its declared order. TableName is compared with
    // the catalogue as it stands, so its case must match. The result, such as "A;B;", can serve as
    // KeyColumns of CopyRowsWithNewKeys, which drops the empty last part; a table without a
    // primary key gives an empty text.
    DbQuery query(Connection, QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c"
                                             " JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME"
                                             " WHERE c.RDB$RELATION_NAME = :TABLE_NAME AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
                                             " ORDER BY s.RDB$FIELD_POSITION"));
    query.setParam(QStringLiteral("TABLE_NAME"), TableName);
    QString columns;
    for (query.open(); !query.eof(); query.next())
        columns += query.value(0).toString() + u';';
    return columns;
}

QVariant SelectSingleValue(DbConnection& Connection, const QString& Sql, const QVariantMap& Params,
                           std::optional<int> Transaction)
{
    DbQuery query(Connection, Sql);
    query.setTransaction(Transaction);
    query.setParams(Params);
    query.open();
    return query.eof() ? QVariant() : query.value(0);
}

namespace {
void presentFields(ClientDataSet& dataSet)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        Field& field = dataSet.field(i);
        field.setDisplayLabel(FieldDisplayLabel(field.fieldName()));
        if (field.dataType() == FieldType::Float || field.dataType() == FieldType::Single) {
            field.setProperty(QStringLiteral("Precision"), 15);
            field.setDisplayFormat(FieldValue::FigureFormat);
        } else if (field.dataType() == FieldType::Money) {
            field.setDisplayFormat(FieldValue::FigureFormat);
        }
    }
}
}

void PresentModuleFields(QObject& module)
{
    for (ClientDataSet* dataSet : module.findChildren<ClientDataSet*>(Qt::FindDirectChildrenOnly)) {
        if (dataSet->active())
            presentFields(*dataSet);
        // The handler already set is moved into the new one and runs after the labels and formats,
        // so it can still override them. A second call for the same module would wrap the handlers
        // once more.
        dataSet->afterOpen = [opened = std::move(dataSet->afterOpen)](ClientDataSet& ds) {
            presentFields(ds);
            if (opened)
                opened(ds);
        };
    }
}

ClientDataSet* NewMemoryDataSet(QObject& owner, const QString& name)
{
    auto* dataSet = new ClientDataSet(&owner);
    dataSet->setObjectName(name);
    return dataSet;
}

void RunScrollSkippedAtDelete(ClientDataSet& list)
{
    // The flag is cleared before the handler runs and also when the list turns out closed or
    // empty, so one delete leads to at most one late scroll.
    if (!std::exchange(dmMis->PrevRecordHasBeenDeleted, false))
        return;
    if (list.active() && !list.isEmpty() && list.afterScroll)
        list.afterScroll(list);
}
