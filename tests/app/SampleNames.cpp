/*
 * Compares the English and Arabic sample databases row by row to learn which English texts have a
 * different Arabic counterpart, then looks for such texts on screens. The table layout comes from
 * the database's own catalogue, so no table is named here. Rows of the two books are paired by
 * primary key, and their text columns are compared by position. The database work happens on the
 * first request for the names, and the result is kept for the rest of the run. The screen search
 * uses just the lists it is given and needs no database.
 */
#include "tests/app/SampleNames.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "tests/app/ProgramPaths.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

namespace {
// A book of the image copied aside (the image stays untouched, and no
// other run's engine holds it), connected.
std::unique_ptr<DbConnection> imageCopy(const QTemporaryDir& folder, const QString& image)
{
    const QString copy = folder.filePath(image);
    // The copy takes over the image's permissions, so owner read and write are set explicitly in
    // case the image is read-only. A failure in either step gives null, which readNames tests
    // before using the book.
    if (!QFile::copy(ProgramPaths::binFolder() + u'/' + image, copy)
        || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
        return nullptr;
    auto connection = std::make_unique<DbConnection>();
    connection->setLogin(DbLogin{copy, QStringLiteral("SYSDBA"), {}, {}});
    connection->connect();
    return connection;
}

// Table: its key columns and its text columns (the book's own tables with
// a primary key, no views).
struct Table {
    QStringList keys;
    QStringList texts;
};

// The key query runs first and creates the map's entries. The text query then adds to existing
// entries only, so a table without a primary key never gets in.
QMap<QString, Table> tablesOf(DbConnection& book)
{
    QMap<QString, Table> tables;
    DbQuery keys(book, QStringLiteral("SELECT TRIM(RC.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC"
                                      " JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME"
                                      " WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY 1, S.RDB$FIELD_POSITION"));
    for (keys.open(); !keys.eof(); keys.next())
        tables[keys.value(0).toString()].keys.append(keys.value(1).toString());
    DbQuery texts(book, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF"
                                       " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
                                       " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                       " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"
                                       " AND F.RDB$FIELD_TYPE IN (14, 37) AND F.RDB$COMPUTED_BLR IS NULL ORDER BY 1, 2"));
    for (texts.open(); !texts.eof(); texts.next()) {
        const auto table = tables.find(texts.value(0).toString());
        // A text column that belongs to the key is left out, since paired rows hold the same value
        // there.
        if (table != tables.end() && !table->keys.contains(texts.value(1).toString()))
            table->texts.append(texts.value(1).toString());
    }
    return tables;
}

// Each row's text columns by its key: "key" -> the texts in column order.
QHash<QString, QStringList> rowsOf(DbConnection& book, const QString& table, const Table& columns)
{
    QStringList names;
    for (const QString& column : columns.keys + columns.texts)
        names.append(quoteIdentifier(column));
    QHash<QString, QStringList> rows;
    DbQuery query(book, QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), quoteIdentifier(table)));
    const qsizetype keyCount = columns.keys.size();
    for (query.open(); !query.eof(); query.next()) {
        QStringList key, texts;
        // Keys were selected first: with one key and two text columns, column 0 goes to the key
        // and columns 1 and 2 to the texts.
        for (qsizetype column = 0; column < keyCount + columns.texts.size(); ++column)
            (column < keyCount ? key : texts).append(query.value(int(column)).toString().trimmed());
        // The separator keeps compound keys apart: without it "1","23" and "12","3" would both
        // become "123".
        rows.insert(key.join(u'\x1f'), texts);
    }
    return rows;
}

QStringList readNames()
{
    // Declared before the connections so that it is destroyed after them, and the copies are
    // closed before their folder is removed.
    const QTemporaryDir folder;
    const auto english = imageCopy(folder, QStringLiteral("ENGLISH_DB.FDB"));
    const auto arabic = imageCopy(folder, QStringLiteral("ARABIC_DB.FDB"));
    if (!english || !arabic)
        return {};
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    QSet<QString> names;
    const QMap<QString, Table> tables = tablesOf(*english);
    for (auto table = tables.cbegin(); table != tables.cend(); ++table) {
        if (table->texts.isEmpty() || table->keys.isEmpty())
            continue;
        // Both books are read with the English book's columns, so paired rows have equally long
        // lists and share column positions.
        const QHash<QString, QStringList> arabicRows = rowsOf(*arabic, table.key(), *table);
        const QHash<QString, QStringList> englishRows = rowsOf(*english, table.key(), *table);
        for (auto row = englishRows.cbegin(); row != englishRows.cend(); ++row) {
            const auto other = arabicRows.constFind(row.key());
            // An English row with no Arabic row of the same key adds nothing.
            for (qsizetype column = 0; other != arabicRows.cend() && column < row->size(); ++column) {
                const QString& text = row->at(column);
                if (text != other->at(column) && text.contains(word))
                    names.insert(text);
            }
        }
    }
    english->disconnect();
    arabic->disconnect();
    // The set drops repeated texts and leaves the names in no particular order.
    return QStringList(names.cbegin(), names.cend());
}

// Letters of any script count, so an Arabic letter joined to a name also makes a longer word; a
// space or hyphen ends one.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
}

namespace SampleNames {

const QStringList& english()
{
    // If the images could not be copied, the empty list is kept too, with no second attempt.
    static const QStringList names = readNames();
    return names;
}

QStringList showing(const QStringList& texts, const QStringList& names)
{
    QStringList found;
    for (const QString& text : texts) {
        for (const QString& name : names) {
            // A rejected hit moves the search on by one character: in "Pieces Piece" the hit at 0
            // is followed by "s", and the one at 7 ends the text and counts.
            for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
                const qsizetype end = at + name.size();
                if ((at == 0 || !isWordChar(text[at - 1])) && (end == text.size() || !isWordChar(text[end]))) {
                    found.append(text + QStringLiteral(" (") + name + u')');
                    // One hit per name is enough, but the text is still searched for the other
                    // names and may be listed once for each.
                    break;
                }
            }
        }
    }
    return found;
}

}
