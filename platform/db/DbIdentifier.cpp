#include "platform/db/DbIdentifier.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"

#include <QMutex>
#include <QSet>

namespace {
constexpr int MaxIdentifierBytes = 31;

// The names found in the catalogue, per attachment (connection, its
// generation and database): a statement that names a table, column or
// procedure again skips the catalogue and the short transaction a look-up
// takes. Only names found are kept, so a name refused once is looked up
// again; a name kept whose object was dropped since fails when its
// statement is prepared, as any statement on a dropped object does.
class FoundNames {
public:
    bool contains(DbConnection& connection, const QString& name)
    {
        const QMutexLocker lock(&m_mutex);
        return m_names.contains(key(connection, name));
    }
    void insert(DbConnection& connection, const QString& name)
    {
        const QMutexLocker lock(&m_mutex);
        m_names.insert(key(connection, name));
    }

private:
    static QString key(DbConnection& connection, const QString& name)
    {
        return QString::number(quintptr(&connection)) + u'|' + QString::number(connection.generation()) + u'|'
            + connection.login().database + u'|' + name;
    }

    QMutex m_mutex;
    QSet<QString> m_names;
};

FoundNames& foundNames()
{
    static FoundNames names;
    return names;
}

void requireInCatalogue(DbConnection& connection, const QString& sql, const QVariantMap& params, const QString& what)
{
    const QString name = what + u'|' + sql;
    if (foundNames().contains(connection, name))
        return;
    DbQuery query(connection, sql);
    query.setParams(params);
    query.open();
    if (query.eof())
        throw DbError(QStringLiteral("The database has no %1").arg(what));
    foundNames().insert(connection, name);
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
