#include "platform/db/DbIdentifier.h"

#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"

namespace {
constexpr int MaxIdentifierBytes = 31;

void requireInCatalogue(DbConnection& connection, const QString& sql, const QVariantMap& params, const QString& what)
{
    DbQuery query(connection, sql);
    query.setParams(params);
    query.open();
    if (query.eof())
        throw DbError(QStringLiteral("The database has no %1").arg(what));
}
}

QString quoteIdentifier(const QString& name)
{
    if (name.isEmpty())
        throw DbError(QStringLiteral("An SQL name must not be empty"));
    if (name.toUtf8().size() > MaxIdentifierBytes)
        throw DbError(QStringLiteral("The SQL name \"%1\" is longer than %2 bytes").arg(name, QString::number(MaxIdentifierBytes)));
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            throw DbError(QStringLiteral("The SQL name \"%1\" holds a control character").arg(name));
    }
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString quoteTableName(DbConnection& connection, const QString& table)
{
    const QString quoted = quoteIdentifier(table);
    requireInCatalogue(connection,
        QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME"),
        {{QStringLiteral("NAME"), table}}, QStringLiteral("table %1").arg(quoted));
    return quoted;
}

QString quoteColumnName(DbConnection& connection, const QString& table, const QString& column)
{
    const QString quoted = quoteIdentifier(column);
    requireInCatalogue(connection,
        QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABLE_NAME AND RDB$FIELD_NAME = :NAME"),
        {{QStringLiteral("TABLE_NAME"), table}, {QStringLiteral("NAME"), column}},
        QStringLiteral("column %1 in table %2").arg(quoted, quoteIdentifier(table)));
    return quoted;
}

QString quoteProcedureName(DbConnection& connection, const QString& procedure)
{
    const QString quoted = quoteIdentifier(procedure);
    requireInCatalogue(connection,
        QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :NAME AND RDB$PACKAGE_NAME IS NULL"),
        {{QStringLiteral("NAME"), procedure}}, QStringLiteral("stored procedure %1").arg(quoted));
    return quoted;
}
