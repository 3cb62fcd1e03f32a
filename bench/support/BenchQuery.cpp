#include "bench/support/BenchQuery.h"

#include "platform/db/DbQuery.h"

QString QueryText(DbConnection& connection, const char* sql)
{
    DbQuery query(connection, QString::fromLatin1(sql));
    query.open();
    const QString text = query.value(0).toString();
    query.close();
    return text;
}
