/*
 * Builds the SQL texts of the searches and judges what the user types for them. The statements
 * name their parameters but carry no values, so the caller binds WordsParam or CriterionParam
 * itself. IsValidFieldChar looks at single characters during typing, while IsTextOfType tests the
 * whole text.
 */
#include "foundation/RecordSearch.h"

#include "platform/core/AppError.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbMetadata.h"

namespace RecordSearch {

TTblInfo ParseTblInfo(const QString& TblInfo)
{
    const QStringList parts = TblInfo.split(u';');
    TTblInfo info;
    info.TableName = parts.value(0);
    info.TxtSrchFieldName = parts.value(1);
    // Further semicolons belong to the third part: "T;F;A;B" gives "T", "F" and "A;B".
    info.Third = parts.mid(2).join(u';');
    return info;
}

QStringList FieldNames(DbConnection& connection, const QString& TableName)
{
    QStringList names;
    for (const DbColumn& column : DbMetadata::tableColumns(connection, TableName))
        names << column.name;
    return names;
}

QString ListSql(DbConnection& connection, const QString& TableName, const QString& Condition)
{
    QString sql = QStringLiteral("SELECT * FROM ") + quoteTableName(connection, TableName);
    if (!Condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + Condition;
    return sql;
}

QString WordSearchSql(DbConnection& connection, const QString& TableName, const QString& FieldName)
{
    // ListSql is called without a condition, because this WHERE must be the statement's only one.
    return ListSql(connection, TableName) + QStringLiteral(" WHERE ")
        + quoteColumnName(connection, TableName, FieldName) + QStringLiteral(" LIKE :") + WordsParam;
}

QString WordsValue(const QString& Words)
{
    // "cash" becomes "%cash%", found anywhere in the field; empty words give "%%", which matches
    // every value but NULL.
    return u'%' + Words + u'%';
}

QString CriterionSql(DbConnection& connection, const QString& TableName, const QString& FieldName)
{
    return ListSql(connection, TableName) + QStringLiteral(" WHERE ")
        + quoteColumnName(connection, TableName, FieldName) + QStringLiteral(" = :") + CriterionParam;
}

bool IsValidFieldChar(FieldType Type, QChar Ch)
{
    // Position and repetition are not looked at, so "1-" passes here and is left to IsTextOfType.
    const bool sign = Ch == u'+' || Ch == u'-';
    switch (Type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Byte:
        return Ch.isDigit() || sign;
    case FieldType::Single:
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Decimal:
        return Ch.isDigit() || sign || Ch == u'.' || Ch == u',' || Ch == u'e' || Ch == u'E';
    default:
        return true;
    }
}

bool IsTextOfType(FieldType Type, const QString& Text)
{
    if (Type == FieldType::String || Type == FieldType::Memo)
        return true;
    try {
        // The converted value is dropped; only whether the conversion raises AppError counts.
        FieldValue::fromText(Text, Type, 0, 4, {});
        return true;
    } catch (const AppError&) {
        return false; // the text is not (yet) a value of the type
    }
}

}
