#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QString>
#include <QStringList>

class DbConnection;

// The statements and rules behind the search windows. Table and field
// names come from a screen or from the catalogue; each is checked in the
// catalogue and written quoted, and every value typed by the user is a
// bound parameter.
namespace RecordSearch {

// The table information of a search ("TABLE;TEXT FIELD;THIRD"): the table,
// the field searched by the description box ("-": none named), and a third
// part (the criterion field of the search window, the fixed list condition
// of the general search). Missing parts are empty.
struct TTblInfo {
    QString TableName;
    QString TxtSrchFieldName;
    QString Third;
};
TTblInfo ParseTblInfo(const QString& TblInfo);

// The table's field names in their declared order; empty when the
// database holds no such table.
QStringList FieldNames(DbConnection& connection, const QString& TableName);
// Every row of the table, or those that meet Condition: a constant of the
// calling screen (never a user's text), written after WHERE as it stands.
QString ListSql(DbConnection& connection, const QString& TableName, const QString& Condition = {});
// The rows whose field holds the words: parameter WordsParam with
// WordsValue(words).
QString WordSearchSql(DbConnection& connection, const QString& TableName, const QString& FieldName);
inline const QString WordsParam = QStringLiteral("WORDS");
QString WordsValue(const QString& Words);
// The rows whose field equals parameter CriterionParam (a 64-bit key).
QString CriterionSql(DbConnection& connection, const QString& TableName, const QString& FieldName);
inline const QString CriterionParam = QStringLiteral("CRITERION");

// Whether a typed character may go into a search box of a field of that
// type: every character for text and other fields, digits and signs for
// integers, and also a decimal point or comma and an exponent for numbers.
bool IsValidFieldChar(FieldType Type, QChar Ch);
// Whether a typed text reads as a value of a field of that type, so that a
// search can look for it ("-" alone is no number yet).
bool IsTextOfType(FieldType Type, const QString& Text);

}
