/*
 * Reads single values out of a benchmark's book and joins eight of them into one line of text, so
 * that two books can be compared as strings. Each figure is a query of its own.
 */
#include "bench/support/BenchQuery.h"

#include "platform/db/DbQuery.h"

QString QueryText(DbConnection& connection, const char* sql)
{
    DbQuery query(connection, QString::fromLatin1(sql));
    query.open();
    // Taken before the close, while the query still stands on its row.
    const QString text = query.value(0).toString();
    query.close();
    return text;
}

QString ReceivedStockFigures(DbConnection& c)
{
    // The order of the queries fills %1 to %8, so a figure added in between shifts the ones after
    // it.
    return QStringLiteral("on hand %1, on order %2, stock layers %3 at %4, average cost rows %5, received %6,"
                          " orders completed %7, receipts posted %8")
        .arg(QueryText(c, "SELECT CAST(SUM(ON_HAND) AS VARCHAR(30)) FROM STORE_PARTS"),
             QueryText(c, "SELECT CAST(SUM(ON_ORDER) AS VARCHAR(30)) FROM STORE_PARTS"),
             QueryText(c, "SELECT CAST(SUM(STOCK1) AS VARCHAR(30)) FROM STORE_PARTS"),
             QueryText(c, "SELECT CAST(CAST(SUM(STOCK1 * COST1) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM STORE_PARTS"),
             QueryText(c, "SELECT CAST(SUM(QUANTITY) AS VARCHAR(30)) FROM INVENTORY_PART_AVRG_COSTS"),
             QueryText(c, "SELECT CAST(SUM(RECIEVED) AS VARCHAR(30)) FROM PURCHASE_ORDER_ITEMS"),
             QueryText(c, "SELECT COUNT(*) FROM PURCHASE_ORDERS WHERE STATUS = 3"),
             QueryText(c, "SELECT COUNT(*) FROM RECEIPTS WHERE POSTED = 1"));
}
