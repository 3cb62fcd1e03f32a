/*
 * Builds an empty error-code table from a format record; both fields must be defined before
 * createDataSet, which makes the table from them, and keySize counts only for text keys.
 */
#include "startup/ErrorCodeTables.h"

#include "platform/dataset/ClientDataSet.h"

void createErrorCodeTable(ClientDataSet& table, const ErrorCodeTableFormat& format)
{
    table.fieldDefs().clear();
    const QString keyField = QString::fromLatin1(format.keyField);
    if (format.integerKey)
        table.fieldDefs().add(keyField, FieldType::Integer);
    else
        table.fieldDefs().add(keyField, FieldType::String, format.keySize);
    table.fieldDefs().add(QString::fromLatin1(format.textField), FieldType::String, format.textSize);
    table.createDataSet();
}
