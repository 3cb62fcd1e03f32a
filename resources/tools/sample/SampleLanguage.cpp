/*
 * Rewrites the two-language texts of a book so that one language is left in them. A catalogue
 * query lists the columns to visit, then each gets one UPDATE that cuts its texts at the bar
 * inside the database, and a single transaction covers them all.
 */
#include "resources/tools/sample/SampleLanguage.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"

#include <QList>
#include <utility>

namespace {
// The character columns of the book's own tables (no views, no system
// tables): table and column.
QList<std::pair<QString, QString>> textColumns(DbConnection& book)
{
    // Catalogue names are padded with blanks, hence the TRIM. Computed columns are left out
    // because they cannot be updated.
    DbQuery columns(book, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF"
                                         " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
                                         " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                         " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"
                                         " AND F.RDB$FIELD_TYPE IN (14, 37) AND F.RDB$COMPUTED_BLR IS NULL"
                                         " ORDER BY 1, 2"));
    QList<std::pair<QString, QString>> found;
    for (columns.open(); !columns.eof(); columns.next())
        found.append({columns.value(0).toString(), columns.value(1).toString()});
    return found;
}
}

void keepLanguageHalf(DbConnection& book, SampleLanguage language)
{
    const QList<std::pair<QString, QString>> columns = textColumns(book);
    // In a text such as "Riyadh|..." the bar stands at position 7: English takes 6 characters from
    // 1, Arabic everything from 8.
    const QString bar = QString(LanguageBar);
    // The bar's place in the text; the halves on either side of it.
    const QString half = language == SampleLanguage::English ? QStringLiteral("TRIM(SUBSTRING(%1 FROM 1 FOR POSITION('%2' IN %1) - 1))")
                                                             : QStringLiteral("TRIM(SUBSTRING(%1 FROM POSITION('%2' IN %1) + 1))");
    DbTransactionScope scope(book);
    for (const auto& [table, column] : columns) {
        const QString name = quoteIdentifier(column);
        // Without the WHERE, a text with no bar has position 0 and the English half would ask for
        // a length of -1.
        book.execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE POSITION('%4' IN %2) > 0")
                         .arg(quoteIdentifier(table), name, half.arg(name, bar), bar),
                     {}, scope.id());
    }
    scope.commit();
}
